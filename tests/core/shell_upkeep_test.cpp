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
#include "support/installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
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
    take(reindexBank(*installation.bank));
    EXPECT_TRUE(QFile::exists(installation.dataFile(u"Dos3_1.idx"_s)));
    EXPECT_TRUE(QFile::exists(installation.dataFile(u"All_Year.idx"_s)));

    EXPECT_EQ(take(stampServiceTable(*installation.bank)), QString());
    EXPECT_FALSE(take(readRegistration(*installation.bank)).has_value());
    take(storeRegistration(*installation.bank, {u"77"_s, u"05"_s, u"Москва"_s, u"77005"_s}));
    take(completeYearList(*installation.bank, 2022));
    take(completeYearList(*installation.bank, 2022));
    installation.bank->closeAll();

    EXPECT_EQ(dbfreadRows(installation.dataFile(u"serv.dbf"_s), u"ver,prg_n"_s), u"6.43|VOSKEL"_s);
    EXPECT_EQ(
        dbfreadRows(installation.dataFile(u"serv_Q7.dbf"_s), u"ind_t,ind_d,name_t,codpr"_s), u"77|05|Москва|77005"_s);
    EXPECT_EQ(dbfreadRows(installation.dataFile(u"All_Year.dbf"_s), u"year"_s), u"2020\n2021\n2022"_s);
    const auto again = take(readRegistration(*installation.bank));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->installationCode, u"77005"_s);
}

TEST(StartUp, IntegrityCheckNamesTheFirstMissingOrDamagedFile)
{
    Installation installation;
    const QString restore = u"Необходимо провести операцию ВОССТАНОВЛЕНИЯ"_s;
    installation.bank->closeAll();
    {
        QFile damaged(installation.dataFile(u"SRF.dbf"_s));
        ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
        ASSERT_TRUE(damaged.resize(damaged.size() - 100));
    }
    IntegrityFinding finding = checkIntegrity(*installation.bank);
    EXPECT_TRUE(finding.failed);
    ASSERT_EQ(finding.message.size(), 5);
    EXPECT_TRUE(finding.message[2].contains(u"SRF"_s, Qt::CaseInsensitive)) << finding.message[2].toStdString();

    ASSERT_TRUE(QFile::remove(installation.dataFile(u"Pat_2.dbf"_s)));
    ASSERT_TRUE(QFile::remove(installation.dataFile(u"serv.dbf"_s)));
    finding = checkIntegrity(*installation.bank);
    ASSERT_EQ(finding.message.size(), 5);
    EXPECT_EQ(finding.message[0], u"Нарушена целостность базы данных !"_s);
    // serv stands before Pat_2 in the catalogue.
    EXPECT_EQ(finding.message[2], u"Отсутствует файл: "_s + nativePath(installation.dataFile(u"serv.dbf"_s)));
    EXPECT_EQ(finding.message[4], restore);

    ASSERT_TRUE(QFile::remove(installation.dataFile(u"f_tabQ7.dbf"_s)));
    finding = checkIntegrity(*installation.bank);
    EXPECT_EQ(finding.message, (QStringList {u"Отсутствует  основной  файл   F_tabQ7.dbf  "_s, u" "_s, restore}));
}

TEST(TableUpgrade, CarriesTheRecordsIntoTheNewStructureOrLeavesBothFiles)
{
    Installation installation;
    installation.bank->closeAll();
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

    EXPECT_TRUE(take(upgradeTables(*installation.bank)));
    installation.bank->closeAll();
    EXPECT_FALSE(QFile::exists(installation.dataFile(u"CommsF3n.dbf"_s)));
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
    EXPECT_FALSE(upgradeTables(*installation.bank).has_value());
    installation.bank->closeAll();
    EXPECT_EQ(snapshot(installation.folder.dataFolder()), before);
}

TEST(LoginPassword, WidensAnOlderNarrowFieldAndStoresOnlyADigest)
{
    Installation installation;
    installation.bank->closeAll();
    ASSERT_TRUE(QFile::remove(installation.dataFile(u"serv.dbf"_s)));
    const QString olderServ = uR"(
import sys, dbf
t = dbf.Table(sys.argv[1] + '/serv.dbf', 'ver C(8); prg_n C(10); p_word C(8); inf1 C(1); year C(4); p_arch C(1); p_save C(1)', codepage='cp1251')
t.open(dbf.READ_WRITE)
t.append(('6.40', 'VOSKEL', 'abc', '0', '2020', '1', ''))
t.close()
)"_s;
    ASSERT_EQ(python(olderServ, {installation.folder.dataFolder()}).exitCode, 0);
    EXPECT_EQ(take(storedLoginPassword(*installation.bank)), u"abc"_s);
    EXPECT_TRUE(matchesPassword(u" abc "_s, take(storedLoginPassword(*installation.bank))));

    take(setLoginPassword(*installation.bank, u"новый"_s));
    const QString stored = take(storedLoginPassword(*installation.bank));
    EXPECT_TRUE(matchesPassword(u"новый"_s, stored));
    EXPECT_FALSE(stored.contains(u"новый"_s));
    installation.bank->closeAll();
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
    EXPECT_EQ(backup, nativePath(QDir(installation.folder.archiveFolder()).filePath(u"Arch_Q7.7z"_s)));
    EXPECT_EQ(
        findManualBackup(installation.folder), QDir(installation.folder.archiveFolder()).filePath(u"Arch_Q7.7z"_s));
    const auto backedUp = snapshot(installation.folder.dataFolder());

    // Since the backup: a table lost, another changed, a file and a folder of the user's added.
    ASSERT_TRUE(QFile::remove(installation.dataFile(u"Pat_2.dbf"_s)));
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
    for (const auto& [name, target] : links) {
        ASSERT_TRUE(QFile::link(target, installation.dataFile(name)));
    }

    take(restoreBackup(installation.folder, archiver, findManualBackup(installation.folder)));
    auto restored = snapshot(installation.folder.dataFolder());
    EXPECT_TRUE(restored.erase(u"notes.txt"_s));
    EXPECT_EQ(restored, backedUp);
    EXPECT_EQ(
        snapshot(userFolder + u"/2020"_s), (std::map<QString, QByteArray> {{u"note.txt"_s, "отчёт за 2020 год"}}));
    for (const auto& [name, target] : links) {
        std::error_code error;
        const std::filesystem::path kept
            = std::filesystem::read_symlink(QFileInfo(installation.dataFile(name)).filesystemFilePath(), error);
        EXPECT_EQ(kept.string(), target.toStdString()) << name.toStdString();
    }

    // An archive whose table is damaged restores nothing; stray members are never written.
    test::TempFolder hostile;
    QDir(hostile.path()).mkpath(u"dbf"_s);
    QFile::copy(installation.dataFile(u"SRF.dbf"_s), hostile.file(u"dbf/SRF.dbf"_s));
    QFile cut(hostile.file(u"dbf/Dos3_1.dbf"_s));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(QByteArray(20, '\x03'));
    cut.close();
    QFile stray(hostile.file(u"dbf/run.sh"_s));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    const QString bad = hostile.file(u"bad.7z"_s);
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

TEST(Backup, AnInterruptedSwapOfTheDataFolderIsUndoneOrFinished)
{
    Installation installation;
    installation.bank->closeAll();
    const QString data = installation.folder.dataFolder();
    const QString replaced = QDir(installation.folder.root()).filePath(u"dbf.replaced"_s);
    const auto before = snapshot(data);

    // Killed after the old folder went aside: it comes back.
    ASSERT_TRUE(QDir().rename(data, replaced));
    take(recoverInterruptedRestore(installation.folder));
    EXPECT_EQ(snapshot(data), before);
    EXPECT_FALSE(QDir(replaced).exists());

    // Killed after the new folder took its place: the old one goes.
    ASSERT_TRUE(QDir().mkpath(replaced));
    take(recoverInterruptedRestore(installation.folder));
    EXPECT_EQ(snapshot(data), before);
    EXPECT_FALSE(QDir(replaced).exists());
}

TEST(Backup, WhatAKilledArchiveLeftGoesWithTheNextArchiveOfItsNameOrTheNextStart)
{
    Installation installation;
    installation.bank->closeAll();
    const Archiver archiver = take(Archiver::find(installation.folder.root()));
    const QDir archives(installation.folder.archiveFolder());
    const auto unfinished = [&] { return archives.entryList({u"*.partial.7z"_s}, QDir::Files); };
    const auto killedWhileWriting = [&](const std::function<void()>& write) {
        const pid_t run = fork();
        ASSERT_GE(run, 0);
        if (run == 0) {
            // A run of its own draws other temporary names than this process, which it was forked from.
            (void)QRandomGenerator::global()->generate();
            // Killed at its first file operation: the new archive is whole, and not yet in its place.
            const dbf::disk::FaultInjection kill(1, dbf::disk::FaultInjection::Mode::EndProcess);
            write();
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
    ASSERT_EQ(unfinished().size(), 2);
    take(backup());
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
    take(reindexBank(*installation.bank));
    QFile bak(installation.dataFile(u"Dos3_1.BAK"_s));
    ASSERT_TRUE(bak.open(QIODevice::WriteOnly));
    bak.close();
    Context context;
    context.idates = u"20220131"_s;
    const auto archive = finishRun(installation.folder, installation.bank.get(), context);
    ASSERT_TRUE(archive.has_value());
    const QString daily = QDir(installation.folder.archiveFolder()).filePath(u"220131.7z"_s);
    EXPECT_EQ(take(*archive), nativePath(daily));
    EXPECT_EQ(dailyArchiveMessage(*archive).first(),
        u"Создана резервная копия базы данных с именем:  "_s + nativePath(daily));
    EXPECT_TRUE(QDir(installation.folder.dataFolder()).entryList({u"*.idx"_s, u"*.bak"_s, u"*.BAK"_s}).isEmpty());
    const auto listed = test::run(u"7za"_s, {u"l"_s, u"-ba"_s, daily});
    EXPECT_TRUE(listed.out.contains(u"dbf/Dos3_1.dbf"_s)) << listed.out.toStdString();
    EXPECT_FALSE(listed.out.contains(u".idx"_s));

    context.gM11 = true;
    ASSERT_TRUE(QFile::remove(daily));
    EXPECT_FALSE(finishRun(installation.folder, installation.bank.get(), context).has_value());
    EXPECT_FALSE(QFile::exists(daily));
}

}  // namespace
}  // namespace voskel::shell
