#pragma once
// Inside the table layer: how a table's header and fields store numbers, as
// bytes and as text.

#include "platform/dbf/table.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>
#include <vector>

namespace voskel::dbf {

/// The unsigned number of `size` bytes, least significant first.
[[nodiscard]] quint32 littleEndian(const char* bytes, int size);
void putLittleEndian(char* bytes, quint64 value, int size);
/// The number of four bytes, most significant first, as memo files store it.
[[nodiscard]] quint32 bigEndian(const uchar* bytes);
[[nodiscard]] QByteArray bigEndianBytes(quint32 value);

[[nodiscard]] bool isNumberType(FieldType type);
/// Fields whose blank value is blanks rather than zero bytes.
[[nodiscard]] bool isBlankedWithSpaces(const Field& field);
/// Text without trailing blanks and zero bytes.
[[nodiscard]] QByteArrayView withoutTrailingBlanks(QByteArrayView bytes);

/// The number that `field`'s bytes at `stored` hold; nothing where they hold
/// no number of its shape. 0 for a field of no number type.
[[nodiscard]] std::optional<Decimal> storedNumber(const Field& field, const char* stored);
/// The first of `fields` of a record of `recordLength` bytes at `record`
/// whose bytes hold no number of their shape, by storedNumber's judgement,
/// without working out the values: the check of every carried figure. Sixteen
/// bytes read at once settle a field of up to sixteen where the record holds
/// them. `offsets` gives each field's place in the record.
[[nodiscard]] std::optional<int> firstFieldWithoutNumber(const Layout& layout, const std::vector<int>& offsets,
    int recordLength, const char* record, const std::vector<int>& fields);
/// Writes the stored bytes of a number in `field` into `stored`, which holds
/// the field's width; false when it does not fit.
[[nodiscard]] bool writeNumberBytes(Decimal value, const Field& field, char* stored);

}  // namespace voskel::dbf
