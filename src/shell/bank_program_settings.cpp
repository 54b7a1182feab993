/*
 * Serves the settings window from what the constructor read out of serv, while
 * administrator-password calls pass straight to the settings object. The login-password setters
 * update the remembered state only after the store succeeds, so hasLoginPassword never has to read
 * the table. keepFlags opens serv again and writes both remembered flags back in one transaction.
 */
#include "shell/bank_program_settings.h"

#include "platform/dbf/database.h"
#include "shell/passwords.h"
#include "shell/service_tables.h"
#include "shell/settings.h"

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {
namespace {

bool flagSet(const dbf::Table& serv, const char* name)
{
    // A missing field or a serv without records reads as an unset flag, not as an error. Only "1"
    // counts once blanks are trimmed, so "0" and a blank field are both false.
    const auto field = serv.fieldIndex(name);
    const auto record = firstRecord(serv);
    return field && record && serv.text(*record, *field).trimmed() == u"1"_s;
}

}  // namespace

BankProgramSettings::BankProgramSettings(dbf::Database& bank, Settings& settings)
    : bank_(bank)
    , settings_(settings)
{
    // A password that cannot be read, or that is all blanks, counts as none. If serv does not
    // open, both flags keep their false defaults.
    auto password = storedLoginPassword(bank_);
    loginPasswordSet_ = password && !password->trimmed().isEmpty();
    if (auto serv = bank_.table(u"serv"_s)) {
        archiveFlag_ = flagSet(**serv, "p_arch");
        saveFlag_ = flagSet(**serv, "p_save");
    }
}

bool BankProgramSettings::hasLoginPassword() const
{
    return loginPasswordSet_;
}

Result<> BankProgramSettings::setLoginPassword(const QString& password)
{
    auto stored = shell::setLoginPassword(bank_, password);
    if (stored) {
        loginPasswordSet_ = true;
    }
    return stored;
}

Result<> BankProgramSettings::clearLoginPassword()
{
    auto cleared = shell::clearLoginPassword(bank_);
    if (cleared) {
        loginPasswordSet_ = false;
    }
    return cleared;
}

bool BankProgramSettings::hasAdministratorPassword() const
{
    return settings_.hasAdministratorPassword();
}

bool BankProgramSettings::matchesAdministratorPassword(const QString& entry) const
{
    return shell::matchesAdministratorPassword(settings_, entry);
}

Result<> BankProgramSettings::setAdministratorPassword(const QString& password)
{
    return settings_.setAdministratorPassword(password);
}

Result<> BankProgramSettings::keepFlags()
{
    auto opened = bank_.table(u"serv"_s);
    if (!opened) {
        return failure(opened);
    }
    dbf::Table& serv = **opened;
    const auto record = firstRecord(serv);
    // Without a record there is nowhere to keep the flags, and that counts as success.
    if (!record) {
        return ok();
    }
    dbf::Transaction transaction(bank_);
    for (const auto& [name, set] : {std::pair {"p_arch", archiveFlag_}, std::pair {"p_save", saveFlag_}}) {
        auto field = serv.requireField(name);
        if (!field) {
            return failure(field);
        }
        // An unset flag is stored as empty text, so a field that held "0" becomes blank.
        if (auto written = serv.setText(*record, *field, set ? u"1"_s : QString()); !written) {
            return written;
        }
    }
    return transaction.commit();
}

}  // namespace voskel::shell
