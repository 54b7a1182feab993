#include "tables/field_shapes.h"

#include "data/layouts.h"

namespace voskel::tables {

dbf::Field shippedFieldShape(const QString& table, const QByteArray& field)
{
    const data::TableLayout* layout = data::findTable(table);
    const dbf::Field* shape = layout ? layout->field(field) : nullptr;
    // Every form table has a shipped layout; a name without one shows as a collective dose.
    return shape ? *shape : dbf::Field {field, dbf::FieldType::Numeric, 15, 7};
}

}  // namespace voskel::tables
