/*
 * Turns the stored totals of an owner-year into the figures of the reference, in steps that build
 * on each other. Doses and counts are copied first, then summed into the total row, and only then
 * can shares and means be worked out, as both read those sums. Each calculation goes through
 * tables::exactly with the field name of its figure, and the first failure ends the work without a
 * partial reference.
 */
#include "workbench/dose_reference.h"

#include "shell/number_helpers.h"
#include "tables/exact_figures.h"
#include "tables/reference_doses.h"

namespace voskel::workbench {
namespace {

using tables::DoseKind;
using Row = ReferenceRow;
using Column = ReferenceColumn;

/// Decimals a share is computed to before Rnd_1 takes it to one or two.
constexpr int shareDecimals = 12;
constexpr int meanDecimals = 3;

}  // namespace

bool hasReferenceFigure(Row row, Column column)
{
    return row != Row::Total || column != Column::Share;
}

QByteArray referenceFigureField(Row row, Column column)
{
    return "fsd" + QByteArray::number(static_cast<int>(row)) + QByteArray::number(static_cast<int>(column));
}

Result<DoseReference> doseReferenceOf(const StoredTotals& totals)
{
    DoseReference reference;
    for (DoseKind kind : {DoseKind::Calculated, DoseKind::Measured}) {
        const Row row = kind == DoseKind::Calculated ? Row::Calculated : Row::Measured;
        reference.setFigure(row, Column::CollectiveDose, totals.dose(kind, tables::rowTotalColumn));
        reference.setFigure(row, Column::Procedures, totals.count(kind, tables::rowTotalColumn));
        reference.setFigure(row, Column::Examinations, totals.count(kind, tables::examinationsColumn));
    }
    reference.setFigure(Row::Radionuclide, Column::CollectiveDose, totals.radionuclideDose);
    reference.setFigure(Row::Radionuclide, Column::Procedures, totals.radionuclideExaminations);
    reference.setFigure(Row::Radionuclide, Column::Examinations, totals.radionuclideExaminations);

    for (Column column : {Column::CollectiveDose, Column::Procedures, Column::Examinations}) {
        // Starts from zero for each column, and the rows are added one at a time so that each
        // partial sum is checked, not just the last.
        Decimal total;
        for (Row row : {Row::Calculated, Row::Measured, Row::Radionuclide}) {
            const Result<Decimal> sum
                = tables::exactly(total.plus(reference.figure(row, column)), referenceFigureField(Row::Total, column));
            if (!sum) {
                return failure(sum);
            }
            total = *sum;
        }
        reference.setFigure(Row::Total, column, total);
    }

    const Decimal totalDose = reference.figure(Row::Total, Column::CollectiveDose);
    // With a total of zero or less there is nothing to divide by, and the shares keep the 0 they
    // were created with.
    if (totalDose.isPositive()) {
        for (Row row : {Row::Calculated, Row::Measured, Row::Radionuclide}) {
            // Multiplying first leaves the division as the only step that cuts decimals: a dose of
            // 1 in a total of 3 gives 100 / 3 = 33.333333333333, which Rnd_1 then shortens.
            const std::optional<Decimal> hundredfold
                = reference.figure(row, Column::CollectiveDose).times(Decimal::whole(100));
            const Result<Decimal> percent
                = tables::exactly(hundredfold ? hundredfold->dividedBy(totalDose, shareDecimals) : std::nullopt,
                    referenceFigureField(row, Column::Share));
            if (!percent) {
                return failure(percent);
            }
            reference.setFigure(row, Column::Share, shell::Rnd_1(*percent));
        }
    }

    // The total row gets its means from its own dose and counts, not from the means above it.
    // Doses 2 and 4 over 1000 and 4000 procedures give means 2 and 1, but the total gives 6000 /
    // 5000 = 1.2.
    for (Row row : {Row::Calculated, Row::Measured, Row::Radionuclide, Row::Total}) {
        const Decimal dose = reference.figure(row, Column::CollectiveDose);
        for (auto [mean, count] : {std::pair {Column::MeanPerProcedure, Column::Procedures},
                 std::pair {Column::MeanPerExamination, Column::Examinations}}) {
            const Result<Decimal> value = tables::exactly(
                tables::meanDose(dose, reference.figure(row, count), meanDecimals), referenceFigureField(row, mean));
            if (!value) {
                return failure(value);
            }
            reference.setFigure(row, mean, *value);
        }
    }
    return reference;
}

Result<DoseReference> computeDoseReference(dbf::Database& bank, const tables::FormOwner& owner)
{
    const Result<StoredTotals> totals = readStoredTotals(bank, owner);
    if (!totals) {
        return failure(totals);
    }
    return doseReferenceOf(*totals);
}

}  // namespace voskel::workbench
