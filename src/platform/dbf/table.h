#pragma once
// dBASE tables of the data bank: read by the file's own header and by field
// name, changed only inside a Transaction (see database.h).

#include "platform/decimal.h"
#include "platform/result.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace voskel::dbf {

enum class FieldType : char {
    Character = 'C',
    Numeric = 'N',
    Float = 'F',
    Logical = 'L',
    Date = 'D',
    Memo = 'M',
    Integer = 'I',
    Double = 'B',
    Currency = 'Y',
};

/// One field of a table's layout; names compare without regard to letter case.
struct Field
{
    QByteArray name;
    FieldType type = FieldType::Character;
    int length = 1;
    int decimals = 0;
};

/// The fields of a table, in file order.
using Layout = std::vector<Field>;

enum class CodePage { Cp1251, Cp866 };

/// Record number, 0-based, in physical order.
using Rec = std::uint32_t;

/// An open table. Reads see the changes of the transaction in progress.
class Table
{
public:
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    [[nodiscard]] const QString& path() const;
    [[nodiscard]] const Layout& layout() const;
    [[nodiscard]] CodePage codePage() const;
    /// The field's position, found whatever its letter case; nothing when absent.
    [[nodiscard]] std::optional<int> fieldIndex(QByteArrayView name) const;
    /// Like fieldIndex, for fields the caller's layout requires: a failure names
    /// the table and the field.
    [[nodiscard]] Result<int> requireField(QByteArrayView name) const;
    /// requireField for each name, the positions in the order named.
    [[nodiscard]] Result<std::vector<int>> requireFields(const QList<QByteArray>& names) const;

    /// Records in the file, deleted ones included.
    [[nodiscard]] Rec recordCount() const;
    [[nodiscard]] bool isDeleted(Rec record) const;

    /// Character and memo fields, decoded, trailing blanks removed.
    [[nodiscard]] QString text(Rec record, int field) const;
    /// The stored bytes of a field, untouched (keys compare by these).
    [[nodiscard]] QByteArray raw(Rec record, int field) const;
    /// N, F, I, Y and B fields; a value that cannot be read is 0. For a look at
    /// what a table holds; a step that makes figures reads by checkedNumber
    /// or storedNumber.
    [[nodiscard]] Decimal number(Rec record, int field) const;
    /// N, F, I, Y and B fields; a blank N or F field is 0. A field that holds
    /// no number of its field's shape (blanks before, a minus before the
    /// digits, at most the field's decimals after one point) is damage: the
    /// failure names the table, the record's number and the field.
    [[nodiscard]] Result<Decimal> checkedNumber(Rec record, int field) const;
    /// The first of `fields`, number fields, of `record` that holds no number
    /// of its field's shape, if any: the record is found once for all of them.
    [[nodiscard]] std::optional<int> firstDamagedNumber(Rec record, const std::vector<int>& fields) const;
    /// checkedNumber without the message, for loops over many cells: nothing
    /// where the field is damaged, and damagedNumberMessage says why.
    [[nodiscard]] std::optional<Decimal> storedNumber(Rec record, int field) const;
    [[nodiscard]] bool logical(Rec record, int field) const;
    /// A blank date is a null QDate.
    [[nodiscard]] QDate date(Rec record, int field) const;

    // Changes. Each refuses, with a message that names the table and field, a
    // text with a letter the code page lacks or a number that does not fit.
    [[nodiscard]] Result<> setText(Rec record, int field, const QString& value);
    [[nodiscard]] Result<> setNumber(Rec record, int field, Decimal value);
    /// Like setNumber, but a value with more decimals than the field holds is
    /// refused, not rounded: a figure taken from elsewhere is kept as it stands.
    [[nodiscard]] Result<> setExactNumber(Rec record, int field, Decimal value);
    [[nodiscard]] Result<> setLogical(Rec record, int field, bool value);
    [[nodiscard]] Result<> setDate(Rec record, int field, QDate value);
    /// Copies a field's stored bytes from a table of the same field layout.
    [[nodiscard]] Result<> setRaw(Rec record, int field, const QByteArray& bytes);
    /// Appends a blank record and gives its number.
    [[nodiscard]] Result<Rec> append();
    /// Appends a record, not marked deleted, that holds the stored bytes of
    /// every field of `sourceRecord` of `source` (this table or another of
    /// the same field layout); gives its number.
    [[nodiscard]] Result<Rec> appendCopy(const Table& source, Rec sourceRecord);
    void setDeleted(Rec record, bool deleted);
    /// Removes every record.
    [[nodiscard]] Result<> zap();
    /// Removes the records marked deleted; with none marked it writes nothing.
    [[nodiscard]] Result<> pack();
    /// Makes the table hold exactly these of its records, in this order; the
    /// others go. Memo fields keep pointing into the table's memo file.
    void keepOnly(const std::vector<Rec>& records);

    /// The first record, not marked deleted, whose key fields hold exactly
    /// `values` (each padded to its field's width). It is found through an
    /// order over those fields that the table keeps while it is open and that
    /// follows every change, so only the first search reads the whole table.
    /// A missing field is a failure that names it.
    [[nodiscard]] Result<std::optional<Rec>> findByKey(const QList<QByteArray>& keyFields, const QStringList& values);

    struct State;

private:
    friend struct TableAccess;
    explicit Table(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

/// Why `field` of `record` cannot be read as a number, for the user; `owner`,
/// when given, says whose record it is ("организация 21001, 2024 год").
[[nodiscard]] QString damagedNumberMessage(const Table& table, Rec record, int field, const QString& owner = {});

}  // namespace voskel::dbf
