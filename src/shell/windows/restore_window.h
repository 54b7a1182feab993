#pragma once
// 7za_Re: the window that explains the backups and starts the restore.

#include "ui/window.h"

#include <functional>

namespace voskel::shell {

/// Its restore button hides the window, runs the restore, then closes the window.
class RestoreWindow : public ui::Window
{
public:
    explicit RestoreWindow(std::function<void()> restore);
};

/// Runs 7za_Re; `restore` is the restore of the manual backup, with its questions.
void showRestoreWindow(const std::function<void()>& restore);

}  // namespace voskel::shell
