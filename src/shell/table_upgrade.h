#pragma once
// The upgrade of tables that an update ships in a new structure: an empty
// table under the table's name with "n" added takes over the old records.

#include "platform/result.h"

namespace voskel::dbf {
class Database;
}

namespace voskel::shell {

/// Whether an upgrade file waits beside the table it replaces: the start then has
/// tables to upgrade.
[[nodiscard]] bool upgradeWaiting(const dbf::Database& bank);

/// Makes every upgrade file found the new table, carrying the old table's
/// records field by field; the tables are replaced together in one change, or
/// all stay with their upgrade files as they were when a value does not fit
/// or a file does not open. An upgrade file whose table is missing is left for a later start.
/// Gives whether any table was upgraded.
[[nodiscard]] Result<bool> upgradeTables(dbf::Database& bank);

}  // namespace voskel::shell
