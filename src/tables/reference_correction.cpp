/*
 * Replaces the doses of a fixed set of cells by those that the reference mean doses give for the
 * cells' counts. The choice of cells, the arithmetic on a table in memory and the stored change
 * are separate steps: the last one checks that a dose record exists, then hands the arithmetic to
 * `changeMainTable` as the change to make.
 */
#include "tables/reference_correction.h"

#include "platform/dbf/database.h"
#include "tables/exact_figures.h"
#include "tables/main_table_records.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace voskel::tables {

bool isCorrectedByReference(int row, int column)
{
    switch (column) {
    case fluorographyFilm:
    case fluorographyDigital:
        return row >= 1 && row <= 8;
    case radiographyFilm:
    case radiographyDigital:
        return row >= 1 && row <= 16;
    case fluoroscopy:
        return row == 1 || (row >= 9 && row <= 11);
    case computedTomography:
        return row == 1 || (row >= 3 && row <= 7) || row == 9 || row == 12 || row == 13;
    default:
        return false;
    }
}

Result<> correctDosesByReference(MainTable& table, const ReferenceDoses& reference)
{
    for (int row = 1; row <= lastBodyRow; ++row) {
        for (int column = 0; column < methodColumnCount; ++column) {
            if (!isCorrectedByReference(row, column)) {
                continue;
            }
            // A count of 200 with a reference of 0.5 mSv gives 0.001 × 200 × 0.5 = 0.1. A failure
            // ends the loop with the cells before it already rewritten, so `table` is not to be
            // used after one.
            auto dose = exactly(
                doseFromMeanDose(table.count(row, column), reference.dose(row, column)), doseField(row, column));
            if (!dose) {
                return failure(dose);
            }
            table.setDose(row, column, *dose);
        }
    }
    return ok();
}

Result<MainTable> storeDosesCorrectedByReference(
    dbf::Database& bank, const FormOwner& owner, const ReferenceDoses& reference)
{
    auto pair = findPair(bank, owner, DoseKind::Calculated);
    if (!pair) {
        return failure(pair);
    }
    if (!pair->dose) {
        // Opened only to name the table's path in the message.
        auto doseTable = bank.table(owner.doseTable());
        if (!doseTable) {
            return failure(doseTable);
        }
        return fail(u"В таблице %1 нет записи доз за %2 год с кодом %3."_s.arg(
            QDir::toNativeSeparators((*doseTable)->path()), owner.year, owner.code));
    }
    return changeMainTable(bank, owner, DoseKind::Calculated,
        [&reference](MainTable& table) { return correctDosesByReference(table, reference); });
}

}  // namespace voskel::tables
