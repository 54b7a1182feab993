#pragma once
// CorDos: the calculated doses of 61 fixed cells replaced by the doses that
// the reference mean doses give for their counts.

#include "platform/result.h"
#include "tables/form_owner.h"
#include "tables/main_table.h"
#include "tables/reference_doses.h"

namespace voskel::dbf {
class Database;
}

namespace voskel::tables {

/// Whether the correction rewrites a cell: fluorography of rows 01-08,
/// radiography of rows 01-16, fluoroscopy of rows 01, 09-11 and computed
/// tomography of rows 01, 03-07, 09, 12 and 13.
[[nodiscard]] bool isCorrectedByReference(int row, int column);

/// Sets the dose of every corrected cell to 0.001 × count × reference, also
/// when that is 0. Row totals, row 18 and row 19 are left as they were.
[[nodiscard]] Result<> correctDosesByReference(MainTable& table, const ReferenceDoses& reference);

/// The correction on the owner's stored calculated pair, committed; gives the
/// table as it now stands. Refused when the dose record is missing.
[[nodiscard]] Result<MainTable> storeDosesCorrectedByReference(
    dbf::Database& bank, const FormOwner& owner, const ReferenceDoses& reference);

}  // namespace voskel::tables
