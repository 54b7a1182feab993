#pragma once
// The installation's registration: region, department and installation code.

#include "platform/result.h"

#include <QString>
#include <vector>

namespace voskel::shell {

/// Region code + "0" + two-digit department: "77" and 5 give "77005".
[[nodiscard]] QString installationCode(const QString& regionCode, int department);

/// The department typed in the spinner, brought into 0..99.
[[nodiscard]] int clampDepartment(int typed);

/// The number the about box shows: "78005" gives "78---005".
[[nodiscard]] QString registrationNumber(const QString& installationCode);

}  // namespace voskel::shell

namespace voskel::dbf {
class Database;
}

namespace voskel::shell {

/// A row of SRF: a subject of the Federation.
struct FederationSubject
{
    QString code;  ///< ind_t, as stored
    QString name;  ///< name_t, as stored
};

/// The rows of SRF in physical order, as the first registration offers them.
[[nodiscard]] Result<std::vector<FederationSubject>> federationSubjects(dbf::Database& bank);

}  // namespace voskel::shell
