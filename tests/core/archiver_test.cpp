/*
 * Runs the archiver wrapper against a real 7za in temporary folders: creating, listing, extracting
 * and finding the program. The fixture gives each of its tests a new root with a small dbf folder,
 * and the tests call 7za directly, both to check what the wrapper wrote and to craft archives for
 * it to read. Refusals are run as tables of cases that check the reason in the message and that
 * nothing was extracted or overwritten. Cases of one table share a target or staging folder, so
 * each has to leave it as it found it.
 */
#include "platform/archiver.h"
#include "platform/program_folder.h"
#include "support/fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

// Failures show text, not the bytes of the object.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// GoogleTest finds these printers by argument-dependent lookup, so they stand in the global
// namespace beside the Qt types and not in voskel.
static void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '{' << list.join(u", "_s).toStdString() << '}';
}

namespace voskel {
namespace {

// A failed ASSERT leaves only this function, and the calling test goes on with its failure
// recorded. QFile creates the file but no folders, so the parent must exist.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A file that cannot be opened reads as empty, so two missing files compare equal. Equality of
// bytes therefore needs a check of the names, such as filesUnder, beside it.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Random bytes hardly compress, so the packed data stays about as long as the input; the test that
// damages an archive at a fixed offset relies on this.
QByteArray randomBytes(int count)
{
    QByteArray bytes(count, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    }
    return bytes;
}

/// Every file under `folder`, relative to it, sorted.
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    // Hidden files and, on Unix, pipes and sockets are listed too, so an unwanted leftover shows
    // up. Folders themselves are not listed.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files.append(QDir(folder).relativeFilePath(it.next()));
    }
    // The sort goes by character code, capitals first: "dbf/Rep_1.sab" stands before
    // "dbf/memo.FPT". Expected lists have to be written in this order.
    files.sort();
    return files;
}

/// Runs the plain archiver, as a peer or an attacker would.
test::ProcessOutput sevenZip(const QStringList& arguments, const QString& folder)
{
    // The folder is the working directory, so members named relative to it are stored under just
    // those paths.
    return test::run(u"7za"_s, arguments, folder);
}

/// A program folder with a data folder as Windows leaves it, and the archiver.
class ArchiverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The new root holds no 7za of its own, so the one found comes from the search path. A
        // failure here is fatal, and GoogleTest then skips the test body.
        const Result<Archiver> found = Archiver::find(root.path());
        ASSERT_TRUE(found) << found.error().message.toStdString();
        archiver.emplace(*found);
        QDir(root.path()).mkpath(u"archive"_s);
        // Letter cases are mixed on purpose, and the .idx, the .bak and the file in a subfolder
        // are there to be left out by the backup masks.
        for (const QString& name : {u"DOS3_1.DBF"_s, u"Dos3_2.dbf"_s, u"memo.FPT"_s, u"Rep_1.sab"_s, u"Dos3_1.idx"_s,
                 u"serv.bak"_s, u"sub/deep.dbf"_s}) {
            // Each file begins with its own name, so contents swapped between two members would
            // differ.
            writeFile(root.file(u"dbf/"_s + name), name.toUtf8() + randomBytes(3000));
        }
    }

    QString path(const QString& relative) const { return QDir(root.path()).filePath(relative); }

    /// An archive made by the plain archiver from files and symbolic links
    /// laid out in a folder of their own, then with entries renamed as a
    /// hostile writer may.
    QString craftedArchive(const QMap<QString, QByteArray>& files, const QStringList& renames = {},
        const QMap<QString, QString>& links = {})
    {
        const QString source = root.file(u"craft/"_s);
        for (auto file = files.begin(); file != files.end(); ++file) {
            writeFile(root.file(u"craft/"_s + file.key()), file.value());
        }
        for (auto link = links.begin(); link != links.end(); ++link) {
            // EXPECT and not ASSERT, here and below: a fatal assertion returns without a value,
            // which a function returning QString cannot do.
            EXPECT_TRUE(QFile::link(link.value(), root.file(u"craft/"_s + link.key())));
        }
        // Tables of cases make several archives before the first is used, so each gets a name of
        // its own.
        const QString archive = path(u"crafted%1.7z"_s.arg(++craftedCount));
        const QStringList members = files.keys() + links.keys();
        // Without -snl the archiver would follow the links and store the contents of their targets
        // as plain files.
        EXPECT_EQ(sevenZip(QStringList {u"a"_s, u"-mx=1"_s, u"-snl"_s, archive} + members, source).exitCode, 0);
        if (!renames.isEmpty()) {
            // The rn command takes pairs of old and new name. Renaming afterwards gives entries
            // paths such as ../up.dbf that could not be laid out inside the source folder.
            EXPECT_EQ(sevenZip(QStringList {u"rn"_s, archive} + renames, source).exitCode, 0);
        }
        // The next archive may use the same names, and QFile::link fails where a file already
        // stands.
        QDir(source).removeRecursively();
        return archive;
    }

    test::TempFolder root;
    // Optional because the archiver comes only from a lookup that may fail, after the fixture has
    // been constructed.
    std::optional<Archiver> archiver;
    int craftedCount = 0;
    // The masks differ from the disk in separators and letter case, and still have to match four
    // files: DOS3_1.DBF, Dos3_2.dbf, memo.FPT and Rep_1.sab.
    const QStringList backupMasks {u"dbf\\*.dbf"_s, u"dbf/*.fpt"_s, u"DBF/*.SAB"_s};
};

TEST_F(ArchiverTest, WritesAnArchiveThatThePlainArchiverExtractsToTheSameBytes)
{
    const QString archive = path(u"archive/Arch_Q7.7z"_s);
    const Result<> made = archiver->create(archive, root.path(), backupMasks);
    ASSERT_TRUE(made) << made.error().message.toStdString();

    // Names are stored as the disk spells them, with forward slashes, not as the masks do.
    const QStringList expected {u"dbf/DOS3_1.DBF"_s, u"dbf/Dos3_2.dbf"_s, u"dbf/Rep_1.sab"_s, u"dbf/memo.FPT"_s};
    const test::ProcessOutput listing = sevenZip({u"l"_s, u"-slt"_s, archive}, root.path());
    for (const QString& member : expected) {
        // The line end is part of the search, so a longer name beginning with the same text does
        // not count.
        EXPECT_TRUE(listing.out.contains(u"Path = "_s + member + u'\n')) << member.toStdString();
    }
    const QString out = root.file(u"out/"_s);
    ASSERT_EQ(sevenZip({u"x"_s, u"-y"_s, archive}, out).exitCode, 0);
    EXPECT_EQ(filesUnder(out), expected);
    for (const QString& member : expected) {
        EXPECT_EQ(readFile(out + member), readFile(path(member))) << member.toStdString();
    }
    // Nothing but the finished archive may remain: a working file left beside it would appear
    // here.
    EXPECT_EQ(QDir(path(u"archive"_s)).entryList(QDir::Files), QStringList {u"Arch_Q7.7z"_s});
}

TEST_F(ArchiverTest, ANewArchiveHoldsOnlyThePresentFiles)
{
    const QString archive = path(u"archive/Arch_Q7.7z"_s);
    ASSERT_TRUE(archiver->create(archive, root.path(), backupMasks));
    // Adding to an existing archive would keep the entry of the removed file. Three names after
    // the second run show that the archive was written anew.
    ASSERT_TRUE(QFile::remove(path(u"dbf/Dos3_2.dbf"_s)));
    ASSERT_TRUE(archiver->create(archive, root.path(), backupMasks));

    const Result<QList<ArchiveEntry>> entries = archiver->list(archive);
    ASSERT_TRUE(entries);
    QStringList paths;
    for (const ArchiveEntry& entry : *entries) {
        paths.append(entry.path);
        EXPECT_TRUE(entry.isPlainFile);
        // The size is that of the unpacked file: for Rep_1.sab 9 bytes of name and 3000 random
        // ones, 3009. The lookup works only because entry paths are relative to the root.
        EXPECT_EQ(entry.size, QFileInfo(path(entry.path)).size());
    }
    paths.sort();
    EXPECT_EQ(paths, (QStringList {u"dbf/DOS3_1.DBF"_s, u"dbf/Rep_1.sab"_s, u"dbf/memo.FPT"_s}));
}

TEST_F(ArchiverTest, AFailedRunKeepsTheEarlierArchiveAndSaysSo)
{
    const QString archive = path(u"archive/Arch_Q7.7z"_s);
    ASSERT_TRUE(archiver->create(archive, root.path(), backupMasks));
    const QByteArray earlier = readFile(archive);

    int fakes = 0;
    // Puts a shell script named 7za in a folder of its own. The empty search path keeps the lookup
    // from finding the real program instead; the scripts themselves reach it through PATH.
    const auto fakeArchiver = [&](const QByteArray& script) {
        const QString folder = root.file(u"fake%1/"_s.arg(++fakes));
        writeFile(folder + u"7za"_s, "#!/bin/sh\n" + script);
        QFile::setPermissions(folder + u"7za"_s, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return *Archiver::find(folder, {});
    };
    struct Case
    {
        const char* what;
        Archiver archiver;
        QStringList members;
    };
    // The failing script passes other commands on, but after "a" has written the archive it exits
    // with 2. The one that leaves a file out cuts the last word off the arguments of "a" and still
    // ends well. The one that writes rubbish puts it into the argument after "--", so it depends
    // on the archive's name following that mark. Exit code 0 alone must therefore not count as
    // success.
    const Case cases[] = {
        {"masks that match no file", *archiver, {u"dbf/*.xyz"_s, u"tmp/*.dbf"_s}},
        {"a named file that is missing", *archiver, {u"dbf/*.dbf"_s, u"dbf/Dos3_3.dbf"_s}},
        {"the archiver writes the archive and then fails",
            fakeArchiver("[ \"$1\" = a ] || exec 7za \"$@\"\n"
                         "7za \"$@\" >/dev/null\necho 'ERROR: No space left on device' >&2\nexit 2\n"),
            backupMasks},
        {"the archiver says all is well and writes nothing", fakeArchiver("exit 0\n"), backupMasks},
        {"the archiver leaves a file out",
            fakeArchiver("[ \"$1\" = a ] && set -- $(echo \"$@\" | sed 's/ [^ ]*$//')\nexec 7za \"$@\"\n"),
            backupMasks},
        {"the archiver writes rubbish",
            fakeArchiver("for a; do [ \"$next\" ] && { echo rubbish > \"$a\"; break; }; [ \"$a\" = -- ] && next=1; "
                         "done\nexit 0\n"),
            backupMasks},
    };
    for (const Case& c : cases) {
        const Result<> made = c.archiver.create(archive, root.path(), c.members);
        ASSERT_FALSE(made) << c.what;
        // The message names the archive that was asked for, not a working file.
        EXPECT_TRUE(made.error().message.contains(nativePath(archive))) << c.what;
        // Every case aims at the same archive, so the bytes of the first good run must survive
        // each of them.
        EXPECT_EQ(readFile(archive), earlier) << c.what;
        EXPECT_EQ(QDir(path(u"archive"_s)).entryList(QDir::Files), QStringList {u"Arch_Q7.7z"_s}) << c.what;
    }
}

TEST_F(ArchiverTest, AnUnwritableTargetIsReported)
{
    const QString inMissingFolder = path(u"nowhere/Arch_Q7.7z"_s);
    const Result<> missing = archiver->create(inMissingFolder, root.path(), backupMasks);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().message.contains(nativePath(inMissingFolder)));

    const QString takenByAFolder = path(u"archive/Arch_Q7.7z"_s);
    // The folder at the target is given contents, so that replacing or clearing it would be
    // noticed.
    QDir().mkpath(takenByAFolder + u"/inside"_s);
    const Result<> blocked = archiver->create(takenByAFolder, root.path(), backupMasks);
    ASSERT_FALSE(blocked);
    EXPECT_TRUE(QFileInfo(takenByAFolder + u"/inside"_s).isDir());
    // Only files are listed, so the folder itself does not count; an empty list means no working
    // file was left.
    EXPECT_EQ(QDir(path(u"archive"_s)).entryList(QDir::Files), QStringList {});
}

TEST_F(ArchiverTest, RefusesArchivesThatAreDamagedCutShortForeignOrEncrypted)
{
    const QString good = path(u"archive/good.7z"_s);
    ASSERT_TRUE(archiver->create(good, root.path(), backupMasks));
    const QByteArray bytes = readFile(good);

    const auto variant = [&](const char* name, const QByteArray& content) {
        writeFile(path(QString::fromLatin1(name)), content);
        return path(QString::fromLatin1(name));
    };
    // With no extra switch only the data is encrypted and the names can still be listed. With
    // -mhe=on the header is encrypted too, and the listing itself needs the password. Both must
    // give the same reason.
    const auto encrypted = [&](const char* name, const QStringList& switches) {
        const QString archive = path(QString::fromLatin1(name));
        EXPECT_EQ(sevenZip(QStringList {u"a"_s, u"-psecret"_s} + switches + QStringList {archive, u"dbf/Dos3_2.dbf"_s},
                      root.path())
                      .exitCode,
            0);
        return archive;
    };
    QByteArray brokenHeader = bytes;
    // The 7z format keeps its header at the end of the file. Four bytes changed there leave the
    // length as it was, so the archive must be reported as damaged and not as cut short.
    brokenHeader.replace(brokenHeader.size() - 20, 4, "XXXX");
    struct Case
    {
        QString archive;
        QString reason;
    };
    const Case cases[] = {
        {variant("cut.7z", bytes.left(bytes.size() / 2)), u"оборван"_s},
        {variant("header.7z", brokenHeader), u"повреждено"_s},
        {variant("text.7z", "This is no archive\n"), u"не является архивом"_s},
        {variant("empty.7z", QByteArray()), u"не является архивом"_s},
        {encrypted("sealed.7z", {}), u"зашифрован"_s},
        {encrypted("sealed-names.7z", {u"-mhe=on"_s}), u"зашифрован"_s},
        {path(u"absent.7z"_s), u"файла нет"_s},
    };
    for (const Case& c : cases) {
        const Result<QList<ArchiveEntry>> entries = archiver->list(c.archive);
        ASSERT_FALSE(entries) << c.archive.toStdString();
        EXPECT_TRUE(entries.error().message.contains(nativePath(c.archive))) << entries.error().message.toStdString();
        EXPECT_TRUE(entries.error().message.contains(c.reason)) << entries.error().message.toStdString();

        const QString staging = root.file(u"staging/"_s);
        // Extraction has to refuse the archive by itself, without relying on the caller to have
        // listed it first.
        EXPECT_FALSE(archiver->extractSafely(c.archive, {u"dbf"_s, {u".dbf"_s}}, staging));
        EXPECT_TRUE(QDir(staging).isEmpty());
    }
}

TEST_F(ArchiverTest, ExtractsOnlyPlainFilesOfTheExpectedFolderAndEndings)
{
    // Of the twelve entries four are to be taken. The others fail by ending, by a subfolder, by
    // another folder or none, by a path that climbs or starts at the root, or by being a link.
    const QString archive = craftedArchive(
        {
            {u"dbf/good.dbf"_s, "good"},
            {u"DBF/GOOD2.DBF"_s, "good two"},
            {u"dbf/memo.fpt"_s, "memo"},
            {u"dbf/notes.txt"_s, "not a table"},
            {u"dbf/sub/deep.dbf"_s, "too deep"},
            {u"other/else.dbf"_s, "another folder"},
            {u"top.dbf"_s, "the top"},
            {u"dbf/up.dbf"_s, "climbs"},
            {u"dbf/abs.dbf"_s, "absolute"},
            {u"dbf/through.dbf"_s, "through"},
            {u"dbf/win.dbf"_s, "from Windows"},
        },
        {u"dbf/up.dbf"_s, u"../up.dbf"_s, u"dbf/abs.dbf"_s, u"/tmp/abs.dbf"_s, u"dbf/through.dbf"_s,
            u"dbf/../through.dbf"_s, u"dbf/win.dbf"_s, u"dbf\\win.dbf"_s},
        {{u"dbf/link.dbf"_s, u"/etc/hostname"_s}});

    const QString staging = root.file(u"staging/dbf/"_s);
    // The rule's folder and endings are spelled in other letter cases than the entries: the
    // comparison ignores case.
    const Result<QList<TakenMember>> taken
        = archiver->extractSafely(archive, {u"Dbf"_s, {u".DBF"_s, u".fpt"_s}}, staging);
    ASSERT_TRUE(taken) << taken.error().message.toStdString();
    QStringList members;
    for (const TakenMember& member : *taken) {
        members.append(member.memberPath);
        // The folder inside the archive is dropped: dbf/good.dbf is staged as good.dbf directly in
        // the staging folder.
        EXPECT_EQ(QFileInfo(member.stagedPath).absolutePath(), QDir(staging).absolutePath());
    }
    members.sort();
    // memberPath keeps the archive's own spelling, backslash included, while the staged name is
    // only win.dbf.
    EXPECT_EQ(members, (QStringList {u"DBF/GOOD2.DBF"_s, u"dbf/good.dbf"_s, u"dbf/memo.fpt"_s, u"dbf\\win.dbf"_s}));
    EXPECT_EQ(filesUnder(staging), (QStringList {u"GOOD2.DBF"_s, u"good.dbf"_s, u"memo.fpt"_s, u"win.dbf"_s}));
    EXPECT_EQ(readFile(staging + u"win.dbf"_s), "from Windows");
    // Counted one level higher, so that ../up.dbf written next to the staging folder would make
    // five.
    EXPECT_EQ(filesUnder(root.path() + u"/staging"_s).size(), 4);
    EXPECT_FALSE(QFileInfo::exists(root.path() + u"/up.dbf"_s));
    EXPECT_FALSE(QFileInfo::exists(root.path() + u"/through.dbf"_s));

    const QString topStaging = root.file(u"top-staging/"_s);
    // The same archive under a rule for its top level: top.dbf alone qualifies. The climbing and
    // rooted paths do not count as top-level names.
    const Result<QList<TakenMember>> top = archiver->extractSafely(archive, {u""_s, {u".dbf"_s}}, topStaging);
    ASSERT_TRUE(top) << top.error().message.toStdString();
    EXPECT_EQ(filesUnder(topStaging), QStringList {u"top.dbf"_s});
}

TEST_F(ArchiverTest, RefusesWhatCannotBeTakenWhole)
{
    const QString nonEmpty = root.file(u"busy/"_s);
    writeFile(nonEmpty + u"left.dbf"_s, "left");

    QByteArray damagedData = readFile(craftedArchive({{u"dbf/a.dbf"_s, randomBytes(200000)}}));
    // Offset 1000 lies inside the packed data, far from the header at the end. The archive can
    // still be listed, and the damage shows only when the contents are unpacked.
    damagedData.replace(1000, 8, "XXXXXXXX");
    writeFile(path(u"damaged.7z"_s), damagedData);

    struct Case
    {
        const char* what;
        QString archive;
        ExtractionRule rule;
        QString staging;
        QString reason;
    };
    const ExtractionRule tables {u"dbf"_s, {u".dbf"_s}};
    // The cases using this folder share one path, so each refusal has to leave it empty; otherwise
    // the next case would fail for a folder in use.
    const auto staging = [&] { return root.file(u"staging/"_s); };
    // The name alone has 304 bytes: 300 letters and the four of the ending.
    const QString tooLong = u"dbf/"_s + QString(300, u'x') + u".dbf"_s;  // a file name takes 255 bytes at most
    // The third value of a rule limits the unpacked bytes of the whole archive: two members of
    // 2500 exceed 4000 although only one would be taken. Names differing only in case are refused
    // even if one of them is a link that would not be taken, since they could not stand side by
    // side on a disk that ignores case. Making such archives needs a disk that tells the cases
    // apart.
    const Case cases[] = {
        {"damaged data", path(u"damaged.7z"_s), tables, staging(), u"повреждены"_s},
        {"a member past the limit", craftedArchive({{u"dbf/a.dbf"_s, randomBytes(5000)}}),
            {u"dbf"_s, {u".dbf"_s}, 4000}, staging(), u"больше"_s},
        {"a member past a limit of one more", craftedArchive({{u"dbf/a.dbf"_s, randomBytes(5000)}}),
            {u"dbf"_s, {u".dbf"_s}, 4001}, staging(), u"по его оглавлению в нём больше 4\u00A0001 байта"_s},
        {"members past the limit together, one of them not taken",
            craftedArchive({{u"dbf/a.dbf"_s, randomBytes(2500)}, {u"other/b.txt"_s, randomBytes(2500)}}),
            {u"dbf"_s, {u".dbf"_s}, 4000}, staging(), u"больше"_s},
        {"one name in two letter cases", craftedArchive({{u"dbf/a.dbf"_s, "one"}, {u"DBF/A.DBF"_s, "two"}}), tables,
            staging(), u"регистром"_s},
        {"a taken name that is also a link in other letters",
            craftedArchive({{u"dbf/a.dbf"_s, "one"}}, {}, {{u"DBF/A.DBF"_s, u"/etc/hostname"_s}}), tables, staging(),
            u"регистром"_s},
        {"a staging folder that is not empty", craftedArchive({{u"dbf/a.dbf"_s, "one"}}), tables, nonEmpty,
            u"не пуста"_s},
        {"a member listed twice",
            craftedArchive({{u"dbf/a.dbf"_s, "one"}, {u"dbf/b.dbf"_s, "two"}}, {u"dbf/b.dbf"_s, u"dbf/a.dbf"_s}),
            tables, staging(), u"запись dbf/a.dbf указана в его оглавлении дважды"_s},
        {"a member whose name is too long for the disk",
            craftedArchive({{u"dbf/a.dbf"_s, "one"}}, {u"dbf/a.dbf"_s, tooLong}), tables, staging(),
            u"запись %1 нельзя извлечь: её имя длиннее, чем диск допускает для имени файла"_s.arg(tooLong)},
    };
    for (const Case& c : cases) {
        const Result<QList<TakenMember>> taken = archiver->extractSafely(c.archive, c.rule, c.staging);
        ASSERT_FALSE(taken) << c.what;
        EXPECT_TRUE(taken.error().message.contains(c.reason)) << c.what << ": " << taken.error().message.toStdString();
        EXPECT_TRUE(taken.error().message.contains(nativePath(c.archive))) << c.what;
        // The busy folder keeps its own file, so it is checked by name after the loop.
        if (c.staging != nonEmpty) {
            EXPECT_TRUE(QDir(c.staging).isEmpty()) << c.what;
        }
    }
    EXPECT_EQ(filesUnder(nonEmpty), QStringList {u"left.dbf"_s});
}

/// Where the rule asks it, an entry that would be left in the archive unseen
/// refuses the whole archive, named; nothing is extracted and no link followed.
TEST_F(ArchiverTest, RefusesStrayEntriesWhereTheRuleAsks)
{
    ExtractionRule rule {u"tmp"_s, {u".dbf"_s, u".fpt"_s}};
    rule.refuseStrayEntries = true;
    const QString bankTable = path(u"dbf/DOS3_1.DBF"_s);
    // Several links point at this table; its bytes are compared at the end to show that nothing
    // was written through them.
    const QByteArray bankBytes = readFile(bankTable);
    /// An archive of a plain tmp/serv.dbf and `entry`, made in the folder by `make`, then renamed to `stored`.
    const auto archiveWith = [&](const QString& entry, const std::function<bool(const QString&)>& make,
                                 const QString& stored = {}) {
        const QString source = root.file(u"craft/"_s);
        // Each archive also holds a member that could be taken, so an empty staging folder shows
        // that the whole archive was refused and not just the stray entry.
        writeFile(root.file(u"craft/tmp/serv.dbf"_s), "serv");
        EXPECT_TRUE(make(root.file(u"craft/"_s + entry))) << entry.toStdString();
        const QString archive = path(u"stray%1.7z"_s.arg(++craftedCount));
        EXPECT_EQ(sevenZip({u"a"_s, u"-mx=1"_s, u"-snl"_s, archive, u"tmp/serv.dbf"_s, entry}, source).exitCode, 0);
        // Paths that climb or start at the root are given by renaming, because the file has to be
        // made inside the source folder first.
        if (!stored.isEmpty()) {
            EXPECT_EQ(sevenZip({u"rn"_s, archive, entry, stored}, source).exitCode, 0);
        }
        QDir(source).removeRecursively();
        return archive;
    };
    // Two calls: the outer one fixes the target, the inner one gets the path at which the link is
    // made.
    const auto linkTo
        = [](const QString& target) { return [target](const QString& link) { return QFile::link(target, link); }; };
    const auto plainFile = [](const QString& file) {
        writeFile(file, "stray");
        return true;
    };
    const auto folder = [](const QString& name) { return QDir().mkpath(name); };
    const auto pipe = [](const QString& name) { return ::mkfifo(QFile::encodeName(name).constData(), 0644) == 0; };

    struct Case
    {
        const char* what;
        QString archive;
        QString reason;
    };
    const QString special = u"ссылка или особый файл (устройство, канал), а не обычный файл"_s;
    const QString leaves = u"выводит за пределы папки, в которую извлекается архив"_s;
    // The link to Dos3_1.FPT is matched by the ending .fpt in any letter case, and a backslash
    // counts as a separator. /var/x.txt is refused for its path alone, since .txt is not among the
    // rule's endings.
    const Case cases[] = {
        {"a link to a bank table", archiveWith(u"tmp/Dos3_1.dbf"_s, linkTo(bankTable)),
            u"запись tmp/Dos3_1.dbf — "_s + special},
        {"a link to a system file", archiveWith(u"tmp/Pat_2.dbf"_s, linkTo(u"/etc/passwd"_s)),
            u"запись tmp/Pat_2.dbf — "_s + special},
        {"a link to a memo file", archiveWith(u"tmp/Dos3_1.FPT"_s, linkTo(bankTable)),
            u"запись tmp/Dos3_1.FPT — "_s + special},
        {"a pipe", archiveWith(u"tmp/Dos3_2.dbf"_s, pipe), u"запись tmp/Dos3_2.dbf — "_s + special},
        {"a folder named as a table", archiveWith(u"tmp/Dos3_3.dbf"_s, folder),
            u"запись tmp/Dos3_3.dbf — папка, а не файл"_s},
        {"a path up two folders", archiveWith(u"tmp/x.dbf"_s, plainFile, u"tmp/../../x.dbf"_s),
            u"путь записи tmp/../../x.dbf "_s + leaves},
        {"a path up from the top", archiveWith(u"tmp/x.dbf"_s, plainFile, u"../x.dbf"_s),
            u"путь записи ../x.dbf "_s + leaves},
        {"a path up in Windows separators", archiveWith(u"tmp/x.dbf"_s, plainFile, u"tmp\\..\\x.dbf"_s),
            u"путь записи tmp\\..\\x.dbf "_s + leaves},
        {"a path from the root", archiveWith(u"tmp/x.txt"_s, plainFile, u"/var/x.txt"_s),
            u"путь записи /var/x.txt "_s + leaves},
        {"a path from a Windows disk", archiveWith(u"tmp/x.dbf"_s, plainFile, u"C:\\x.dbf"_s),
            u"путь записи C:\\x.dbf "_s + leaves},
    };
    const QString staging = root.file(u"staging/tmp/"_s);
    for (const Case& c : cases) {
        const Result<QList<TakenMember>> taken = archiver->extractSafely(c.archive, rule, staging);
        ASSERT_FALSE(taken) << c.what;
        // The whole sentence is compared, so the wording, the named entry and the final full stop
        // are all fixed.
        EXPECT_EQ(taken.error().message, u"Архив %1 не принят: %2."_s.arg(nativePath(c.archive), c.reason))
            << c.what << ": " << taken.error().message.toStdString();
        EXPECT_TRUE(QDir(staging).isEmpty()) << c.what;
    }
    // From staging/tmp the path tmp/../../x.dbf leads to staging/x.dbf, from staging to x.dbf in
    // the root. Both places are checked.
    EXPECT_EQ(filesUnder(root.file(u"staging/"_s)), QStringList {});
    EXPECT_FALSE(QFileInfo::exists(root.file(u"x.dbf"_s)));
    EXPECT_EQ(readFile(bankTable), bankBytes);

    // Links of other folders or endings are no members; they stay in the
    // archive as before, and so does everything where the rule does not ask.
    const QString others = archiveWith(u"tmp/notes.txt"_s, linkTo(u"/etc/passwd"_s));
    for (const bool refusing : {true, false}) {
        rule.refuseStrayEntries = refusing;
        const Result<QList<TakenMember>> taken = archiver->extractSafely(others, rule, staging);
        ASSERT_TRUE(taken) << taken.error().message.toStdString();
        EXPECT_EQ(filesUnder(staging), QStringList {u"serv.dbf"_s});
        // A staging folder in use is refused, so it is emptied before the next extraction.
        QFile::remove(staging + u"serv.dbf"_s);
    }
    // The loop ended with refuseStrayEntries off: the archive refused above is now accepted, and
    // its link is simply left out.
    const Result<QList<TakenMember>> lenient = archiver->extractSafely(cases[0].archive, rule, staging);
    ASSERT_TRUE(lenient) << lenient.error().message.toStdString();
    EXPECT_EQ(filesUnder(staging), QStringList {u"serv.dbf"_s});
}

TEST(ArchiverLookup, SearchesTheProgramFolderFirstAndSaysWhenThereIsNone)
{
    test::TempFolder empty;
    test::TempFolder withOwn;
    const QString own = withOwn.file(u"7za"_s);
    {
        // The inner block closes the file, so the script is completely written before the lookup.
        QFile file(own);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nexit 0\n");
    }
    QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The search path may offer a 7za as well; the one in the program folder has to win.
    const Result<Archiver> first = Archiver::find(withOwn.path(), u"/usr/bin:/bin"_s);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->program(), own);

    // Needs a real 7za in /usr/bin or /bin, since this program folder is empty.
    const Result<Archiver> onPath = Archiver::find(empty.path(), u"/usr/bin:/bin"_s);
    ASSERT_TRUE(onPath);
    EXPECT_EQ(QFileInfo(onPath->program()).fileName(), u"7za"_s);

    // Once with no search path and once with two folders, one empty and one that does not exist: a
    // missing folder is passed over like an empty one, with the same message.
    for (const QString& searchPath : {QString(), empty.path() + u":"_s + empty.path() + u"/none"_s}) {
        const Result<Archiver> none = Archiver::find(empty.path(), searchPath);
        ASSERT_FALSE(none) << searchPath.toStdString();
        EXPECT_TRUE(none.error().message.contains(u"Не найден архиватор 7za"_s));
        EXPECT_TRUE(none.error().message.contains(nativePath(empty.path())));
    }
}

}  // namespace
}  // namespace voskel
