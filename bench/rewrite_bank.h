#pragma once
// The made-up bank that the rewriting operations run on: the bank of fifteen
// years with repeated records and records marked deleted.

#include <QDir>
#include <QString>

namespace voskel::dbf {
class Database;
}

namespace voskel::bench {

/// The program folder of that bank in the maker's output folder.
inline QString rewriteBank(const QString& output)
{
    return QDir(output).filePath(QStringLiteral("fifteen_years_to_rewrite"));
}

/// Makes it from the bank of fifteen years already in `output`: one count and
/// dose record in seven (Dos3_1, Dos3_2) appended once more, then a third of
/// the records of Dos3_1, Dos3_2, Comm_Q7 and Pat_2 marked deleted.
void makeRewriteBank(const QString& output);

/// Spoils the tables of `bank` as for that bank, each in one change.
void spoilTables(dbf::Database& bank);

}  // namespace voskel::bench
