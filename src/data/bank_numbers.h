#pragma once
// Number fields of the bank's records, read so that no figure is made from a
// field that holds no number.

#include "platform/dbf/table.h"

namespace voskel::data {

/// Why `field` of `record` holds no number, naming the organisation's code
/// and year where the table keeps them.
[[nodiscard]] Error damagedBankNumber(const dbf::Table& table, dbf::Rec record, int field);

/// `field` of `record` as dbf::Table::checkedNumber reads it; the failure also
/// names the organisation's code and year where the table keeps them. The
/// loops over every cell of a year read by storedNumber and damagedBankNumber.
[[nodiscard]] inline Result<Decimal> bankNumber(const dbf::Table& table, dbf::Rec record, int field)
{
    if (const std::optional<Decimal> value = table.storedNumber(record, field)) [[likely]] {
        return *value;
    }
    return tl::unexpected(damagedBankNumber(table, record, field));
}

/// Each of `fields` of `record` read by bankNumber: the first that holds no
/// number refuses.
[[nodiscard]] Result<> checkNumbers(const dbf::Table& table, dbf::Rec record, const std::vector<int>& fields);

/// The table's number fields that a damaged record may hold no number in: N, F and B.
[[nodiscard]] std::vector<int> numberFields(const dbf::Table& table);

}  // namespace voskel::data
