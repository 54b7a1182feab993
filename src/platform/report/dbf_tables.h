#pragma once
// The report's tables read from dBASE tables of a data folder.

#include "platform/dbf/database.h"
#include "platform/report/table_source.h"

namespace voskel::report {

/// Scratch tables of a database, read by field name; deleted records are left out.
class DbfTables final : public TableSource
{
public:
    explicit DbfTables(dbf::Database& database)
        : database_(database)
    {
    }

    [[nodiscard]] Result<ReportTable> load(const QString& name, const QStringList& fields) override;

private:
    dbf::Database& database_;
};

}  // namespace voskel::report
