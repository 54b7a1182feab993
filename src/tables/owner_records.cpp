#include "tables/owner_records.h"

#include "platform/dbf/database.h"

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
    return OwnerRecord {*table, *record};
}

Result<dbf::Rec> appendOwnerRecord(
    dbf::Table& table, const FormOwner& owner, const std::optional<QString>& kind, const std::vector<int>& zeros)
{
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

}  // namespace voskel::tables
