// A folder that cannot be written, a full disk and a missing archiver: each
// gives a clear message that names the place, and the bank stays as it was.
#include "dbf_support.h"
#include "exchange/transfer_file.h"
#include "exchange/transfer_writers.h"
#include "platform/archiver.h"
#include "platform/program_folder.h"
#include "shell/backup.h"
#include "shell/context.h"
#include "shell/exit.h"
#include "shell/integrity.h"
#include "shell/registration.h"
#include "shell/service_tables.h"
#include "shell/settings.h"
#include "shell/workspace.h"
#include "support/faults.h"

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {
namespace {

using dbf::test::snapshot;
using dbf::test::take;
using test::NoArchiverOnPath;
using test::ReadOnlyFolder;

// A macro and not a function, because GTEST_SKIP returns from the function it stands in. Inside a
// helper it would end the helper only, and the test would go on to expect refusals from a folder
// that still takes writes.
#define SKIP_IF_STILL_WRITABLE(readOnly)                                                                               \
    if ((readOnly).writable()) {                                                                                       \
        GTEST_SKIP() << "this process writes into a read-only folder and the file system has no immutable flag";       \
    }

/// A new installation of region 77 with its bank open.
struct Installation
{
    // The order of these members matters: each is built from the ones above it, and they are
    // destroyed in reverse. The bank opens in a folder already prepared, and the workspace comes
    // last because it is built from the bank, context, folder and settings.
    test::TempFolder root;
    ProgramFolder folder {test::prepareProgramFolder(root)};
    std::unique_ptr<dbf::Database> bank = take(dbf::Database::open(folder.dataFolder()));
    Context context;
    Settings settings {folder.settingsFile()};
    Workspace workspace {*bank, context, folder, settings};

    // Registers the installation as 77005 and stamps the service table before a test starts, so
    // that a test which expects an unchanged bank has known contents to compare with.
    Installation()
    {
        take(storeRegistration(*bank, {u"77"_s, u"05"_s, u"Москва"_s, u"77005"_s}));
        (void)take(stampServiceTable(*bank));
        context.gcCodT = u"77"_s;
        context.gnYearW = u"2021"_s;
        // The date is written as year, month and day without separators. It is set here because
        // the tests below call finishRun with this context and expect it to try a daily archive.
        context.gcCodPr = u"770gfmp00005"_s;
        context.idates = u"20220314"_s;
    }

    // Error messages show paths in their native form, so the expected path has to pass through
    // nativePath as well before it is searched for in a message.
    [[nodiscard]] QString native(const QString& relative) const
    {
        return nativePath(QDir(folder.root()).filePath(relative));
    }
};

TEST(UnwritableFolder, ACommitInTheDataFolderIsRefusedNamingItAndChangesNothing)
{
    Installation installation;
    const auto before = snapshot(installation.folder.dataFolder());
    ReadOnlyFolder readOnly(installation.folder.dataFolder());
    SKIP_IF_STILL_WRITABLE(readOnly);

    // These values differ from the 77005 that the constructor stored. A commit that got through
    // even in part would therefore show in the snapshot or in the registration read back below.
    const Result<> stored = storeRegistration(*installation.bank, {u"50"_s, u"01"_s, u"Московская обл."_s, u"50001"_s});
    ASSERT_FALSE(stored) << "a commit into a read-only folder reported success";
    EXPECT_TRUE(stored.error().message.contains(installation.native(u"dbf"_s))) << stored.error().message.toStdString();

    installation.bank->closeAll();
    EXPECT_EQ(snapshot(installation.folder.dataFolder()), before);
    // A second Database reads the folder afresh, so the code 77005 comes from the files and not
    // from tables that the first bank held in memory when its commit failed.
    const auto kept = take(readRegistration(*take(dbf::Database::open(installation.folder.dataFolder()))));
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->installationCode, u"77005"_s);
}

TEST(UnwritableFolder, StartUpStepsFailWithTheFolderNamedAndTheBankAsItWas)
{
    Installation installation;
    // The bank is closed before the snapshot and before the folder becomes read-only, so the steps
    // below start from files that no open table still holds.
    installation.bank->closeAll();
    const auto before = snapshot(installation.folder.dataFolder());
    ReadOnlyFolder readOnly(installation.folder.dataFolder());
    SKIP_IF_STILL_WRITABLE(readOnly);

    // Opening only reads; the steps after it write and must say they could not.
    auto bank = take(dbf::Database::open(installation.folder.dataFolder()));
    // A folder without write permission is not a damaged bank: the check has to pass here, and the
    // refusal has to come from the steps that write.
    EXPECT_FALSE(checkIntegrity(*bank).failed);
    const Result<> reindexed = reindexBank(*bank);
    ASSERT_FALSE(reindexed) << "index files were not written, yet the re-index reported success";
    EXPECT_TRUE(reindexed.error().message.contains(installation.native(u"dbf"_s)))
        << reindexed.error().message.toStdString();
    const Result<QString> stamped = stampServiceTable(*bank);
    ASSERT_FALSE(stamped) << "the version stamp reported success in a read-only folder";
    EXPECT_TRUE(stamped.error().message.contains(installation.native(u"dbf"_s)))
        << stamped.error().message.toStdString();

    bank->closeAll();
    EXPECT_EQ(snapshot(installation.folder.dataFolder()), before);
}

TEST(UnwritableFolder, AReadOnlyProgramFolderRefusesTheLockWithItsPath)
{
    // Taking the lock can mean making a new file or taking over one already there. Both ways have
    // to end in the same message about the folder.
    for (const bool killedRunLeftItsLock : {false, true}) {
        SCOPED_TRACE(killedRunLeftItsLock ? "a lock left by a killed run" : "no lock");
        Installation installation;
        if (killedRunLeftItsLock) {
            // The lock is taken by a child process, so that its owner no longer runs when this
            // process tries to take it. The exit status is the child's way to report whether it
            // got the lock.
            const pid_t run = fork();
            ASSERT_GE(run, 0);
            if (run == 0) {
                const auto lock = ProgramFolderLock::take(installation.folder);
                std::_Exit(lock ? 0 : 1);  // ended as if killed, its lock file left behind
            }
            int status = -1;
            ASSERT_EQ(waitpid(run, &status, 0), run);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            ASSERT_TRUE(QFile::exists(QDir(installation.folder.root()).filePath(u"voskel.lock"_s)));
        }
        // Made read-only after the child has finished, since the child itself needs to write its
        // lock file into this folder.
        ReadOnlyFolder readOnly(installation.folder.root());
        SKIP_IF_STILL_WRITABLE(readOnly);

        const auto lock = ProgramFolderLock::take(installation.folder);
        ASSERT_FALSE(lock);
        // The whole text is compared, converted to std::string so that a mismatch prints as
        // readable text.
        EXPECT_EQ(lock.error().message.toStdString(),
            u"Нет права записи в папку программы %1: программа закончит работу."_s
                .arg(nativePath(installation.folder.root()))
                .toStdString());
    }
}

TEST(UnwritableFolder, AFileWhereTheArchiveFolderShouldBeStopsTheBackupAndTheDailyArchive)
{
    Installation installation;
    // A plain file under the folder's name stops the folder from being made even for a privileged
    // user, so this test needs neither a read-only folder nor a skip.
    ASSERT_TRUE(QDir(installation.folder.archiveFolder()).removeRecursively());
    QFile blocker(installation.folder.archiveFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Requires that the archiver is found, so that the failures below come from the blocked folder
    // and not from a missing program.
    const Archiver archiver = take(Archiver::find(installation.folder.root()));

    const Result<QString> backup = makeBackup(installation.folder, archiver);
    ASSERT_FALSE(backup);
    EXPECT_TRUE(backup.error().message.contains(installation.native(u"archive"_s)))
        << backup.error().message.toStdString();

    // The result has two layers. The outer one says whether a daily archive was tried at all, the
    // inner one holds its path or the error. Here one must be tried and fail.
    const auto daily = finishRun(installation.folder, installation.bank.get(), installation.context);
    ASSERT_TRUE(daily.has_value());
    ASSERT_FALSE(*daily);
    EXPECT_TRUE(daily->error().message.contains(installation.native(u"archive"_s)))
        << daily->error().message.toStdString();
    // value(0) gives an empty string for an empty list, so a missing message fails the comparison
    // instead of reading past the end.
    EXPECT_EQ(dailyArchiveMessage(*daily).value(0), u"Резервная копия базы данных НЕ создана!"_s);
    EXPECT_TRUE(QFileInfo(installation.folder.archiveFolder()).isFile()) << "the blocking file was replaced";
}

TEST(FullDisk, ACommitThatTheDiskCannotHoldSaysSoNamingTheFile)
{
    // A record of 1 + 250 bytes: 400 of them take 100,400 bytes, six times the 16 KiB left free.
    struct Case
    {
        const char* what;
        int laid;  ///< records there before the disk fills
        int appended;  ///< records the change adds; it rewrites the laid ones
        QString named;
    };
    // The two cases run out of space in different files. Appending to an empty table has no old
    // records to save, so the table itself is named. Rewriting 400 laid records first needs room
    // for their old contents, so the journal is named.
    const Case cases[] = {
        {"the table grows", 0, 400, u"notes.dbf"_s},
        {"the journal saves what is rewritten", 400, 0, u"changes.jnl"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One MiB, enough to lay the 400 records of the second case before the rest of the disk is
        // filled. Each case gets a disk of its own.
        const test::SmallDisk disk(1 << 20);
        if (!disk.mounted()) {
            GTEST_SKIP() << "this process cannot mount a small disk";
        }
        auto bank = take(dbf::Database::open(disk.path()));
        dbf::Table* notes = dbf::test::makeTable(*bank, u"notes"_s, {{"NOTE", dbf::FieldType::Character, 250, 0}});
        {
            // The inner block ends this transaction before the disk is filled and before the next
            // transaction on the same bank begins.
            dbf::Transaction change(*bank);
            for (int i = 0; i < c.laid; ++i) {
                take(notes->setText(take(notes->append()), 0, u"прежняя запись"_s));
            }
            take(change.commit());
        }
        disk.fillLeaving(16 * 1024);

        dbf::Transaction change(*bank);
        // Runs 400 times in the second case and not at all in the first. The changes made here and
        // in the next loop must all succeed, because the full disk is to be met by the commit.
        for (dbf::Rec record = 0; record < dbf::Rec(c.laid); ++record) {
            take(notes->setText(record, 0, u"новая запись"_s));
        }
        for (int i = 0; i < c.appended; ++i) {
            take(notes->setText(take(notes->append()), 0, u"новая запись"_s));
        }
        const Result<> committed = change.commit();
        ASSERT_FALSE(committed) << "a commit that the disk cannot hold reported success";
        const QString& message = committed.error().message;
        // The message has to give both the cause and the full path of the file that ran out of
        // room, which differs between the cases.
        EXPECT_TRUE(message.contains(u"на диске не хватает места"_s)) << message.toStdString();
        EXPECT_TRUE(message.contains(nativePath(QDir(disk.path()).filePath(c.named)))) << message.toStdString();
    }
}

TEST(ReadOnlyDataFolder, ACommitThatCannotWriteItsJournalSaysWhyNamingTheFile)
{
    const test::TempFolder folder;
    auto bank = take(dbf::Database::open(folder.path()));
    dbf::Table* notes = dbf::test::makeTable(*bank, u"notes"_s, {{"NOTE", dbf::FieldType::Character, 20, 0}});
    // Comes after makeTable, which has to write the table's file into the folder. The object stays
    // alive through the commit, so the folder is still read-only when the journal is to be
    // written.
    const test::ReadOnlyFolder readOnly(folder.path());
    ASSERT_FALSE(readOnly.writable());

    dbf::Transaction change(*bank);
    take(notes->setText(take(notes->append()), 0, u"запись"_s));
    const Result<> committed = change.commit();
    ASSERT_FALSE(committed) << "a commit into a read-only folder reported success";
    const QString& message = committed.error().message;
    // The file named is the journal and not notes.dbf: the commit stops at the journal, before it
    // gets to the table.
    EXPECT_TRUE(message.contains(u"нет права записи"_s)) << message.toStdString();
    EXPECT_TRUE(message.contains(nativePath(QDir(folder.path()).filePath(u"changes.jnl"_s)))) << message.toStdString();
}

TEST(MissingArchiver, EveryArchiveOperationSaysThatSevenZaIsMissing)
{
    Installation installation;
    // The archiver is found and a real backup made while 7za can still be reached. The copy under
    // a transfer file's name gives openTransferFile an existing archive, so its refusal cannot
    // come from a missing file.
    const Archiver archiver = take(Archiver::find(installation.folder.root()));
    take(makeBackup(installation.folder, archiver));
    const QString backup = findManualBackup(installation.folder);
    const QString incoming = QDir(installation.folder.archiveFolder()).filePath(u"Q721_0gf.7z"_s);
    ASSERT_TRUE(QFile::copy(backup, incoming));
    installation.bank->closeAll();
    take(deleteFilesEnding(installation.folder.dataFolder(), {u".idx"_s, u".bak"_s}));  // the exit deletes them
    const auto before = snapshot(installation.folder.dataFolder());

    // Hides the archiver until the end of the test, so each operation below has to look for 7za
    // and fail to find it.
    const NoArchiverOnPath missing;
    const QString expected = u"Не найден архиватор 7za"_s;
    // A message counts only if it names both the missing program and the program folder, so that
    // the user knows what is absent and for which installation.
    const auto named = [&](const QString& message) {
        return message.contains(expected) && message.contains(nativePath(installation.folder.root()));
    };

    const Result<Archiver> found = Archiver::find(installation.folder.root());
    ASSERT_FALSE(found) << "7za was found on an empty search path";
    EXPECT_TRUE(named(found.error().message)) << found.error().message.toStdString();

    const auto daily = finishRun(installation.folder, installation.bank.get(), installation.context);
    ASSERT_TRUE(daily.has_value());
    ASSERT_FALSE(*daily);
    EXPECT_TRUE(named(daily->error().message)) << daily->error().message.toStdString();
    EXPECT_EQ(dailyArchiveMessage(*daily).value(0), u"Резервная копия базы данных НЕ создана!"_s);

    const auto received = exchange::openTransferFile(installation.workspace, incoming);
    ASSERT_FALSE(received);
    EXPECT_TRUE(named(received.error().message)) << received.error().message.toStdString();

    const Result<QString> written = exchange::writeOrganisationFile(installation.workspace);
    ASSERT_FALSE(written);
    EXPECT_TRUE(named(written.error().message)) << written.error().message.toStdString();

    // The exit and the transfer steps work with the bank, so its tables are closed again before
    // the files are compared with the earlier snapshot.
    installation.bank->closeAll();
    EXPECT_EQ(snapshot(installation.folder.dataFolder()), before);
    // The two files are the manual backup and its copy Q721_0gf.7z, both made before the archiver
    // was hidden.
    EXPECT_EQ(QDir(installation.folder.archiveFolder()).entryList(QDir::Files).size(), 2)
        << "no daily archive or transfer file may appear";
}

}  // namespace
}  // namespace voskel::shell
