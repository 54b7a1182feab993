#include "region/consolidation.h"

#include "data/bank_numbers.h"
#include "platform/dbf/database.h"
#include "tables/main_table.h"
#include "tables/main_table_records.h"
#include "tables/owner_records.h"
#include "tables/radionuclide_table.h"
#include "tables/reference_doses.h"

#include <QDir>
#include <optional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace voskel::region {
namespace {

using tables::DoseKind;

/// The field names of the cells a record's sum covers, in a fixed order.
using Cells = std::vector<QByteArray>;

/// pp + rows 01-18 + the ten column codes, row by row.
Cells countCells()
{
    Cells cells;
    for (int row = 1; row <= tables::totalRow; ++row) {
        for (int column = 0; column < tables::columnCount; ++column) {
            cells.push_back(tables::countField(row, column));
        }
    }
    return cells;
}

/// dd + rows 01-18 + the nine column codes "11" to "7", row by row; row 19 is derived.
Cells doseCells()
{
    Cells cells;
    for (int row = 1; row <= tables::totalRow; ++row) {
        for (int column = 0; column < tables::doseColumnCount; ++column) {
            cells.push_back(tables::doseField(row, column));
        }
    }
    return cells;
}

/// Columns 03 to 10 of the radionuclide record; column 11 is derived.
constexpr int lastSummedRadionuclideColumn = 10;
constexpr int radionuclideExaminationsColumn = 6;
constexpr int radionuclideDoseColumn = 10;
constexpr int radionuclideMeanColumn = 11;

/// r + rows 01-10 + "_" + columns 03-10, row by row.
Cells radionuclideCells()
{
    Cells cells;
    for (int row = 1; row <= tables::radionuclideTotalRow; ++row) {
        for (int column = tables::firstRadionuclideColumn; column <= lastSummedRadionuclideColumn; ++column) {
            cells.push_back(tables::radionuclideField(row, column));
        }
    }
    return cells;
}

/// The place of a cell among the sums of a record, which run row by row over
/// `columns` cells from row 01.
std::size_t sumIndex(int row, int columnIndex, int columns)
{
    const int index = (row - 1) * columns + columnIndex;
    return static_cast<std::size_t>(index);
}

std::size_t countCell(int row, int column)
{
    return sumIndex(row, column, tables::columnCount);
}

std::size_t doseCell(int row, int column)
{
    return sumIndex(row, column, tables::doseColumnCount);
}

std::size_t radionuclideCell(int row, int column)
{
    const int columns = lastSummedRadionuclideColumn - tables::firstRadionuclideColumn + 1;
    return sumIndex(row, column - tables::firstRadionuclideColumn, columns);
}

Result<std::vector<int>> resolve(const dbf::Table& table, const Cells& cells)
{
    std::vector<int> fields;
    fields.reserve(cells.size());
    for (const QByteArray& cell : cells) {
        auto field = table.requireField(cell);
        if (!field) {
            return failure(field);
        }
        fields.push_back(*field);
    }
    return fields;
}

/// The sums of `cells` over the records of the year, and of the dose kind
/// where one is given, that are not marked deleted.
Result<std::vector<Decimal>> sumOrganisations(
    const dbf::Table& table, const QString& year, const std::optional<QString>& kind, const Cells& cells)
{
    auto key = tables::keyFieldsOf(table, kind.has_value());
    if (!key) {
        return failure(key);
    }
    auto fields = resolve(table, cells);
    if (!fields) {
        return failure(fields);
    }
    std::vector<Decimal> sums(cells.size());
    for (dbf::Rec record = 0; record < table.recordCount(); ++record) {
        if (table.isDeleted(record) || table.text(record, key->year) != year
            || (kind && table.text(record, *key->kind) != *kind)) {
            continue;
        }
        for (std::size_t cell = 0; cell < cells.size(); ++cell) {
            // The optional read keeps the loop over every cell of the year as
            // lean as a plain read; the message is made only for damage.
            const std::optional<Decimal> value = table.storedNumber(record, (*fields)[cell]);
            if (!value) {
                return tl::unexpected(data::damagedBankNumber(table, record, (*fields)[cell]));
            }
            const std::optional<Decimal> sum = sums[cell].plus(*value);
            if (!sum) {
                return fail(u"Сумма поля %1 таблицы %2 за %3 год слишком велика для расчета."_s.arg(
                    QString::fromLatin1(cells[cell]), QDir::toNativeSeparators(table.path()), year));
            }
            sums[cell] = *sum;
        }
    }
    return sums;
}

/// The region's record of the region-year (and dose kind), appended with its
/// key when missing; the radionuclide record's `typ` stays blank.
Result<dbf::Rec> regionRecord(dbf::Table& table, const tables::FormOwner& region, const std::optional<QString>& kind)
{
    auto found = tables::findOwnerRecord(table, region, kind);
    if (!found) {
        return failure(found);
    }
    if (*found) {
        return **found;
    }
    return tables::appendOwnerRecord(table, region, kind);
}

/// A derived mean dose 1000 × dose / count, to the decimals of its field; 0
/// where the count is not positive.
Result<> storeMeanDose(dbf::Table& table, dbf::Rec record, const QByteArray& name, Decimal dose, Decimal count)
{
    auto field = table.requireField(name);
    if (!field) {
        return failure(field);
    }
    const int decimals = table.layout()[static_cast<std::size_t>(*field)].decimals;
    const std::optional<Decimal> mean = tables::meanDose(dose, count, decimals);
    if (!mean) {
        return fail(u"Средняя доза %1 таблицы %2 слишком велика для расчета."_s.arg(
            QString::fromLatin1(name), QDir::toNativeSeparators(table.path())));
    }
    return table.setNumber(record, *field, *mean);
}

/// One region record after its cells took the organisations' sums.
struct SummedRecord
{
    dbf::Table* table = nullptr;
    dbf::Rec record = 0;
    std::vector<Decimal> sums;
};

/// Sums `cells` of the organisations' table into the region's record.
Result<SummedRecord> sumInto(dbf::Database& bank, const QString& organisations, const QString& regionTable,
    const tables::FormOwner& region, const std::optional<QString>& kind, const Cells& cells)
{
    auto source = bank.table(organisations);
    if (!source) {
        return failure(source);
    }
    auto sums = sumOrganisations(**source, region.year, kind, cells);
    if (!sums) {
        return failure(sums);
    }
    auto target = bank.table(regionTable);
    if (!target) {
        return failure(target);
    }
    auto record = regionRecord(**target, region, kind);
    if (!record) {
        return failure(record);
    }
    auto fields = resolve(**target, cells);
    if (!fields) {
        return failure(fields);
    }
    for (std::size_t cell = 0; cell < cells.size(); ++cell) {
        if (auto stored = (*target)->setExactNumber(*record, (*fields)[cell], (*sums)[cell]); !stored) {
            return failure(stored);
        }
    }
    return SummedRecord {*target, *record, std::move(*sums)};
}

/// Row 19 of the dose record from row 18 of the summed pair, column by column.
Result<> storeMeanDoseRow(const SummedRecord& counts, const SummedRecord& doses)
{
    for (int column = 0; column < tables::doseColumnCount; ++column) {
        if (auto stored = storeMeanDose(*doses.table, doses.record, tables::doseField(tables::meanDoseRow, column),
                doses.sums[doseCell(tables::totalRow, column)], counts.sums[countCell(tables::totalRow, column)]);
            !stored) {
            return stored;
        }
    }
    return ok();
}

/// Column 11 of each radionuclide row from its summed columns 10 and 06.
Result<> storeRadionuclideMeans(const SummedRecord& radionuclides)
{
    for (int row = 1; row <= tables::radionuclideTotalRow; ++row) {
        if (auto stored = storeMeanDose(*radionuclides.table, radionuclides.record,
                tables::radionuclideField(row, radionuclideMeanColumn),
                radionuclides.sums[radionuclideCell(row, radionuclideDoseColumn)],
                radionuclides.sums[radionuclideCell(row, radionuclideExaminationsColumn)]);
            !stored) {
            return stored;
        }
    }
    return ok();
}

}  // namespace

Result<> consolidate(dbf::Database& bank, const tables::FormOwner& region)
{
    const tables::FormOwner organisations = tables::FormOwner::organisation(region.year, QString());
    dbf::Transaction change(bank);
    for (DoseKind kind : {DoseKind::Calculated, DoseKind::Measured}) {
        const QString kindCode = tables::doseKindCode(kind);
        auto counts = sumInto(bank, organisations.countTable(), region.countTable(), region, kindCode, countCells());
        if (!counts) {
            return failure(counts);
        }
        auto doses = sumInto(bank, organisations.doseTable(), region.doseTable(), region, kindCode, doseCells());
        if (!doses) {
            return failure(doses);
        }
        if (auto means = storeMeanDoseRow(*counts, *doses); !means) {
            return means;
        }
    }
    auto radionuclides = sumInto(
        bank, organisations.radionuclideTable(), region.radionuclideTable(), region, std::nullopt, radionuclideCells());
    if (!radionuclides) {
        return failure(radionuclides);
    }
    if (auto means = storeRadionuclideMeans(*radionuclides); !means) {
        return means;
    }
    return change.commit();
}

}  // namespace voskel::region
