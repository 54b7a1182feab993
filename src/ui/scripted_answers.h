#pragma once
// Answers that a test gives in place of the user: each message box the program
// shows is checked against the text expected next and answered as scripted, and
// each window the runner shows is handed to the test's next action.

#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

class QDialog;

namespace voskel::ui {

/// What a test does to a window once the runner has shown it (typing, clicking, closing).
using WindowAction = std::function<void(QDialog& window)>;

/// One thing the test expects to happen next, with its answer.
struct ScriptStep
{
    enum class Kind { Notice, Question, Window };
    Kind kind = Kind::Notice;
    QStringList lines;  ///< the message's exact lines (Notice, Question)
    bool answer = false;  ///< Yes or No (Question)
    WindowAction action;  ///< what to do with the window (Window)
    std::function<void()> whenAsked;  ///< a look at the screens as the message comes (Notice, Question)
};

/// SayOk with exactly these lines.
[[nodiscard]] ScriptStep expectNotice(QStringList lines);
/// SayYN with exactly these lines, answered Yes (`answer` true) or No.
[[nodiscard]] ScriptStep expectQuestion(QStringList lines, bool answer);
/// A window shown by the runner, driven by `action`. A message box met here is
/// shown for real and driven too.
[[nodiscard]] ScriptStep expectWindow(WindowAction action);

/// While one exists, message boxes and windows follow its steps in order. A message
/// or window that is not the next step, or a message with other text, is a mismatch:
/// recorded, reported, then answered No (messages) or closed (windows).
class ScriptedAnswers
{
public:
    using Report = std::function<void(const QString& mismatch)>;

    explicit ScriptedAnswers(QList<ScriptStep> steps, Report report = {});
    ~ScriptedAnswers();
    ScriptedAnswers(const ScriptedAnswers&) = delete;
    ScriptedAnswers& operator=(const ScriptedAnswers&) = delete;

    [[nodiscard]] const QStringList& mismatches() const { return mismatches_; }
    [[nodiscard]] qsizetype stepsLeft() const { return steps_.size(); }

    /// The script in force, or null.
    [[nodiscard]] static ScriptedAnswers* installed();

    /// The answer to a message box in place of the user; empty when the next step is
    /// a window, which then drives the real box.
    [[nodiscard]] std::optional<bool> answerMessage(ScriptStep::Kind kind, const QStringList& lines);
    /// Hands a window that the runner has just shown to the next step.
    void windowShown(QDialog& window);

private:
    void mismatch(const QString& what);

    QList<ScriptStep> steps_;
    Report report_;
    QStringList mismatches_;
    ScriptedAnswers* previous_;
};

}  // namespace voskel::ui
