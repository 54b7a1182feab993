#include "ui/scripted_answers.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace voskel::ui {

namespace {

ScriptedAnswers* installedScript = nullptr;

QString describe(ScriptStep::Kind kind, const QStringList& lines)
{
    const QString text = u"[\""_s + lines.join(u"\", \""_s) + u"\"]"_s;
    switch (kind) {
    case ScriptStep::Kind::Notice:
        return u"SayOk "_s + text;
    case ScriptStep::Kind::Question:
        return u"SayYN "_s + text;
    case ScriptStep::Kind::Window:
        break;
    }
    return u"a window"_s;
}

}  // namespace

ScriptStep expectNotice(QStringList lines)
{
    return {ScriptStep::Kind::Notice, std::move(lines), false, {}, {}};
}

ScriptStep expectQuestion(QStringList lines, bool answer)
{
    return {ScriptStep::Kind::Question, std::move(lines), answer, {}, {}};
}

ScriptStep expectWindow(WindowAction action)
{
    return {ScriptStep::Kind::Window, {}, false, std::move(action), {}};
}

ScriptedAnswers::ScriptedAnswers(QList<ScriptStep> steps, Report report)
    : steps_(std::move(steps))
    , report_(std::move(report))
    , previous_(installedScript)
{
    installedScript = this;
}

ScriptedAnswers::~ScriptedAnswers()
{
    installedScript = previous_;
}

ScriptedAnswers* ScriptedAnswers::installed()
{
    return installedScript;
}

std::optional<bool> ScriptedAnswers::answerMessage(ScriptStep::Kind kind, const QStringList& lines)
{
    if (steps_.isEmpty()) {
        mismatch(u"unexpected "_s + describe(kind, lines));
        return false;
    }
    if (steps_.first().kind == ScriptStep::Kind::Window) {
        return std::nullopt;
    }
    const ScriptStep expected = steps_.takeFirst();
    if (expected.kind != kind || expected.lines != lines) {
        mismatch(u"expected "_s + describe(expected.kind, expected.lines) + u", got "_s + describe(kind, lines));
    }
    if (expected.whenAsked) {
        expected.whenAsked();
    }
    return expected.answer;
}

void ScriptedAnswers::windowShown(QDialog& window)
{
    QPointer<QDialog> shown(&window);
    if (steps_.isEmpty() || steps_.first().kind != ScriptStep::Kind::Window) {
        mismatch(u"unexpected window \""_s + window.windowTitle() + u"\""_s
            + (steps_.isEmpty()
                    ? QString()
                    : u" where "_s + describe(steps_.first().kind, steps_.first().lines) + u" was expected"_s));
        QTimer::singleShot(0, &window, [shown] {
            if (shown) {
                shown->reject();
            }
        });
        return;
    }
    // The action runs from inside the runner's loop, once the window is up.
    QTimer::singleShot(0, &window, [shown, action = steps_.takeFirst().action] {
        if (shown) {
            action(*shown);
        }
    });
}

void ScriptedAnswers::mismatch(const QString& what)
{
    mismatches_.append(what);
    if (report_) {
        report_(what);
    }
}

}  // namespace voskel::ui
