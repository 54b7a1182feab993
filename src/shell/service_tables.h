#pragma once
// The one-record service tables: serv (version, program id, login password,
// settings flags) and serv_Q7 (the installation's registration).

#include "platform/dbf/table.h"
#include "platform/result.h"

#include <QString>
#include <optional>

namespace voskel::dbf {
class Database;
}

namespace voskel::shell {

/// The installation's registration as serv_Q7 keeps it.
struct Registration
{
    QString regionCode;  ///< ind_t
    QString department;  ///< ind_d, two digits
    QString regionName;  ///< name_t
    QString installationCode;  ///< codpr
};

/// The one record of a service table: its first not marked deleted.
[[nodiscard]] std::optional<dbf::Rec> firstRecord(const dbf::Table& table);

/// Writes the version and program id into serv, appending its record when it
/// has none, and gives back the stored login password (blank when none is set).
[[nodiscard]] Result<QString> stampServiceTable(dbf::Database& bank);

/// The registration of serv_Q7, or nothing on a first run (no record). A record
/// whose region or department is not two digits, or whose installation code is
/// not made of them, is a failure that names the field.
[[nodiscard]] Result<std::optional<Registration>> readRegistration(dbf::Database& bank);

/// Stores the registration picked at the first run as serv_Q7's one record.
[[nodiscard]] Result<> storeRegistration(dbf::Database& bank, const Registration& registration);

/// Writes the registration into `record` of serv_Q7, inside the caller's transaction.
[[nodiscard]] Result<> writeRegistration(dbf::Table& serv, dbf::Rec record, const Registration& registration);

}  // namespace voskel::shell
