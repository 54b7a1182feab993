#include "ui/message_box.h"

#include "ui/line_breaking.h"
#include "ui/modal_runner.h"
#include "ui/scripted_answers.h"
#include "ui/window.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

using namespace Qt::Literals::StringLiterals;

namespace voskel::ui {

namespace {

/// A message box never narrower than the title bar its caption needs.
class CaptionedBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent* event) override
    {
        // The box fixes its size to its layout each time the layout asks, allowing its
        // caption only the window's own font and a little room: the text is given the
        // rest of what the title bar needs, so that each new size keeps it.
        const bool handled = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) {
            widenToCaption();
        }
        return handled;
    }

private:
    void widenToCaption()
    {
        const int shortBy = titleBarWidth(*this) - width();
        if (shortBy <= 0) {
            return;
        }
        if (auto* text = findChild<QLabel*>(u"qt_msgbox_label"_s)) {
            text->setMinimumWidth(std::max(text->minimumWidth(), text->width()) + shortBy);
        }
        setFixedWidth(width() + shortBy);
    }
};

/// The widest Qt lets a message box grow: the whole of a screen up to 1024 wide, else
/// the screen less 480, at most 1000.
int widestBox(const QWidget& box)
{
    const int screenWidth = box.screen()->availableGeometry().width();
    return screenWidth <= 1024 ? screenWidth : qMin(screenWidth - 480, 1000);
}

/// Keeps each line whole where the screen allows, and breaks a longer one itself: the
/// box would otherwise wrap every line wider than 500 pixels, a path in it at a
/// separator, and cut off a line wider than it may grow, as on a small screen.
void keepLinesWhole(QMessageBox& box, const QStringList& lines)
{
    auto* text = box.findChild<QLabel*>(u"qt_msgbox_label"_s);
    if (!text) {
        return;
    }
    const QFontMetrics metrics(text->font());
    // The icon and the margins take about eight lines' height of the widest box.
    const int room = widestBox(box) - metrics.height() * 8;
    QStringList shown;
    int widest = 0;
    for (const QString& line : lines) {
        for (const QString& piece : brokenToFit(line, metrics, room)) {
            shown.append(piece);
            widest = qMax(widest, metrics.horizontalAdvance(piece));
        }
    }
    if (shown != lines) {
        box.setText(shown.join(u'\n'));
    }
    text->setMinimumWidth(qMin(widest + metrics.averageCharWidth(), room));
}

/// Shows one box over the window in front and tells whether `answer` was clicked.
bool showBox(QMessageBox::Icon icon, const QStringList& lines, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton answer)
{
    CaptionedBox box(icon, u" В Н И М А Н И Е "_s, lines.join(u'\n'), buttons, frontWindow());
    box.setTextFormat(Qt::PlainText);
    keepLinesWhole(box, lines);
    box.setDefaultButton(answer);
    const struct
    {
        QMessageBox::StandardButton button;
        QString caption;
        QString spoken;
    } captions[] = {
        {QMessageBox::Ok, u"ОК"_s, u"ОК"_s},
        {QMessageBox::Yes, u"&Да"_s, u"Да"_s},
        {QMessageBox::No, u"&Нет"_s, u"Нет"_s},
    };
    for (const auto& caption : captions) {
        if (QAbstractButton* button = box.button(caption.button)) {
            button->setText(caption.caption);
            button->setAccessibleName(caption.spoken);
        }
    }
    runModal(box, Owner::StaysShown);
    return box.clickedButton() == box.button(answer);
}

}  // namespace

void SayOk(const QStringList& lines)
{
    if (ScriptedAnswers* script = ScriptedAnswers::installed()) {
        if (script->answerMessage(ScriptStep::Kind::Notice, lines).has_value()) {
            return;
        }
    }
    showBox(QMessageBox::Warning, lines, QMessageBox::Ok, QMessageBox::Ok);
}

bool SayYN(const QStringList& lines)
{
    if (ScriptedAnswers* script = ScriptedAnswers::installed()) {
        if (const std::optional<bool> answer = script->answerMessage(ScriptStep::Kind::Question, lines)) {
            return *answer;
        }
    }
    return showBox(QMessageBox::Question, lines, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
}

void tellFailure(const QString& whatFailed, const Error& error)
{
    SayOk({whatFailed, u" "_s, error.message});
}

}  // namespace voskel::ui
