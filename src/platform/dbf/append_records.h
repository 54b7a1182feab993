#pragma once
// Appending one table's records to another by field name: the table upgrade
// and the receipt of transfer files.

#include "platform/dbf/table.h"

namespace voskel::dbf {

/// Appends every record of `source` not marked deleted to `target`, each value
/// into the field of the same name (letter case aside); fields that either
/// side lacks are skipped. Text, number, logical and date fields convert into
/// one another where the value stays whole. A value that does not fit, a
/// number field of `source` that holds no number, or a pair of fields that
/// cannot convert, is refused with a message, and then nothing is appended.
[[nodiscard]] Result<> appendRecords(Table& target, const Table& source);

}  // namespace voskel::dbf
