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
    for (const QString& field : fields) {
        if (const auto column = table.fieldIndex(field.toLatin1())) {
            result.fields.append(field);
            columns.push_back(*column);
        }
    }
    for (dbf::Rec record = 0; record < table.recordCount(); ++record) {
        if (table.isDeleted(record)) {
            continue;
        }
        std::vector<Value> values;
        values.reserve(columns.size());
        for (const int column : columns) {
            values.push_back(valueOf(table, record, column));
        }
        result.records.push_back(std::move(values));
    }
    return result;
}

}  // namespace voskel::report
