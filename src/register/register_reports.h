#pragma once
// The register's reports of a working year: the names list of its
// organisations, and the dose figures of the organisations a list shows,
// printed four ways.

#include "platform/result.h"

#include <QString>
#include <functional>
#include <vector>

namespace voskel::dbf {
class Database;
}

namespace voskel::register_ {

/// Tells how many organisations have been read so far.
using ReadingProgress = std::function<void(int organisationsRead)>;

/// Fills wrk01 (its first row: the year and the region) and Org2_p with every
/// organisation of `year` in Comm_Q7, in order of short names, whatever a list
/// shows; gives how many rows Org2_p holds.
[[nodiscard]] Result<int> fillNamesList(
    dbf::Database& bank, const QString& year, const QString& regionName, const ReadingProgress& progress);

/// Fills wrk01, met_rep3 and met_repw with the dose figures of the organisations
/// `codes` of `year`: met_rep3 in the order given, met_repw numbered in order of
/// district and short name and closed by the region's total row.
[[nodiscard]] Result<> fillDoseFigures(dbf::Database& bank, const QString& year, const QString& regionName,
    const std::vector<QString>& codes, const ReadingProgress& progress);

/// Empties the report header wrk01 and gives it one row: the year and the region name.
[[nodiscard]] Result<> writeReportHeader(dbf::Database& bank, const QString& year, const QString& regionName);

/// The names list's template; the dose figures' are Rep3_01 to Rep3_04, the OKPO error list's comm_err.
inline constexpr char16_t NamesListTemplate[] = u"Org4_rp";

/// Runs the template `templateName` over the scratch tables just filled and gives
/// the report written by this run; a report of that name left by an earlier
/// print is never passed off as this one.
[[nodiscard]] Result<QString> printRegisterReport(dbf::Database& bank, const QString& templateName);

}  // namespace voskel::register_
