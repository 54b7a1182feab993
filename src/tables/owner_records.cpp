/*
 * Finds, lists and appends the records of a form owner by the fields year, cod and, where a kind
 * is given, typ. Single searches use the table's own key lookup, while the records of a whole year
 * come from an order built for the call. Appending resolves the key fields first and then fills
 * the new record field by field. Nothing here commits, so that is left to the caller.
 */
#include "tables/owner_records.h"

#include "platform/dbf/code_page.h"
#include "platform/dbf/database.h"
#include "platform/dbf/index.h"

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

Result<std::optional<dbf::Rec>> findOwnerRecord(
    dbf::Table& table, const FormOwner& owner, const std::optional<QString>& kind)
{
    if (kind) {
        return table.findByKey({"year", "cod", "typ"}, {owner.year, owner.code, *kind});
    }
    // Without a kind, typ is not compared, so a record matches whatever its typ holds.
    return table.findByKey({"year", "cod"}, {owner.year, owner.code});
}

Result<OwnerRecord> findOwnerRecord(dbf::Database& bank, const QString& tableName, const FormOwner& owner)
{
    auto table = bank.table(tableName);
    if (!table) {
        return failure(table);
    }
    auto record = findOwnerRecord(**table, owner);
    if (!record) {
        return failure(record);
    }
    // The table is handed over even when no record was found, so that a caller can name it in a
    // message or append to it.
    return OwnerRecord {*table, *record};
}

Result<dbf::Rec> appendOwnerRecord(
    dbf::Table& table, const FormOwner& owner, const std::optional<QString>& kind, const std::vector<int>& zeros)
{
    // The same condition decides here and below, so key->kind is filled whenever it is
    // dereferenced. Resolving before the append means a table lacking a key field fails without
    // gaining a record.
    auto key = keyFieldsOf(table, kind.has_value());
    if (!key) {
        return failure(key);
    }
    auto record = table.append();
    if (!record) {
        return failure(record);
    }
    std::vector<std::pair<int, QString>> keyValues {{key->year, owner.year}, {key->code, owner.code}};
    if (kind) {
        keyValues.emplace_back(*key->kind, *kind);
    }
    for (const auto& [field, value] : keyValues) {
        if (auto set = table.setText(*record, field, value); !set) {
            return failure(set);
        }
    }
    for (int field : zeros) {
        if (auto set = table.setNumber(*record, field, Decimal()); !set) {
            return failure(set);
        }
    }
    return *record;
}

Result<std::vector<dbf::Rec>> recordsOfYear(dbf::Table& table, const QString& year)
{
    const auto field = table.requireField("year");
    if (!field) {
        return failure(field);
    }
    auto order = dbf::Index::build(table, {"year"});
    if (!order) {
        return failure(order);
    }
    // The order's keys are the stored years in code page 1251: a year matches
    // the key of its own letters padded with blanks to the field's width.
    std::vector<dbf::Rec> records;
    const int width = table.layout()[static_cast<std::size_t>(*field)].length;
    const std::optional<QByteArray> encoded = dbf::encode(year, dbf::CodePage::Cp1251);
    // Such a year can equal no stored one, which is an empty result and not a failure. The check
    // for a trailing blank is needed because padding would otherwise make "2020 " match "2020".
    if (!encoded || encoded->size() > width || encoded->endsWith(' ')) {
        return records;
    }
    const QByteArray key = encoded->leftJustified(width, ' ');
    const std::optional<int> first = order->seek(QByteArrayView(key));
    // Equal keys stand together in the order, so the walk ends at the first different one. When
    // the year is absent it starts at the end and adds nothing.
    for (int position = first.value_or(order->size());
         position < order->size() && order->key(position) == QByteArrayView(key); ++position) {
        records.push_back(order->record(position));
    }
    return records;
}

}  // namespace voskel::tables
