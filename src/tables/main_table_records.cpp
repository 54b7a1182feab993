/*
 * Moves a main table between its exact in-memory form and the count and dose records of the bank.
 * Two cell descriptions, one per record, let the same loops resolve fields, read, write and append
 * for both. Lookups go through findPair, and the count record decides whether a pair exists, while
 * a missing dose record is tolerated by most paths. Functions that change the bank on their own
 * open a transaction and commit last; putMainTable and appendMissingPair leave both to the caller.
 */
#include "tables/main_table_records.h"

#include "data/bank_numbers.h"
#include "platform/dbf/database.h"
#include "tables/derive.h"
#include "tables/owner_records.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace voskel::tables {
namespace {

/// One record of the pair: its table, its cells and where the main table keeps them.
struct CellSet
{
    // Pointers to members, so that one loop can pick the owner's count or dose table and the
    // matching accessors of MainTable.
    QString (FormOwner::*tableName)() const;
    int rows;
    int columns;
    // Rows are passed from 1 and columns from 0, as the field name functions and MainTable expect
    // them.
    QByteArray (*field)(int row, int column);
    Decimal (MainTable::*value)(int row, int column) const;
    void (MainTable::*setValue)(int row, int column, Decimal value);
};

// 18 rows by 10 columns, 180 fields from "pp0111" to "pp188".
const CellSet countCells {
    &FormOwner::countTable, totalRow, columnCount, countField, &MainTable::count, &MainTable::setCount};
// 19 rows by 9 columns, 171 fields: row 19 holds the mean doses, and there is no examinations
// column.
const CellSet doseCells {
    &FormOwner::doseTable, meanDoseRow, doseColumnCount, doseField, &MainTable::dose, &MainTable::setDose};

/// The fields of the set's cells in `table`, row by row, resolved once.
Result<std::vector<int>> resolve(const dbf::Table& table, const CellSet& cells)
{
    // Cell (row, column) lands at (row - 1) * columns + column: the count cell of row 2, column 0
    // is entry 10. forEachCell relies on this order.
    std::vector<int> fields;
    fields.reserve(static_cast<std::size_t>(cells.rows) * static_cast<std::size_t>(cells.columns));
    for (int row = 1; row <= cells.rows; ++row) {
        for (int column = 0; column < cells.columns; ++column) {
            // One absent field fails the whole set here, before any cell has been read or written.
            auto index = table.requireField(cells.field(row, column));
            if (!index) {
                return failure(index);
            }
            fields.push_back(*index);
        }
    }
    return fields;
}

/// The set's table of the owner and the fields of its cells.
struct OpenCells
{
    dbf::Table* table = nullptr;
    std::vector<int> fields;
};

Result<OpenCells> openCells(dbf::Database& bank, const FormOwner& owner, const CellSet& cells)
{
    auto table = bank.table((owner.*cells.tableName)());
    if (!table) {
        return failure(table);
    }
    auto fields = resolve(**table, cells);
    if (!fields) {
        return failure(fields);
    }
    return OpenCells {*table, std::move(*fields)};
}

/// Calls `visit(stored, row, column, field)` for each of the set's cells in the
/// owner's table `stored`, row by row, until one fails.
template <class Visit>
Result<> forEachCell(dbf::Database& bank, const FormOwner& owner, const CellSet& cells, Visit visit)
{
    auto open = openCells(bank, owner, cells);
    if (!open) {
        return failure(open);
    }
    // Advances once per cell, in step with the row and column loops, which must run in the same
    // order as those in resolve.
    auto field = open->fields.begin();
    for (int row = 1; row <= cells.rows; ++row) {
        for (int column = 0; column < cells.columns; ++column) {
            // Cells visited before a failure keep what was done to them, so a writing visit needs
            // a transaction around it.
            if (auto visited = visit(*open->table, row, column, *field++); !visited) {
                return visited;
            }
        }
    }
    return ok();
}

/// Reads the set's cells of `record` into `table`.
Result<> readCells(dbf::Database& bank, const FormOwner& owner, const CellSet& cells, dbf::Rec record, MainTable& table)
{
    return forEachCell(bank, owner, cells, [&](const dbf::Table& stored, int row, int column, int field) -> Result<> {
        const Result<Decimal> value = data::bankNumber(stored, record, field);
        if (!value) {
            return failure(value);
        }
        (table.*cells.setValue)(row, column, *value);
        return ok();
    });
}

/// Writes the set's cells of `table` into `record`; a value already stored keeps its bytes.
Result<> writeCells(
    dbf::Database& bank, const FormOwner& owner, const CellSet& cells, dbf::Rec record, const MainTable& table)
{
    return forEachCell(bank, owner, cells, [&](dbf::Table& stored, int row, int column, int field) {
        // Compares numbers, not text, and skips the write when they are equal. A field that cannot
        // be read as a number counts as different and is overwritten with the new value.
        const Decimal value = (table.*cells.value)(row, column);
        const Result<Decimal> held = stored.checkedNumber(record, field);
        return held && *held == value ? ok() : stored.setNumber(record, field, value);
    });
}

/// Appends the owner's record of the dose kind to the set's table, its cells written as 0.
Result<> appendBlankRecord(dbf::Database& bank, const FormOwner& owner, DoseKind kind, const CellSet& cells)
{
    auto open = openCells(bank, owner, cells);
    if (!open) {
        return failure(open);
    }
    // The resolved fields tell appendOwnerRecord which cells to fill; the position of the new
    // record is dropped, as the callers here need only success or failure.
    return appendOwnerRecord(*open->table, owner, doseKindCode(kind), open->fields).map([](dbf::Rec) {});
}

QString missingRecord(const dbf::Table& table, const FormOwner& owner, DoseKind kind)
{
    return u"В таблице %1 нет записи за %2 год с кодом %3 и видом доз %4."_s.arg(
        QDir::toNativeSeparators(table.path()), owner.year, owner.code, doseKindCode(kind));
}

/// The refusal of a pair whose count record is missing, naming the count table.
Result<> missingCountRecord(dbf::Database& bank, const FormOwner& owner, DoseKind kind)
{
    // The table is fetched only for its path in the message. Both ways out are failures, so
    // callers can pass the result on as a refusal.
    auto table = bank.table(owner.countTable());
    if (!table) {
        return failure(table);
    }
    return fail(missingRecord(**table, owner, kind));
}

/// Stores one value in an existing record of the pair, committed.
Result<> storeCell(dbf::Database& bank, const QString& tableName, const FormOwner& owner, DoseKind kind,
    const QByteArray& fieldName, Decimal value)
{
    // Opened before the lookup and committed as the last step; each refusal below returns without
    // reaching the commit.
    dbf::Transaction change(bank);
    auto table = bank.table(tableName);
    if (!table) {
        return failure(table);
    }
    const QString kindCode = doseKindCode(kind);
    auto record = findOwnerRecord(**table, owner, kindCode);
    if (!record) {
        return failure(record);
    }
    // The search itself succeeded but found nothing, which is a different refusal from a failed
    // search above.
    if (!*record) {
        return fail(missingRecord(**table, owner, kind));
    }
    auto field = (*table)->requireField(fieldName);
    if (!field) {
        return failure(field);
    }
    if (auto set = (*table)->setNumber(**record, *field, value); !set) {
        return set;
    }
    return change.commit();
}

}  // namespace

Result<PairRecords> findPair(dbf::Database& bank, const FormOwner& owner, DoseKind kind)
{
    const QString kindCode = doseKindCode(kind);
    PairRecords pair;
    // Each table name is paired with the address of the member its result goes to, so one loop
    // body fills both. A record that is not found leaves its member empty and is no failure.
    for (auto [name, found] :
        {std::pair {owner.countTable(), &pair.count}, std::pair {owner.doseTable(), &pair.dose}}) {
        auto table = bank.table(name);
        if (!table) {
            return failure(table);
        }
        auto record = findOwnerRecord(**table, owner, kindCode);
        if (!record) {
            return failure(record);
        }
        *found = *record;
    }
    return pair;
}

Result<std::optional<MainTable>> loadMainTable(dbf::Database& bank, const FormOwner& owner, DoseKind kind)
{
    auto pair = findPair(bank, owner, kind);
    if (!pair) {
        return failure(pair);
    }
    // The count record alone decides: without it the result is empty even when a dose record
    // exists.
    if (!pair->count) {
        return std::optional<MainTable>();
    }
    MainTable table;
    // MainTable starts with zeros, so skipping a missing dose record leaves all its doses at 0.
    for (const auto& [cells, record] : {std::pair {&countCells, pair->count}, std::pair {&doseCells, pair->dose}}) {
        if (!record) {
            continue;
        }
        if (auto read = readCells(bank, owner, *cells, *record, table); !read) {
            return failure(read);
        }
    }
    return std::optional<MainTable>(table);
}

Result<> putMainTable(dbf::Database& bank, const FormOwner& owner, DoseKind kind, const MainTable& table)
{
    auto pair = findPair(bank, owner, kind);
    if (!pair) {
        return failure(pair);
    }
    // Checked before the first write, so a missing count record changes nothing.
    if (!pair->count) {
        return missingCountRecord(bank, owner, kind);
    }
    if (auto counts = writeCells(bank, owner, countCells, *pair->count, table); !counts) {
        return counts;
    }
    // The counts are already written at this point, and having nowhere to put the doses still
    // counts as success.
    if (!pair->dose) {
        return ok();
    }
    return writeCells(bank, owner, doseCells, *pair->dose, table);
}

Result<> storeCount(dbf::Database& bank, const FormOwner& owner, DoseKind kind, int row, int column, Decimal value)
{
    return storeCell(bank, owner.countTable(), owner, kind, countField(row, column), value);
}

Result<> storeDose(dbf::Database& bank, const FormOwner& owner, DoseKind kind, int row, int column, Decimal value)
{
    return storeCell(bank, owner.doseTable(), owner, kind, doseField(row, column), value);
}

Result<MainTable> changeMainTable(
    dbf::Database& bank, const FormOwner& owner, DoseKind kind, const std::function<Result<>(MainTable&)>& change)
{
    // Opened ahead of the read, so that reading, changing and writing back all belong to one
    // change.
    dbf::Transaction transaction(bank);
    auto loaded = loadMainTable(bank, owner, kind);
    if (!loaded) {
        return failure(loaded);
    }
    if (!*loaded) {
        return failure(missingCountRecord(bank, owner, kind));
    }
    // The callback works on a copy in memory; if it fails, no cell has been written yet.
    MainTable table = **loaded;
    if (auto changed = change(table); !changed) {
        return failure(changed);
    }
    if (auto put = putMainTable(bank, owner, kind, table); !put) {
        return failure(put);
    }
    if (auto committed = transaction.commit(); !committed) {
        return failure(committed);
    }
    return table;
}

Result<MainTable> storeCountTotals(dbf::Database& bank, const FormOwner& owner, DoseKind kind)
{
    return changeMainTable(bank, owner, kind, deriveCountTotals);
}

Result<MainTable> storeDoseTotals(dbf::Database& bank, const FormOwner& owner, DoseKind kind)
{
    return changeMainTable(bank, owner, kind, deriveDoseTotals);
}

Result<MainTable> storeAllTotals(dbf::Database& bank, const FormOwner& owner, DoseKind kind)
{
    // Count totals come first because the mean doses of row 19 are derived from the counts. Both
    // steps alter the same table in memory, which is then written once.
    return changeMainTable(bank, owner, kind, [](MainTable& table) -> Result<> {
        if (auto counts = deriveCountTotals(table); !counts) {
            return counts;
        }
        return deriveDoseTotals(table);
    });
}

Result<bool> appendMissingPair(dbf::Database& bank, const FormOwner& owner, DoseKind kind)
{
    auto pair = findPair(bank, owner, kind);
    if (!pair) {
        return failure(pair);
    }
    // Each half is judged by the lookup made above and appended separately, so an existing record
    // is never touched.
    for (const auto& [cells, record] : {std::pair {&countCells, pair->count}, std::pair {&doseCells, pair->dose}}) {
        if (record) {
            continue;
        }
        if (auto appended = appendBlankRecord(bank, owner, kind, *cells); !appended) {
            return failure(appended);
        }
    }
    // Answers for the count record only: a pair that lacked just its dose record gives false
    // although a record was appended.
    return !pair->count.has_value();
}

Result<bool> createMissingPair(dbf::Database& bank, const FormOwner& owner, DoseKind kind)
{
    dbf::Transaction change(bank);
    Result<bool> appended = appendMissingPair(bank, owner, kind);
    if (!appended) {
        return appended;
    }
    if (auto committed = change.commit(); !committed) {
        return failure(committed);
    }
    return appended;
}

Result<> createMissingDoseRecord(dbf::Database& bank, const FormOwner& owner, DoseKind kind)
{
    auto pair = findPair(bank, owner, kind);
    if (!pair) {
        return failure(pair);
    }
    // Past this test the count record exists and the dose record does not, so createMissingPair
    // can only append the dose record. When there is nothing to add, no transaction is opened.
    if (!pair->count || pair->dose) {
        return ok();
    }
    return createMissingPair(bank, owner, kind).map([](bool) {});
}

Decimal decidingTotal(const MainTable& table, const FormOwner& owner, DoseKind kind)
{
    // An organisation's measured doses are judged by field "pp187", the other three combinations
    // of side and dose kind by "pp188".
    const bool byProcedures = kind == DoseKind::Measured && !owner.isRegion();
    return table.count(totalRow, byProcedures ? rowTotalColumn : examinationsColumn);
}

Result<std::optional<QStringList>> deleteEmptyPair(dbf::Database& bank, const FormOwner& owner, DoseKind kind)
{
    using Lines = std::optional<QStringList>;
    auto loaded = loadMainTable(bank, owner, kind);
    if (!loaded) {
        return failure(loaded);
    }
    // A negative total counts as empty, like 0. The stored total is used without deriving it
    // again, so totals must be stored before this call.
    if (!*loaded || decidingTotal(**loaded, owner, kind).isPositive()) {
        return Lines();
    }
    // The loaded table carries no record positions, so the pair is looked up again for the
    // deletion.
    auto pair = findPair(bank, owner, kind);
    if (!pair) {
        return failure(pair);
    }
    dbf::Transaction change(bank);
    for (auto [name, record] :
        {std::pair {owner.countTable(), pair->count}, std::pair {owner.doseTable(), pair->dose}}) {
        // A pair may consist of the count record alone; then only that one is marked deleted.
        if (!record) {
            continue;
        }
        auto table = bank.table(name);
        if (!table) {
            return failure(table);
        }
        (*table)->setDeleted(*record, true);
    }
    if (auto committed = change.commit(); !committed) {
        return failure(committed);
    }
    // The same condition as in decidingTotal; the two must stay alike, or the message would name a
    // total other than the one tested.
    const bool byProcedures = kind == DoseKind::Measured && !owner.isRegion();
    return Lines(QStringList {
        byProcedures ? u"Суммарное количество процедур равно 0."_s : u"Суммарное количество исследований равно 0."_s,
        QString(), u"Информация НЕ заведена!"_s});
}

}  // namespace voskel::tables
