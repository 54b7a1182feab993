/*
 * Makes a bank with something to pack and correct: the bank of fifteen years is copied afresh and
 * opened as a database, and four tables of the copy are then changed, committed and closed one
 * after another.
 */
#include "rewrite_bank.h"

#include "bench_bank.h"
#include "bench_support.h"
#include "platform/dbf/database.h"

#include <QDirIterator>
#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace voskel::bench {
namespace {

/// Appends a copy of every seventh record, then marks every third of the
/// records that were there before deleted; one table, one change.
void spoil(dbf::Database& bank, const QString& name, bool repeat)
{
    dbf::Table& table = *take(bank.table(name));
    dbf::Transaction change(bank);
    // Counted before the appends, so neither loop reaches the copies. With 12 records and `repeat`
    // set, 3 and 10 are copied and 1, 4, 7 and 10 are marked, which leaves the copy of 10
    // unmarked.
    const dbf::Rec records = table.recordCount();
    const int fields = int(table.layout().size());
    for (dbf::Rec record = 3; repeat && record < records; record += 7) {
        const dbf::Rec copy = take(table.append());
        for (int field = 0; field < fields; ++field) {
            take(table.setRaw(copy, field, table.raw(record, field)));
        }
    }
    for (dbf::Rec record = 1; record < records; record += 3) {
        table.setDeleted(record, true);
    }
    take(change.commit());
    bank.close(name);
}

}  // namespace

void spoilTables(dbf::Database& bank)
{
    for (const auto& [name, repeat] :
        {std::pair {u"Dos3_1"_s, true}, {u"Dos3_2"_s, true}, {u"Comm_Q7"_s, false}, {u"Pat_2"_s, false}}) {
        spoil(bank, name, repeat);
    }
}

void makeRewriteBank(const QString& output)
{
    // An earlier copy goes first, so that none of its changed tables stay behind.
    QDir(rewriteBank(output)).removeRecursively();
    copyFolder(fifteenYearBank(output), rewriteBank(output));
    auto bank = take(dbf::Database::open(QDir(rewriteBank(output)).filePath(u"dbf"_s)));
    spoilTables(*bank);
    std::printf("  %s\n", qPrintable(QDir(rewriteBank(output)).dirName()));
    std::fflush(stdout);
}

}  // namespace voskel::bench
