#include "ui/message_box.h"

#include "ui/modal_runner.h"
#include "ui/scripted_answers.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

using namespace Qt::Literals::StringLiterals;

namespace voskel::ui {

namespace {

/// Keeps each line whole where the screen allows: the box would otherwise wrap every line
/// wider than 500 pixels, and a path in it at a separator.
void keepLinesWhole(QMessageBox& box, const QStringList& lines)
{
    auto* text = box.findChild<QLabel*>(u"qt_msgbox_label"_s);
    if (!text) {
        return;
    }
    const QFontMetrics metrics(text->font());
    int widest = 0;
    for (const QString& line : lines) {
        widest = qMax(widest, metrics.horizontalAdvance(line));
    }
    // The box is never wider than its hard limit: the screen less 480, at most 1000.
    const int screenWidth = box.screen()->availableGeometry().width();
    const int room = qMin(screenWidth - 480, 1000) - metrics.height() * 8;
    text->setMinimumWidth(qMin(widest + metrics.averageCharWidth(), room));
}

/// Shows one box over the window in front and tells whether `answer` was clicked.
bool showBox(QMessageBox::Icon icon, const QStringList& lines, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton answer)
{
    QMessageBox box(icon, u" В Н И М А Н И Е "_s, lines.join(u'\n'), buttons, frontWindow());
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
