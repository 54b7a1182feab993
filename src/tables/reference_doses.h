#pragma once
// The reference mean doses of one procedure per cell (S_Dos for old-layout
// years, S_Dosn for new ones) and the dose they give for a count.

#include "platform/result.h"
#include "tables/form_owner.h"
#include "tables/main_table.h"

#include <array>
#include <optional>

namespace voskel::dbf {
class Database;
}

namespace voskel::tables {

/// The first record of a reference table, in mSv: rows 1-17 by the eight
/// method columns (0 where none is set), and S_Dos's doses of one
/// angiographic and one interventional examination (0 when the table has none).
struct ReferenceDoses
{
    std::array<std::array<Decimal, methodColumnCount>, lastBodyRow> cells {};
    Decimal angiographicExamination;  ///< sd_1751
    Decimal interventionalExamination;  ///< sd_1752

    [[nodiscard]] Decimal dose(int row, int column) const { return cells[row - 1][column]; }
    void setDose(int row, int column, Decimal value) { cells[row - 1][column] = value; }
};

/// "S_Dos" for the old layout, "S_Dosn" for the new.
[[nodiscard]] QString referenceTableName(FormLayout layout);

/// Reads the reference table of the layout; a table without a record reads
/// as all 0.
[[nodiscard]] Result<ReferenceDoses> loadReferenceDoses(dbf::Database& bank, FormLayout layout);

/// The collective dose in man-sievert that a mean dose in mSv gives for a
/// count: 0.001 × count × mean dose, exact; nothing on overflow.
[[nodiscard]] std::optional<Decimal> doseFromMeanDose(Decimal count, Decimal meanDose);

/// The mean dose in mSv of a collective dose over a count: 1000 × dose /
/// count to `decimals` places, 0 when the count is not positive; nothing on
/// overflow.
[[nodiscard]] std::optional<Decimal> meanDose(Decimal dose, Decimal count, int decimals);

}  // namespace voskel::tables
