#pragma once
// Finding a record by the exact values of its key fields.

#include "platform/dbf/index.h"

#include <QStringList>
#include <vector>

namespace voskel::dbf {

/// A table ordered by key fields, in which a record is found by the exact
/// values of those fields (each padded to its field's width).
class KeyedOrder
{
public:
    /// Orders `table` by the fields named; a missing field is a failure that names it.
    [[nodiscard]] static Result<KeyedOrder> build(Table& table, const QList<QByteArray>& keyFields);

    /// The first live record whose key fields hold exactly `values`; a value
    /// longer than its field matches nothing.
    [[nodiscard]] std::optional<Rec> find(const QStringList& values) const;

    [[nodiscard]] const Table& table() const { return *table_; }

private:
    KeyedOrder(const Table& table, Index order, std::vector<int> widths);

    const Table* table_;
    Index order_;
    std::vector<int> widths_;
};

}  // namespace voskel::dbf
