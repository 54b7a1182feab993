#include "platform/report/dbf_tables.h"

namespace voskel::report {
namespace {

Value valueOf(const dbf::Table& table, dbf::Rec record, int field)
{
    switch (table.layout()[static_cast<std::size_t>(field)].type) {
    case dbf::FieldType::Numeric:
    case dbf::FieldType::Float:
    case dbf::FieldType::Integer:
    case dbf::FieldType::Double:
    case dbf::FieldType::Currency:
        return table.number(record, field);
    case dbf::FieldType::Logical:
        return table.logical(record, field);
    case dbf::FieldType::Date:
        return table.date(record, field);
    case dbf::FieldType::Character:
    case dbf::FieldType::Memo:
        break;
    }
    return table.text(record, field);
}

bool isNumber(dbf::FieldType type)
{
    return type == dbf::FieldType::Numeric || type == dbf::FieldType::Float || type == dbf::FieldType::Double;
}

/// The first of the live records' `fields` that holds no number, if any.
Result<> numbersReadable(const dbf::Table& table, const std::vector<int>& fields)
{
    if (fields.empty()) {
        return {};
    }
    for (dbf::Rec record = 0; record < table.recordCount(); ++record) {
        if (table.isDeleted(record)) {
            continue;
        }
        for (const int field : fields) {
            if (const Result<Decimal> value = table.checkedNumber(record, field); !value) {
                return tl::unexpected(value.error());
            }
        }
    }
    return {};
}

/// The live records of a table of the database, read through its mapping
/// as they are asked for. The table stays open while the database lives.
class TableRecords final : public RecordReader
{
public:
    TableRecords(const dbf::Table& table, std::vector<int> columns)
        : table_(table)
        , columns_(std::move(columns))
    {
        for (dbf::Rec record = 0; record < table.recordCount(); ++record) {
            if (!table.isDeleted(record)) {
                live_.push_back(record);
            }
        }
    }

    [[nodiscard]] std::size_t size() const override { return live_.size(); }

    [[nodiscard]] Record record(std::size_t position) const override
    {
        Record values;
        values.reserve(columns_.size());
        for (const int column : columns_) {
            values.push_back(valueOf(table_, live_[position], column));
        }
        return values;
    }

private:
    const dbf::Table& table_;
    std::vector<int> columns_;
    std::vector<dbf::Rec> live_;
};

}  // namespace

Result<ReportTable> DbfTables::load(const QString& name, const QStringList& fields)
{
    const Result<dbf::Table*> opened = database_.table(name);
    if (!opened) {
        return tl::unexpected(opened.error());
    }
    const dbf::Table& table = **opened;
    ReportTable result;
    std::vector<int> columns;
    std::vector<int> numbers;
    for (const QString& field : fields) {
        if (const auto column = table.fieldIndex(field.toLatin1())) {
            result.fields.append(field);
            columns.push_back(*column);
            if (isNumber(table.layout()[static_cast<std::size_t>(*column)].type)) {
                numbers.push_back(*column);
            }
        }
    }
    // The records are read as the report is laid out, where a failure has no
    // way out: a number field that holds no number refuses the report first.
    if (auto readable = numbersReadable(table, numbers); !readable) {
        return tl::unexpected(readable.error());
    }
    result.reader = std::make_shared<TableRecords>(table, std::move(columns));
    return result;
}

}  // namespace voskel::report
