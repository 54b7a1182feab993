#pragma once
// A notice shown while work runs, painted all the while.

#include "ui/long_work.h"
#include "ui/window.h"

#include <optional>
#include <type_traits>
#include <utility>

namespace voskel::ui {

/// A window with one line of text and no controls; the user cannot close it.
class WaitWindow : public Window
{
public:
    WaitWindow(const QString& caption, const QString& text);
};

/// Runs `work` as runWhileShowing does, behind the notice "Пожалуйста,   подождите!"
/// captioned `caption`.
void runBehindPleaseWait(const QString& caption, const std::function<void()>& work);

/// Runs `work` behind the notice "Пожалуйста,   подождите!" captioned `caption`, and
/// gives its outcome.
template <class Work> auto whilePleaseWait(const QString& caption, Work work)
{
    std::optional<std::invoke_result_t<Work&>> outcome;
    runBehindPleaseWait(caption, [&] { outcome.emplace(work()); });
    return std::move(*outcome);
}

}  // namespace voskel::ui
