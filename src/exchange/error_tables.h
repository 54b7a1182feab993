#pragma once
// The error tables of the consistency checks (comm_err, tab1_err, tab2_err),
// the report header wrk01 and the prints of the findings.

#include "exchange/consistency_checks.h"

#include <QString>
#include <vector>

namespace voskel::exchange {

/// Empties the error tables that the check uses and writes its findings into
/// them, in the data folder of `bank`, all or nothing.
[[nodiscard]] Result<> writeErrorTables(dbf::Database& bank, Check check, const CheckFindings& findings);

/// Empties wrk01 and gives it one row: the year, the region name and the
/// check's title.
[[nodiscard]] Result<> writeCheckHeader(
    dbf::Database& bank, Check check, const QString& year, const QString& regionName);

/// One print of a run with findings: its template and the number of its
/// report copy after the check of a transfer file ("01" to "09").
struct ErrorPrint
{
    QString templateName;
    QString copyNumber;
};

/// The prints that follow a run with findings, in order: the procedures-doses
/// checks print tab1_err only with cell findings and tab2_err only with
/// missing tables.
[[nodiscard]] std::vector<ErrorPrint> errorPrints(Check check, const CheckFindings& findings);

/// Runs the template over the error tables and wrk01 and gives the report
/// that this print wrote.
[[nodiscard]] Result<QString> printErrorTable(dbf::Database& bank, const QString& templateName);

/// Copies the report of a print of a transfer file's check into the scratch
/// folder as <regionCode>_<copyNumber>ero.rtf, replacing one of that name; gives the copy.
[[nodiscard]] Result<QString> keepReportCopy(
    const QString& report, const QString& scratchFolder, const QString& regionCode, const QString& copyNumber);

}  // namespace voskel::exchange
