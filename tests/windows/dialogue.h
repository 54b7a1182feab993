#pragma once
// What the window tests share: a script of answers that fails the test on any
// mismatch or left-over step, finding controls, and typing into windows.

#include "ui/scripted_answers.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace voskel::test {

/// The exit captions as the windows spell them, each with its own blanks; "х" is the access key.
inline const QString plainExit = QStringLiteral("В ы &х о д");  ///< where the exit is just "Выход"
inline const QString workbenchExit = QStringLiteral("В    ы    &х    о   д");  ///< also passport, checks, hub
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

/// The control that has, or will get, the focus in `window`.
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
