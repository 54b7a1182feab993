#pragma once
// The settings window's view of one installation: serv in the data bank and
// voskel.ini in the program folder.

#include "shell/program_settings.h"

namespace voskel::dbf {
class Database;
}

namespace voskel::shell {

class Settings;

/// ProgramSettings kept in serv (login password, flags) and voskel.ini
/// (administrator password).
class BankProgramSettings final : public ProgramSettings
{
public:
    /// Reads serv's login password and its two flags as the window opens.
    BankProgramSettings(dbf::Database& bank, Settings& settings);

    [[nodiscard]] bool hasLoginPassword() const override;
    [[nodiscard]] Result<> setLoginPassword(const QString& password) override;
    [[nodiscard]] Result<> clearLoginPassword() override;

    [[nodiscard]] bool hasAdministratorPassword() const override;
    [[nodiscard]] bool matchesAdministratorPassword(const QString& entry) const override;
    [[nodiscard]] Result<> setAdministratorPassword(const QString& password) override;

    [[nodiscard]] Result<> keepFlags() override;

private:
    dbf::Database& bank_;
    Settings& settings_;
    bool loginPasswordSet_ = false;
    bool archiveFlag_ = false;  ///< p_arch held "1"
    bool saveFlag_ = false;  ///< p_save held "1"
};

}  // namespace voskel::shell
