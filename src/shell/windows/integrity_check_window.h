#pragma once
// a_InitQ7: the notice shown while the data folder is checked and re-indexed.

#include <functional>

namespace voskel::shell {

/// Shows "Пожалуйста,   подождите!" while `check` runs on a worker thread; `check`
/// touches no widget and shows no message (its findings are told afterwards).
void runIntegrityCheckWindow(const std::function<void()>& check);

}  // namespace voskel::shell
