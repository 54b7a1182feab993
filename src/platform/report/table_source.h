#pragma once
// The scratch tables a report reads, as the report engine sees them: named
// tables of records whose values are text, exact numbers, logicals or dates.

#include "platform/decimal.h"
#include "platform/result.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace voskel::report {

/// One stored value of a record; a blank date is a null QDate.
using Value = std::variant<QString, Decimal, bool, QDate>;

/// One record's values, in the order of its table's fields.
using Record = std::vector<Value>;

/// Records read from where they are stored as the report reaches them, so
/// that a report over a large table holds one record at a time.
class RecordReader
{
public:
    virtual ~RecordReader() = default;
    [[nodiscard]] virtual std::size_t size() const = 0;
    /// The values of the record at `position`, counted from 0 among the live records.
    [[nodiscard]] virtual Record record(std::size_t position) const = 0;
};

/// A table's live records in their stored order, with the fields asked for:
/// held in `records`, or read through `reader` when there is one.
struct ReportTable
{
    QStringList fields;
    std::vector<Record> records;
    std::shared_ptr<const RecordReader> reader = nullptr;

    [[nodiscard]] std::size_t size() const { return reader ? reader->size() : records.size(); }
    [[nodiscard]] bool empty() const { return size() == 0; }
    [[nodiscard]] Record record(std::size_t position) const
    {
        return reader ? reader->record(position) : records[position];
    }

    /// The field's position, found whatever its letter case.
    [[nodiscard]] std::optional<int> fieldIndex(const QString& name) const;
};

/// Where a report takes its tables from.
class TableSource
{
public:
    virtual ~TableSource() = default;
    /// Reads the table `name` with those of `fields` that it has (letter case
    /// aside); a table that is missing or cannot be read is a failure naming it.
    [[nodiscard]] virtual Result<ReportTable> load(const QString& name, const QStringList& fields) = 0;
};

}  // namespace voskel::report
