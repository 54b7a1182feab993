#pragma once
// PassW1 and PassWord: the login and administrator password windows.

#include <QString>

namespace voskel::shell {

/// PassW1: the password typed at start, empty when the window was closed without Enter.
[[nodiscard]] QString askLoginPassword();

/// PassWord: the administrator password typed, empty when closed without Enter.
[[nodiscard]] QString askAdministratorPassword();

}  // namespace voskel::shell
