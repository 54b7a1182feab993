#include "ui/modal_runner.h"

#include "ui/scripted_answers.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <vector>

namespace voskel::ui {

/// A window the runner waits for, and whether it has finished.
struct RunningWindow
{
    QPointer<QDialog> window;
    bool finished = false;
};

namespace {

/// The windows being run, the one in front last.
std::vector<RunningWindow*> runningWindows;

void bringToFront(QWidget& window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace

int runModal(QDialog& window, Owner owner)
{
    RunningWindow* behind = runningWindows.empty() ? nullptr : runningWindows.back();
    const bool hideBehind = owner == Owner::HidesWhileShown && behind && behind->window && behind->window->isVisible();
    if (hideBehind) {
        behind->window->hide();
    }

    RunningWindow running {&window};
    runningWindows.push_back(&running);
    QEventLoop loop;
    const auto stop = [&running, &loop] {
        running.finished = true;
        loop.quit();
    };
    QObject::connect(&window, &QDialog::finished, &loop, stop);
    QObject::connect(&window, &QObject::destroyed, &loop, stop);

    window.setResult(0);
    window.setWindowModality(Qt::ApplicationModal);
    bringToFront(window);
    // A notice shown while work runs asks nothing of the user, nor of a script.
    ScriptedAnswers* script = ScriptedAnswers::installed();
    if (script && !window.property(passiveNoticeProperty).toBool()) {
        script->windowShown(window);
    }
    if (!running.finished) {
        loop.exec(QEventLoop::DialogExec);
    }
    runningWindows.pop_back();

    if (hideBehind && behind->window && !behind->finished) {
        bringToFront(*behind->window);
    }
    return running.window ? running.window->result() : QDialog::Rejected;
}

HiddenWhileStepRuns::HiddenWhileStepRuns()
{
    // The runner's record of the window outlives the step: the step runs inside its wait.
    if (!runningWindows.empty() && runningWindows.back()->window && runningWindows.back()->window->isVisible()) {
        hidden_ = runningWindows.back();
        hidden_->window->hide();
    }
}

HiddenWhileStepRuns::~HiddenWhileStepRuns()
{
    if (hidden_ && hidden_->window && !hidden_->finished) {
        bringToFront(*hidden_->window);
    }
}

QWidget* frontWindow()
{
    for (auto it = runningWindows.rbegin(); it != runningWindows.rend(); ++it) {
        if ((*it)->window && (*it)->window->isVisible()) {
            return (*it)->window;
        }
    }
    return QApplication::activeWindow();
}

}  // namespace voskel::ui
