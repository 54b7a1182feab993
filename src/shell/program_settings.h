#pragma once
// What the settings window changes: the two passwords and serv's two flags.

#include "platform/result.h"

#include <QString>

namespace voskel::shell {

/// The settings of one installation while the settings window is open.
class ProgramSettings
{
public:
    virtual ~ProgramSettings() = default;

    [[nodiscard]] virtual bool hasLoginPassword() const = 0;
    [[nodiscard]] virtual Result<> setLoginPassword(const QString& password) = 0;
    [[nodiscard]] virtual Result<> clearLoginPassword() = 0;

    [[nodiscard]] virtual bool hasAdministratorPassword() const = 0;
    [[nodiscard]] virtual bool matchesAdministratorPassword(const QString& entry) const = 0;
    [[nodiscard]] virtual Result<> setAdministratorPassword(const QString& password) = 0;

    /// Writes back p_arch and p_save: "1" where they held "1", blank otherwise.
    [[nodiscard]] virtual Result<> keepFlags() = 0;
};

}  // namespace voskel::shell
