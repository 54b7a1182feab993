#pragma once
// The end of a run: tables closed, the daily archive written, index and .bak
// files of the data folder deleted.

#include "platform/result.h"

#include <QStringList>
#include <optional>

namespace voskel {
class ProgramFolder;
struct Context;
namespace dbf {
class Database;
}
}  // namespace voskel

namespace voskel::shell {

/// Closes every table, writes the daily archive unless the integrity check
/// failed (then nothing, as no archive is written), and deletes the data
/// folder's index and .bak files. Gives the archive's full path or why it
/// could not be written.
[[nodiscard]] std::optional<Result<QString>> finishRun(
    const ProgramFolder& folder, dbf::Database* bank, const Context& context);

/// The message the exit shows for the daily archive.
[[nodiscard]] QStringList dailyArchiveMessage(const Result<QString>& archive);

}  // namespace voskel::shell
