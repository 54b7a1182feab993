#pragma once
// PassW1 and PassWord: the login and administrator password windows.

#include <QString>

namespace voskel::shell {

class Settings;

/// PassW1: the password typed at start, empty when the window was closed without Enter.
[[nodiscard]] QString askLoginPassword();

/// PassWord: the administrator password typed, empty when closed without Enter.
[[nodiscard]] QString askAdministratorPassword();

/// The administrator password check before a guarded operation: asks for the
/// password and tells the user when it is refused, or where to set it while
/// none is set. True when the operation may run.
[[nodiscard]] bool checkAdministratorPassword(const Settings& settings);

}  // namespace voskel::shell
