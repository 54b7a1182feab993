#include "platform/archiver.h"

#include "platform/dbf/disk.h"
#include "platform/program_folder.h"
#include "platform/wording.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <limits>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace voskel {

namespace {

/// Given to every run that reads an archive: an encrypted one then fails at
/// once instead of asking for a password.
const QString noPassword = u"-pnone"_s;

/// How one run of the archiver ended.
struct ArchiverRun
{
    int exitCode = 0;
    QString output;
    QString errors;
};

/// Runs the archiver and waits for it; the error of a run that did not start
/// or did not end by itself is a phrase that follows what failed.
Result<ArchiverRun> runArchiver(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_UNIX
    // Names reach us, and files reach the disk, in UTF-8 whatever our own locale.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    process.setProcessEnvironment(environment);
#endif
    process.start();
    if (!process.waitForStarted(-1)) {
        return fail(u"не удалось запустить архиватор %1 (%2)"_s.arg(nativePath(program), process.errorString()));
    }
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit) {
        return fail(u"архиватор %1 завершился аварийно"_s.arg(nativePath(program)));
    }
    return ArchiverRun {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError())};
}

/// What went wrong in a run, in the user's words, from what the archiver printed.
QString reasonOf(const ArchiverRun& run)
{
    const QString said = run.errors + u'\n' + run.output;
    const auto says = [&](const QString& phrase) { return said.contains(phrase, Qt::CaseInsensitive); };
    if (says(u"Wrong password"_s) || says(u"encrypted archive"_s)) {
        return u"архив зашифрован паролем"_s;
    }
    if (says(u"Unexpected end of archive"_s)) {
        return u"архив оборван, его конца нет"_s;
    }
    if (says(u"Headers Error"_s)) {
        return u"оглавление архива повреждено"_s;
    }
    if (says(u"CRC Failed"_s) || says(u"Data Error"_s)) {
        // "ERROR: CRC Failed : dbf/F3_PspO.sab": the members named as the archiver names them.
        static const QRegularExpression damagedMember(
            u"(?:CRC Failed|Data Error)[^:\\n]*: *([^\\n]+)"_s, QRegularExpression::CaseInsensitiveOption);
        QStringList members;
        for (auto found = damagedMember.globalMatch(said); found.hasNext();) {
            const QString member = found.next().captured(1).trimmed();
            if (!member.isEmpty() && !members.contains(member)) {
                members.append(member);
            }
        }
        if (members.isEmpty()) {
            return u"данные архива повреждены"_s;
        }
        return (members.size() == 1 ? u"данные архива повреждены в записи %1"_s
                                    : u"данные архива повреждены в записях %1"_s)
            .arg(members.join(u", "_s));
    }
    if (says(u"Is not archive"_s) || says(u"open the file as"_s)) {
        return u"файл не является архивом 7z"_s;
    }
    if (says(u"No space left"_s) || says(u"not enough space"_s)) {
        return u"на диске не хватает места"_s;
    }
    if (says(u"Permission denied"_s) || says(u"Access is denied"_s)) {
        return u"нет права доступа к файлу"_s;
    }
    QString lastLine;
    for (const QString& line : said.split(u'\n')) {
        if (!line.trimmed().isEmpty()) {
            lastLine = line.trimmed();
        }
    }
    return u"архиватор закончил работу с кодом %1 (%2)"_s.arg(run.exitCode).arg(lastLine);
}

/// A member's path split at both separators.
QStringList pathParts(const QString& path)
{
    return QString(path).replace(u'\\', u'/').split(u'/');
}

// Listing -----------------------------------------------------------------

/// An entry being read from the technical listing, with the mark that makes it
/// anything but a plain file.
struct EntryBeingRead
{
    ListedEntry listed;
    bool special = false;
};

/// Reads an "Attributes" value: Windows letters ("A", "D", "L" for a reparse
/// point, "d" for a device), then perhaps a Unix mode ("-rw-r--r--", "lrwxrwxrwx").
void readAttributes(const QString& value, EntryBeingRead& read)
{
    const QStringList words = value.split(u' ', Qt::SkipEmptyParts);
    const QString windows = words.value(0);
    if (windows.contains(u'D')) {
        read.listed.entry.isFolder = true;
    }
    if (windows.contains(u'L') || windows.contains(u'd') || windows.contains(u'8')) {
        read.special = true;
    }
    const QString unixMode = words.value(1);
    if (unixMode.size() == 10) {
        if (unixMode.front() == u'd') {
            read.listed.entry.isFolder = true;
        } else if (unixMode.front() != u'-') {
            read.special = true;
        }
    }
}

void readProperty(const QString& key, const QString& value, EntryBeingRead& read)
{
    if (key == u"Path"_s) {
        read.listed.entry.path = value;
    } else if (key == u"Size"_s) {
        // A size past what we can count must not pass as small.
        bool isNumber = false;
        const qulonglong size = value.toULongLong(&isNumber);
        const auto most = qulonglong(std::numeric_limits<qint64>::max());
        read.listed.entry.size = value.isEmpty() ? 0 : qint64(isNumber ? std::min(size, most) : most);
    } else if (key == u"Folder"_s) {
        read.listed.entry.isFolder = read.listed.entry.isFolder || value == u"+"_s;
    } else if (key == u"Attributes"_s) {
        readAttributes(value, read);
    } else if (key == u"Encrypted"_s) {
        read.listed.encrypted = value == u"+"_s;
    } else if (key == u"Anti"_s) {
        read.special = read.special || value == u"+"_s;
    } else if (key.contains(u"Link"_s)) {  // "Symbolic Link", "Hard Link", "Link"
        read.special = read.special || !value.isEmpty();
    }
}

// Creation ----------------------------------------------------------------

bool isMask(const QString& name)
{
    return name.contains(u'*') || name.contains(u'?');
}

/// The files that `members` name, as paths relative to `workingFolder` with
/// their letters as on disk, in the order given and each once. The error is a
/// phrase that follows what failed.
Result<QStringList> resolveMembers(const QString& workingFolder, const QStringList& members)
{
    const QDir working(workingFolder);
    QStringList found;
    for (const QString& member : members) {
        QStringList parts = pathParts(member);
        const QString name = parts.takeLast();
        if (!isMask(name)) {
            const std::optional<QString> file = findFile(workingFolder, member);
            if (!file || !QFileInfo(*file).isFile()) {
                return fail(u"нет файла %1"_s.arg(nativePath(working.filePath(member))));
            }
            found.append(working.relativeFilePath(*file));
            continue;
        }
        const std::optional<QString> folder
            = parts.isEmpty() ? workingFolder : findFile(workingFolder, parts.join(u'/'));
        if (!folder) {
            continue;
        }
        // Name filters ignore letter case unless told otherwise.
        const QDir masked(*folder);
        for (const QString& file : masked.entryList({name}, QDir::Files | QDir::Hidden, QDir::Name)) {
            found.append(working.relativeFilePath(masked.filePath(file)));
        }
    }
    found.removeDuplicates();
    if (found.isEmpty()) {
        return fail(u"в папке %1 нет ни одного файла %2"_s.arg(nativePath(workingFolder), members.join(u", "_s)));
    }
    return found;
}

/// Makes sure the file's bytes are on the disk before its name is trusted.
bool flushToDisk(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        return false;
    }
#ifdef Q_OS_WIN
    return ::_commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

/// The name of the temporary archive that create() writes for `archiveName`.
QString partialName(const QString& archiveName)
{
    // The archiver adds ".7z" to a name without it, so the temporary name keeps it.
    return u"%1.%2.partial.7z"_s.arg(archiveName).arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
}

/// Whether `fileName` is a temporary archive of create(), of `archiveName`
/// or, when that is empty, of any archive.
bool isPartialOf(const QString& fileName, const QString& archiveName)
{
    static const QRegularExpression partial(u"^(.+)\\.[0-9a-f]{8}\\.partial\\.7z$"_s);
    const QRegularExpressionMatch match = partial.match(fileName);
    return match.hasMatch() && (archiveName.isEmpty() || match.captured(1) == archiveName);
}

/// Puts `from` in the place of `to`, replacing it in one step.
bool replaceFile(const QString& from, const QString& to)
{
    return dbf::disk::rename(from, to).has_value();
}

// Extraction --------------------------------------------------------------

/// Characters that no file name from Windows holds; '*' and '?' would also be
/// taken by the archiver as masks.
bool isPortableFileName(const QString& name)
{
    if (name.isEmpty() || name == u"."_s || name == u".."_s) {
        return false;
    }
    return std::none_of(
        name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20 || QStringView(u"<>:\"|?*").contains(c); });
}

/// Whether a member's path leads out of the folder it is extracted into:
/// a part "..", or a path from the root of a disk.
bool leavesItsFolder(const QString& path)
{
    const QStringList parts = pathParts(path);
    static const QRegularExpression drive(u"^[A-Za-z]:"_s);
    return parts.front().isEmpty() || drive.match(parts.front()).hasMatch() || parts.contains(u".."_s);
}

/// The file name of an entry that lies directly in the rule's folder and
/// bears one of its endings, whatever the entry is, or nothing.
std::optional<QString> nameInRule(const ArchiveEntry& entry, const ExtractionRule& rule)
{
    // An absolute path, "..", "." or an empty part never equals the folder.
    QStringList parts = pathParts(entry.path);
    const QString name = parts.takeLast();
    const QStringList expectedFolder = QString(rule.folder).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    if (parts.size() != expectedFolder.size() || !isPortableFileName(name)) {
        return std::nullopt;
    }
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i].compare(expectedFolder[i], Qt::CaseInsensitive) != 0) {
            return std::nullopt;
        }
    }
    const bool expectedEnding = std::any_of(rule.endings.begin(), rule.endings.end(), [&](const QString& ending) {
        return name.size() > ending.size() && name.endsWith(ending, Qt::CaseInsensitive);
    });
    return expectedEnding ? std::optional<QString>(name) : std::nullopt;
}

/// The file name of a member that `rule` allows, or nothing.
std::optional<QString> allowedName(const ArchiveEntry& entry, const ExtractionRule& rule)
{
    return entry.isPlainFile ? nameInRule(entry, rule) : std::nullopt;
}

/// Why the rule refuses an entry as a stray; empty when it does not.
QString strayReason(const ArchiveEntry& entry, const ExtractionRule& rule)
{
    if (!rule.refuseStrayEntries) {
        return {};
    }
    if (leavesItsFolder(entry.path)) {
        return u"путь записи %1 выводит за пределы папки, в которую извлекается архив"_s.arg(entry.path);
    }
    if (entry.isPlainFile || !nameInRule(entry, rule)) {
        return {};
    }
    return entry.isFolder
        ? u"запись %1 — папка, а не файл"_s.arg(entry.path)
        : u"запись %1 — ссылка или особый файл (устройство, канал), а не обычный файл"_s.arg(entry.path);
}

/// A path as Windows would compare it.
QString comparable(const QString& path)
{
    return QString(path).replace(u'\\', u'/').toCaseFolded();
}

QString bytes(qint64 count)
{
    return QLocale(QLocale::Russian).toString(count);
}

/// Whether the staging folder holds the taken members, each a plain file of
/// its listed size, and nothing else. The archiver names a file after what
/// follows the last '/' of its member; a Windows name with '\' is renamed.
bool holdsExactly(const QString& stagingFolder, const QList<ArchiveEntry>& members, const QStringList& names)
{
    const QDir staging(stagingFolder);
    for (qsizetype i = 0; i < members.size(); ++i) {
        const QString written = members[i].path.section(u'/', -1);
        if (written != names[i] && !QFileInfo::exists(staging.filePath(names[i]))) {
            QFile::rename(staging.filePath(written), staging.filePath(names[i]));
        }
        const QFileInfo file(staging.filePath(names[i]));
        if (!file.isFile() || file.isSymLink() || file.size() != members[i].size) {
            return false;
        }
    }
    const QStringList present
        = staging.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return present.size() == names.size();
}

/// The member whose file the archiver could not make because the disk takes
/// no name that long; it names the file it tried at the end of its line.
std::optional<QString> memberNamedTooLong(const ArchiverRun& run, const QList<ArchiveEntry>& members)
{
    for (const QString& line : QString(run.errors + u'\n' + run.output).split(u'\n')) {
        if (!line.contains(u"File name too long"_s, Qt::CaseInsensitive)) {
            continue;
        }
        for (const ArchiveEntry& member : members) {
            if (line.trimmed().endsWith(u'/' + member.path.section(u'/', -1))) {
                return member.path;
            }
        }
    }
    return std::nullopt;
}

/// Why an archive is refused by its listing: an entry that is no plain file of
/// the expected folder with an expected ending, or a listed size past the
/// rule's limit or the free disk of the staging folder; empty when neither.
Result<QString> refusalByListing(
    const QList<ArchiveEntry>& entries, const ExtractionRule& rule, const QString& stagingFolder)
{
    for (const ArchiveEntry& entry : entries) {
        if (QString stray = strayReason(entry, rule); !stray.isEmpty()) {
            return stray;
        }
    }
    qint64 listedSize = 0;
    for (const ArchiveEntry& entry : entries) {
        if (entry.size > rule.sizeLimit - listedSize) {
            return u"по его оглавлению в нём больше %1 %2"_s.arg(
                bytes(rule.sizeLimit), agreedNoun(rule.sizeLimit, u"байта", u"байт", u"байт"));
        }
        listedSize += entry.size;
    }
    const Result<qint64> freeSpace = freeDiskSpace(stagingFolder);
    if (!freeSpace) {
        return tl::unexpected(freeSpace.error());
    }
    if (listedSize > *freeSpace) {
        return u"в нём %1 %2, а на диске с папкой %3 свободно %4"_s.arg(bytes(listedSize),
            agreedNoun(listedSize, u"байт", u"байта", u"байт"), nativePath(stagingFolder), bytes(*freeSpace));
    }
    return QString();
}

/// The entries that a rule takes from an archive, and the names they are extracted under.
struct TakenEntries
{
    QList<ArchiveEntry> members;
    QStringList names;
};

/// The entries that `rule` takes, in the listing's order; refused with the
/// reason when one of them is not the only entry of its name.
tl::expected<TakenEntries, QString> takenEntries(const QList<ArchiveEntry>& entries, const ExtractionRule& rule)
{
    // A member name given to the archiver also picks an entry of the same name
    // in other letters where the disk ignores case, so a taken member must be
    // the only entry of its name.
    QHash<QString, int> entriesNamed;
    QHash<QString, int> entriesNamedAlike;  // the same letters too
    for (const ArchiveEntry& entry : entries) {
        ++entriesNamed[comparable(entry.path)];
        ++entriesNamedAlike[QString(entry.path).replace(u'\\', u'/')];
    }
    TakenEntries taken;
    for (const ArchiveEntry& entry : entries) {
        if (const std::optional<QString> name = allowedName(entry, rule)) {
            if (entriesNamedAlike.value(QString(entry.path).replace(u'\\', u'/')) > 1) {
                return tl::unexpected(u"запись %1 указана в его оглавлении дважды"_s.arg(entry.path));
            }
            if (entriesNamed.value(comparable(entry.path)) > 1) {
                return tl::unexpected(
                    u"в нём несколько записей %1, отличающихся лишь регистром букв"_s.arg(entry.path));
            }
            taken.members.append(entry);
            taken.names.append(*name);
        }
    }
    return taken;
}

}  // namespace

std::optional<QList<ListedEntry>> parseListing(const QString& output)
{
    const QStringList lines = output.split(u'\n');
    const auto dashes = std::find_if(
        lines.begin(), lines.end(), [](const QString& line) { return line.trimmed() == u"----------"_s; });
    if (dashes == lines.end()) {
        return std::nullopt;
    }
    QList<ListedEntry> entries;
    // The entry whose properties are being read; one without a path is none.
    EntryBeingRead current;
    const auto finish = [&] {
        if (!current.listed.entry.path.isEmpty()) {
            ArchiveEntry& entry = current.listed.entry;
            entry.isPlainFile = !entry.isFolder && !current.special;
            entries.append(current.listed);
        }
        current = EntryBeingRead();
    };
    for (auto line = std::next(dashes); line != lines.end(); ++line) {
        const QString text = QString(*line).remove(u'\r');
        const qsizetype equals = text.indexOf(u" = "_s);
        if (text.trimmed().isEmpty() || equals < 0) {
            finish();
            continue;
        }
        readProperty(text.left(equals), text.mid(equals + 3), current);
    }
    finish();
    return entries;
}

Result<Archiver> Archiver::find(const QString& programFolder, const QString& searchPath)
{
    const QString name = u"7za"_s;
    QString program = QStandardPaths::findExecutable(name, {programFolder});
    const QStringList pathFolders = searchPath.split(QDir::listSeparator(), Qt::SkipEmptyParts);
    // An empty list would make the lookup search the system's PATH after all.
    if (program.isEmpty() && !pathFolders.isEmpty()) {
        program = QStandardPaths::findExecutable(name, pathFolders);
    }
    if (program.isEmpty()) {
        return fail(
            u"Не найден архиватор 7za: его нет ни в папке программы %1, ни в папках пути поиска программ (PATH). "
            u"Без него нельзя сделать резервную копию, файл передачи или принять файл."_s.arg(
                nativePath(programFolder)));
    }
    return Archiver(program);
}

Result<> Archiver::create(const QString& archivePath, const QString& workingFolder, const QStringList& members) const
{
    const QFileInfo target(archivePath);
    const QString keptNote = target.exists() ? u" Прежний архив оставлен как был."_s : QString();
    const auto refuse = [&](const QString& reason) {
        return fail(u"Не удалось создать архив %1: %2.%3"_s.arg(nativePath(archivePath), reason, keptNote));
    };
    if (!target.absoluteDir().exists()) {
        return refuse(u"нет папки %1"_s.arg(nativePath(target.absolutePath())));
    }
    const Result<QStringList> files = resolveMembers(workingFolder, members);
    if (!files) {
        return refuse(files.error().message);
    }
    // What a killed run of this archive left goes before a new one is begun.
    (void)removeUnfinishedArchives(target.absolutePath(), target.fileName());
    const QString partial = target.absoluteDir().filePath(partialName(target.fileName()));
    const auto discardPartial = [&] { QFile::remove(partial); };

    QStringList arguments {u"a"_s, u"-t7z"_s, u"-mx=1"_s, u"-bd"_s, u"-y"_s};
    // The archiver refuses a member whose folder is reached through a link (a
    // data folder kept on another disk) unless it is told to follow links.
    const QDir working(workingFolder);
    if (std::any_of(files->begin(), files->end(), [&](const QString& file) {
            const QString folder = QFileInfo(working.filePath(file)).absolutePath();
            return followLinks(folder) != QDir::cleanPath(folder);
        })) {
        arguments.append(u"-l"_s);
    }
    const Result<ArchiverRun> run
        = runArchiver(program_, arguments + QStringList {u"--"_s, partial} + *files, workingFolder);
    if (!run) {
        discardPartial();
        return refuse(run.error().message);
    }
    if (run->exitCode != 0) {
        discardPartial();
        return refuse(reasonOf(*run));
    }

    const Result<QList<ArchiveEntry>> written = list(partial);
    if (!written) {
        discardPartial();
        return refuse(u"записанный архив не читается"_s);
    }
    QSet<QString> stored;
    for (const ArchiveEntry& entry : *written) {
        if (!entry.isFolder) {
            stored.insert(entry.path);
        }
    }
    if (stored != QSet<QString>(files->begin(), files->end())) {
        discardPartial();
        return refuse(u"в записанном архиве не все файлы"_s);
    }
    if (!flushToDisk(partial) || !replaceFile(partial, archivePath)) {
        discardPartial();
        return refuse(u"не удалось поставить новый архив на место прежнего"_s);
    }
    return ok();
}

Result<> removeUnfinishedArchives(const QString& folder, const QString& archiveName)
{
    const QFileInfoList files = QDir(folder).entryInfoList({u"*.partial.7z"_s}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : files) {
        if (isPartialOf(file.fileName(), archiveName) && !QFile::remove(file.filePath())) {
            return fail(u"Не удалось удалить недописанный архив %1."_s.arg(nativePath(file.filePath())));
        }
    }
    return ok();
}

Result<QList<ArchiveEntry>> Archiver::list(const QString& archivePath) const
{
    const auto refuse = [&](const QString& reason) {
        return fail(u"Не удалось прочитать архив %1: %2."_s.arg(nativePath(archivePath), reason));
    };
    if (!QFileInfo(archivePath).isFile()) {
        return refuse(u"файла нет"_s);
    }
    const Result<ArchiverRun> run = runArchiver(program_,
        {u"l"_s, u"-t7z"_s, u"-slt"_s, noPassword, u"--"_s, QFileInfo(archivePath).absoluteFilePath()},
        QFileInfo(archivePath).absolutePath());
    if (!run) {
        return refuse(run.error().message);
    }
    if (run->exitCode != 0) {
        return refuse(reasonOf(*run));
    }
    const std::optional<QList<ListedEntry>> listed = parseListing(run->output);
    if (!listed) {
        return refuse(u"архиватор не выдал оглавления"_s);
    }
    QList<ArchiveEntry> entries;
    for (const ListedEntry& item : *listed) {
        if (item.encrypted) {
            return refuse(u"архив зашифрован паролем"_s);
        }
        entries.append(item.entry);
    }
    return entries;
}

Result<QList<TakenMember>> Archiver::extractSafely(
    const QString& archivePath, const ExtractionRule& rule, const QString& stagingFolder) const
{
    const auto refuse = [&](const QString& reason) {
        return fail(u"Архив %1 не принят: %2."_s.arg(nativePath(archivePath), reason));
    };
    const QDir staging(stagingFolder);
    if (!staging.exists() || !staging.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        return refuse(u"папка для извлечения %1 не пуста или её нет"_s.arg(nativePath(stagingFolder)));
    }
    const Result<QList<ArchiveEntry>> entries = list(archivePath);
    if (!entries) {
        return tl::unexpected(entries.error());
    }
    const Result<QString> refusal = refusalByListing(*entries, rule, stagingFolder);
    if (!refusal) {
        return tl::unexpected(refusal.error());
    }
    if (!refusal->isEmpty()) {
        return refuse(*refusal);
    }
    const tl::expected<TakenEntries, QString> chosen = takenEntries(*entries, rule);
    if (!chosen) {
        return refuse(chosen.error());
    }
    const QList<ArchiveEntry>& members = chosen->members;
    const QStringList& names = chosen->names;
    if (members.isEmpty()) {
        return QList<TakenMember> {};
    }

    QStringList arguments {u"e"_s, u"-t7z"_s, u"-y"_s, u"-bd"_s, u"-r-"_s, noPassword, u"-o"_s + staging.absolutePath(),
        u"--"_s, QFileInfo(archivePath).absoluteFilePath()};
    for (const ArchiveEntry& member : members) {
        arguments.append(member.path);
    }
    const Result<ArchiverRun> run = runArchiver(program_, arguments, staging.absolutePath());
    const auto discardStaged = [&](const QString& reason) -> Result<QList<TakenMember>> {
        const Result<> emptied = emptyFolder(stagingFolder);
        return refuse(emptied ? reason : reason + u"; "_s + emptied.error().message);
    };
    if (!run) {
        return discardStaged(run.error().message);
    }
    if (run->exitCode != 0) {
        if (const std::optional<QString> member = memberNamedTooLong(*run, members)) {
            return discardStaged(
                u"запись %1 нельзя извлечь: её имя длиннее, чем диск допускает для имени файла"_s.arg(*member));
        }
        return discardStaged(reasonOf(*run));
    }
    if (!holdsExactly(stagingFolder, members, names)) {
        return discardStaged(u"извлечено не то, что указано в его оглавлении"_s);
    }
    QList<TakenMember> taken;
    for (qsizetype i = 0; i < members.size(); ++i) {
        taken.append({members[i].path, staging.absoluteFilePath(names[i])});
    }
    return taken;
}

}  // namespace voskel
