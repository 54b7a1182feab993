#pragma once
// Running a report template over its scratch tables into an RTF file of the
// template's name in the data folder.

#include "platform/report/table_source.h"
#include "platform/report/template_lookup.h"
#include "platform/report/template_reader.h"

#include <vector>

namespace voskel::report {

/// The integer that a run is given: what the program passes is WriteReport;
/// CheckOnly reads the template and its tables and writes nothing.
inline constexpr int CheckOnly = 0;
inline constexpr int WriteReport = 1;

/// What a debugging run found.
struct DebugRun
{
    /// The template file that was used.
    QString templateFile;
    /// Whether that was the one shipped in the program.
    bool shipped = false;
    /// The faults of the template, its parts and its tables, with their lines.
    std::vector<Fault> faults;
    /// The report written; empty when there were faults or only a check was asked.
    QString reportFile;
};

/// Runs templates found in the data folder whatever their letter case, else
/// among the shipped ones.
class ReportEngine
{
public:
    explicit ReportEngine(QString shippedFolder = QString::fromUtf16(ShippedTemplates));

    /// Runs the template at `templatePath` (the data folder's "dbf\name.sab",
    /// either separator) over `tables` and writes the data folder's name + ".rtf";
    /// gives that file's path (empty when only checking). The old report is
    /// removed first, so a failed run leaves none to be taken for the new one.
    [[nodiscard]] Result<QString> run(const QString& templatePath, int mode, TableSource& tables) const;

    /// The same run that reports every fault of the template with its line in
    /// place of failing on the first; it fails only when no template is found or
    /// the report cannot be written.
    [[nodiscard]] Result<DebugRun> debug(const QString& templatePath, int mode, TableSource& tables) const;

private:
    QString shippedFolder_;
};

}  // namespace voskel::report
