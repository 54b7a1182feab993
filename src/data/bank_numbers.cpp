/*
 * Finds number fields that hold no number and words the refusal, adding whose record it is when
 * the table can tell.
 */
#include "data/bank_numbers.h"

using namespace Qt::Literals::StringLiterals;

namespace voskel::data {
namespace {

/// "организация 21001, 2024 год" for a record with `cod` and `year`; empty otherwise.
QString ownerOf(const dbf::Table& table, dbf::Rec record)
{
    const std::optional<int> code = table.fieldIndex("cod");
    const std::optional<int> year = table.fieldIndex("year");
    if (!code || !year) {
        return {};
    }
    // Trimmed so that blanks around the stored values don't end up inside the message.
    return u"организация %1, %2 год"_s.arg(table.text(record, *code).trimmed(), table.text(record, *year).trimmed());
}

}  // namespace

Error damagedBankNumber(const dbf::Table& table, dbf::Rec record, int field)
{
    return {dbf::damagedNumberMessage(table, record, field, ownerOf(table, record))};
}

Result<> checkNumbers(const dbf::Table& table, dbf::Rec record, const std::vector<int>& fields)
{
    // Tested for presence, not value, so a damaged field 0 is reported too; the result is a table
    // field index, not a position in `fields`.
    if (const std::optional<int> damaged = table.firstDamagedNumber(record, fields)) {
        return tl::unexpected(damagedBankNumber(table, record, *damaged));
    }
    return ok();
}

std::vector<int> numberFields(const dbf::Table& table)
{
    std::vector<int> fields;
    const dbf::Layout& layout = table.layout();
    for (std::size_t field = 0; field < layout.size(); ++field) {
        const dbf::FieldType type = layout[field].type;
        // Integer and Currency fields are left out, so checkNumbers over this list doesn't look at
        // them.
        if (type == dbf::FieldType::Numeric || type == dbf::FieldType::Float || type == dbf::FieldType::Double) {
            fields.push_back(static_cast<int>(field));
        }
    }
    return fields;
}

}  // namespace voskel::data
