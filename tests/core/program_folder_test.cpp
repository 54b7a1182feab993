/*
 * Tests the program folder code against real temporary directories: finding files regardless of
 * case, naming the standard places, emptying and pruning folders, reading free disk space, and the
 * lock that admits one running copy. Tests with files build a small tree with touch, call the
 * function, then check the disk itself or the returned path. Failures come back as results whose
 * messages are checked too. The last test forks, so it needs a POSIX system.
 */
#include "platform/program_folder.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace voskel {
namespace {

void touch(const QString& path)
{
    // Opening for writing creates the file but not its parent folders, so these must exist
    // already. A failed assertion leaves only this helper, not the calling test.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

QStringList entriesOf(const QString& folder)
{
    // Hidden and system entries are listed so that dot files and dangling links cannot go
    // unnoticed; sorting by name allows comparison with a fixed list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(ProgramFolder, FindsFilesWhateverTheirCaseAndSeparator)
{
    test::TempFolder root;
    touch(root.file(u"DBF/DOS3_1.DBF"_s));
    // These two names differ only in case, so the test needs a case-sensitive file system to keep
    // them apart.
    touch(root.file(u"tmp/Serv.dbf"_s));
    touch(root.file(u"tmp/serv.dbf"_s));
    touch(root.file(u"dbfs/Отчёт.SAB"_s));
    struct Case
    {
        QString name;
        std::optional<QString> found;
    };
    // An exact spelling wins over a case-insensitive match, as the two serv.dbf rows show. A path
    // through ".." finds nothing, although it would lead to an existing file.
    const Case cases[] = {
        {u"dbf/Dos3_1.dbf"_s, u"DBF/DOS3_1.DBF"_s},
        {u"dbf\\dos3_1.dbf"_s, u"DBF/DOS3_1.DBF"_s},
        {u"DBF/DOS3_1.DBF"_s, u"DBF/DOS3_1.DBF"_s},
        {u"dbf"_s, u"DBF"_s},
        {u"tmp/serv.dbf"_s, u"tmp/serv.dbf"_s},
        {u"tmp/Serv.dbf"_s, u"tmp/Serv.dbf"_s},
        {u"DBFS/отчёт.sab"_s, u"dbfs/Отчёт.SAB"_s},
        {u"dbf/Dos3_2.dbf"_s, std::nullopt},
        {u"tmp/../DBF/DOS3_1.DBF"_s, std::nullopt},
        {u""_s, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QString> found = findFile(root.path(), c.name);
        ASSERT_EQ(found.has_value(), c.found.has_value()) << c.name.toStdString();
        if (found) {
            // The result carries the spelling on disk, not the one asked for: "dbf\dos3_1.dbf"
            // gives "DBF/DOS3_1.DBF" below the root.
            EXPECT_EQ(*found, QDir(root.path()).filePath(*c.found)) << c.name.toStdString();
        }
    }
}

TEST(ProgramFolder, NamesItsPlacesAsTheyLieOnDisk)
{
    test::TempFolder root;
    // Only these two folders are created here, so the scratch folder and settings file are checked
    // by their default names.
    QDir(root.path()).mkpath(u"DBF"_s);
    QDir(root.path()).mkpath(u"Archive"_s);
    const ProgramFolder folder(root.path());
    EXPECT_EQ(folder.dataFolder(), root.path() + u"/DBF"_s);
    EXPECT_EQ(folder.archiveFolder(), root.path() + u"/Archive"_s);
    EXPECT_EQ(folder.scratchFolder(), root.path() + u"/tmp"_s);
    EXPECT_EQ(folder.settingsFile(), root.path() + u"/voskel.ini"_s);
}

TEST(ProgramFolder, EmptiesAFolderWithoutFollowingLinks)
{
    test::TempFolder root;
    touch(root.file(u"outside/kept.dbf"_s));
    touch(root.file(u"tmp/a.dbf"_s));
    touch(root.file(u"tmp/.hidden"_s));
    touch(root.file(u"tmp/staging/deep/b.dbf"_s));
    // Descending through this link would delete kept.dbf; only the link itself may go.
    ASSERT_TRUE(QFile::link(root.path() + u"/outside"_s, root.path() + u"/tmp/link"_s));

    ASSERT_TRUE(emptyFolder(root.path() + u"/tmp"_s));
    EXPECT_TRUE(QFileInfo(root.path() + u"/tmp"_s).isDir());
    EXPECT_TRUE(entriesOf(root.path() + u"/tmp"_s).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(root.path() + u"/outside/kept.dbf"_s));

    const Result<> missing = emptyFolder(root.path() + u"/none"_s);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().message.contains(nativePath(root.path() + u"/none"_s)));
}

TEST(ProgramFolder, DeletesFilesByEndingWhateverTheirCase)
{
    test::TempFolder root;
    for (const QString& name : {u"A.IDX"_s, u"b.idx"_s, u"c.Bak"_s, u"d.dbf"_s, u"e.idx.dbf"_s, u"f.bak.sab"_s}) {
        touch(root.file(u"dbf/"_s + name));
    }
    // The folder's own name matches an ending, yet it and its contents must stay, since only files
    // directly inside dbf are deleted.
    touch(root.file(u"dbf/sub.idx/inner.idx"_s));
    ASSERT_TRUE(deleteFilesEnding(root.path() + u"/dbf"_s, {u".idx"_s, u".bak"_s}));
    EXPECT_EQ(
        entriesOf(root.path() + u"/dbf"_s), (QStringList {u"d.dbf"_s, u"e.idx.dbf"_s, u"f.bak.sab"_s, u"sub.idx"_s}));
    EXPECT_TRUE(QFileInfo::exists(root.path() + u"/dbf/sub.idx/inner.idx"_s));
}

TEST(ProgramFolder, TellsTheFreeSpaceOfADisk)
{
    test::TempFolder root;
    const Result<qint64> space = freeDiskSpace(root.path());
    ASSERT_TRUE(space) << space.error().message.toStdString();
    EXPECT_GT(*space, 0);
}

TEST(ProgramFolderLock, RefusesASecondCopyUntilTheFirstLetsGo)
{
    test::TempFolder root;
    const ProgramFolder folder(root.path());
    {
        Result<ProgramFolderLock> first = ProgramFolderLock::take(folder);
        ASSERT_TRUE(first) << first.error().message.toStdString();
        // Ownership passes to moved, so the lock must survive the move and be released once, when
        // the block ends.
        ProgramFolderLock moved = std::move(*first);

        const Result<ProgramFolderLock> second = ProgramFolderLock::take(folder);
        ASSERT_FALSE(second);
        EXPECT_TRUE(second.error().message.contains(u"уже работает другая копия"_s));
        EXPECT_TRUE(second.error().message.contains(nativePath(root.path())));
    }
    EXPECT_TRUE(ProgramFolderLock::take(folder));
}

TEST(ProgramFolderLock, IsFreeOnceAKilledHolderHasEnded)
{
    test::TempFolder root;
    const ProgramFolder folder(root.path());
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const Result<ProgramFolderLock> lock = ProgramFolderLock::take(folder);
        const char taken = lock ? 'y' : 'n';
        [[maybe_unused]] const auto written = write(ready[1], &taken, 1);
        pause();
        _exit(0);
    }
    char taken = 0;
    // Blocks until the child reports, so the parent's attempt below cannot run before the child
    // has tried to take the lock.
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    ASSERT_EQ(taken, 'y');
    EXPECT_FALSE(ProgramFolderLock::take(folder));

    kill(holder, SIGKILL);
    // SIGKILL runs no destructors in the child, so release depends on the system. Waiting ensures
    // the process has ended before the lock is tried again.
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    const Result<ProgramFolderLock> after = ProgramFolderLock::take(folder);
    EXPECT_TRUE(after) << after.error().message.toStdString();
}

}  // namespace
}  // namespace voskel
