/*
 * Reads the radionuclide record of an owner-year into exact numbers, derives its sums and mean
 * doses, writes it back and fills the mean-dose page and print. Operations that recalculate the
 * stored record share changeStored, which reads, alters, writes and commits in one transaction and
 * returns before the commit when a step fails. The derivations touch only the table in memory, and
 * counts must come before doses because the mean doses divide by the count sums. Reading and
 * writing step through one list of fields, so the row-by-row order of the cells must be the same
 * in all the loops that use it.
 */
#include "tables/radionuclide_table.h"

#include "data/bank_numbers.h"
#include "platform/dbf/database.h"
#include "shell/service_tables.h"
#include "tables/exact_figures.h"
#include "tables/owner_records.h"
#include "tables/reference_doses.h"

#include <QDir>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace voskel::tables {
namespace {

/// Mean doses per examination on the page and in the print: three decimals.
constexpr int figureDecimals = 3;
/// Decimals of the stored mean dose of column 11: those of the shipped field.
constexpr int storedMeanDecimals = 7;
/// A figure from this many mSv on is red whatever the threshold.
constexpr Decimal highMeanDose = Decimal::whole(30);

// Pads with a zero on the left: 3 gives "03" and 10 stays "10". The field names rely on this
// width.
QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

/// Sums `columns` of a row, or a column over `rows`, into a derived cell.
Result<> deriveSum(
    RadionuclideTable& table, int targetRow, int targetColumn, const std::vector<std::pair<int, int>>& cells)
{
    // The target cell is set only after every addition has succeeded, so a failed sum leaves its
    // former value. The target's field name goes to exactly with each partial sum.
    Decimal total;
    for (const auto& [row, column] : cells) {
        auto sum = exactly(total.plus(table.cell(row, column)), radionuclideField(targetRow, targetColumn));
        if (!sum) {
            return failure(sum);
        }
        total = *sum;
    }
    table.setCell(targetRow, targetColumn, total);
    return ok();
}

// The sum column is both the target and the end of the range, itself not added: with 3 and 6,
// columns 3, 4 and 5 are summed into column 6.
Result<> deriveRowSums(RadionuclideTable& table, int firstColumn, int sumColumn)
{
    for (int row = 1; row <= lastOrganRow; ++row) {
        std::vector<std::pair<int, int>> cells;
        for (int column = firstColumn; column < sumColumn; ++column) {
            cells.emplace_back(row, column);
        }
        if (auto derived = deriveSum(table, row, sumColumn, cells); !derived) {
            return derived;
        }
    }
    return ok();
}

// Here the last column is included. When it is itself a sum column, its nine row sums must already
// be derived, since row 10 adds them up like any other column.
Result<> deriveTotalRow(RadionuclideTable& table, int firstColumn, int lastColumn)
{
    for (int column = firstColumn; column <= lastColumn; ++column) {
        std::vector<std::pair<int, int>> cells;
        for (int row = 1; row <= lastOrganRow; ++row) {
            cells.emplace_back(row, column);
        }
        if (auto derived = deriveSum(table, radionuclideTotalRow, column, cells); !derived) {
            return derived;
        }
    }
    return ok();
}

MeanDoseColour colourByThreshold(Decimal figure, Decimal threshold)
{
    // A threshold of 0 or less turns nothing red. With a threshold of 5, a figure of 5 is red and
    // 4.999 is green.
    return threshold.isPositive() && figure >= threshold ? MeanDoseColour::Red : MeanDoseColour::Green;
}

/// The cells' fields of a radionuclide table, row by row, resolved once.
Result<std::vector<int>> cellFields(const dbf::Table& table)
{
    // The list holds 90 fields with the column running fastest, so a cell stands at (row - 1) × 9
    // + column - 3: row 2, column 3 is at index 9. readRecord and writeRecord depend on exactly
    // this order and length.
    std::vector<int> fields;
    for (int row = 1; row <= radionuclideTotalRow; ++row) {
        for (int column = firstRadionuclideColumn; column <= lastRadionuclideColumn; ++column) {
            auto field = table.requireField(radionuclideField(row, column));
            if (!field) {
                return failure(field);
            }
            fields.push_back(*field);
        }
    }
    return fields;
}

/// The owner's radionuclide table and record there, if any.
Result<OwnerRecord> findStored(dbf::Database& bank, const FormOwner& owner)
{
    return findOwnerRecord(bank, owner.radionuclideTable(), owner);
}

/// The owner's table and record, or a failure naming the table when the
/// record is missing.
struct OpenRecord
{
    dbf::Table* table = nullptr;
    dbf::Rec record = 0;
};

Result<OpenRecord> openRecord(dbf::Database& bank, const FormOwner& owner)
{
    auto found = findStored(bank, owner);
    if (!found) {
        return failure(found);
    }
    if (!found->record) {
        // The table is known even though the record is missing, so its path can be shown.
        return fail(u"В таблице %1 нет записи за %2 год с кодом %3."_s.arg(
            QDir::toNativeSeparators(found->table->path()), owner.year, owner.code));
    }
    return OpenRecord {found->table, *found->record};
}

/// The owner's record, as openRecord gives it, with the fields of its cells.
struct OpenCells
{
    OpenRecord at;
    std::vector<int> fields;
};

Result<OpenCells> openCells(dbf::Database& bank, const FormOwner& owner)
{
    auto open = openRecord(bank, owner);
    if (!open) {
        return failure(open);
    }
    auto fields = cellFields(*open->table);
    if (!fields) {
        return failure(fields);
    }
    return OpenCells {*open, std::move(*fields)};
}

Result<RadionuclideTable> readRecord(const dbf::Table& table, dbf::Rec record, const std::vector<int>& fields)
{
    RadionuclideTable cells;
    // The iterator is not checked against the end, so the list must be the complete one from
    // cellFields.
    auto field = fields.begin();
    for (int row = 1; row <= radionuclideTotalRow; ++row) {
        for (int column = firstRadionuclideColumn; column <= lastRadionuclideColumn; ++column) {
            // One number that cannot be read fails the whole record, so a caller never gets a
            // partly filled table.
            const Result<Decimal> value = data::bankNumber(table, record, *field++);
            if (!value) {
                return failure(value);
            }
            cells.setCell(row, column, *value);
        }
    }
    return cells;
}

Result<> writeRecord(dbf::Table& table, dbf::Rec record, const std::vector<int>& fields, const RadionuclideTable& cells)
{
    auto field = fields.begin();
    for (int row = 1; row <= radionuclideTotalRow; ++row) {
        for (int column = firstRadionuclideColumn; column <= lastRadionuclideColumn; ++column) {
            const int at = *field++;
            // A value already stored keeps its bytes.
            if (const Result<Decimal> held = table.checkedNumber(record, at);
                held && *held == cells.cell(row, column)) {
                continue;
            }
            // Reached when the held number differs or could not be read; a failed read of the old
            // value does not stop the new one from being stored.
            if (auto set = table.setNumber(record, at, cells.cell(row, column)); !set) {
                return set;
            }
        }
    }
    return ok();
}

/// Reads the stored record, lets `change` alter it, writes it back, committed.
Result<RadionuclideTable> changeStored(
    dbf::Database& bank, const FormOwner& owner, const std::function<Result<>(RadionuclideTable&)>& change)
{
    // Opened before the record is read, so that reading, changing and writing belong to one
    // transaction.
    dbf::Transaction transaction(bank);
    auto open = openCells(bank, owner);
    if (!open) {
        return failure(open);
    }
    const auto& [at, fields] = *open;
    Result<RadionuclideTable> stored = readRecord(*at.table, at.record, fields);
    if (!stored) {
        return failure(stored);
    }
    RadionuclideTable& cells = *stored;
    // A change may fail after altering some cells. That does no harm to the record, because only
    // the copy in memory was touched and nothing has been written yet.
    if (auto changed = change(cells); !changed) {
        return failure(changed);
    }
    if (auto written = writeRecord(*at.table, at.record, fields, cells); !written) {
        return failure(written);
    }
    if (auto committed = transaction.commit(); !committed) {
        return failure(committed);
    }
    return cells;
}

}  // namespace

QByteArray radionuclideField(int row, int column)
{
    return 'r' + twoDigits(row).toLatin1() + '_' + twoDigits(column).toLatin1();
}

QString radionuclideCellName(int row, int column)
{
    return u"( %1,%2)"_s.arg(twoDigits(row)).arg(column);
}

bool isEnteredRadionuclideCell(int row, int column)
{
    // Columns 6, 10 and 11 and the whole of row 10 are left out because the derivations overwrite
    // them.
    return row >= 1 && row <= lastOrganRow && ((column >= 3 && column <= 5) || (column >= 7 && column <= 9));
}

Result<> deriveRadionuclideCountTotals(RadionuclideTable& table)
{
    // Row sums come first because the total row also adds up column 6. Counts of 2, 3 and 4 in row
    // 1 give 9 there; with 1 in column 6 of row 2 and no other counts, row 10 gets 10.
    if (auto rows = deriveRowSums(table, countColumnOfKind(1), countColumnOfKind(kindCount)); !rows) {
        return rows;
    }
    return deriveTotalRow(table, countColumnOfKind(1), countColumnOfKind(kindCount));
}

Result<> deriveRadionuclideDoseTotals(RadionuclideTable& table)
{
    if (auto rows = deriveRowSums(table, doseColumnOfKind(1), doseColumnOfKind(kindCount)); !rows) {
        return rows;
    }
    if (auto total = deriveTotalRow(table, doseColumnOfKind(1), doseColumnOfKind(kindCount)); !total) {
        return total;
    }
    // Row 10 is included, and its mean is the quotient of the totals, not a sum or average of the
    // means above. Counts 10 and 30 with doses 0.02 and 0.18 give means 2 and 6, while the total
    // gives 1000 × 0.2 / 40 = 5. Column 6 is taken as it stands, so the count totals must be
    // current.
    for (int row = 1; row <= radionuclideTotalRow; ++row) {
        auto mean = exactly(meanDose(table.cell(row, doseColumnOfKind(kindCount)),
                                table.cell(row, countColumnOfKind(kindCount)), storedMeanDecimals),
            radionuclideField(row, lastRadionuclideColumn));
        if (!mean) {
            return failure(mean);
        }
        table.setCell(row, lastRadionuclideColumn, *mean);
    }
    return ok();
}

bool countAndDoseDisagree(Decimal count, Decimal dose)
{
    // A count below zero is treated like no count: with dose 0 it agrees, with dose 0.1 it does
    // not.
    return count.isPositive() ? dose.isZero() : dose.isPositive();
}

Result<TypicalDoses> loadTypicalDoses(dbf::Database& bank)
{
    auto opened = bank.table(u"s_dosr"_s);
    if (!opened) {
        return failure(opened);
    }
    const dbf::Table& table = **opened;
    TypicalDoses typical;
    const std::optional<dbf::Rec> record = shell::firstRecord(table);
    if (!record) {
        // An empty s_dosr is not a failure: all typical doses stay 0, and doses computed from them
        // become 0 too.
        return typical;
    }
    for (int row = 1; row <= lastOrganRow; ++row) {
        for (int kind = 1; kind <= 3; ++kind) {
            // The kind follows the row without a separator: row 4, kind 2 is read from "sd_042".
            auto field = table.requireField("sd_" + twoDigits(row).toLatin1() + QByteArray::number(kind));
            if (!field) {
                return failure(field);
            }
            const Result<Decimal> dose = data::bankNumber(table, *record, *field);
            if (!dose) {
                return failure(dose);
            }
            typical.setDose(row, kind, *dose);
        }
    }
    return typical;
}

Result<> computeDosesFromTypical(RadionuclideTable& table, const TypicalDoses& typical)
{
    for (int row = 1; row <= lastOrganRow; ++row) {
        for (int kind = 1; kind <= 3; ++kind) {
            // For example, 200 examinations at a typical 2.5 mSv give 0.001 × 200 × 2.5 = 0.5. Row
            // 10 and columns 10 and 11 keep their former values until the dose totals are derived.
            auto dose = exactly(doseFromMeanDose(table.cell(row, countColumnOfKind(kind)), typical.dose(row, kind)),
                radionuclideField(row, doseColumnOfKind(kind)));
            if (!dose) {
                return failure(dose);
            }
            table.setCell(row, doseColumnOfKind(kind), *dose);
        }
    }
    return ok();
}

// Kind 4 and row 10 are read from the table like the other cells and not summed here, so the
// totals must be derived before this step for the page to agree with its cells.
RadionuclideMeanPage radionuclideMeanStep(const RadionuclideTable& table, Decimal threshold)
{
    RadionuclideMeanPage page;
    for (int row = 1; row <= radionuclideTotalRow; ++row) {
        for (int kind = 1; kind <= kindCount; ++kind) {
            const int countColumn = countColumnOfKind(kind);
            const int doseColumn = doseColumnOfKind(kind);
            const Decimal count = table.cell(row, countColumn);
            const Decimal dose = table.cell(row, doseColumn);
            const QString countName = radionuclideCellName(row, countColumn);
            const QString doseName = radionuclideCellName(row, doseColumn);
            // The two branches report a mismatch under the same conditions as
            // countAndDoseDisagree. A count of 5 with dose 0 takes the first; a count of 0 with
            // dose 0.2 takes the second, and its figure stays 0.
            if (count.isPositive()) {
                page.figures[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(kind - 1)]
                    = meanDose(dose, count, figureDecimals).value_or(Decimal());
                if (dose.isZero()) {
                    page.mismatches.push_back({u"Несоответствие данных в ячейках:"_s,
                        u"   %1 - %2 -исследования;"_s.arg(countName, QString::fromStdString(count.toString(0))),
                        u"   %1- 0 -дозы."_s.arg(doseName)});
                }
            } else if (dose.isPositive()) {
                page.mismatches.push_back(
                    {u"Несоответствие данных в ячейках:"_s, u"   %1 - 0 -исследования;"_s.arg(countName),
                        u"   %1- %2 -дозы."_s.arg(doseName, QString::fromStdString(dose.toString(figureDecimals)))});
            }
        }
    }
    // Must run before the loop below, because it assigns every colour and would wipe out the reds
    // of the 30 mSv rule. With a threshold of 50, a figure of 40 is first green and then turned
    // red.
    recolourByThreshold(page, threshold);
    page.anyRed = false;
    for (int row = 1; row <= lastOrganRow; ++row) {
        for (int kind = 1; kind <= 3; ++kind) {
            MeanDoseColour& colour
                = page.colours[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(kind - 1)];
            // Reds from the threshold are tested as well, so that they also set anyRed: a figure
            // of 12 under a threshold of 10 counts although it is below 30.
            if (colour == MeanDoseColour::Red || page.figure(row, kind) >= highMeanDose) {
                colour = MeanDoseColour::Red;
                page.anyRed = true;
            }
        }
    }
    return page;
}

void recolourByThreshold(RadionuclideMeanPage& page, Decimal threshold)
{
    // Colours are assigned anew whatever they were: a figure of 35 painted red by the mean step
    // turns green under a threshold of 40.
    for (int row = 1; row <= lastOrganRow; ++row) {
        for (int kind = 1; kind <= 3; ++kind) {
            page.colours[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(kind - 1)]
                = colourByThreshold(page.figure(row, kind), threshold);
        }
    }
}

Result<std::optional<dbf::Rec>> findRadionuclideRecord(dbf::Database& bank, const FormOwner& owner)
{
    // Drops the table and keeps the record. A missing record is a success with an empty value,
    // while a failed search stays a failure.
    return findStored(bank, owner).map([](const OwnerRecord& found) { return found.record; });
}

Result<std::optional<RadionuclideTable>> loadRadionuclideTable(dbf::Database& bank, const FormOwner& owner)
{
    auto found = findStored(bank, owner);
    if (!found) {
        return failure(found);
    }
    if (!found->record) {
        // Unlike openRecord, which fails here, a missing record is an ordinary answer.
        return std::optional<RadionuclideTable>();
    }
    auto fields = cellFields(*found->table);
    if (!fields) {
        return failure(fields);
    }
    Result<RadionuclideTable> cells = readRecord(*found->table, *found->record, *fields);
    if (!cells) {
        return failure(cells);
    }
    return std::optional<RadionuclideTable>(std::move(*cells));
}

Result<> putRadionuclideTable(dbf::Database& bank, const FormOwner& owner, const RadionuclideTable& table)
{
    // The cells are written as given, sums included; nothing is derived on the way.
    auto open = openCells(bank, owner);
    if (!open) {
        return failure(open);
    }
    return writeRecord(*open->at.table, open->at.record, open->fields, table);
}

Result<> storeRadionuclideCell(dbf::Database& bank, const FormOwner& owner, int row, int column, Decimal value)
{
    // Only the one field is resolved and written. The sums and means that depend on the cell stay
    // as they were until the totals are stored.
    dbf::Transaction change(bank);
    auto open = openRecord(bank, owner);
    if (!open) {
        return failure(open);
    }
    auto field = open->table->requireField(radionuclideField(row, column));
    if (!field) {
        return failure(field);
    }
    if (auto set = open->table->setNumber(open->record, *field, value); !set) {
        return set;
    }
    return change.commit();
}

Result<RadionuclideTable> storeRadionuclideCountTotals(dbf::Database& bank, const FormOwner& owner)
{
    // Column 11 also depends on the count sums but is not touched here; it follows with the dose
    // totals.
    return changeStored(bank, owner, deriveRadionuclideCountTotals);
}

// The means divide by the stored column 6, so after a change of counts the count totals have to be
// stored first.
Result<RadionuclideTable> storeRadionuclideDoseTotals(dbf::Database& bank, const FormOwner& owner)
{
    return changeStored(bank, owner, deriveRadionuclideDoseTotals);
}

Result<RadionuclideTable> storeRadionuclideTotals(dbf::Database& bank, const FormOwner& owner)
{
    return changeStored(bank, owner, [](RadionuclideTable& table) -> Result<> {
        // In the reverse order the new dose sums would be divided by the former count sums.
        if (auto counts = deriveRadionuclideCountTotals(table); !counts) {
            return counts;
        }
        return deriveRadionuclideDoseTotals(table);
    });
}

Result<RadionuclideTable> storeDosesFromTypical(
    dbf::Database& bank, const FormOwner& owner, const TypicalDoses& typical)
{
    // Capturing by reference is enough, because changeStored calls the function before it returns.
    return changeStored(
        bank, owner, [&typical](RadionuclideTable& table) { return computeDosesFromTypical(table, typical); });
}

Result<> createRadionuclideRecord(dbf::Database& bank, const FormOwner& owner)
{
    // Opened before the search, so that the check for an existing record and the append belong
    // together. When the record exists, the return leaves nothing to commit.
    dbf::Transaction change(bank);
    auto existing = findStored(bank, owner);
    if (!existing) {
        return failure(existing);
    }
    if (existing->record) {
        return ok();
    }
    auto fields = cellFields(*existing->table);
    if (!fields) {
        return failure(fields);
    }
    // The region's record carries typ "1"; an organisation's has none.
    const std::optional<QString> kind = owner.isRegion() ? std::optional<QString>(u"1"_s) : std::nullopt;
    // Passing the full field list writes all 90 cells as 0. For an organisation no typ is passed,
    // so the field typ is not even looked up.
    if (auto appended = appendOwnerRecord(*existing->table, owner, kind, *fields); !appended) {
        return failure(appended);
    }
    return change.commit();
}

Result<std::optional<QStringList>> deleteEmptyRadionuclideRecord(dbf::Database& bank, const FormOwner& owner)
{
    using Lines = std::optional<QStringList>;
    auto found = findStored(bank, owner);
    if (!found) {
        return failure(found);
    }
    if (!found->record) {
        return Lines();
    }
    dbf::Table& table = *found->table;
    const dbf::Rec record = *found->record;
    // The decision rests on the stored total alone, not on the single cells. The count totals must
    // therefore be stored before this call, or a record with freshly typed counts could still show
    // 0 here.
    auto allExaminations = table.requireField(radionuclideField(radionuclideTotalRow, countColumnOfKind(kindCount)));
    if (!allExaminations) {
        return failure(allExaminations);
    }
    const Result<Decimal> examinations = data::bankNumber(table, record, *allExaminations);
    if (!examinations) {
        return failure(examinations);
    }
    // Only a positive total keeps the record; zero and negative ones go on to the deletion.
    if (examinations->isPositive()) {
        return Lines();
    }
    dbf::Transaction change(bank);
    // The record is marked, and the searches pass over marked records. A later load finds nothing,
    // and createRadionuclideRecord would append a new record.
    table.setDeleted(record, true);
    if (auto committed = change.commit(); !committed) {
        return failure(committed);
    }
    return Lines(
        QStringList {u"Суммарное количество исследований равно 0."_s, QString(), u"Информация НЕ заведена!"_s});
}

Result<> fillRadionuclideMeanPrint(
    dbf::Database& database, const QString& year, const QString& name, const RadionuclideMeanPage& page)
{
    dbf::Transaction change(database);
    auto opened = database.table(u"Sr_33"_s);
    if (!opened) {
        return failure(opened);
    }
    dbf::Table& table = **opened;
    auto header = table.requireFields({"year", "s_name"});
    if (!header) {
        return failure(header);
    }
    QList<QByteArray> figureNames;
    for (int row = 1; row <= radionuclideTotalRow; ++row) {
        for (int kind = 1; kind <= kindCount; ++kind) {
            // The number after the underscore is the kind 1-4, not a form column as in
            // radionuclideField: "r02_03" is the figure of row 2, kind 3 here, but the count in
            // column 3 in the bank's table.
            figureNames.append('r' + twoDigits(row).toLatin1() + "_0" + QByteArray::number(kind));
        }
    }
    auto figures = table.requireFields(figureNames);
    if (!figures) {
        return failure(figures);
    }
    // All 42 fields are resolved by now, so a print table lacking one of them fails before its old
    // contents are emptied.
    if (auto emptied = table.zap(); !emptied) {
        return emptied;
    }
    auto record = table.append();
    if (!record) {
        return failure(record);
    }
    // The indexes follow the order of the names requested above: 0 is year, 1 is s_name.
    if (auto set = table.setText(*record, (*header)[0], year); !set) {
        return set;
    }
    if (auto set = table.setText(*record, (*header)[1], name); !set) {
        return set;
    }
    // The fields come in the order in which figureNames was filled, so these loops must keep the
    // same nesting, rows outside and kinds inside. Figures without a positive count are written as
    // 0.
    auto field = figures->begin();
    for (int row = 1; row <= radionuclideTotalRow; ++row) {
        for (int kind = 1; kind <= kindCount; ++kind) {
            if (auto set = table.setNumber(*record, *field++, page.figure(row, kind)); !set) {
                return set;
            }
        }
    }
    return change.commit();
}

}  // namespace voskel::tables
