#pragma once
// The width and decimals with which the editors show the cells of the form tables.

#include "platform/dbf/table.h"

#include <QByteArray>
#include <QString>

namespace voskel::tables {

/// The shape of `field` in this program's layout of `table` ("Dos3_1", "Dos3_3r" ...):
/// a cell shows its number with the width and decimals the field stores.
[[nodiscard]] dbf::Field shippedFieldShape(const QString& table, const QByteArray& field);

}  // namespace voskel::tables
