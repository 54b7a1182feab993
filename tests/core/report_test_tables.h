#pragma once
// Scratch tables held in memory, for running report templates without files.

#include "platform/report/table_source.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace voskel::test {

/// Named tables given whole; a load gives the fields asked for that a table has.
class MemoryTables final : public report::TableSource
{
public:
    void add(const QString& name, report::ReportTable table) { tables_.insert(name.toLower(), std::move(table)); }

    Result<report::ReportTable> load(const QString& name, const QStringList& fields) override
    {
        const auto found = tables_.constFind(name.toLower());
        if (found == tables_.constEnd()) {
            return fail(u"Нет таблицы %1"_s.arg(name));
        }
        report::ReportTable asked;
        std::vector<int> columns;
        for (const QString& field : fields) {
            if (const auto column = found->fieldIndex(field)) {
                asked.fields.append(found->fields[*column]);
                columns.push_back(*column);
            }
        }
        for (const auto& record : found->records) {
            std::vector<report::Value> values;
            for (const int column : columns) {
                values.push_back(record[static_cast<std::size_t>(column)]);
            }
            asked.records.push_back(std::move(values));
        }
        return asked;
    }

private:
    QHash<QString, report::ReportTable> tables_;
};

}  // namespace voskel::test
