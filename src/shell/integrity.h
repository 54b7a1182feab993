#pragma once
// The start-up check of the data folder against its file catalogue f_tabQ7,
// and the pack and re-index of the bank's tables that follows it.

#include "platform/result.h"

#include <QStringList>

namespace voskel::dbf {
class Database;
}

namespace voskel::shell {

/// What the check found: nothing, or the message that sends the user to the restore.
struct IntegrityFinding
{
    bool failed = false;  ///< gM11: a catalogued file is missing or a table is damaged
    QStringList message;  ///< the lines of the message that says so
};

/// Tests that every file of the catalogue exists in the data folder and that
/// every catalogued table opens; names the first that does not.
[[nodiscard]] IntegrityFinding checkIntegrity(dbf::Database& bank);

/// Packs the bank's tables, all in one change, then rebuilds their index files in turn.
[[nodiscard]] Result<> reindexBank(dbf::Database& bank);

}  // namespace voskel::shell
