#pragma once
// The change of registration: another region or department for the
// installation, carried into every code that the bank's tables store.

#include "platform/result.h"
#include "shell/registration.h"
#include "shell/service_tables.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace voskel::dbf {
class Database;
}

namespace voskel::shell {

/// An organisation's registration code under another registration: the new
/// region code in characters 1-2 and the department in 11-12; characters 3-10
/// (the base-62 digits, the profile letter, "p" and "000") stay.
[[nodiscard]] QString rewrittenCode(const QString& code, const QString& regionCode, const QString& department);

/// The rows of SRF in ascending order of the region code, as the change offers them.
[[nodiscard]] Result<std::vector<FederationSubject>> federationSubjectsByCode(dbf::Database& bank);

/// The registration chosen in the window: region code and name as SRF gives
/// them, and the department number 0..99.
struct ChosenRegistration
{
    QString regionCode;
    QString regionName;
    int department = 0;
};

/// The registration serv_Q7 will hold: the department as two digits and the
/// installation code made of region code, "0" and those digits.
[[nodiscard]] Registration registrationOf(const ChosenRegistration& chosen);

/// What the confirmation came to, with the message that tells it.
struct RegistrationChange
{
    enum class Kind {
        Unchanged,  ///< same installation code and region name: nothing written
        Refused,  ///< two organisations of a year would share a code: nothing written
        Rewritten,  ///< every code and serv_Q7 rewritten; the program ends
    };
    Kind kind = Kind::Unchanged;
    QStringList message;
};

/// Reg_ChQ7's confirmation. Unless nothing changed, it first makes sure that
/// no two organisations of a year would get one code, then rewrites the
/// region records' installation code (when it changed), every organisation's
/// code in the forms, the register and the general data, and serv_Q7, all in
/// one change. Records marked deleted keep their codes.
[[nodiscard]] Result<RegistrationChange> confirmRegistrationChange(
    dbf::Database& bank, const Registration& stored, const ChosenRegistration& chosen);

}  // namespace voskel::shell
