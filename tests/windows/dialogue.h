#pragma once
// What the window tests share: a script of answers that fails the test on any
// mismatch or left-over step, finding controls, and typing into windows.

#include "ui/modal_runner.h"
#include "ui/scripted_answers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace voskel::test {

/// The exit captions as the windows spell them, each with its own blanks; "х" is the access key.
inline const QString plainExit = QStringLiteral("В ы &х о д");  ///< where the exit is just "Выход"
inline const QString workbenchExit = QStringLiteral("В    ы    &х    о   д");  ///< also passport, checks, hub, warnings
inline const QString patientsExit = QStringLiteral("В    ы   &х    о    д");
inline const QString evenExit = QStringLiteral("В   ы   &х   о   д");  ///< dose references, input and region menus
inline const QString wideExit = QStringLiteral("В      ы      &х      о      д");  ///< transfer card, arrival input

/// Scripted answers that fail the running test on each mismatch and on steps that never came.
class Dialogue : public ui::ScriptedAnswers
{
public:
    explicit Dialogue(QList<ui::ScriptStep> steps = {})
        : ScriptedAnswers(std::move(steps), [](const QString& mismatch) { ADD_FAILURE() << mismatch.toStdString(); })
    {
    }
    ~Dialogue() { EXPECT_EQ(stepsLeft(), 0) << "steps of the dialogue never came"; }
};

/// `step`, with `look` run as its message comes, before it is answered.
inline ui::ScriptStep whenAsked(ui::ScriptStep step, std::function<void()> look)
{
    step.whenAsked = std::move(look);
    return step;
}

/// Whether a window with this caption is on the screen.
inline bool windowShown(const QString& caption)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->windowTitle() == caption && window->isVisible()) {
            return true;
        }
    }
    return false;
}

/// The captions of the wait notices shown while it lives, in order.
class NoticesShown : public QObject
{
public:
    NoticesShown() { QCoreApplication::instance()->installEventFilter(this); }
    ~NoticesShown() override { QCoreApplication::instance()->removeEventFilter(this); }

    QStringList captions;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()
            && watched->property(ui::passiveNoticeProperty).toBool()) {
            captions.push_back(static_cast<QWidget*>(watched)->windowTitle());
        }
        return false;
    }
};

/// The control of `window` with this accessible name; fails the test when there is none.
template <class Control = QWidget> Control* control(const QWidget& window, const QString& accessibleName)
{
    for (Control* candidate : window.findChildren<Control*>()) {
        if (candidate->accessibleName() == accessibleName) {
            return candidate;
        }
    }
    ADD_FAILURE() << "no control named " << accessibleName.toStdString();
    return nullptr;
}

/// The button of `window` with this caption, access-key mark included.
inline QAbstractButton* button(const QWidget& window, const QString& caption)
{
    for (QAbstractButton* candidate : window.findChildren<QAbstractButton*>()) {
        if (candidate->text() == caption) {
            return candidate;
        }
    }
    ADD_FAILURE() << "no button " << caption.toStdString();
    return nullptr;
}

/// How far apart two colours stand, from 1 (the same) to 21 (black on white), as the
/// guides to legible screens measure it; text wants at least 4.5.
inline double contrast(const QColor& one, const QColor& other)
{
    const auto luminance = [](const QColor& colour) {
        const auto linear
            = [](double value) { return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    };
    const double lighter = std::max(luminance(one), luminance(other));
    const double darker = std::min(luminance(one), luminance(other));
    return (lighter + 0.05) / (darker + 0.05);
}

/// Fails unless the box takes no typing and draws its text legibly on its ground.
inline void expectLegibleValue(QWidget* box)
{
    ASSERT_TRUE(box);
    const QString name = box->accessibleName();
    const QPalette::ColorGroup group = box->isEnabled() ? QPalette::Active : QPalette::Disabled;
    EXPECT_GE(contrast(box->palette().color(group, QPalette::Text), box->palette().color(group, QPalette::Base)), 4.5)
        << name.toStdString();
    const auto text = [box] {
        if (auto* line = qobject_cast<QLineEdit*>(box)) {
            return line->text();
        }
        if (auto* lines = qobject_cast<QPlainTextEdit*>(box)) {
            return lines->toPlainText();
        }
        return QString();
    };
    const QString before = text();
    QTest::keyClicks(box, QStringLiteral("x1"));
    EXPECT_EQ(text(), before) << name.toStdString() << " takes no typing";
}

/// A dark desktop while it lives: light text on dark grounds, as a dark theme gives.
class DarkDesktop
{
public:
    DarkDesktop()
    {
        QPalette dark(QColor(53, 53, 53));
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            dark.setColor(group, QPalette::Base, QColor(35, 35, 35));
            dark.setColor(group, QPalette::Text, QColor(230, 230, 230));
            dark.setColor(group, QPalette::WindowText, QColor(230, 230, 230));
            dark.setColor(group, QPalette::ButtonText, QColor(230, 230, 230));
        }
        dark.setColor(QPalette::Disabled, QPalette::Base, QColor(53, 53, 53));
        dark.setColor(QPalette::Disabled, QPalette::Text, QColor(110, 110, 110));
        QApplication::setPalette(dark);
    }
    ~DarkDesktop() { QApplication::setPalette(previous_); }
    DarkDesktop(const DarkDesktop&) = delete;
    DarkDesktop& operator=(const DarkDesktop&) = delete;

private:
    QPalette previous_ = QApplication::palette();
};

/// The control that has, or will get, the focus in `window`.
/// Whether a line box shows its whole text: the room the style leaves for text inside
/// its frame and margins, two pixels each side, holds the text and the cursor.
inline bool showsWhole(const QLineEdit& box)
{
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.lineWidth = box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box) : 0;
    const QRect contents
        = box.style()->subElementRect(QStyle::SE_LineEditContents, &option, &box).marginsRemoved(box.textMargins());
    return contents.width() - 2 * 2 >= box.fontMetrics().horizontalAdvance(box.text()) + 1;
}

inline QWidget* focused(QWidget& window)
{
    return window.focusWidget() ? window.focusWidget() : &window;
}

/// Waits until `window` is active, so that the focus moves between its controls as for a user.
inline void waitActive(QWidget& window)
{
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

/// Types `text` into `control` key by key; unlike QTest::keyClicks it takes any letter.
inline void type(QWidget* control, const QString& text)
{
    for (const QChar letter : text) {
        QTest::sendKeyEvent(
            QTest::Click, control, Qt::Key(letter.toUpper().unicode()), QString(letter), Qt::NoModifier);
    }
}

/// A window action: types `text` where the focus is and presses `key`.
inline ui::WindowAction typeAndPress(const QString& text, Qt::Key key = Qt::Key_Return)
{
    return [text, key](QDialog& window) {
        type(focused(window), text);
        QTest::keyClick(focused(window), key);
    };
}

}  // namespace voskel::test
