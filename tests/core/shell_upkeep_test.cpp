// The start-up steps, backups and exit on real data folders.
#include "dbf_support.h"
#include "platform/archiver.h"
#include "platform/dbf/disk.h"
#include "shell/backup.h"
#include "shell/context.h"
#include "shell/exit.h"
#include "shell/integrity.h"
#include "shell/passwords.h"
#include "shell/service_tables.h"
#include "shell/table_upgrade.h"
#include "shell/year_list.h"
#include "support/faults.h"
#include "support/installation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimeZone>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {
namespace {

using dbf::test::python;
using dbf::test::snapshot;
using dbf::test::take;

using Installation = test::NewBank;
using test::dbfreadRows;

TEST(StartUp, StampsServiceTablesAndRegistersOnAFreshFolder)
{
    Installation installation;
    EXPECT_FALSE(checkIntegrity(*installation.bank).failed);
    // A fresh folder has no index files that the test relies on, so their presence afterwards
    // shows that the re-index wrote them.
    take(reindexBank(*installation.bank));
    EXPECT_TRUE(QFile::exists(installation.dataFile(u"Dos3_1.idx"_s)));
    EXPECT_TRUE(QFile::exists(installation.dataFile(u"All_Year.idx"_s)));

    EXPECT_EQ(take(stampServiceTable(*installation.bank)), QString());
    // Stamping the version does not register the installation. The stamp goes into serv and the
    // registration into serv_Q7, and the second stays without a registration until
    // storeRegistration runs.
    EXPECT_FALSE(take(readRegistration(*installation.bank)).has_value());
    take(storeRegistration(*installation.bank, {u"77"_s, u"05"_s, u"Москва"_s, u"77005"_s}));
    take(completeYearList(*installation.bank, 2022));
    // The second call must add nothing, as the years are already there. A repeat that appended
    // again would show more than the three rows expected below.
    take(completeYearList(*installation.bank, 2022));
    // The rows are read next by dbfread, which works on the files themselves, so the bank closes
    // its tables first.
    installation.bank->closeAll();

    EXPECT_EQ(dbfreadRows(installation.dataFile(u"serv.dbf"_s), u"ver,prg_n"_s), u"6.43|VOSKEL"_s);
    EXPECT_EQ(
        dbfreadRows(installation.dataFile(u"serv_Q7.dbf"_s), u"ind_t,ind_d,name_t,codpr"_s), u"77|05|Москва|77005"_s);
    EXPECT_EQ(dbfreadRows(installation.dataFile(u"All_Year.dbf"_s), u"year"_s), u"2020\n2021\n2022"_s);
    // Reading through the same bank after closeAll works because it opens its tables again when
    // they are asked for.
    const auto again = take(readRegistration(*installation.bank));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->installationCode, u"77005"_s);
}

TEST(StartUp, TheReindexPacksOnlyTablesWithDeletedRecordsAndEachIndexFollowsItsPack)
{
    Installation installation;
    {
        dbf::Table& patients = *take(installation.bank->table(u"Pat_2"_s));
        dbf::Table& counts = *take(installation.bank->table(u"Dos3_1"_s));
        dbf::Transaction change(*installation.bank);
        // The codes go in as 3, 1, 2, so the order by code differs from the order of the records,
        // and an index that merely listed the records as they lie would be noticed.
        for (const QString& code : {u"77003mp00005"_s, u"77001mp00005"_s, u"77002mp00005"_s}) {
            // Both tables get the same three records. They differ only in the deletion below, so
            // any difference in how the re-index treats them comes from that.
            for (dbf::Table* table : {&patients, &counts}) {
                const dbf::Rec record = take(table->append());
                take(table->setText(record, take(table->requireField("year")), u"2021"_s));
                take(table->setText(record, take(table->requireField("cod")), code));
            }
        }
        patients.setDeleted(0, true);  // every record after it moves
        take(change.commit());
    }
    installation.bank->closeAll();
    // A file that cannot be opened gives empty bytes, so a missing index fails the comparisons of
    // the index tails below.
    const auto bytes = [&](const QString& name) {
        QFile file(installation.dataFile(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray countsBefore = bytes(u"Dos3_1.dbf"_s);

    // Packing has to come before the index is built. An index made first would still point at the
    // old record numbers, which the pack shifts down by one.
    take(reindexBank(*installation.bank));
    installation.bank->closeAll();
    EXPECT_EQ(bytes(u"Dos3_1.dbf"_s), countsBefore) << "a table with nothing deleted is not written";
    EXPECT_EQ(dbfreadRows(installation.dataFile(u"Pat_2.dbf"_s), u"cod"_s), u"77001mp00005\n77002mp00005"_s);
    // dbfread leaves deleted records out of its rows, so the rows alone would look the same
    // without a pack. The record count in the header tells the two apart.
    const auto stored = python(u"import sys, dbfread\nprint(dbfread.DBF(sys.argv[1]).header.numrecords)"_s,
        {installation.dataFile(u"Pat_2.dbf"_s)});
    EXPECT_EQ(stored.out.trimmed(), u"2"_s) << "the deleted record is packed away";
    // The orders close the index files, four bytes a record: Pat_2 as packed, Dos3_1 by code.
    EXPECT_EQ(bytes(u"Pat_2.idx"_s).right(12).toHex(), QByteArray("000000020000000000000001"));
    // The tail reads as the count 3 and then the records 1, 2 and 0, which hold the codes 77001,
    // 77002 and 77003. For the packed Pat_2 it is the count 2 and then records 0 and 1, already in
    // order.
    EXPECT_EQ(bytes(u"Dos3_1.idx"_s).right(16).toHex(), QByteArray("00000003000000010000000200000000"));
}

TEST(StartUp, IntegrityCheckNamesTheFirstMissingOrDamagedFile)
{
    Installation installation;
    const QString restore = u"Необходимо провести операцию ВОССТАНОВЛЕНИЯ"_s;
    // The tables are closed before their files are cut and removed, so that the check has to look
    // at the files on the disk again.
    installation.bank->closeAll();
    {
        QFile damaged(installation.dataFile(u"SRF.dbf"_s));
        ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
        // The file stays in place but loses its last 100 bytes, which tests a damaged table apart
        // from a missing one.
        ASSERT_TRUE(damaged.resize(damaged.size() - 100));
    }
    IntegrityFinding finding = checkIntegrity(*installation.bank);
    EXPECT_TRUE(finding.failed);
    // The message has five lines: the first states the trouble, the third names the file, and the
    // fifth says that a restore is needed.
    ASSERT_EQ(finding.message.size(), 5);
    EXPECT_TRUE(finding.message[2].contains(u"SRF"_s, Qt::CaseInsensitive)) << finding.message[2].toStdString();

    // Two files are now missing while SRF is still damaged. The message has room for one file, so
    // this also shows which of several findings is reported.
    ASSERT_TRUE(QFile::remove(installation.dataFile(u"Pat_2.dbf"_s)));
    ASSERT_TRUE(QFile::remove(installation.dataFile(u"serv.dbf"_s)));
    finding = checkIntegrity(*installation.bank);
    ASSERT_EQ(finding.message.size(), 5);
    EXPECT_EQ(finding.message[0], u"Нарушена целостность базы данных !"_s);
    // serv stands before Pat_2 in the catalogue.
    EXPECT_EQ(finding.message[2], u"Отсутствует файл: "_s + nativePath(installation.dataFile(u"serv.dbf"_s)));
    EXPECT_EQ(finding.message[4], restore);

    // This file has a message of its own, with three lines instead of five. It is reported ahead
    // of the other files, which are still missing or damaged at this point.
    ASSERT_TRUE(QFile::remove(installation.dataFile(u"f_tabQ7.dbf"_s)));
    finding = checkIntegrity(*installation.bank);
    EXPECT_EQ(finding.message, (QStringList {u"Отсутствует  основной  файл   F_tabQ7.dbf  "_s, u" "_s, restore}));
}

TEST(TableUpgrade, CarriesTheRecordsIntoTheNewStructureOrLeavesBothFiles)
{
    Installation installation;
    installation.bank->closeAll();
    // The old table has a field gone that the new one lacks, and the new one has a field added
    // that the old one lacks. Records are to be matched by field name, as arch stands at a
    // different place in each.
    const QString makeTables = uR"(
import sys, dbf
old = dbf.Table(sys.argv[1] + '/Comm_SF3.dbf', 'year C(4); cod C(5); gone C(3); arch L', codepage='cp1251')
old.open(dbf.READ_WRITE)
old.append(('2021', '77005', 'abc', True))
old.append(('2020', '77005', 'xyz', False))
old.close()
new = dbf.Table(sys.argv[1] + '/CommsF3n.dbf', 'year C(4); cod C(5); arch L; added C(10)', codepage='cp1251')
new.open(dbf.READ_WRITE)
new.close()
)"_s;
    // Comm_SF3's own file is replaced by the python-made one of the old structure.
    ASSERT_TRUE(QFile::remove(installation.dataFile(u"Comm_SF3.dbf"_s)));
    ASSERT_EQ(python(makeTables, {installation.folder.dataFolder()}).exitCode, 0);

    // True means that a table was upgraded. The new structure waits in CommsF3n until its records
    // are in and it has become Comm_SF3, so the second call below finds no such file and gives
    // false.
    EXPECT_TRUE(take(upgradeTables(*installation.bank)));
    installation.bank->closeAll();
    EXPECT_FALSE(QFile::exists(installation.dataFile(u"CommsF3n.dbf"_s)));
    // Each row ends in an empty value, because the field added has nothing to take over from the
    // old records.
    EXPECT_EQ(dbfreadRows(installation.dataFile(u"Comm_SF3.dbf"_s), u"year,cod,arch,added"_s),
        u"2021|77005|True|\n2020|77005|False|"_s);
    EXPECT_FALSE(take(upgradeTables(*installation.bank)));

    // A narrower field in the new structure: refused, both files untouched.
    const QString narrower = uR"(
import sys, dbf
new = dbf.Table(sys.argv[1] + '/CommsF3n.dbf', 'year C(4); cod C(2)', codepage='cp1251')
new.open(dbf.READ_WRITE)
new.close()
)"_s;
    ASSERT_EQ(python(narrower, {installation.folder.dataFolder()}).exitCode, 0);
    const auto before = snapshot(installation.folder.dataFolder());
    // The code 77005 has five characters and the new field holds two. Carrying it over would cut
    // it, so the upgrade is refused before either file is changed.
    EXPECT_FALSE(upgradeTables(*installation.bank).has_value());
    installation.bank->closeAll();
    EXPECT_EQ(snapshot(installation.folder.dataFolder()), before);
}

TEST(LoginPassword, WidensAnOlderNarrowFieldAndStoresOnlyADigest)
{
    Installation installation;
    installation.bank->closeAll();
    ASSERT_TRUE(QFile::remove(installation.dataFile(u"serv.dbf"_s)));
    // An older service table whose password field is eight characters wide and holds the password
    // as plain text.
    const QString olderServ = uR"(
import sys, dbf
t = dbf.Table(sys.argv[1] + '/serv.dbf', 'ver C(8); prg_n C(10); p_word C(8); inf1 C(1); year C(4); p_arch C(1); p_save C(1)', codepage='cp1251')
t.open(dbf.READ_WRITE)
t.append(('6.40', 'VOSKEL', 'abc', '0', '2020', '1', ''))
t.close()
)"_s;
    ASSERT_EQ(python(olderServ, {installation.folder.dataFolder()}).exitCode, 0);
    EXPECT_EQ(take(storedLoginPassword(*installation.bank)), u"abc"_s);
    // The plain password of an older bank still opens it, and the blanks around what the user
    // types do not count.
    EXPECT_TRUE(matchesPassword(u" abc "_s, take(storedLoginPassword(*installation.bank))));

    // A digest does not fit into eight characters, so storing it first needs a wider field, and
    // the table has to be rebuilt around the record it already holds.
    take(setLoginPassword(*installation.bank, u"новый"_s));
    const QString stored = take(storedLoginPassword(*installation.bank));
    EXPECT_TRUE(matchesPassword(u"новый"_s, stored));
    EXPECT_FALSE(stored.contains(u"новый"_s));
    installation.bank->closeAll();
    // The other fields keep their values through the change of structure.
    EXPECT_EQ(dbfreadRows(installation.dataFile(u"serv.dbf"_s), u"ver,prg_n,p_arch"_s), u"6.40|VOSKEL|1"_s);

    take(clearLoginPassword(*installation.bank));
    EXPECT_EQ(take(storedLoginPassword(*installation.bank)), QString());
}

TEST(Backup, RestoresOnlyTheBanksFilesAndAllOrNone)
{
    Installation installation;
    installation.bank->closeAll();
    const Archiver archiver = take(Archiver::find(installation.folder.root()));
    const QString backup = take(makeBackup(installation.folder, archiver));
    // makeBackup returns the path in its native form for display, while findManualBackup returns
    // the plain path that restoreBackup is given below.
    EXPECT_EQ(backup, nativePath(QDir(installation.folder.archiveFolder()).filePath(u"Arch_Q7.7z"_s)));
    EXPECT_EQ(
        findManualBackup(installation.folder), QDir(installation.folder.archiveFolder()).filePath(u"Arch_Q7.7z"_s));
    // The state that the restore must bring back, taken before anything below is changed.
    const auto backedUp = snapshot(installation.folder.dataFolder());

    // Since the backup: a table lost, another changed, a file and a folder of the user's added.
    ASSERT_TRUE(QFile::remove(installation.dataFile(u"Pat_2.dbf"_s)));
    // Changes a table that is still there, so the restore has to replace an existing file as well
    // as bring back the lost one.
    take(storeRegistration(*installation.bank, {u"78"_s, u"01"_s, u"Санкт-Петербург"_s, u"78001"_s}));
    installation.bank->closeAll();
    QFile extra(installation.dataFile(u"notes.txt"_s));
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.close();
    const QString userFolder = installation.dataFile(u"old_reports"_s);
    ASSERT_TRUE(QDir().mkpath(userFolder + u"/2020"_s));
    QFile note(userFolder + u"/2020/note.txt"_s);
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("отчёт за 2020 год");
    note.close();
    // Links of the user's stay links to what they named, a relative one relative, a broken one too.
    const std::map<QString, QString> links {{u"reports"_s, u"old_reports/2020"_s}, {u"lost.txt"_s, u"gone.txt"_s}};
    // The targets are given as relative text, and one of them does not exist. A restore that
    // followed the links would copy a folder in one case and find nothing in the other.
    for (const auto& [name, target] : links) {
        ASSERT_TRUE(QFile::link(target, installation.dataFile(name)));
    }

    take(restoreBackup(installation.folder, archiver, findManualBackup(installation.folder)));
    auto restored = snapshot(installation.folder.dataFolder());
    // erase returns how many entries it removed, so this requires the user's file to be still
    // there and at the same time takes it out of the comparison with the backup.
    EXPECT_TRUE(restored.erase(u"notes.txt"_s));
    EXPECT_EQ(restored, backedUp);
    EXPECT_EQ(
        snapshot(userFolder + u"/2020"_s), (std::map<QString, QByteArray> {{u"note.txt"_s, "отчёт за 2020 год"}}));
    for (const auto& [name, target] : links) {
        std::error_code error;
        // read_symlink gives the text stored in the link, whereas Qt would return an absolute path
        // and hide a relative link turned absolute. With the error code a lost link gives an empty
        // path and fails the comparison instead of throwing.
        const std::filesystem::path kept
            = std::filesystem::read_symlink(QFileInfo(installation.dataFile(name)).filesystemFilePath(), error);
        EXPECT_EQ(kept.string(), target.toStdString()) << name.toStdString();
    }

    // An archive whose table is damaged restores nothing; stray members are never written.
    test::TempFolder hostile;
    QDir(hostile.path()).mkpath(u"dbf"_s);
    // One table in this archive is whole, so a restore that went table by table would already have
    // written it before it met the damaged one.
    QFile::copy(installation.dataFile(u"SRF.dbf"_s), hostile.file(u"dbf/SRF.dbf"_s));
    QFile cut(hostile.file(u"dbf/Dos3_1.dbf"_s));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Twenty bytes are fewer than the 32 with which a dbf header begins, hence the message about a
    // file shorter than its header.
    cut.write(QByteArray(20, '\x03'));
    cut.close();
    QFile stray(hostile.file(u"dbf/run.sh"_s));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    const QString bad = hostile.file(u"bad.7z"_s);
    // Packed from inside the temporary folder, so that the members are named dbf/..., as in a real
    // backup.
    ASSERT_EQ(test::run(archiver.program(), {u"a"_s, bad, u"dbf"_s}, hostile.path()).exitCode, 0);
    const auto before = snapshot(installation.folder.dataFolder());
    const auto refused = restoreBackup(installation.folder, archiver, bad);
    ASSERT_FALSE(refused.has_value());
    // Named as the member of the backup: the staging folder is gone by the time the message shows.
    EXPECT_EQ(refused.error().message.toStdString(),
        u"Таблица dbf/Dos3_1.dbf из резервной копии %1 повреждена: файл короче заголовка."_s.arg(nativePath(bad))
            .toStdString());
    EXPECT_EQ(snapshot(installation.folder.dataFolder()), before);
    EXPECT_FALSE(QFile::exists(installation.dataFile(u"run.sh"_s)));
}

/// Every plain file under `folder` with its bytes, by its path inside it.
std::map<QString, QByteArray> filesUnder(const QString& folder)
{
    std::map<QString, QByteArray> files;
    // Without the flag to follow links, the iterator does not go down into linked folders.
    QDirIterator found(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (found.hasNext()) {
        const QString path = found.next();
        // The Files filter also lists links that lead to files. They are left out here, so that a
        // linked file is not counted as a second copy of its target.
        if (found.fileInfo().isSymLink()) {
            continue;
        }
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        files[QDir(folder).relativeFilePath(path)] = file.readAll();
    }
    return files;
}

// Takes in hidden and system entries, so that pipes and broken links show too and anything left
// behind by a restore is seen. The sorting by name lets two listings be compared directly.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Makes missing parent folders first. An ASSERT here ends only this function: the test is marked
// as failed, but the caller goes on.
void writeFile(const QString& path, const QByteArray& bytes, const QDateTime& modified = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << path.toStdString();
    if (modified.isValid()) {
        // The bytes are flushed before the time is set, because a later write of buffered data
        // would give the file the current time again.
        ASSERT_TRUE(file.flush() && file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
}

/// A program folder whose dbf/ is a link to the bank kept on another disk, as
/// a user keeps it on a larger drive: in memory, where the system has it.
struct LinkedBank
{
    test::TempFolder root;
    // Where the system has a folder in memory, the bank lies on a different file system from the
    // program folder. A rename cannot cross from one to the other, so a restore has to stage on
    // the bank's own side.
    test::TempFolder disk {test::memoryBackedFolder()};
    ProgramFolder folder {root.path()};

    [[nodiscard]] QString bank() const { return QDir(disk.path()).filePath(u"bank"_s); }
    [[nodiscard]] QString link() const { return QDir(root.path()).filePath(u"dbf"_s); }
    // Gives the target as written in the link, so that a test can see whether the link itself was
    // changed.
    [[nodiscard]] QString linkTarget() const
    {
        return QString::fromStdString(std::filesystem::read_symlink(link().toStdString()).string());
    }

    /// A new installation, its bank moved to the other disk.
    void layNew() const
    {
        (void)test::prepareProgramFolder(root);
        // mv copies and deletes when a rename cannot cross file systems, so this works whether or
        // not the second folder is in memory.
        ASSERT_EQ(test::run(u"mv"_s, {link(), bank()}).exitCode, 0);
        ASSERT_TRUE(QFile::link(bank(), link()));
    }

    /// A copy of `other`, with the modes, owners and times of its files.
    void copyOf(const LinkedBank& other) const
    {
        // The -a option copies the link as a link, so at this point the copy's dbf still names the
        // bank of the other installation.
        ASSERT_EQ(test::run(u"cp"_s, {u"-a"_s, other.root.path() + u"/."_s, root.path()}).exitCode, 0);
        ASSERT_EQ(test::run(u"cp"_s, {u"-a"_s, other.bank(), bank()}).exitCode, 0);
        // Points the copy at its own bank. Without this step both installations would share one,
        // and a killed restore would spoil the original for the passes that follow.
        ASSERT_TRUE(QFile::remove(link()) && QFile::link(bank(), link()));
    }

    /// Changes a table since the backup, through the link.
    void changeRegistration() const
    {
        // The bank is a local object and is gone when the function returns, so no open table is
        // left behind for the restore that follows.
        auto opened = take(dbf::Database::open(folder.dataFolder()));
        take(storeRegistration(*opened, {u"78"_s, u"01"_s, u"Санкт-Петербург"_s, u"78001"_s}));
    }
};

TEST(Backup, ARestoreThroughALinkReplacesTheFolderItNamesAndKeepsWhatTheFolderWas)
{
    LinkedBank linked;
    linked.layNew();
    // The ASSERTs in layNew leave only that function, so the test has to ask for itself whether
    // the set-up failed.
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const Archiver archiver = take(Archiver::find(linked.folder.root()));
    take(makeBackup(linked.folder, archiver));
    // Begins with the bank as backed up. The user's files are added to it below, while the changed
    // registration is not, since the restore has to undo that.
    auto expected = filesUnder(linked.bank());

    // Since the backup: a table changed; the user's files kept for years, a pipe, and files
    // of the table layer's and of another program's own that no restore carries over.
    linked.changeRegistration();
    // A fixed time long past, given in UTC, shows whether the user's files keep their own times
    // instead of getting that of the restore.
    const QDateTime longAgo(QDate(2020, 5, 1), QTime(12, 30), QTimeZone::utc());
    for (const QString& mine : {u"notes.txt"_s, u"old_reports/2020/note.txt"_s}) {
        writeFile(QDir(linked.bank()).filePath(mine), "записано давно", longAgo);
        expected[mine] = "записано давно";
    }
    const QString pipe = QDir(linked.bank()).filePath(u"pipe"_s);
    // A pipe is neither a file, a folder nor a link, so the restore cannot carry it over and has
    // to tell the user so.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // These files are not added to what is expected, so they have to be gone after the restore.
    // The endings appear in both cases, because files copied from Windows may carry capitals.
    for (const QString& own :
        {u"Dos3_1.dbf.jnl-new"_s, u"Dos3_1.dbf.jnl-old"_s, u"Pat_2.DBF.JNL-OLD"_s, u"Dos3_1.idx"_s, u"Dos3_1.BAK"_s}) {
        writeFile(QDir(linked.bank()).filePath(own), "left over");
    }
    // A bank shared by a group: set-group, and the owner's and the group's only.
    const QByteArray bankPath = QFile::encodeName(linked.bank());
    // Only a privileged process may give a folder to another owner. Otherwise the folder keeps the
    // owner it has, and the comparison below still holds.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(bankPath.constData(), 4321, 4322), 0);
    }
    ASSERT_EQ(::chmod(bankPath.constData(), 02770), 0);
    struct stat before
    {
    };
    ASSERT_EQ(::stat(bankPath.constData(), &before), 0);
    const QStringList programFolderBefore = entriesOf(linked.root.path());

    // On success the restore returns lines to show the user: a heading and then the path of each
    // entry that was not carried over.
    const QStringList notKept = take(restoreBackup(linked.folder, archiver, findManualBackup(linked.folder)));
    EXPECT_EQ(notKept,
        (QStringList {
            u"Не перенесены в восстановленную папку (это не файлы, не папки и не ссылки):"_s, nativePath(pipe)}));
    // The link must still be a link with the same target. A swap made at the link's own place
    // would have left a real folder there and the old bank on the other disk.
    EXPECT_TRUE(QFileInfo(linked.link()).isSymLink());
    EXPECT_EQ(linked.linkTarget(), linked.bank());
    EXPECT_EQ(filesUnder(linked.bank()), expected);
    for (const QString& mine : {u"notes.txt"_s, u"old_reports/2020/note.txt"_s}) {
        EXPECT_EQ(QFileInfo(QDir(linked.bank()).filePath(mine)).lastModified().toUTC(), longAgo) << mine.toStdString();
    }
    struct stat after
    {
    };
    ASSERT_EQ(::stat(bankPath.constData(), &after), 0);
    // The restored folder is a new one put in the place of the old, so its mode, owner and group
    // have to be set to match, the set-group bit included.
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    // Nothing made or left beside the bank, nor in the program folder.
    EXPECT_EQ(entriesOf(linked.disk.path()), QStringList {u"bank"_s});
    EXPECT_EQ(entriesOf(linked.root.path()), programFolderBefore);
}

/// A linked bank on a disk whose folder takes no new folder: the restore,
/// which stages beside the bank, says why it cannot and leaves the bank.
TEST(Backup, ARestoreThatCannotStageBesideTheBankSaysWhy)
{
    LinkedBank linked;
    linked.layNew();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const Archiver archiver = take(Archiver::find(linked.folder.root()));
    take(makeBackup(linked.folder, archiver));
    linked.changeRegistration();
    const auto before = filesUnder(linked.bank());
    // The folder made read-only is the one that holds the bank, not the bank itself. The tables
    // stay readable, but no folder can be made beside them.
    const test::ReadOnlyFolder readOnly(linked.disk.path());
    if (readOnly.writable()) {
        GTEST_SKIP() << "this process writes into a read-only folder and the file system has no immutable flag";
    }

    const auto refused = restoreBackup(linked.folder, archiver, findManualBackup(linked.folder));
    ASSERT_FALSE(refused.has_value());
    // The staging folder is named after the folder that the link leads to and lies beside it, not
    // beside the link in the program folder.
    EXPECT_EQ(refused.error().message,
        u"Не удалось создать папку %1: нет права изменить файл или папку"_s.arg(
            nativePath(linked.bank() + u".restoring"_s)));
    EXPECT_EQ(filesUnder(linked.bank()), before);
}

TEST(Backup, ARestoreThroughALinkKilledAnywhereIsWhollyUndoneOrFinishedByTheNextStart)
{
    LinkedBank pristine;
    pristine.layNew();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const Archiver archiver = take(Archiver::find(pristine.folder.root()));
    take(makeBackup(pristine.folder, archiver));
    pristine.changeRegistration();
    // Gives the restore a file of the user's to carry over, so that the kills also fall into that
    // part of its work.
    writeFile(QDir(pristine.bank()).filePath(u"old_reports/note.txt"_s), "kept");
    const auto before = filesUnder(pristine.bank());
    const QStringList programFolder = entriesOf(pristine.root.path());
    std::map<QString, QByteArray> after;
    {
        // A run without a fault shows what a finished restore looks like. It works on a copy, so
        // that the pristine installation stays as it was for the passes below.
        LinkedBank restored;
        restored.copyOf(pristine);
        take(restoreBackup(restored.folder, archiver, findManualBackup(restored.folder)));
        after = filesUnder(restored.bank());
    }
    ASSERT_NE(before, after);

    bool finished = false;
    int killAt = 1;
    // Each pass kills the restore one disk operation later than the one before, until a run
    // reaches its end without being killed. Every point of the restore is thus tried once. The
    // limit of 400 stops a loop that would never end.
    for (; !finished; ++killAt) {
        ASSERT_LT(killAt, 400) << "the restore never finished";
        SCOPED_TRACE(killAt);
        LinkedBank killed;
        killed.copyOf(pristine);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        // The injected fault ends the whole process, so the restore runs in a child and the test
        // itself lives on to look at what is left.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const dbf::disk::FaultInjection kill(killAt, dbf::disk::FaultInjection::Mode::EndProcess);
            // Status 0 means that the restore finished and 1 that it failed by itself. Any other
            // status is that of the injected kill, so the parent can tell the three apart.
            std::_Exit(restoreBackup(killed.folder, archiver, findManualBackup(killed.folder)) ? 0 : 1);
        }
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 1) << "the restore failed without a fault";
        finished = WEXITSTATUS(status) == 0;

        // Does what the next start of the program does, and it has to succeed whether the restore
        // was killed or had finished.
        take(recoverInterruptedRestore(killed.folder));
        EXPECT_EQ(killed.linkTarget(), killed.bank());
        const auto found = filesUnder(killed.bank());
        // A finished restore must show the new state. A killed one may show either the old or the
        // new, as the kill can come before or after the swap, but no mixture of them.
        EXPECT_TRUE(found == (finished ? after : before) || (!finished && found == after))
            << "the bank is left half restored";
        // Neither the staging folder nor the old bank put aside may be left on either side after
        // the recovery.
        EXPECT_EQ(entriesOf(killed.disk.path()), QStringList {u"bank"_s});
        EXPECT_EQ(entriesOf(killed.root.path()), programFolder);
    }
    EXPECT_GT(killAt, 10) << "the restore wrote too little to be tested";
}

TEST(Backup, ARestoreMakesEveryFileAndItsFolderDurableBeforeTheSwapAndTheSwapBeforeTheOldGoes)
{
    Installation installation;
    installation.bank->closeAll();
    const Archiver archiver = take(Archiver::find(installation.folder.root()));
    take(makeBackup(installation.folder, archiver));
    writeFile(installation.dataFile(u"old_reports/note.txt"_s), "kept");
    const QString data = installation.folder.dataFolder();
    const auto before = filesUnder(data);

    // Each operation of the disk failed in turn: what each failure names, in order.
    QStringList failures;
    for (bool finished = false; !finished;) {
        ASSERT_LT(failures.size(), 400) << "the restore never finished";
        // Fails the operation whose number is one more than the failures seen so far, so each pass
        // gets one step further. When the fault no longer fires, the restore has run out of
        // operations and the loop ends.
        const dbf::disk::FaultInjection injection(int(failures.size()) + 1, dbf::disk::FaultInjection::Mode::FailOnce);
        const auto restored = restoreBackup(installation.folder, archiver, findManualBackup(installation.folder));
        finished = !injection.fired();
        // A restore may succeed only if no operation failed. A failure that was swallowed would
        // show here as a success with the fault fired.
        ASSERT_EQ(restored.has_value(), finished);
        if (!finished) {
            failures.append(restored.error().message);
            // Whichever operation failed, the bank has to be as before, and that also makes it the
            // right starting point for the next pass.
            ASSERT_EQ(filesUnder(data), before) << failures.back().toStdString();
        }
    }
    // Gives the place of the first failure that names this path, or -1. The colon after the path
    // keeps a folder from matching the files inside it. Failures of the swap are passed over, as
    // they can name the same folder.
    const auto named = [&](const QString& path) {
        const QString mark = nativePath(path) + u':';
        for (qsizetype i = 0; i < failures.size(); ++i) {
            if (failures[i].contains(mark) && !failures[i].startsWith(u"Не удалось заменить папку"_s)) {
                return i;
            }
        }
        return qsizetype(-1);
    };
    const QString incoming = data + u".restoring"_s;
    // The flush of the staging folder marks the end of the preparation. Every file has to come
    // before it, or a power loss after the swap could leave a bank whose files are not yet on the
    // disk.
    const qsizetype folderFlushed = named(incoming);
    ASSERT_GE(folderFlushed, 0);
    for (const auto& [file, bytes] : filesUnder(data)) {
        const qsizetype flushed = named(QDir(incoming).filePath(file));
        EXPECT_GE(flushed, 0) << file.toStdString() << " is never made durable";
        EXPECT_LT(flushed, folderFlushed) << file.toStdString();
    }
    // Folders of the user's inside the bank need a flush of their own, since flushing a file does
    // not make its entry in the folder durable.
    EXPECT_GE(named(QDir(incoming).filePath(u"old_reports"_s)), 0);
    // Then the two renames and the flush of the folder they are made in, each failure with its cause.
    ASSERT_EQ(failures.size(), folderFlushed + 4);
    // Places count from zero, so the staging folder's flush is failure number folderFlushed + 1,
    // and exactly three more belong to the swap.
    for (qsizetype i = folderFlushed + 1; i < failures.size(); ++i) {
        EXPECT_TRUE(failures[i].startsWith(u"Не удалось заменить папку %1: "_s.arg(nativePath(data))))
            << failures[i].toStdString();
        EXPECT_TRUE(failures[i].contains(u"отказ записи на диск"_s)) << failures[i].toStdString();
    }
    // The last operation flushes the folder that holds the bank, because the two renames change
    // its entries. Until that is done, the old bank must not be deleted.
    EXPECT_TRUE(failures.back().contains(nativePath(installation.folder.root()) + u':'))
        << failures.back().toStdString();
}

TEST(Backup, ABackupWhoseMemberFailsItsCheckSumIsRefusedNamingTheMember)
{
    Installation installation;
    installation.bank->closeAll();
    const Archiver archiver = take(Archiver::find(installation.folder.root()));
    // Stored, not packed, so that a changed byte of the template shows as its check sum only.
    const QString backup = QDir(installation.folder.archiveFolder()).filePath(u"Arch_Q7.7z"_s);
    // Besides the tables the archive gets one template, the member damaged below. A table might be
    // refused for its structure, but here the check sum alone can show the change.
    ASSERT_EQ(test::run(archiver.program(), {u"a"_s, u"-mx=0"_s, backup, u"dbf/*.dbf"_s, u"dbf/F3_PspO.sab"_s},
                  installation.folder.root())
                  .exitCode,
        0);
    QFile stored(backup);
    ASSERT_TRUE(stored.open(QIODevice::ReadWrite));
    QByteArray bytes = stored.readAll();
    QFile template_(installation.dataFile(u"F3_PspO.sab"_s));
    ASSERT_TRUE(template_.open(QIODevice::ReadOnly));
    // The members are stored as they are, so the template's first 200 bytes can be found in the
    // archive. The assertion after it makes sure that they were.
    const qsizetype at = bytes.indexOf(template_.readAll().left(200));
    ASSERT_GE(at, 0);
    // Flipping one bit changes the byte whatever its value was and leaves all lengths alone. It
    // lies 100 bytes into the template's data, so the archive's own structure stays readable.
    bytes[at + 100] = char(bytes[at + 100] ^ 0x20);
    ASSERT_TRUE(stored.seek(0) && stored.write(bytes) == bytes.size());
    stored.close();

    const auto before = filesUnder(installation.folder.dataFolder());
    const auto refused = restoreBackup(installation.folder, archiver, backup);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message,
        u"Архив %1 не принят: данные архива повреждены в записи dbf/F3_PspO.sab."_s.arg(nativePath(backup)));
    EXPECT_EQ(filesUnder(installation.folder.dataFolder()), before);
}

TEST(Backup, ABackupWhoseTableIsALinkIsRefusedNamingItAndRestoresNothing)
{
    Installation installation;
    take(storeRegistration(*installation.bank, {u"77"_s, u"05"_s, u"Москва"_s, u"77005"_s}));
    installation.bank->closeAll();
    const Archiver archiver = take(Archiver::find(installation.folder.root()));
    take(makeBackup(installation.folder, archiver));
    const QString backup = findManualBackup(installation.folder);
    // A copy of the bank kept elsewhere, packed with its registration as a link to a file of the system.
    test::TempFolder elsewhere;
    ASSERT_TRUE(QDir(elsewhere.path()).mkpath(u"dbf"_s));
    ASSERT_TRUE(QFile::link(u"/etc/passwd"_s, elsewhere.file(u"dbf/serv_Q7.dbf"_s)));
    // Adding a member under an existing name replaces it in the archive, and -snl stores the link
    // itself instead of the file it leads to. The rest of the backup stays in order.
    ASSERT_EQ(
        test::run(archiver.program(), {u"a"_s, u"-snl"_s, backup, u"dbf/serv_Q7.dbf"_s}, elsewhere.path()).exitCode, 0);
    {
        auto opened = take(dbf::Database::open(installation.folder.dataFolder()));
        // The bank now differs from the backup, so a restore that merely left out the linked table
        // and reported success would leave the registration at 78001 without a word.
        take(storeRegistration(*opened, {u"78"_s, u"01"_s, u"Санкт-Петербург"_s, u"78001"_s}));
    }
    const auto before = snapshot(installation.folder.dataFolder());

    const auto refused = restoreBackup(installation.folder, archiver, backup);
    ASSERT_FALSE(refused.has_value()) << "the registration stays unrestored under a success";
    EXPECT_EQ(refused.error().message,
        u"Архив %1 не принят: запись dbf/serv_Q7.dbf — ссылка или особый файл (устройство, канал), а не обычный файл."_s
            .arg(nativePath(backup)));
    // The other tables in the archive are good, but one refused member stops the whole restore, so
    // nothing may have changed.
    EXPECT_EQ(snapshot(installation.folder.dataFolder()), before);
}

TEST(Backup, AnInterruptedSwapOfTheDataFolderIsUndoneOrFinished)
{
    Installation installation;
    installation.bank->closeAll();
    const QString data = installation.folder.dataFolder();
    const QString replaced = QDir(installation.folder.root()).filePath(u"dbf.replaced"_s);
    const auto before = snapshot(data);

    // Killed after the old folder went aside: it comes back.
    ASSERT_TRUE(QDir().rename(data, replaced));
    // With the old folder aside and nothing in its place, the recovery can only go back, so it
    // renames the old folder to its former name.
    take(recoverInterruptedRestore(installation.folder));
    EXPECT_EQ(snapshot(data), before);
    EXPECT_FALSE(QDir(replaced).exists());

    // Killed after the new folder took its place: the old one goes.
    ASSERT_TRUE(QDir().mkpath(replaced));
    take(recoverInterruptedRestore(installation.folder));
    EXPECT_EQ(snapshot(data), before);
    EXPECT_FALSE(QDir(replaced).exists());

    // A folder named in capitals, as copied from Windows, put aside under its own letters.
    const QString capitals = QDir(installation.folder.root()).filePath(u"DBF"_s);
    // No folder dbf is left, only DBF.replaced. The recovery has to find it in spite of the case
    // and give it back its own letters, not the usual small ones.
    ASSERT_TRUE(QDir().rename(data, capitals + u".replaced"_s));
    take(recoverInterruptedRestore(installation.folder));
    EXPECT_EQ(entriesOf(installation.folder.root()), (QStringList {u"DBF"_s, u"archive"_s, u"tmp"_s}));
    EXPECT_EQ(snapshot(capitals), before);
}

TEST(Backup, WhatAKilledArchiveLeftGoesWithTheNextArchiveOfItsNameOrTheNextStart)
{
    Installation installation;
    installation.bank->closeAll();
    const Archiver archiver = take(Archiver::find(installation.folder.root()));
    const QDir archives(installation.folder.archiveFolder());
    const auto unfinished = [&] { return archives.entryList({u"*.partial.7z"_s}, QDir::Files); };
    // Runs one archive operation in a child that is ended at its first counted file operation,
    // which leaves an unfinished archive as a killed run would.
    const auto killedWhileWriting = [&](const std::function<void()>& write) {
        const pid_t run = fork();
        ASSERT_GE(run, 0);
        if (run == 0) {
            // A run of its own draws other temporary names than this process, which it was forked from.
            (void)QRandomGenerator::global()->generate();
            // Killed at its first file operation: the new archive is whole, and not yet in its place.
            const dbf::disk::FaultInjection kill(1, dbf::disk::FaultInjection::Mode::EndProcess);
            write();
            // Reached only if the operation made no counted file operation. The parent would then
            // see status 0 instead of the status of an injected kill, and the test would fail.
            std::_Exit(0);
        }
        int status = -1;
        ASSERT_EQ(waitpid(run, &status, 0), run);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == dbf::disk::FaultInjection::endStatus);
    };
    const auto backup = [&] { return makeBackup(installation.folder, archiver); };
    const auto daily = [&] { return writeDailyArchive(installation.folder, archiver, u"20220314"_s); };

    killedWhileWriting([&] { (void)backup(); });
    killedWhileWriting([&] { (void)daily(); });
    // One unfinished file of each kind is there: a manual backup and a daily archive.
    ASSERT_EQ(unfinished().size(), 2);
    take(backup());
    // The new backup clears away only the leftover of its own name. That of the daily archive
    // stays, since it could belong to other work.
    ASSERT_EQ(unfinished().size(), 1);
    EXPECT_TRUE(unfinished().value(0).startsWith(u"220314.7z."_s)) << unfinished().value(0).toStdString();

    // The next start takes what is left; a file of the user's that merely looks alike stays.
    QFile mine(archives.filePath(u"mine.partial.7z"_s));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.close();
    take(removeUnfinishedArchives(installation.folder.archiveFolder()));
    EXPECT_EQ(archives.entryList(QDir::Files, QDir::Name), (QStringList {u"Arch_Q7.7z"_s, u"mine.partial.7z"_s}));
}

TEST(Exit, WritesTheDailyArchiveAndDeletesIndexes)
{
    Installation installation;
    // Makes index files first, so that the check for their absence below means that the exit
    // deleted them.
    take(reindexBank(*installation.bank));
    // The ending is in capitals, so the exit has to find the files to delete without regard to
    // case.
    QFile bak(installation.dataFile(u"Dos3_1.BAK"_s));
    ASSERT_TRUE(bak.open(QIODevice::WriteOnly));
    bak.close();
    Context context;
    // The archive takes its name from this date without the century: 20220131 gives 220131.7z.
    context.idates = u"20220131"_s;
    const auto archive = finishRun(installation.folder, installation.bank.get(), context);
    ASSERT_TRUE(archive.has_value());
    const QString daily = QDir(installation.folder.archiveFolder()).filePath(u"220131.7z"_s);
    // The inner result holds the native path of the archive, the same form that the message to the
    // user shows.
    EXPECT_EQ(take(*archive), nativePath(daily));
    EXPECT_EQ(dailyArchiveMessage(*archive).first(),
        u"Создана резервная копия базы данных с именем:  "_s + nativePath(daily));
    EXPECT_TRUE(QDir(installation.folder.dataFolder()).entryList({u"*.idx"_s, u"*.bak"_s, u"*.BAK"_s}).isEmpty());
    // Lists the members with 7za itself. The tables lie under dbf/, as a restore expects them, and
    // no index is packed, since a re-index can make it again.
    const auto listed = test::run(u"7za"_s, {u"l"_s, u"-ba"_s, daily});
    EXPECT_TRUE(listed.out.contains(u"dbf/Dos3_1.dbf"_s)) << listed.out.toStdString();
    EXPECT_FALSE(listed.out.contains(u".idx"_s));

    // With this flag set the exit makes no daily archive and returns no value, which is different
    // from an archive that was tried and failed.
    context.gM11 = true;
    // The archive of the first exit is removed, so that a file of this name afterwards could only
    // come from the second.
    ASSERT_TRUE(QFile::remove(daily));
    EXPECT_FALSE(finishRun(installation.folder, installation.bank.get(), context).has_value());
    EXPECT_FALSE(QFile::exists(daily));
}

}  // namespace
}  // namespace voskel::shell
