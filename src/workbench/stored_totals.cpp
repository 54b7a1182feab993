/*
 * Gathers the totals of one owner-year from separately stored records: counts and doses of the
 * calculated and measured tables, then two cells of the radionuclide table. readStoredTotals
 * starts from zeros and lets each source fill its part; the figures are taken as stored, not added
 * up again from the rows above them. A missing record keeps its zeros, while a failed read ends
 * the call with the error.
 */
#include "workbench/stored_totals.h"

#include "data/bank_numbers.h"
#include "platform/dbf/database.h"
#include "tables/main_table_records.h"
#include "tables/radionuclide_table.h"

namespace voskel::workbench {
namespace {

using tables::DoseKind;

/// Row 18 of `columns` columns of one record, by `fieldOf`.
template <std::size_t columns>
Result<> readTotalRow(dbf::Database& bank, const QString& tableName, std::optional<dbf::Rec> record,
    QByteArray (*fieldOf)(int, int), std::array<Decimal, columns>& row)
{
    // Returns before the table is looked up, leaving the zeros that the caller's array started
    // with.
    if (!record) {
        return ok();
    }
    const Result<dbf::Table*> table = bank.table(tableName);
    if (!table) {
        return failure(table);
    }
    // The column count is deduced from the array passed in, so the same code reads count rows and
    // the shorter dose rows.
    for (std::size_t column = 0; column < columns; ++column) {
        const Result<int> field = (*table)->requireField(fieldOf(tables::totalRow, static_cast<int>(column)));
        if (!field) {
            return failure(field);
        }
        const Result<Decimal> value = data::bankNumber(**table, *record, *field);
        if (!value) {
            return failure(value);
        }
        row[column] = *value;
    }
    return ok();
}

}  // namespace

Result<StoredTotals> readStoredTotals(dbf::Database& bank, const tables::FormOwner& owner)
{
    StoredTotals totals;
    for (DoseKind kind : {DoseKind::Calculated, DoseKind::Measured}) {
        // The count and dose records are tested apart, so one can be missing while the other is
        // still read.
        const Result<tables::PairRecords> pair = tables::findPair(bank, owner, kind);
        if (!pair) {
            return failure(pair);
        }
        const std::size_t side = StoredTotals::sideOf(kind);
        if (Result<> read
            = readTotalRow(bank, owner.countTable(), pair->count, &tables::countField, totals.counts[side]);
            !read) {
            return failure(read);
        }
        if (Result<> read = readTotalRow(bank, owner.doseTable(), pair->dose, &tables::doseField, totals.doses[side]);
            !read) {
            return failure(read);
        }
    }
    const Result<std::optional<tables::RadionuclideTable>> radionuclides = tables::loadRadionuclideTable(bank, owner);
    if (!radionuclides) {
        return failure(radionuclides);
    }
    if (*radionuclides) {
        totals.radionuclideExaminations = (*radionuclides)->cell(tables::radionuclideTotalRow, 6);
        totals.radionuclideDose = (*radionuclides)->cell(tables::radionuclideTotalRow, 10);
    }
    return totals;
}

}  // namespace voskel::workbench
