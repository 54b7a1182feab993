#pragma once
// The work of transfer files that can take a while (the archiver, the copying
// of a year's tables), run behind a notice so that the screen keeps painting.

#include "ui/wait_window.h"

#include <QString>
#include <optional>
#include <utility>

namespace voskel::exchange {

/// Runs `work` off the window's thread while the notice "Пожалуйста,   подождите!"
/// captioned `caption` is shown, and gives its outcome. `work` touches no widget.
template <class Work> auto whilePleaseWait(const QString& caption, Work work)
{
    std::optional<decltype(work())> outcome;
    ui::WaitWindow notice(caption, QStringLiteral("Пожалуйста,   подождите!"));
    ui::runWhileShowing(notice, [&] { outcome.emplace(work()); });
    return std::move(*outcome);
}

}  // namespace voskel::exchange
