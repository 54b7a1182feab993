#pragma once
// Loading the tables a template reads and binding its fields to them: a table
// or field that is not there is a fault at the line that names it.

#include "platform/report/table_source.h"
#include "platform/report/template_reader.h"

#include <map>

namespace voskel::report {

/// The tables of one run of a template, by name whatever its letter case.
class BoundTables
{
public:
    /// The loaded table; nullptr when it was not loaded.
    [[nodiscard]] const ReportTable* find(const QString& name) const;
    void add(const QString& name, ReportTable table);

private:
    std::map<QString, ReportTable> tables_;
};

/// Loads from `source` every table the template names, with the fields it
/// reads, and sets each field's position; gives the faults found.
[[nodiscard]] std::vector<Fault> bindTables(Template& content, TableSource& source, BoundTables& tables);

}  // namespace voskel::report
