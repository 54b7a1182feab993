#pragma once
// What the program's operations are measured against: the same sums read by
// shapelib, a reader we did not write, and plain reads of tables.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace voskel::bench {

/// The sums that the consolidation of `year` makes, read with shapelib: the
/// counts (rows 01-18 by ten columns) of Dos3_1 and the doses (rows 01-18 by
/// nine columns) of Dos3_2 of each dose kind, and columns 03-10 of Dos3_3,
/// over the year's records not marked deleted. Gives a figure of them all, so
/// that no reading can be left out.
[[nodiscard]] double shapelibYearSums(const QString& dataFolder, const QString& year);

/// Reads every byte of the files named (any case) once, in large reads; gives how many.
[[nodiscard]] std::int64_t readTables(const QString& dataFolder, const QStringList& names);

/// readTables of every table (.dbf) of the folder.
[[nodiscard]] std::int64_t readAllTables(const QString& dataFolder);

}  // namespace voskel::bench
