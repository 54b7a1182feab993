// A change of several tables is written wholly or not at all: the N-th file
// operation fails, or the process ends there, for every N until it commits.

#include "dbf_support.h"
#include "platform/dbf/append_records.h"
#include "platform/dbf/disk.h"

#include <functional>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace voskel::dbf::test {
namespace {

using disk::FaultInjection;
using Files = std::map<QString, QByteArray>;

const Layout formLayout
    = {{"YEAR", FieldType::Character, 4, 0}, {"COD", FieldType::Character, 12, 0}, {"PP", FieldType::Numeric, 8, 0}};

/// Records of 275 bytes: a few thousand make a table that a commit writes anew
/// beside itself once its records move.
const Layout wideLayout = {{"YEAR", FieldType::Character, 4, 0}, {"COD", FieldType::Character, 12, 0},
    {"PP", FieldType::Numeric, 8, 0}, {"NAME", FieldType::Character, 250, 0}};
constexpr Rec wideRecords = 4000;

void fillForm(Table& table, Rec records)
{
    for (Rec i = 0; i < records; ++i) {
        const Rec record = take(table.append());
        take(table.setText(record, 0, u"2023"_s));
        take(table.setText(record, 1, u"77m%1p0001"_s.arg(i % 10000, 4, 10, QChar(u'0'))));
        take(table.setNumber(record, 2, Decimal::whole(i)));
    }
}

/// A data folder of two form tables and a table with memos from another program.
void makeBank(const QString& folder)
{
    auto database = take(Database::open(folder));
    Transaction change(*database);
    fillForm(*take(database->create(u"Dos3_1"_s, formLayout)), 40);
    fillForm(*take(database->create(u"ALL_ORG2"_s, formLayout)), 3);
    fillForm(*take(database->create(u"Dos3_2"_s, wideLayout)), wideRecords);
    fillForm(*take(database->create(u"Pat_2"_s, wideLayout)), wideRecords);
    take(change.commit());
    const auto made = python(uR"(
import dbf, sys, os
os.chdir(sys.argv[1])
t = dbf.Table('notes.dbf', 'cod C(12); note M', dbf_type='vfp', codepage='cp1251')
t.open(dbf.READ_WRITE)
t.append(('77m001p00001', 'Первое примечание'))
t.close()
)"_s,
        {folder});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
}

/// Every second record of a table, from the last one back.
std::vector<Rec> everySecondBackwards(const Table& table)
{
    std::vector<Rec> records;
    for (Rec record = table.recordCount(); record >= 2; record -= 2) {
        records.push_back(record - 1);
    }
    return records;
}

/// One change touching every kind of file: records changed, deleted, packed
/// and appended, a memo written, a table made, a table replaced by a wider
/// one, and two large tables whose records move, written anew beside.
void changeBank(Database& database)
{
    Table* doses = take(database.table(u"Dos3_2"_s));
    take(doses->setNumber(0, 2, Decimal::whole(-1)));
    doses->setDeleted(1, true);
    take(doses->pack());
    fillForm(*doses, 1);
    Table* patients = take(database.table(u"Pat_2"_s));
    patients->keepOnly(everySecondBackwards(*patients));

    Table* form = take(database.table(u"dos3_1"_s));
    take(form->setNumber(3, 2, Decimal::whole(-3)));
    take(form->setNumber(30, 2, Decimal::whole(3000)));
    form->setDeleted(5, true);
    take(form->pack());
    fillForm(*form, 2);
    fillForm(*take(database.table(u"all_org2"_s)), 3);
    Table* notes = take(database.table(u"notes"_s));
    take(notes->setText(0, 1, u"Второе, более длинное примечание к организации"_s));
    take(notes->setText(take(notes->append()), 1, u"Третье"_s));
    fillForm(*take(database.create(u"fresh"_s, formLayout)), 2);
    Layout wider = formLayout;
    wider.push_back({"NAME", FieldType::Character, 40, 0});
    Table* upgraded = take(database.create(u"All_Orgn"_s, wider));
    take(appendRecords(*upgraded, *take(database.table(u"All_Org2"_s))));
    take(database.replace(u"All_Org2"_s, *upgraded));
}

void copyFolder(const QString& from, const QString& to)
{
    for (const QString& name : QDir(from).entryList(QDir::Files)) {
        ASSERT_TRUE(QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name)));
    }
}

class DbfTransaction : public ::testing::Test
{
protected:
    void SetUp() override
    {
        makeBank(pristine.path());
        before = snapshot(pristine.path());
        voskel::test::TempFolder work;
        copyFolder(pristine.path(), work.path());
        auto database = take(Database::open(work.path()));
        Transaction change(*database);
        changeBank(*database);
        take(change.commit());
        after = snapshot(work.path());
        ASSERT_NE(before, after);
    }

    voskel::test::TempFolder pristine;
    Files before;
    Files after;
};

TEST_F(DbfTransaction, FailingAnyWriteLeavesEveryTableAsBefore)
{
    for (const auto mode : {FaultInjection::Mode::FailOnce, FaultInjection::Mode::FailFromThenOn}) {
        bool committed = false;
        for (int failAt = 1; !committed && failAt < 200; ++failAt) {
            SCOPED_TRACE(failAt);
            voskel::test::TempFolder work;
            copyFolder(pristine.path(), work.path());
            auto database = take(Database::open(work.path()));
            Result<> result;
            bool fired = false;
            {
                Transaction change(*database);
                changeBank(*database);
                FaultInjection injection(failAt, mode);
                result = change.commit();
                fired = injection.fired();
            }
            if (!fired) {
                ASSERT_TRUE(result) << result.error().message.toStdString();
                EXPECT_EQ(snapshot(work.path()), after);
                committed = true;
                continue;
            }
            if (result) {
                // Past the commit point, the tables that new ones replaced are
                // deleted; one left is deleted at the next open.
                EXPECT_FALSE(QFile::exists(work.path() + u"/changes.jnl"_s));
                database.reset();
                database = take(Database::open(work.path()));
                EXPECT_EQ(snapshot(work.path()), after);
                continue;
            }
            ASSERT_FALSE(result) << "a failed write was reported as success";
            EXPECT_EQ(take(database->table(u"Dos3_1"_s))->recordCount(), 40u);
            EXPECT_EQ(take(database->table(u"Dos3_2"_s))->recordCount(), wideRecords);
            EXPECT_EQ(take(database->table(u"Pat_2"_s))->number(0, 2), Decimal::whole(0));
            EXPECT_EQ(take(database->table(u"notes"_s))->text(0, 1), u"Первое примечание"_s);
            database.reset();
            database = take(Database::open(work.path()));
            EXPECT_EQ(snapshot(work.path()), before);
        }
        EXPECT_TRUE(committed);
    }
}

TEST_F(DbfTransaction, KilledAnywhereTheNextOpenFindsBeforeOrAfter)
{
    bool committed = false;
    for (int killAt = 1; !committed && killAt < 200; ++killAt) {
        SCOPED_TRACE(killAt);
        voskel::test::TempFolder work;
        copyFolder(pristine.path(), work.path());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto database = Database::open(work.path());
            Transaction change(**database);
            changeBank(**database);
            FaultInjection injection(killAt, FaultInjection::Mode::EndProcess);
            std::_Exit(change.commit() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        const int exit = WEXITSTATUS(status);
        ASSERT_TRUE(exit == 0 || exit == FaultInjection::endStatus) << exit;
        committed = exit == 0;
        auto database = take(Database::open(work.path()));
        const Files found = snapshot(work.path());
        if (committed) {
            EXPECT_EQ(found, after);
        } else {
            EXPECT_TRUE(found == before || found == after);
        }
    }
    EXPECT_TRUE(committed);
}

TEST(DbfJournal, HoldsOnlyWhatTheChangeOverwritesAndIsRolledBackAtOpen)
{
    voskel::test::TempFolder folder;
    {
        auto database = take(Database::open(folder.path()));
        Transaction change(*database);
        fillForm(*take(database->create(u"big"_s, formLayout)), 5000);
        take(change.commit());
    }
    const Files before = snapshot(folder.path());
    const QString journal = folder.path() + u"/changes.jnl"_s;
    // The disk stays full until the program ends, once the table has been half written.
    for (int failAt = 1; snapshot(folder.path()).at(u"big.dbf"_s) == before.at(u"big.dbf"_s); ++failAt) {
        ASSERT_LT(failAt, 20) << "the table was never written";
        auto database = take(Database::open(folder.path()));
        FaultInjection fullDisk(failAt, FaultInjection::Mode::FailFromThenOn);
        Transaction change(*database);
        take(take(database->table(u"big"_s))->setNumber(4321, 2, Decimal::whole(7)));
        EXPECT_FALSE(change.commit());
    }
    ASSERT_TRUE(QFile::exists(journal));
    EXPECT_LT(QFileInfo(journal).size(), 1000);
    EXPECT_GT(before.at(u"big.dbf"_s).size(), 100000);

    auto database = take(Database::open(folder.path()));
    EXPECT_EQ(snapshot(folder.path()), before);
    EXPECT_EQ(take(database->table(u"big"_s))->number(4321, 2), Decimal::whole(4321));
}

/// A change that moves the records of a large table, and what it leaves.
struct Rewrite
{
    const char* name;
    std::function<void(Table&)> change;
    Rec records;
    Rec firstShows;  ///< which record of the file the first one afterwards is
    Rec secondShows;
    bool firstDeleted;  ///< whether the first record afterwards is marked deleted
};

/// Makes `change` to table `name` with the disk full from the N-th operation
/// on, for every N until the change is made; each failed try must leave the
/// folder as `before`. Gives the largest journal any try left.
qint64 changeThroughAFullDisk(
    const QString& folder, const Files& before, const QString& name, const std::function<void(Table&)>& change)
{
    const QString journal = folder + u"/changes.jnl"_s;
    qint64 largestJournal = 0;
    bool committed = false;
    for (int failAt = 1; !committed; ++failAt) {
        EXPECT_LT(failAt, 80) << "the change was never made";
        if (failAt >= 80) {
            break;
        }
        auto database = take(Database::open(folder));
        EXPECT_EQ(snapshot(folder), before) << "a failed try at " << failAt - 1 << " left the folder changed";
        const FaultInjection fullDisk(failAt, FaultInjection::Mode::FailFromThenOn);
        Transaction transaction(*database);
        change(*take(database->table(name)));
        committed = transaction.commit().has_value();
        largestJournal = std::max(largestJournal, QFileInfo(journal).size());
    }
    return largestJournal;
}

const Rewrite rewrites[] = {
    {"a pack", [](Table& table) { table.setDeleted(0, true), (void)table.pack(); }, wideRecords - 1, 1, 2, false},
    {"kept records in another order", [](Table& table) { table.keepOnly(everySecondBackwards(table)); },
        wideRecords / 2, wideRecords - 1, wideRecords - 3, false},
    // As the deletion of a whole year or the change of registration change every record in place.
    {"every record marked deleted",
        [](Table& table) {
            for (Rec record = 0; record < table.recordCount(); ++record) {
                table.setDeleted(record, true);
            }
        },
        wideRecords, 0, 1, true},
};

TEST(DbfJournal, ARewriteOfALargeTableSavesNoneOfItsRecordsAndLeavesNothingBeside)
{
    for (const Rewrite& rewrite : rewrites) {
        SCOPED_TRACE(rewrite.name);
        voskel::test::TempFolder folder;
        {
            auto database = take(Database::open(folder.path()));
            Transaction change(*database);
            fillForm(*take(database->create(u"big"_s, wideLayout)), wideRecords);
            take(change.commit());
        }
        // Rights of the table's own, which the rewritten file keeps.
        const QFile::Permissions rights = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        ASSERT_TRUE(QFile::setPermissions(folder.path() + u"/big.dbf"_s, rights));
        const Files before = snapshot(folder.path());
        EXPECT_LT(changeThroughAFullDisk(folder.path(), before, u"big"_s, rewrite.change), 1000);

        auto database = take(Database::open(folder.path()));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList {u"big.dbf"_s});
        const Table& big = *take(database->table(u"big"_s));
        ASSERT_EQ(big.recordCount(), rewrite.records);
        EXPECT_EQ(big.number(0, 2), Decimal::whole(rewrite.firstShows));
        EXPECT_EQ(big.number(1, 2), Decimal::whole(rewrite.secondShows));
        EXPECT_EQ(big.isDeleted(0), rewrite.firstDeleted);
        EXPECT_EQ(big.isDeleted(rewrite.records - 1), rewrite.firstDeleted);
        EXPECT_EQ(QFileInfo(big.path()).size(), 32 * 5 + 1 + qint64(rewrite.records) * 275 + 1);
        EXPECT_EQ(QFile::permissions(big.path()) & ~(QFile::ReadUser | QFile::WriteUser), rights);
    }
}

TEST(DbfJournal, ATableLeftBesideByACommitIsNotPutBackByTheNextChangeThatFails)
{
    // A commit past its commit point may fail to delete the table that the new
    // one replaced. A later change of the table that fails, anywhere, rolls
    // back to the table as that commit left it, not to the one left beside.
    voskel::test::TempFolder pristine;
    {
        auto database = take(Database::open(pristine.path()));
        Transaction change(*database);
        fillForm(*take(database->create(u"big"_s, wideLayout)), wideRecords);
        take(change.commit());
    }
    const auto packFirst = [](Database& database) {
        Table& big = *take(database.table(u"big"_s));
        big.setDeleted(0, true);
        take(big.pack());
    };
    Files afterFirst;
    {
        voskel::test::TempFolder work;
        copyFolder(pristine.path(), work.path());
        auto database = take(Database::open(work.path()));
        Transaction change(*database);
        packFirst(*database);
        take(change.commit());
        afterFirst = snapshot(work.path());
    }
    int cleanUpsFailed = 0;
    bool firstFired = true;
    for (int firstFails = 1; firstFired && firstFails < 40; ++firstFails) {
        bool secondCommitted = false;
        for (int secondFails = 1; !secondCommitted && secondFails < 40; ++secondFails) {
            SCOPED_TRACE(u"%1, %2"_s.arg(firstFails).arg(secondFails).toStdString());
            voskel::test::TempFolder work;
            copyFolder(pristine.path(), work.path());
            auto database = take(Database::open(work.path()));
            {
                Transaction change(*database);
                packFirst(*database);
                const FaultInjection once(firstFails, FaultInjection::Mode::FailOnce);
                const bool firstCommitted = change.commit().has_value();
                firstFired = once.fired();
                if (!firstCommitted || !firstFired) {
                    break;
                }
            }
            if (secondFails == 1 && QFile::exists(work.path() + u"/big.dbf.jnl-old"_s)) {
                ++cleanUpsFailed;
            }
            Result<> second;
            {
                Transaction change(*database);
                packFirst(*database);
                const FaultInjection once(secondFails, FaultInjection::Mode::FailOnce);
                second = change.commit();
                secondCommitted = !once.fired();
            }
            database.reset();
            database = take(Database::open(work.path()));
            if (second) {
                EXPECT_EQ(take(database->table(u"big"_s))->recordCount(), wideRecords - 2);
            } else {
                EXPECT_TRUE(snapshot(work.path()) == afterFirst);
                EXPECT_EQ(take(database->table(u"big"_s))->recordCount(), wideRecords - 1);
            }
        }
    }
    EXPECT_EQ(cleanUpsFailed, 2);
}

TEST(DbfJournal, AMemoTableWrittenBesideKeepsItsMemosAllOrNone)
{
    voskel::test::TempFolder folder;
    const auto made = python(uR"(
import dbf, sys, os
os.chdir(sys.argv[1])
t = dbf.Table('notes.dbf', 'cod C(12); name C(250); note M', dbf_type='vfp', codepage='cp1251')
t.open(dbf.READ_WRITE)
for i in range(2500):
    t.append(('77m%06dp1' % i, 'Имя %d' % i, 'Примечание %d' % i if i % 500 == 0 else ''))
t.close()
)"_s,
        {folder.path()});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const Files before = snapshot(folder.path());
    // Records 1 to 2,499 move one place forward: too much to write in place.
    const auto change = [](Table& notes) {
        notes.setDeleted(0, true);
        take(notes.setText(2, 2, u"Новое примечание"_s));
        take(notes.pack());
    };
    changeThroughAFullDisk(folder.path(), before, u"notes"_s, change);
    auto database = take(Database::open(folder.path()));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), (QStringList {u"notes.dbf"_s, u"notes.fpt"_s}));
    const Table& notes = *take(database->table(u"notes"_s));
    ASSERT_EQ(notes.recordCount(), 2499u);
    EXPECT_EQ(notes.text(0, 0), u"77m000001p1"_s);
    EXPECT_EQ(notes.text(1, 2), u"Новое примечание"_s);
    EXPECT_EQ(notes.text(499, 2), u"Примечание 500"_s);
    EXPECT_EQ(notes.text(2498, 1), u"Имя 2499"_s);
}

/// A folder's table `big` of `records` wide records, committed.
void makeBig(const QString& folder, Rec records = wideRecords)
{
    auto database = take(Database::open(folder));
    Transaction change(*database);
    fillForm(*take(database->create(u"big"_s, wideLayout)), records);
    take(change.commit());
}

/// As the deletion of a whole year: more than a mebibyte to write in place.
void markEveryRecordDeleted(Table& table)
{
    for (Rec record = 0; record < table.recordCount(); ++record) {
        table.setDeleted(record, true);
    }
}

TEST(DbfJournal, LeftoversThatCannotBeDeletedOpenTheBankAndAreNeverPutBack)
{
    voskel::test::TempFolder pristine;
    makeBig(pristine.path());
    // An old and a new file of a change killed long ago, immutable since.
    const QString old = u"big.dbf.jnl-old"_s;
    const QString fresh = u"big.dbf.jnl-new"_s;
    for (const QString& name : {old, fresh}) {
        QFile left(QDir(pristine.path()).filePath(name));
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        left.write("a table of long ago");
    }
    const Files before = snapshot(pristine.path());
    const auto changeAndCommit = [](const QString& folder, int killAt) {
        const disk::Immovable keptOld(QDir(folder).filePath(u"big.dbf.jnl-old"_s));
        const disk::Immovable keptNew(QDir(folder).filePath(u"big.dbf.jnl-new"_s));
        auto database = take(Database::open(folder));
        Transaction change(*database);
        markEveryRecordDeleted(*take(database->table(u"big"_s)));
        std::optional<FaultInjection> injection;
        if (killAt > 0) {
            injection.emplace(killAt, FaultInjection::Mode::EndProcess);
        }
        return change.commit();
    };
    Files after;
    {
        voskel::test::TempFolder work;
        copyFolder(pristine.path(), work.path());
        take(changeAndCommit(work.path(), 0));
        after = snapshot(work.path());
    }
    ASSERT_EQ(after.at(old), before.at(old));
    ASSERT_EQ(after.at(fresh), before.at(fresh));
    ASSERT_NE(after.at(u"big.dbf"_s), before.at(u"big.dbf"_s));

    bool committed = false;
    for (int killAt = 1; !committed && killAt < 40; ++killAt) {
        SCOPED_TRACE(killAt);
        voskel::test::TempFolder work;
        copyFolder(pristine.path(), work.path());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                std::_Exit(changeAndCommit(work.path(), killAt) ? 0 : 1);
            } catch (...) {
                std::_Exit(2);
            }
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        const int exit = WEXITSTATUS(status);
        ASSERT_TRUE(exit == 0 || exit == FaultInjection::endStatus) << exit;
        committed = exit == 0;
        const disk::Immovable keptOld(QDir(work.path()).filePath(old));
        const disk::Immovable keptNew(QDir(work.path()).filePath(fresh));
        auto database = take(Database::open(work.path()));
        const Files found = snapshot(work.path());
        EXPECT_TRUE(found == before || found == after);
        EXPECT_EQ(take(database->table(u"big"_s))->recordCount(), wideRecords);
    }
    EXPECT_TRUE(committed);
}

TEST(DbfJournal, AChangeThatCannotBeWrittenBesideIsMadeInPlace)
{
    // A table is written beside in pieces of a mebibyte, flushed and given the
    // table's rights: at the commit, or while it changes when the change holds
    // more than 8 MiB. Where any of that fails, as on a disk without the room,
    // the change is still made, in place where need be.
    const struct
    {
        Rec records;
        Rec changed;
        int stepsBeside;
    } changes[]
        = {{wideRecords, wideRecords / 2, 4}, {wideRecords, wideRecords, 4}, {10 * wideRecords, 10 * wideRecords, 13}};
    for (const auto [records, changed, stepsBeside] : changes) {
        for (int failAt = 1; failAt <= stepsBeside; ++failAt) {
            SCOPED_TRACE(u"%1 of %2 records, failure %3"_s.arg(changed).arg(records).arg(failAt).toStdString());
            voskel::test::TempFolder folder;
            makeBig(folder.path(), records);
            const QFile::Permissions rights = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
            ASSERT_TRUE(QFile::setPermissions(folder.path() + u"/big.dbf"_s, rights));
            auto database = take(Database::open(folder.path()));
            const FaultInjection once(failAt, FaultInjection::Mode::FailOnce);
            Transaction change(*database);
            Table& big = *take(database->table(u"big"_s));
            for (Rec record = 0; record < changed; ++record) {
                big.setDeleted(record, true);
            }
            take(change.commit());
            EXPECT_TRUE(once.fired());
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList {u"big.dbf"_s});
            EXPECT_EQ(
                QFile::permissions(folder.path() + u"/big.dbf"_s) & ~(QFile::ReadUser | QFile::WriteUser), rights);
            database.reset();
            database = take(Database::open(folder.path()));
            const Table& after = *take(database->table(u"big"_s));
            ASSERT_EQ(after.recordCount(), records);
            EXPECT_TRUE(after.isDeleted(changed - 1));
            EXPECT_EQ(after.isDeleted(records - 1), changed == records);
            EXPECT_EQ(after.number(records - 1, 2), Decimal::whole(records - 1));
        }
    }
}

TEST(DbfJournal, ATableThatIsALinkKeepsTheLinkAndChangesItsTarget)
{
    const struct
    {
        const char* change;
        std::function<void(Table&)> make;
        bool firstDeleted;
        Decimal firstNumber;
    } changes[] = {
        {"one number", [](Table& table) { take(table.setNumber(0, 2, Decimal::whole(-5))); }, false,
            Decimal::whole(-5)},
        {"every record marked deleted", markEveryRecordDeleted, true, Decimal::whole(0)},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.change);
        voskel::test::TempFolder root;
        const QString elsewhere = root.path() + u"/elsewhere"_s;
        const QString data = root.path() + u"/dbf"_s;
        ASSERT_TRUE(QDir().mkpath(elsewhere) && QDir().mkpath(data));
        makeBig(elsewhere);
        const QString link = data + u"/big.dbf"_s;
        ASSERT_TRUE(QFile::link(elsewhere + u"/big.dbf"_s, link));
        {
            auto database = take(Database::open(data));
            Transaction transaction(*database);
            change.make(*take(database->table(u"big"_s)));
            take(transaction.commit());
        }
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::System), QStringList {u"big.dbf"_s});
        auto database = take(Database::open(elsewhere));
        const Table& big = *take(database->table(u"big"_s));
        ASSERT_EQ(big.recordCount(), wideRecords);
        EXPECT_EQ(big.isDeleted(0), change.firstDeleted);
        EXPECT_EQ(big.number(0, 2), change.firstNumber);
    }
}

/// Makes `change` to table `name` in copies of the folder `pristine`, each
/// ended at the N-th file operation from the change's start, for every N
/// until it commits: the next open finds the folder as `before` or `after`.
void killedAnywhereWhileChanging(const QString& pristine, const Files& before, const Files& after, const QString& name,
    const std::function<void(Table&)>& change)
{
    bool committed = false;
    for (int killAt = 1; !committed && killAt < 80; ++killAt) {
        SCOPED_TRACE(killAt);
        voskel::test::TempFolder work;
        copyFolder(pristine, work.path());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto database = Database::open(work.path());
            FaultInjection injection(killAt, FaultInjection::Mode::EndProcess);
            Transaction transaction(**database);
            change(**(*database)->table(name));
            std::_Exit(transaction.commit() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        const int exit = WEXITSTATUS(status);
        ASSERT_TRUE(exit == 0 || exit == FaultInjection::endStatus) << exit;
        committed = exit == 0;
        auto database = take(Database::open(work.path()));
        const Files found = snapshot(work.path());
        EXPECT_TRUE(found == before || found == after);
        EXPECT_TRUE(!committed || found == after);
    }
    EXPECT_TRUE(committed);
}

TEST(DbfJournal, AChangeOfMostOfALargeTableIsWrittenBesideItAsItGoes)
{
    // Ten megabytes of records: what the change holds of them passes its limit
    // long before the commit.
    constexpr Rec records = 10 * wideRecords;
    const struct
    {
        const char* change;
        std::function<void(Table&)> make;
        Rec count;
        Decimal lastNumber;
        bool deleted;
    } changes[] = {
        {"every record marked deleted", markEveryRecordDeleted, records, Decimal::whole(records - 1), true},
        {"every number changed",
            [](Table& table) {
                for (Rec record = 0; record < table.recordCount(); ++record) {
                    take(table.setNumber(record, 2, Decimal::whole(-1)));
                }
            },
            records, Decimal::whole(-1), false},
        {"a pack, then every record appended once more",
            [](Table& table) {
                table.setDeleted(0, true);
                take(table.pack());
                const Rec kept = table.recordCount();
                for (Rec record = 0; record < kept; ++record) {
                    take(table.appendCopy(table, record));
                }
            },
            2 * (records - 1), Decimal::whole(records - 1), false},
        // Its appended records go past its end first; its changed ones then
        // take it beside itself, and its file is cut back.
        {"records appended past its end, then every record marked deleted",
            [](Table& table) {
                for (Rec i = 0; i < 11500; ++i) {
                    const Result<Rec> record = table.append();
                    if (!record) {
                        return;
                    }
                    (void)table.setNumber(*record, 2, Decimal::whole(i));
                }
                markEveryRecordDeleted(table);
            },
            records + 11500, Decimal::whole(11499), true},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.change);
        voskel::test::TempFolder folder;
        makeBig(folder.path(), records);
        const Files before = snapshot(folder.path());
        const QString beside = folder.path() + u"/big.dbf.jnl-new"_s;
        {
            auto database = take(Database::open(folder.path()));
            Transaction dropped(*database);
            change.make(*take(database->table(u"big"_s)));
            EXPECT_TRUE(QFile::exists(beside));
        }
        EXPECT_EQ(snapshot(folder.path()), before);
        voskel::test::TempFolder pristine;
        copyFolder(folder.path(), pristine.path());
        EXPECT_LT(changeThroughAFullDisk(folder.path(), before, u"big"_s, change.make), 1000);

        auto database = take(Database::open(folder.path()));
        killedAnywhereWhileChanging(pristine.path(), before, snapshot(folder.path()), u"big"_s, change.make);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList {u"big.dbf"_s});
        const Table& big = *take(database->table(u"big"_s));
        ASSERT_EQ(big.recordCount(), change.count);
        EXPECT_EQ(big.number(change.count - 1, 2), change.lastNumber);
        EXPECT_EQ(big.isDeleted(0), change.deleted);
        EXPECT_EQ(big.isDeleted(change.count - 1), change.deleted);
        EXPECT_EQ(QFileInfo(big.path()).size(), 32 * 5 + 1 + qint64(change.count) * 275 + 1);
    }
}

/// The wide layout with one field more, as an upgrade file brings it.
Layout widerLayout()
{
    Layout wider = wideLayout;
    wider.push_back({"EXTRA", FieldType::Numeric, 5, 0});
    return wider;
}

/// A folder with the wide table `big` of `records` records and its empty upgrade file `bign`.
void layUpgrade(const QString& folder, Rec records)
{
    makeBig(folder, records);
    auto database = take(Database::open(folder));
    makeTable(*database, u"bign"_s, widerLayout());
}

/// The upgrade of `big` by `bign`, in one change: the records carried, the table replaced.
Result<> upgradeBig(Database& database)
{
    Transaction change(database);
    Table& upgraded = *take(database.table(u"bign"_s));
    take(appendRecords(upgraded, *take(database.table(u"big"_s))));
    take(database.replace(u"big"_s, upgraded));
    return change.commit();
}

TEST(DbfJournal, AnUpgradeNamesTheTableInItsJournalAndSavesNoneOfItsBytes)
{
    // The small upgrade is written beside at the commit; the large one while
    // its records are carried.
    for (const Rec records : {wideRecords, 10 * wideRecords}) {
        SCOPED_TRACE(records);
        voskel::test::TempFolder folder;
        layUpgrade(folder.path(), records);
        const Layout wider = widerLayout();
        const Files before = snapshot(folder.path());
        const QString journal = folder.path() + u"/changes.jnl"_s;
        qint64 largestJournal = 0;
        bool committed = false;
        for (int failAt = 1; !committed && failAt < 60; ++failAt) {
            auto database = take(Database::open(folder.path()));
            ASSERT_EQ(snapshot(folder.path()), before) << "a failed try at " << failAt - 1 << " left it changed";
            const FaultInjection fullDisk(failAt, FaultInjection::Mode::FailFromThenOn);
            committed = upgradeBig(*database).has_value();
            largestJournal = std::max(largestJournal, QFileInfo(journal).size());
        }
        ASSERT_TRUE(committed);
        EXPECT_LT(largestJournal, 1000);
        auto database = take(Database::open(folder.path()));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList {u"big.dbf"_s});
        const Table& big = *take(database->table(u"big"_s));
        ASSERT_EQ(big.layout().size(), wider.size());
        ASSERT_EQ(big.recordCount(), records);
        EXPECT_EQ(big.number(records - 1, 2), Decimal::whole(records - 1));
        EXPECT_EQ(big.text(records - 1, 4), QString());
    }
}

/// A large upgrade, written beside while its records are carried, takes the
/// rights of the table it replaces, as the small one does.
TEST(DbfJournal, AnUpgradedTableKeepsTheRightsOfTheTableItReplaces)
{
    for (const Rec records : {wideRecords, 10 * wideRecords}) {
        SCOPED_TRACE(records);
        voskel::test::TempFolder folder;
        layUpgrade(folder.path(), records);
        auto database = take(Database::open(folder.path()));
        const auto tableRights = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        ASSERT_TRUE(QFile::setPermissions(folder.path() + u"/big.dbf"_s, tableRights));
        ASSERT_TRUE(QFile::setPermissions(folder.path() + u"/bign.dbf"_s, QFile::ReadOwner | QFile::WriteOwner));
        take(upgradeBig(*database));
        // The rights of the owner, the group and the others; not the user's, which follow the owner's.
        const auto rights = QFile::permissions(folder.path() + u"/big.dbf"_s)
            & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        EXPECT_EQ(rights, tableRights);
    }
}

/// The upgrade file written beside while its records are carried goes once
/// the link's target is written in place.
TEST(DbfJournal, AnUpgradeOfATableThatIsALinkChangesItsTargetAndLeavesNothingBeside)
{
    for (const Rec records : {wideRecords, 10 * wideRecords}) {
        SCOPED_TRACE(records);
        voskel::test::TempFolder root;
        const QString elsewhere = root.path() + u"/elsewhere"_s;
        const QString data = root.path() + u"/dbf"_s;
        ASSERT_TRUE(QDir().mkpath(elsewhere) && QDir().mkpath(data));
        makeBig(elsewhere, records);
        const QString link = data + u"/big.dbf"_s;
        ASSERT_TRUE(QFile::link(elsewhere + u"/big.dbf"_s, link));
        const Layout wider = widerLayout();
        {
            auto database = take(Database::open(data));
            makeTable(*database, u"bign"_s, wider);
            take(upgradeBig(*database));
        }
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::System | QDir::Hidden), QStringList {u"big.dbf"_s});
        auto database = take(Database::open(elsewhere));
        EXPECT_EQ(take(database->table(u"big"_s))->layout().size(), wider.size());
    }
}

TEST(DbfDisk, AFailedDeletionOrRenameSaysWhyInWords)
{
    voskel::test::TempFolder folder;
    const QString missing = folder.path() + u"/missing.dbf"_s;
    const QString kept = folder.path() + u"/kept.dbf"_s;
    QFile made(kept);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    const disk::Immovable immovable(kept);
    const struct
    {
        Result<> result;
        QString message;
    } failures[] = {
        {disk::remove(missing), u"Не удалось удалить файл %1: файл не найден"_s.arg(QDir::toNativeSeparators(missing))},
        {disk::rename(missing, kept + u"2"_s),
            u"Не удалось переименовать %1 в %2: файл не найден"_s.arg(
                QDir::toNativeSeparators(missing), QDir::toNativeSeparators(kept + u"2"_s))},
        {disk::remove(kept),
            u"Не удалось удалить файл %1: нет права изменить файл или папку"_s.arg(QDir::toNativeSeparators(kept))},
    };
    for (const auto& failure : failures) {
        ASSERT_FALSE(failure.result);
        EXPECT_EQ(failure.result.error().message, failure.message);
    }
}

TEST(DbfScratch, ScratchTablesAreWrittenWithoutAJournal)
{
    voskel::test::TempFolder folder;
    auto scratch = take(Database::openScratch(folder.path()));
    Transaction change(*scratch);
    fillForm(*take(scratch->create(u"wrk01"_s, formLayout)), 3);
    // Writing the table, making it durable and listing it in the folder: a
    // journal would add three operations before these.
    FaultInjection injection(4, FaultInjection::Mode::FailOnce);
    take(change.commit());
    EXPECT_FALSE(injection.fired());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList {u"wrk01.dbf"_s});
}

/// Once a commit that wrote a table beside itself fails, having dropped the
/// file beside, a second commit of the transaction is refused: it would put
/// that file, made anew and empty, in the table's place.
TEST(DbfJournal, ACommitTriedAgainAfterAFailedOneWritesTheChangeWholeOrNothing)
{
    constexpr Rec records = 10 * wideRecords;
    bool committed = false;
    for (int failAt = 1; !committed; ++failAt) {
        SCOPED_TRACE(failAt);
        voskel::test::TempFolder folder;
        makeBig(folder.path(), records);
        auto database = take(Database::open(folder.path()));
        bool again = false;
        {
            Transaction change(*database);
            markEveryRecordDeleted(*take(database->table(u"big"_s)));
            Result<> first = ok();
            {
                disk::FaultInjection fault(failAt, disk::FaultInjection::Mode::FailOnce);
                first = change.commit();
            }
            committed = first.has_value();
            again = committed || change.commit().has_value();
        }
        database = take(Database::open(folder.path()));
        const Result<Table*> big = database->table(u"big"_s);
        ASSERT_TRUE(big) << big.error().message.toStdString();
        ASSERT_EQ((*big)->recordCount(), records);
        EXPECT_EQ((*big)->isDeleted(0), again);
        EXPECT_EQ((*big)->isDeleted(records - 1), again);
    }
}

/// Two tables of 12,000 wide records, to each of which a change appends
/// 11,500: three blocks of 3,813 records, the first two written past the
/// table's end before the commit.
constexpr Rec pastEndTableRecords = 12000;
constexpr Rec appendedPastEnd = 11500;
const QStringList pastEndTables = {u"big"_s, u"other"_s};

void layPastEndTables(const QString& folder)
{
    auto database = take(Database::open(folder));
    Transaction change(*database);
    for (const QString& name : pastEndTables) {
        fillForm(*take(database->create(name, wideLayout)), pastEndTableRecords);
    }
    take(change.commit());
}

QString appendedCode(Rec i)
{
    return u"77a%1p001"_s.arg(i, 5, 10, QChar(u'0'));
}

/// Appends `appendedPastEnd` records to each table, searched by code meanwhile,
/// and changes the first of them again once it stands past the table's end;
/// the first failure ends it.
Result<> appendPastTheEnds(Database& database)
{
    for (const QString& name : pastEndTables) {
        auto opened = database.table(name);
        if (!opened) {
            return failure(opened);
        }
        Table& table = **opened;
        // An order kept while the table is open, which watches the records appended.
        if (auto found = table.findByKey({"COD"}, {appendedCode(0)}); !found) {
            return failure(found);
        }
        const Rec first = table.recordCount();
        for (Rec i = 0; i < appendedPastEnd; ++i) {
            auto record = table.append();
            if (!record) {
                return failure(record);
            }
            if (auto coded = table.setText(*record, 1, appendedCode(i)); !coded) {
                return coded;
            }
            if (auto counted = table.setNumber(*record, 2, Decimal::whole(i)); !counted) {
                return counted;
            }
        }
        if (auto changed = table.setText(first, 3, u"Изменена после записи за концом таблицы"_s); !changed) {
            return changed;
        }
    }
    return ok();
}

TEST(DbfJournal, RecordsAppendedPastTheEndsOfTablesAreReadAndChangedThereAndCommittedAsFromMemory)
{
    voskel::test::TempFolder folder {voskel::test::memoryBackedFolder()};
    layPastEndTables(folder.path());
    const Files before = snapshot(folder.path());
    auto database = take(Database::open(folder.path()));
    {
        Transaction change(*database);
        take(appendPastTheEnds(*database));
        const qint64 written = 2 * 3813 * 275;
        for (const QString& name : pastEndTables) {
            SCOPED_TRACE(name.toStdString());
            const QString file = folder.path() + u"/"_s + name + u".dbf"_s;
            EXPECT_GE(QFileInfo(file).size(), qint64(before.at(name + u".dbf"_s).size()) - 1 + written);
            Table& table = *take(database->table(name));
            EXPECT_EQ(take(table.findByKey({"COD"}, {appendedCode(0)})), pastEndTableRecords);
            EXPECT_EQ(take(table.findByKey({"COD"}, {appendedCode(appendedPastEnd - 1)})),
                pastEndTableRecords + appendedPastEnd - 1);
            EXPECT_EQ(table.number(pastEndTableRecords + 5000, 2), Decimal::whole(5000));
            EXPECT_EQ(table.text(pastEndTableRecords, 3), u"Изменена после записи за концом таблицы"_s);
        }
        EXPECT_TRUE(QFile::exists(folder.path() + u"/changes.jnl"_s));
        take(change.commit());
    }
    database.reset();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), (QStringList {u"big.dbf"_s, u"other.dbf"_s}));

    // The same change in a scratch folder holds its records in memory until
    // the commit: the tables written are byte for byte the same.
    voskel::test::TempFolder scratch {voskel::test::memoryBackedFolder()};
    for (const auto& [name, bytes] : before) {
        QFile file(scratch.path() + u"/"_s + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
    }
    {
        auto inMemory = take(Database::openScratch(scratch.path()));
        Transaction change(*inMemory);
        take(appendPastTheEnds(*inMemory));
        take(change.commit());
    }
    EXPECT_EQ(snapshot(scratch.path()), snapshot(folder.path()));
}

/// How a change that appended past the ends of its tables ends.
struct PastEndEnding
{
    const char* name;
    /// Gives whether the change reported that it was written.
    std::function<bool(Database&, Transaction&)> end;
    bool bigChanged;  ///< whether a change that ends so leaves the tables changed
    bool otherChanged;
};

const PastEndEnding pastEndEndings[] = {
    {"committed", [](Database&, Transaction& change) { return change.commit().has_value(); }, true, true},
    {"dropped", [](Database&, Transaction&) { return false; }, false, false},
    {"with one table closed, the other committed",
        [](Database& database, Transaction& change) {
            database.close(u"big"_s);
            return change.commit().has_value();
        },
        false, true},
};

/// Appends past the ends of both tables in the folder and ends the change so;
/// gives whether it was written.
bool appendPastTheEndsAndEnd(const QString& folder, const PastEndEnding& ending, const std::function<void()>& inject)
{
    auto database = take(Database::open(folder));
    inject();
    Transaction change(*database);
    // A failed append drops the change.
    return appendPastTheEnds(*database) && ending.end(*database, change);
}

TEST(DbfJournal, RecordsAppendedPastTheEndsAreCutOffByEveryEndButTheCommitWhereverItFails)
{
    voskel::test::TempFolder pristine {voskel::test::memoryBackedFolder()};
    layPastEndTables(pristine.path());
    const Files before = snapshot(pristine.path());
    for (const PastEndEnding& ending : pastEndEndings) {
        SCOPED_TRACE(ending.name);
        Files after;
        {
            voskel::test::TempFolder work {voskel::test::memoryBackedFolder()};
            copyFolder(pristine.path(), work.path());
            appendPastTheEndsAndEnd(work.path(), ending, [] {});
            after = snapshot(work.path());
        }
        ASSERT_EQ(after.size(), before.size()) << "a file left beside the tables";
        EXPECT_EQ(after.at(u"big.dbf"_s) != before.at(u"big.dbf"_s), ending.bigChanged);
        EXPECT_EQ(after.at(u"other.dbf"_s) != before.at(u"other.dbf"_s), ending.otherChanged);
        for (const auto mode : {FaultInjection::Mode::FailOnce, FaultInjection::Mode::FailFromThenOn}) {
            SCOPED_TRACE(mode == FaultInjection::Mode::FailOnce ? "one failure" : "a full disk");
            bool finished = false;
            for (int failAt = 1; !finished; ++failAt) {
                ASSERT_LT(failAt, 100) << "the change never finished";
                SCOPED_TRACE(failAt);
                voskel::test::TempFolder work {voskel::test::memoryBackedFolder()};
                copyFolder(pristine.path(), work.path());
                std::optional<FaultInjection> injection;
                const bool written
                    = appendPastTheEndsAndEnd(work.path(), ending, [&] { injection.emplace(failAt, mode); });
                finished = !injection->fired();
                injection.reset();
                // The next open finds every table whole: no record past its count.
                auto reopened = take(Database::open(work.path()));
                for (const QString& name : pastEndTables) {
                    (void)take(reopened->table(name));
                }
                const Files found = snapshot(work.path());
                EXPECT_TRUE(written ? found == after : found == before || found == after)
                    << (written ? "reported written" : "reported failed");
            }
        }
        bool finished = false;
        for (int killAt = 1; !finished; ++killAt) {
            ASSERT_LT(killAt, 100) << "the change never finished";
            SCOPED_TRACE(killAt);
            voskel::test::TempFolder work {voskel::test::memoryBackedFolder()};
            copyFolder(pristine.path(), work.path());
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                std::optional<FaultInjection> injection;
                appendPastTheEndsAndEnd(
                    work.path(), ending, [&] { injection.emplace(killAt, FaultInjection::Mode::EndProcess); });
                std::_Exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            finished = WEXITSTATUS(status) == 0;
            auto reopened = take(Database::open(work.path()));
            const Files found = snapshot(work.path());
            EXPECT_TRUE(finished ? found == after : found == before || found == after);
        }
    }
}

/// For each disk operation in turn until the commit succeeds: on a fresh copy
/// of `pristine`, appends past the ends and their commit under `mode` from that
/// operation on, then `afterwards` while the failed change is still open. Then
/// the folder opens with both tables whole, and a failed change left it as
/// `pristine` was.
void commitPastTheEndsUnderFaults(
    const QString& pristine, FaultInjection::Mode mode, const std::function<void(Database&)>& afterwards)
{
    const Files before = snapshot(pristine);
    bool committed = false;
    for (int failAt = 1; !committed; ++failAt) {
        ASSERT_LT(failAt, 100) << "the change never finished";
        SCOPED_TRACE(failAt);
        voskel::test::TempFolder work {voskel::test::memoryBackedFolder()};
        copyFolder(pristine, work.path());
        {
            auto database = take(Database::open(work.path()));
            Transaction change(*database);
            take(appendPastTheEnds(*database));
            {
                FaultInjection fault(failAt, mode);
                committed = change.commit().has_value();
            }
            if (!committed) {
                afterwards(*database);
            }
        }
        auto reopened = take(Database::open(work.path()));
        for (const QString& name : pastEndTables) {
            const Result<Table*> table = reopened->table(name);
            EXPECT_TRUE(table) << table.error().message.toStdString();
        }
        if (!committed) {
            EXPECT_TRUE(snapshot(work.path()) == before);
        }
    }
}

/// A commit of appends past the ends that stops on a full disk, the disk
/// freed, then a table closed before the transaction ends: the journal that
/// stands, the commit's or that of the appends, stays until it is rolled back.
TEST(DbfJournal, ATableClosedAfterACommitThatCouldNotBePutBackLeavesItsJournal)
{
    voskel::test::TempFolder pristine {voskel::test::memoryBackedFolder()};
    layPastEndTables(pristine.path());
    const std::pair<const char*, std::function<void(Database&)>> closings[] = {
        {"one table", [](Database& database) { database.close(u"big"_s); }},
        {"every table", [](Database& database) { database.closeAll(); }},
    };
    for (const auto& [closed, close] : closings) {
        SCOPED_TRACE(closed);
        commitPastTheEndsUnderFaults(pristine.path(), FaultInjection::Mode::FailFromThenOn, close);
    }
}

/// A commit of appends past the ends that fails releases the tables; records
/// appended after it, whose blocks it can no longer write past the end, are
/// held, and the transaction's end leaves the tables as before.
TEST(DbfJournal, RecordsAppendedAfterAFailedCommitAreHeldAndDroppedWithTheChange)
{
    voskel::test::TempFolder pristine {voskel::test::memoryBackedFolder()};
    layPastEndTables(pristine.path());
    commitPastTheEndsUnderFaults(pristine.path(), FaultInjection::Mode::FailOnce, [](Database& database) {
        Table& big = *take(database.table(u"big"_s));
        for (Rec i = 0; i < appendedPastEnd; ++i) {
            take(big.setNumber(take(big.append()), 2, Decimal::whole(i)));
        }
        EXPECT_EQ(big.number(big.recordCount() - 1, 2), Decimal::whole(appendedPastEnd - 1));
    });
}

}  // namespace
}  // namespace voskel::dbf::test
