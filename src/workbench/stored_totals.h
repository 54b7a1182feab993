#pragma once
// The totals of an owner-year's form as its editors last stored them: row 18
// of both main tables and row 10 of the radionuclide table, each record read
// on its own.

#include "platform/result.h"
#include "tables/form_owner.h"
#include "tables/main_table.h"

#include <array>

namespace voskel::dbf {
class Database;
}

namespace voskel::workbench {

/// Stored totals of one owner-year; a record that does not exist gives 0s.
struct StoredTotals
{
    /// Row 18 of the count records by column 0-9, calculated then measured.
    std::array<std::array<Decimal, tables::columnCount>, 2> counts {};
    /// Row 18 of the dose records by column 0-8, calculated then measured.
    std::array<std::array<Decimal, tables::doseColumnCount>, 2> doses {};
    Decimal radionuclideExaminations;  ///< r10_06
    Decimal radionuclideDose;  ///< r10_10

    [[nodiscard]] Decimal count(tables::DoseKind kind, int column) const { return counts[sideOf(kind)][column]; }
    [[nodiscard]] Decimal dose(tables::DoseKind kind, int column) const { return doses[sideOf(kind)][column]; }

    /// The index of a dose kind in counts and doses: 0 calculated, 1 measured.
    [[nodiscard]] static std::size_t sideOf(tables::DoseKind kind)
    {
        return kind == tables::DoseKind::Calculated ? 0 : 1;
    }
};

/// Reads the stored totals of the owner's records.
[[nodiscard]] Result<StoredTotals> readStoredTotals(dbf::Database& bank, const tables::FormOwner& owner);

}  // namespace voskel::workbench
