#pragma once
// The files that the table layer keeps beside a folder's tables for itself:
// orders, the journal, the new and old files of a change in progress, and the
// .bak copies of tables that other programs' table engines leave. None is a
// part of the bank: a backup holds none and a restore carries none over.

#include <QString>

namespace voskel::dbf {

/// The journal of a folder's tables, present only while a change is being written.
inline constexpr auto journalFileName = "changes.jnl";

/// Whether the file named so, in a folder of tables, is one of the table
/// layer's own, whatever its letter case.
[[nodiscard]] bool isOwnFile(const QString& fileName);

}  // namespace voskel::dbf
