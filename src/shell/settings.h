#pragma once
// voskel.ini: the settings of the installation kept outside the data bank.

#include "platform/result.h"

#include <QString>

namespace voskel::shell {

/// The installation's settings file in the program folder.
class Settings
{
public:
    explicit Settings(QString iniPath);

    /// The administrator password's digest; empty while none is set or the setting holds no digest.
    [[nodiscard]] QString administratorDigest() const;
    [[nodiscard]] bool hasAdministratorPassword() const { return !administratorDigest().isEmpty(); }
    /// Stores the digest of a new administrator password.
    [[nodiscard]] Result<> setAdministratorPassword(const QString& password);

private:
    QString iniPath_;
};

}  // namespace voskel::shell
