/*
 * Builds an index over the key fields, remembers each field's width, and turns a lookup into a
 * seek for the values joined at those widths.
 */
#include "platform/dbf/keyed_order.h"

namespace voskel::dbf {

Result<KeyedOrder> KeyedOrder::build(Table& table, const QList<QByteArray>& keyFields)
{
    std::vector<int> widths;
    for (const QByteArray& name : keyFields) {
        auto field = table.requireField(name);
        if (!field) {
            return failure(field);
        }
        widths.push_back(table.layout()[static_cast<std::size_t>(*field)].length);
    }
    auto order = Index::build(table, keyFields);
    if (!order) {
        return failure(order);
    }
    return KeyedOrder(table, std::move(*order), std::move(widths));
}

KeyedOrder::KeyedOrder(const Table& table, Index order, std::vector<int> widths)
    : table_(&table)
    , order_(std::move(order))
    , widths_(std::move(widths))
{
}

std::optional<Rec> KeyedOrder::find(const QStringList& values) const
{
    QString key;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const int width = widths_[static_cast<std::size_t>(i)];
        // `leftJustified` leaves a longer text uncut, which would shift the values after it into
        // the wrong fields.
        if (values[i].size() > width) {
            return std::nullopt;
        }
        key += values[i].leftJustified(width);
    }
    // With a value for each key field the padded text is as long as the whole key, so the prefix
    // seek matches exactly: widths 4 and 3 make a seven-character key.
    const std::optional<int> position = order_.seek(key);
    return position ? std::optional(order_.record(*position)) : std::nullopt;
}

}  // namespace voskel::dbf
