#pragma once
// The scratch tables a report reads, as the report engine sees them: named
// tables of records whose values are text, exact numbers, logicals or dates.

#include "platform/decimal.h"
#include "platform/result.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>
#include <vector>

namespace voskel::report {

/// One stored value of a record; a blank date is a null QDate.
using Value = std::variant<QString, Decimal, bool, QDate>;

/// A table's live records in their stored order, with the fields asked for.
struct ReportTable
{
    QStringList fields;
    std::vector<std::vector<Value>> records;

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
