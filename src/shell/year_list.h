#pragma once
// The year list All_Year: the reporting years the year choosers offer.

#include "platform/result.h"

#include <QStringList>
#include <vector>

namespace voskel::dbf {
class Database;
class Table;
}  // namespace voskel::dbf

namespace voskel::shell {

/// What completing the year list changes: rows to drop and years to add.
struct YearListChange
{
    std::vector<int> duplicateRows;  ///< physical rows whose year an earlier row holds
    QStringList appended;  ///< years added, in the order they are added
};

/// Completes a list that holds `years` (in physical order) at a start in
/// `currentYear`: an empty list gets the year before last, last year and this
/// year; otherwise last year, the year before last and this year are added
/// where missing. Of equal years only the first stays.
[[nodiscard]] YearListChange completeYears(const QStringList& years, int currentYear);

/// All_Year and its field year.
struct YearListTable
{
    dbf::Table* table = nullptr;
    int year = 0;
};

/// Opens All_Year with its field year resolved.
[[nodiscard]] Result<YearListTable> openYearList(dbf::Database& bank);

/// Applies completeYears to All_Year and packs it.
[[nodiscard]] Result<> completeYearList(dbf::Database& bank, int currentYear);

/// The years of the list in ascending order.
[[nodiscard]] Result<QStringList> yearList(dbf::Database& bank);

}  // namespace voskel::shell
