#pragma once
// Appending one table's records to another by field name: the table upgrade
// and the receipt of transfer files.

#include "platform/dbf/table.h"

namespace voskel::dbf {

/// How the number fields that a field of the same shape takes byte for byte
/// are carried.
enum class CopiedNumbers {
    /// Each must hold a number: the source comes from outside the bank.
    Checked,
    /// As they stand: the source is a table of the bank, whose bytes the copy
    /// keeps as they were, so that no figure is made from them here, or one
    /// whose every figure of the records copied the caller has checked.
    AsStored,
};

/// Appends every record of `source` not marked deleted to `target`, each value
/// into the field of the same name (letter case aside); fields that either
/// side lacks are skipped. Text, number, logical and date fields convert into
/// one another where the value stays whole. A value that does not fit, a
/// number field of `source` that holds no number (for one copied byte for
/// byte, unless `copied` says so), or a pair of fields that cannot convert, is
/// refused with a message, and then nothing is appended.
[[nodiscard]] Result<> appendRecords(Table& target, const Table& source, CopiedNumbers copied = CopiedNumbers::Checked);

}  // namespace voskel::dbf
