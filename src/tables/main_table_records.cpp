#include "tables/main_table_records.h"

#include "platform/dbf/database.h"
#include "tables/derive.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace voskel::tables {

Result<KeyFields> keyFieldsOf(const dbf::Table& table, bool withKind)
{
    KeyFields key;
    auto year = table.requireField("year");
    if (!year) {
        return failure(year);
    }
    auto code = table.requireField("cod");
    if (!code) {
        return failure(code);
    }
    key.year = *year;
    key.code = *code;
    if (withKind) {
        auto kind = table.requireField("typ");
        if (!kind) {
            return failure(kind);
        }
        key.kind = *kind;
    }
    return key;
}

namespace {

/// The first record, not marked deleted, of the owner's year and code and,
/// where given, the dose kind; every part compared over its whole length.
/// The table keeps the order of these keys, so that storing one cell does not
/// read the whole bank.
Result<std::optional<dbf::Rec>> findRecord(dbf::Table& table, const FormOwner& owner, const QString* kind)
{
    if (kind) {
        return table.findByKey({"year", "cod", "typ"}, {owner.year, owner.code, *kind});
    }
    return table.findByKey({"year", "cod"}, {owner.year, owner.code});
}

/// The fields of `rows` × `columns` cells, row by row, resolved once.
template <class Cell> Result<std::vector<int>> resolve(const dbf::Table& table, int rows, int columns, Cell field)
{
    std::vector<int> fields;
    fields.reserve(static_cast<std::size_t>(rows * columns));
    for (int row = 1; row <= rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            auto index = table.requireField(field(row, column));
            if (!index) {
                return failure(index);
            }
            fields.push_back(*index);
        }
    }
    return fields;
}

/// Sets a number, leaving the stored bytes alone when the value is already there.
Result<> setChanged(dbf::Table& table, dbf::Rec record, int field, Decimal value)
{
    if (table.number(record, field) == value) {
        return ok();
    }
    return table.setNumber(record, field, value);
}

Result<> writeZeros(dbf::Table& table, dbf::Rec record, const std::vector<int>& fields)
{
    for (int field : fields) {
        if (auto set = table.setNumber(record, field, Decimal()); !set) {
            return set;
        }
    }
    return ok();
}

/// Appends the blank record of the owner's pair in one of its tables.
Result<> appendPairRecord(dbf::Table& table, const FormOwner& owner, DoseKind kind, const std::vector<int>& cells)
{
    auto key = keyFieldsOf(table, true);
    if (!key) {
        return failure(key);
    }
    auto record = table.append();
    if (!record) {
        return failure(record);
    }
    for (const auto& [field, value] : {std::pair {key->year, owner.year}, std::pair {key->code, owner.code},
             std::pair {*key->kind, doseKindCode(kind)}}) {
        if (auto set = table.setText(*record, field, value); !set) {
            return set;
        }
    }
    return writeZeros(table, *record, cells);
}

/// Appends to `tableName` the owner's record of the dose kind, its cells of
/// the first `rows` rows and `columns` columns written as 0.
Result<> appendBlankRecord(dbf::Database& bank, const QString& tableName, const FormOwner& owner, DoseKind kind,
    int rows, int columns, QByteArray (*field)(int row, int column))
{
    auto table = bank.table(tableName);
    if (!table) {
        return failure(table);
    }
    auto cells = resolve(**table, rows, columns, field);
    if (!cells) {
        return failure(cells);
    }
    return appendPairRecord(**table, owner, kind, *cells);
}

QString missingRecord(const dbf::Table& table, const FormOwner& owner, DoseKind kind)
{
    return u"В таблице %1 нет записи за %2 год с кодом %3 и видом доз %4."_s.arg(
        QDir::toNativeSeparators(table.path()), owner.year, owner.code, doseKindCode(kind));
}

/// Stores one value in an existing record of the pair, committed.
Result<> storeCell(dbf::Database& bank, const QString& tableName, const FormOwner& owner, DoseKind kind,
    const QByteArray& fieldName, Decimal value)
{
    dbf::Transaction change(bank);
    auto table = bank.table(tableName);
    if (!table) {
        return failure(table);
    }
    const QString kindCode = doseKindCode(kind);
    auto record = findRecord(**table, owner, &kindCode);
    if (!record) {
        return failure(record);
    }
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
    for (auto [name, found] :
        {std::pair {owner.countTable(), &pair.count}, std::pair {owner.doseTable(), &pair.dose}}) {
        auto table = bank.table(name);
        if (!table) {
            return failure(table);
        }
        auto record = findRecord(**table, owner, &kindCode);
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
    if (!pair->count) {
        return std::optional<MainTable>();
    }
    MainTable table;
    auto countTable = bank.table(owner.countTable());
    if (!countTable) {
        return failure(countTable);
    }
    auto countFields = resolve(**countTable, totalRow, columnCount, countField);
    if (!countFields) {
        return failure(countFields);
    }
    auto field = countFields->begin();
    for (int row = 1; row <= totalRow; ++row) {
        for (int column = 0; column < columnCount; ++column) {
            table.setCount(row, column, (*countTable)->number(*pair->count, *field++));
        }
    }
    if (pair->dose) {
        auto doseTable = bank.table(owner.doseTable());
        if (!doseTable) {
            return failure(doseTable);
        }
        auto doseFields = resolve(**doseTable, meanDoseRow, doseColumnCount, doseField);
        if (!doseFields) {
            return failure(doseFields);
        }
        field = doseFields->begin();
        for (int row = 1; row <= meanDoseRow; ++row) {
            for (int column = 0; column < doseColumnCount; ++column) {
                table.setDose(row, column, (*doseTable)->number(*pair->dose, *field++));
            }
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
    auto countTable = bank.table(owner.countTable());
    if (!countTable) {
        return failure(countTable);
    }
    if (!pair->count) {
        return fail(missingRecord(**countTable, owner, kind));
    }
    auto countFields = resolve(**countTable, totalRow, columnCount, countField);
    if (!countFields) {
        return failure(countFields);
    }
    auto field = countFields->begin();
    for (int row = 1; row <= totalRow; ++row) {
        for (int column = 0; column < columnCount; ++column) {
            if (auto set = setChanged(**countTable, *pair->count, *field++, table.count(row, column)); !set) {
                return set;
            }
        }
    }
    if (!pair->dose) {
        return ok();
    }
    auto doseTable = bank.table(owner.doseTable());
    if (!doseTable) {
        return failure(doseTable);
    }
    auto doseFields = resolve(**doseTable, meanDoseRow, doseColumnCount, doseField);
    if (!doseFields) {
        return failure(doseFields);
    }
    field = doseFields->begin();
    for (int row = 1; row <= meanDoseRow; ++row) {
        for (int column = 0; column < doseColumnCount; ++column) {
            if (auto set = setChanged(**doseTable, *pair->dose, *field++, table.dose(row, column)); !set) {
                return set;
            }
        }
    }
    return ok();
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
    dbf::Transaction transaction(bank);
    auto loaded = loadMainTable(bank, owner, kind);
    if (!loaded) {
        return failure(loaded);
    }
    if (!*loaded) {
        auto countTable = bank.table(owner.countTable());
        if (!countTable) {
            return failure(countTable);
        }
        return fail(missingRecord(**countTable, owner, kind));
    }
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
    if (!pair->count) {
        if (auto appended = appendBlankRecord(bank, owner.countTable(), owner, kind, totalRow, columnCount, countField);
            !appended) {
            return failure(appended);
        }
    }
    if (!pair->dose) {
        if (auto appended
            = appendBlankRecord(bank, owner.doseTable(), owner, kind, meanDoseRow, doseColumnCount, doseField);
            !appended) {
            return failure(appended);
        }
    }
    return !pair->count.has_value();
}

Result<bool> createMissingPair(dbf::Database& bank, const FormOwner& owner, DoseKind kind)
{
    dbf::Transaction change(bank);
    const Result<bool> appended = appendMissingPair(bank, owner, kind);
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
    if (!pair->count || pair->dose) {
        return ok();
    }
    return createMissingPair(bank, owner, kind).map([](bool) {});
}

Decimal decidingTotal(const MainTable& table, const FormOwner& owner, DoseKind kind)
{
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
    if (!*loaded || decidingTotal(**loaded, owner, kind).isPositive()) {
        return Lines();
    }
    auto pair = findPair(bank, owner, kind);
    if (!pair) {
        return failure(pair);
    }
    dbf::Transaction change(bank);
    for (auto [name, record] :
        {std::pair {owner.countTable(), pair->count}, std::pair {owner.doseTable(), pair->dose}}) {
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
    const bool byProcedures = kind == DoseKind::Measured && !owner.isRegion();
    return Lines(QStringList {
        byProcedures ? u"Суммарное количество процедур равно 0."_s : u"Суммарное количество исследований равно 0."_s,
        QString(), u"Информация НЕ заведена!"_s});
}

}  // namespace voskel::tables
