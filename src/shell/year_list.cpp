/*
 * Keeps the table All_Year supplied with the recent years and free of repeated ones, and reads it
 * back sorted. completeYears decides on plain strings, without touching the database, and
 * completeYearList carries its decision over to the records within one transaction. Deleted
 * records are passed over, and the first error ends the work and goes to the caller.
 */
#include "shell/year_list.h"

#include "platform/dbf/database.h"

#include <QSet>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {

YearListChange completeYears(const QStringList& years, int currentYear)
{
    YearListChange change;
    QSet<QString> seen;
    for (int row = 0; row < years.size(); ++row) {
        const QString year = years[row].trimmed();
        // Years are compared trimmed, so "2024 " repeats "2024"; the later row is the one
        // reported.
        if (seen.contains(year)) {
            change.duplicateRows.push_back(row);
        }
        seen.insert(year);
    }
    // With 2025 as the current year, an empty list gets 2023, 2024, 2025, and a list holding just
    // 2024 gets 2023, then 2025. Older gaps are not filled.
    const QList<int> wanted = years.isEmpty() ? QList<int> {currentYear - 2, currentYear - 1, currentYear}
                                              : QList<int> {currentYear - 1, currentYear - 2, currentYear};
    for (const int year : wanted) {
        const QString text = QString::number(year);
        if (!seen.contains(text)) {
            change.appended.push_back(text);
            seen.insert(text);
        }
    }
    return change;
}

Result<YearListTable> openYearList(dbf::Database& bank)
{
    auto table = bank.table(u"All_Year"_s);
    if (!table) {
        return failure(table);
    }
    auto year = (*table)->requireField("year");
    if (!year) {
        return failure(year);
    }
    return YearListTable {*table, *year};
}

Result<> completeYearList(dbf::Database& bank, int currentYear)
{
    auto opened = openYearList(bank);
    if (!opened) {
        return failure(opened);
    }
    dbf::Table& list = *opened->table;
    const int field = opened->year;
    QStringList years;
    // completeYears answers with positions among the live records, not record numbers. If record 1
    // of 0 to 3 is deleted, position 1 means record 2, and this vector translates it.
    std::vector<dbf::Rec> rows;
    for (dbf::Rec record = 0; record < list.recordCount(); ++record) {
        if (!list.isDeleted(record)) {
            years.push_back(list.text(record, field));
            rows.push_back(record);
        }
    }
    const YearListChange change = completeYears(years, currentYear);
    dbf::Transaction transaction(bank);
    // Marking a record as deleted leaves the record numbers in rows valid; packing can shift them,
    // so it comes after the marks and the additions.
    for (const int row : change.duplicateRows) {
        list.setDeleted(rows[static_cast<std::size_t>(row)], true);
    }
    for (const QString& year : change.appended) {
        auto record = list.append();
        if (!record) {
            return failure(record);
        }
        if (auto written = list.setText(*record, field, year); !written) {
            return written;
        }
    }
    if (auto packed = list.pack(); !packed) {
        return packed;
    }
    return transaction.commit();
}

Result<QStringList> yearList(dbf::Database& bank)
{
    auto opened = openYearList(bank);
    if (!opened) {
        return failure(opened);
    }
    const dbf::Table& list = *opened->table;
    const int field = opened->year;
    QStringList years;
    for (dbf::Rec record = 0; record < list.recordCount(); ++record) {
        if (!list.isDeleted(record)) {
            years.push_back(list.text(record, field).trimmed());
        }
    }
    // This sorts text, which matches the order of the years as long as they all have four digits.
    std::sort(years.begin(), years.end());
    return years;
}

}  // namespace voskel::shell
