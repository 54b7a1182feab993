#pragma once
// The derived cells of a main table (row totals, row 18 and the mean-dose row
// 19) and the check of procedures against examinations.

#include "platform/result.h"
#include "tables/main_table.h"

#include <array>

namespace voskel::tables {

/// calc1: the row total (column "7") of rows 01-17 from their eight methods,
/// and row 18 of every column over rows 01, 03-15 and 17. No other cell changes.
[[nodiscard]] Result<> deriveCountTotals(MainTable& table);

/// calc2 without its row 19: the dose row totals of rows 01-17 and row 18 of
/// the nine dose columns.
[[nodiscard]] Result<> deriveDoseSums(MainTable& table);

/// calc2: deriveDoseSums, then row 19 of each dose column = 1000 × row-18
/// dose / row-18 count as the counts stand, 0 when that count is not positive.
[[nodiscard]] Result<> deriveDoseTotals(MainTable& table);

/// Whether a row's procedures P and examinations E agree: both 0, or P
/// positive with E not 0 and not above P.
[[nodiscard]] bool proceduresMatchExaminations(Decimal procedures, Decimal examinations);

/// calc11 over the stored row totals: for rows 1-17 (index row - 1), true
/// where the row is wrong. Row 18 is never tested.
struct ProcedureCheck
{
    std::array<bool, lastBodyRow> wrongRows {};
    /// Whether any row is wrong, so that the warning opens once.
    [[nodiscard]] bool anyWrong() const;
};
[[nodiscard]] ProcedureCheck checkProceduresAgainstExaminations(const MainTable& table);

}  // namespace voskel::tables
