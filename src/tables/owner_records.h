#pragma once
// The records of a form owner in the bank's tables: found and appended by the
// key year + code and, in the tables keyed by dose kind, typ.

#include "platform/dbf/table.h"
#include "platform/result.h"
#include "tables/form_owner.h"

#include <QString>
#include <optional>
#include <vector>

namespace voskel::dbf {
class Database;
}

namespace voskel::tables {

/// The key fields of a form table, resolved once: year, code and, where the
/// table has a dose kind in its key, typ.
struct KeyFields
{
    int year = 0;
    int code = 0;
    std::optional<int> kind;
};

/// The key fields of `table`; `withKind` for the count and dose tables.
[[nodiscard]] Result<KeyFields> keyFieldsOf(const dbf::Table& table, bool withKind);

/// The first record, not marked deleted, of the owner's year and code and,
/// where given, of the `typ` `kind`; each compared as stored, over its whole
/// length. The table keeps the order of these keys while it is open, so that
/// a search after the first does not read the whole bank.
[[nodiscard]] Result<std::optional<dbf::Rec>> findOwnerRecord(
    dbf::Table& table, const FormOwner& owner, const std::optional<QString>& kind = std::nullopt);

/// The records, not marked deleted, whose year (field `year`, trailing blanks
/// cut) is `year`, in physical order. They are found through an order of the
/// years rather than by decoding the year of every record.
[[nodiscard]] Result<std::vector<dbf::Rec>> recordsOfYear(dbf::Table& table, const QString& year);

/// A table of the bank and the owner's record in it, if there is one.
struct OwnerRecord
{
    dbf::Table* table = nullptr;
    std::optional<dbf::Rec> record;
};

/// Opens `tableName` and finds the owner's record in it (no dose kind).
[[nodiscard]] Result<OwnerRecord> findOwnerRecord(
    dbf::Database& bank, const QString& tableName, const FormOwner& owner);

/// Appends the owner's record: its year, code and, where given, `typ` `kind`,
/// with the number fields `zeros` written as 0 (a blank number reads as no value
/// to other readers of the table).
[[nodiscard]] Result<dbf::Rec> appendOwnerRecord(
    dbf::Table& table, const FormOwner& owner, const std::optional<QString>& kind, const std::vector<int>& zeros = {});

}  // namespace voskel::tables
