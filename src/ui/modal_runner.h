#pragma once
// The one way the program shows a modal window: with an event loop of its own, so
// that a window hiding while its child is shown does not count as closed.

class QDialog;
class QWidget;

namespace voskel::ui {

/// What the window that was in front does while another is shown over it.
enum class Owner {
    HidesWhileShown,  ///< a screen opening a screen: hidden, and shown again afterwards
    StaysShown,  ///< a message box or a wait notice over a screen
};

/// The property of a window that only tells while work runs: the runner hands
/// it to no script of a test.
inline constexpr char passiveNoticeProperty[] = "passiveNotice";

/// Shows `window` modally until it finishes (accept, reject, done) or is destroyed,
/// and gives back its result; hiding it does not end the wait.
int runModal(QDialog& window, Owner owner = Owner::HidesWhileShown);

/// The window the runner shows in front at present, or the active window when it shows none.
[[nodiscard]] QWidget* frontWindow();

struct RunningWindow;

/// Hides the window the runner shows in front for as long as it lives, and shows it in
/// front again at its end unless the window has finished meanwhile. Screens and messages
/// shown meanwhile leave it hidden: a step keeps its window out of sight from its start to
/// its last message.
class HiddenWhileStepRuns
{
public:
    HiddenWhileStepRuns();
    ~HiddenWhileStepRuns();
    HiddenWhileStepRuns(const HiddenWhileStepRuns&) = delete;
    HiddenWhileStepRuns& operator=(const HiddenWhileStepRuns&) = delete;

private:
    RunningWindow* hidden_ = nullptr;
};

}  // namespace voskel::ui
