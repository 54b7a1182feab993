#pragma once
// Long work runs on a worker thread, and this thread goes on taking events, so that
// the windows keep painting. The work touches no widget and shows no message: whatever
// it has to tell, its caller tells afterwards.

#include <functional>

class QDialog;

namespace voskel::ui {

/// What a long work calls with the number of things it has done so far.
using CountReport = std::function<void(int done)>;

/// A long work that reports how far it has come.
using CountedWork = std::function<void(const CountReport& report)>;

/// Shows `window` while `work` runs on a worker thread, and closes it when the work is done.
void runWhileShowing(QDialog& window, const std::function<void()>& work);

/// The same, with `showCount` showing on this thread what the work reports: the latest
/// count at most every 50 ms, since a paint for each of thousands of things takes longer
/// than the work itself, and the last count at the end.
void runWhileShowing(QDialog& window, const CountedWork& work, const CountReport& showCount);

/// Runs `work` on a worker thread while the windows already shown go on taking events,
/// and returns when it is done; `showCount` shows what it reports, as above. The first
/// count is shown before any event is taken, so that the run shows from its start.
void runCounting(const CountedWork& work, const CountReport& showCount);

}  // namespace voskel::ui
