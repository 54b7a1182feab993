/*
 * Computes the cells of a main table that follow from other cells, and checks procedures against
 * examinations. Counts and doses share one summing routine, which reaches either record through
 * the pointers in Cells. The mean doses divide by row 18 of the counts, so deriveCountTotals has
 * to run before deriveDoseTotals whenever counts have changed. An overflow ends the work with an
 * error naming the cell's field, and cells written before it keep their new values.
 */
#include "tables/derive.h"

#include "tables/exact_figures.h"
#include "tables/reference_doses.h"

#include <algorithm>

namespace voskel::tables {
namespace {

/// A cell of one of the pair's records: read and written alike.
struct Cells
{
    // The member pointers are bound to no table until the call; field gives the cell's name for
    // the error message.
    Decimal (MainTable::*get)(int, int) const;
    void (MainTable::*set)(int, int, Decimal);
    QByteArray (*field)(int, int);
};

constexpr Cells counts {&MainTable::count, &MainTable::setCount, &countField};
constexpr Cells doses {&MainTable::dose, &MainTable::setDose, &doseField};

/// Row totals of rows 01-17 from their methods, then row 18 of `columns`
/// columns over the rows that enter it.
Result<> deriveSums(MainTable& table, const Cells& cells, int columns)
{
    for (int row = 1; row <= lastBodyRow; ++row) {
        Decimal total;
        for (int column = 0; column < methodColumnCount; ++column) {
            auto sum = exactly(total.plus((table.*cells.get)(row, column)), cells.field(row, rowTotalColumn));
            if (!sum) {
                return failure(sum);
            }
            total = *sum;
        }
        (table.*cells.set)(row, rowTotalColumn, total);
    }
    // The row totals must be written by now, because their column is summed into row 18 like the
    // others.
    for (int column = 0; column < columns; ++column) {
        Decimal total;
        for (int row = 1; row <= lastBodyRow; ++row) {
            // Rows 02 and 16 stay out of row 18, though they get row totals of their own.
            if (!entersTotalRow(row)) {
                continue;
            }
            auto sum = exactly(total.plus((table.*cells.get)(row, column)), cells.field(totalRow, column));
            if (!sum) {
                return failure(sum);
            }
            total = *sum;
        }
        (table.*cells.set)(totalRow, column, total);
    }
    return ok();
}

/// Decimals of the mean doses of row 19: those of the shipped dose field.
constexpr int meanDoseDecimals = 7;

}  // namespace

Result<> deriveCountTotals(MainTable& table)
{
    return deriveSums(table, counts, columnCount);
}

Result<> deriveDoseSums(MainTable& table)
{
    return deriveSums(table, doses, doseColumnCount);
}

Result<> deriveDoseTotals(MainTable& table)
{
    if (auto sums = deriveDoseSums(table); !sums) {
        return sums;
    }
    for (int column = 0; column < doseColumnCount; ++column) {
        // A row-18 dose of 0.5 over a count of 250 gives 1000 × 0.5 / 250 = 2. The total column is
        // divided in the same way from its own row 18, not averaged from the method columns.
        auto mean = exactly(meanDose(table.dose(totalRow, column), table.count(totalRow, column), meanDoseDecimals),
            doseField(meanDoseRow, column));
        if (!mean) {
            return failure(mean);
        }
        table.setDose(meanDoseRow, column, *mean);
    }
    return ok();
}

bool proceduresMatchExaminations(Decimal procedures, Decimal examinations)
{
    // Both zero has to be tested first, as the rule below demands positive procedures. With 10
    // procedures, 10 examinations agree, while 11 or 0 do not.
    if (procedures.isZero() && examinations.isZero()) {
        return true;
    }
    return procedures.isPositive() && !examinations.isZero() && examinations <= procedures;
}

bool ProcedureCheck::anyWrong() const
{
    return std::find(wrongRows.begin(), wrongRows.end(), true) != wrongRows.end();
}

ProcedureCheck checkProceduresAgainstExaminations(const MainTable& table)
{
    ProcedureCheck check;
    for (int row = 1; row <= lastBodyRow; ++row) {
        // This reads the stored row total and does not add up the methods, so the totals must be
        // current. Row 1 goes to index 0.
        check.wrongRows[static_cast<std::size_t>(row - 1)]
            = !proceduresMatchExaminations(table.count(row, rowTotalColumn), table.count(row, examinationsColumn));
    }
    return check;
}

}  // namespace voskel::tables
