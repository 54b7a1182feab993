#include "shell/backup.h"

#include "platform/archiver.h"
#include "platform/dbf/database.h"
#include "platform/dbf/disk.h"
#include "platform/dbf/own_files.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {
namespace {

const QStringList backupMembers = {u"dbf/*.dbf"_s, u"dbf/*.fpt"_s, u"dbf/*.sab"_s};
const auto manualBackupName = u"Arch_Q7.7z"_s;

/// The folder that dbf/ is, or that its link names, and beside it, on its own
/// disk so that the swap is two renames, the folder a restore builds and the
/// one that the restored folder replaces.
struct RestorePlaces
{
    QString data;
    QString incoming;
    QString outgoing;
};

RestorePlaces placesBeside(const QString& data)
{
    return {data, data + u".restoring"_s, data + u".replaced"_s};
}

RestorePlaces restorePlaces(const ProgramFolder& folder)
{
    const QString data = followLinks(folder.dataFolder());
    if (!QFileInfo::exists(data)) {
        // Put aside by a killed restore, perhaps under its name in other letters ("DBF").
        const QFileInfo outgoing(placesBeside(data).outgoing);
        if (const std::optional<QString> found = findFile(outgoing.absolutePath(), outgoing.fileName())) {
            return placesBeside(found->chopped(qsizetype(std::char_traits<char>::length(".replaced"))));
        }
    }
    return placesBeside(data);
}

/// Deletes a folder of the restore's own with everything in it; a link in its
/// place goes by itself, and what it names stays.
void removeWorkFolder(const QString& path)
{
    if (QFileInfo(path).isSymLink()) {
        (void)QFile::remove(path);
    } else if (QFileInfo(path).isDir()) {
        QDir(path).removeRecursively();
    }
}

/// The mode, owner and group of the folder that a restore replaces.
struct FolderAttributes
{
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
};

std::optional<FolderAttributes> attributesOf(const QString& folder)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return std::nullopt;
    }
    return FolderAttributes {mode_t(status.st_mode & 07777), status.st_uid, status.st_gid};
}

/// Gives the restored folder the owner, group and mode of the one it replaces.
/// While it is being filled its owner may also write it, and a set-group mode
/// already gives the files put into it the folder's group.
void giveAttributes(const QString& folder, const FolderAttributes& attributes, bool whileFilled)
{
    const QByteArray path = QFile::encodeName(folder);
    // The group alone where the owner may not be given away.
    if (::chown(path.constData(), attributes.owner, attributes.group) != 0) {
        (void)::chown(path.constData(), uid_t(-1), attributes.group);
    }
    (void)::chmod(path.constData(), whileFilled ? attributes.mode | S_IRWXU : attributes.mode);
}

/// What of the replaced folder's owner, group and mode the restored folder
/// could not take; empty when it took them all.
QStringList attributesNotKept(const QString& folder, const FolderAttributes& wanted)
{
    const std::optional<FolderAttributes> got = attributesOf(folder);
    QStringList lost;
    if (!got || got->owner != wanted.owner) {
        lost.append(u"владельца"_s);
    }
    if (!got || got->group != wanted.group) {
        lost.append(u"группу"_s);
    }
    if (!got || got->mode != wanted.mode) {
        lost.append(u"права доступа %1"_s.arg(wanted.mode, 4, 8, QChar(u'0')));
    }
    if (lost.isEmpty()) {
        return {};
    }
    return {u"Папке %1 не удалось вернуть %2 прежней папки."_s.arg(nativePath(folder), lost.join(u", "_s))};
}

/// The entries of a folder that a restore carries over: links that lead nowhere too.
constexpr QDir::Filters userEntries = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;

/// Copies the user's entries of the folder a restore replaces, and keeps the
/// full paths of those that are no files, folders or links (pipes, sockets,
/// devices), which stay behind.
class Carrier
{
public:
    /// Copies a file, or a folder with everything in it, keeping its mode and
    /// modification time; a link stays a link to what it names, relative or
    /// not, there or not.
    Result<> copyEntry(const QFileInfo& entry, const QString& target);

    QStringList leftBehind;

private:
    Result<> copyFolder(const QFileInfo& source, const QString& target);
};

Result<> keepModificationTime(const QFileInfo& source, const QString& target)
{
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(source.filesystemFilePath(), error);
    if (!error) {
        std::filesystem::last_write_time(QFileInfo(target).filesystemFilePath(), modified, error);
    }
    if (error) {
        return fail(u"Не удалось перенести время изменения %1 на %2: %3"_s.arg(
            nativePath(source.filePath()), nativePath(target), QString::fromStdString(error.message())));
    }
    return ok();
}

/// Why a step with the system failed, in words, from its error code.
QString why(const std::error_code& error)
{
    return dbf::disk::whyNotChanged(error.default_error_condition().value());
}

/// Makes the folder `target`, never the folders above it.
Result<> makeFolder(const QString& target)
{
    std::error_code error;
    if (!std::filesystem::create_directory(QFileInfo(target).filesystemAbsoluteFilePath(), error) && !error) {
        error = std::make_error_code(std::errc::file_exists);
    }
    if (error) {
        return fail(u"Не удалось создать папку %1: %2"_s.arg(nativePath(target), why(error)));
    }
    return ok();
}

Result<> Carrier::copyFolder(const QFileInfo& source, const QString& target)
{
    if (auto made = makeFolder(target); !made) {
        return made;
    }
    const QFileInfoList entries = QDir(source.filePath()).entryInfoList(userEntries);
    for (const QFileInfo& entry : entries) {
        if (auto copied = copyEntry(entry, QDir(target).filePath(entry.fileName())); !copied) {
            return copied;
        }
    }
    std::error_code error;
    std::filesystem::permissions(QFileInfo(target).filesystemFilePath(),
        std::filesystem::status(source.filesystemFilePath()).permissions(), error);
    return keepModificationTime(source, target);
}

Result<> Carrier::copyEntry(const QFileInfo& entry, const QString& target)
{
    const auto linkNotCopied = [&](const QString& reason) {
        return fail(u"Не удалось скопировать ссылку %1: %2"_s.arg(nativePath(entry.filePath()), reason));
    };
    if (entry.isSymbolicLink()) {
        std::error_code error;
        std::filesystem::copy_symlink(entry.filesystemFilePath(), QFileInfo(target).filesystemFilePath(), error);
        return error ? linkNotCopied(why(error)) : ok();
    }
    if (entry.isSymLink()) {  // a shortcut, where the system makes links so
        QFile shortcut(entry.symLinkTarget());
        return shortcut.link(target) ? ok() : linkNotCopied(shortcut.errorString());
    }
    if (entry.isDir()) {
        return copyFolder(entry, target);
    }
    if (!entry.isFile()) {
        leftBehind.append(nativePath(entry.filePath()));
        return ok();
    }
    std::error_code error;
    std::filesystem::copy_file(entry.filesystemFilePath(), QFileInfo(target).filesystemAbsoluteFilePath(), error);
    if (error) {
        return fail(u"Не удалось скопировать файл %1 в %2: %3"_s.arg(
            nativePath(entry.filePath()), nativePath(target), why(error)));
    }
    return keepModificationTime(entry, target);
}

/// Adds to `incoming`, which holds the restored files, everything else of the
/// data folder, the user's own folders too, except the table layer's own files.
/// Gives the entries left behind.
Result<QStringList> carryOver(const QString& current, const QList<TakenMember>& restored, const QString& incoming)
{
    QSet<QString> restoredNames;
    for (const TakenMember& member : restored) {
        restoredNames.insert(QFileInfo(member.stagedPath).fileName().toLower());
    }
    Carrier carrier;
    const QFileInfoList present = QDir(current).entryInfoList(userEntries);
    for (const QFileInfo& entry : present) {
        if (restoredNames.contains(entry.fileName().toLower())
            || (!entry.isDir() && dbf::isOwnFile(entry.fileName()))) {
            continue;
        }
        if (auto copied = carrier.copyEntry(entry, QDir(incoming).filePath(entry.fileName())); !copied) {
            return failure(copied);
        }
    }
    return carrier.leftBehind;
}

/// Starts the writing of every file under `folder` to the disk (see disk::startWriting).
void startWritingAll(const QString& folder)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(userEntries);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink()) {
            continue;
        }
        if (entry.isDir()) {
            startWritingAll(entry.filePath());
        } else if (entry.isFile()) {
            dbf::disk::startWriting(entry.filePath());
        }
    }
}

/// Makes every file and folder under `folder`, and the folder itself, durable.
Result<> makeDurable(const QString& folder)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(userEntries);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink()) {
            continue;  // the folder's list holds it
        }
        auto flushed = entry.isDir() ? makeDurable(entry.filePath())
            : entry.isFile()         ? dbf::disk::flushFile(entry.filePath())
                                     : ok();
        if (!flushed) {
            return flushed;
        }
    }
    return dbf::disk::flushFolder(folder);
}

/// Puts `incoming` in the place of the data folder in two renames, made durable
/// in their folder; a failure puts the old folder back. A kill between them is
/// finished by recoverInterruptedRestore.
Result<> swapIn(const RestorePlaces& places)
{
    const auto notReplaced = [&](const Error& cause) {
        return fail(u"Не удалось заменить папку %1: %2"_s.arg(nativePath(places.data), cause.message));
    };
    const bool hadData = QFileInfo(places.data).isDir();
    if (hadData) {
        if (auto aside = dbf::disk::rename(places.data, places.outgoing); !aside) {
            return notReplaced(aside.error());
        }
    }
    if (auto in = dbf::disk::rename(places.incoming, places.data); !in) {
        if (hadData) {
            (void)dbf::disk::rename(places.outgoing, places.data);
        }
        return notReplaced(in.error());
    }
    if (auto listed = dbf::disk::flushFolder(QFileInfo(places.data).absolutePath()); !listed) {
        if (dbf::disk::rename(places.data, places.incoming) && hadData) {
            (void)dbf::disk::rename(places.outgoing, places.data);
        }
        return notReplaced(listed.error());
    }
    removeWorkFolder(places.outgoing);
    return ok();
}

/// A failure about files staged from the backup, told with the backup and its
/// members instead: the staging folder is gone by the time the user reads it.
Error asInBackup(Error error, const QString& archive, const QString& staging, const QList<TakenMember>& restored)
{
    std::vector<std::pair<QString, QString>> names;  // staged path, member with the backup
    const auto add = [&](const QString& fileName, const QString& member) {
        names.emplace_back(nativePath(QDir(staging).filePath(fileName)),
            u"%1 из резервной копии %2"_s.arg(member, nativePath(archive)));
    };
    for (const TakenMember& member : restored) {
        const QString fileName = QFileInfo(member.stagedPath).fileName();
        add(fileName, member.memberPath);
        if (fileName.endsWith(u".dbf"_s, Qt::CaseInsensitive)) {
            // The memo file that a table needs, perhaps missing from the backup.
            const QString memo = QFileInfo(fileName).completeBaseName() + u".fpt"_s;
            add(memo, member.memberPath.left(member.memberPath.size() - fileName.size()) + memo);
        }
    }
    // The longer name first: "a.dbf" is the beginning of "a.dbf.dbf".
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [staged, member] : names) {
        error.message.replace(staged, member);
    }
    return error;
}

Result<> checkTablesOpen(const QString& archive, const QString& staging, const QList<TakenMember>& restored)
{
    auto tables = dbf::Database::openScratch(staging);
    if (!tables) {
        return failure(tables);
    }
    for (const TakenMember& member : restored) {
        if (member.stagedPath.endsWith(u".dbf"_s, Qt::CaseInsensitive)) {
            if (auto table = (*tables)->table(QFileInfo(member.stagedPath).fileName()); !table) {
                return tl::unexpected(asInBackup(table.error(), archive, staging, restored));
            }
        }
    }
    return ok();
}

}  // namespace

Result<QString> makeBackup(const ProgramFolder& folder, const Archiver& archiver)
{
    const QString archive = QDir(folder.archiveFolder()).filePath(manualBackupName);
    if (auto made = archiver.create(archive, folder.root(), backupMembers); !made) {
        return failure(made);
    }
    return nativePath(archive);
}

Result<QString> writeDailyArchive(const ProgramFolder& folder, const Archiver& archiver, const QString& idates)
{
    const QString archive = QDir(folder.archiveFolder()).filePath(idates.right(6) + u".7z"_s);
    if (auto made = archiver.create(archive, folder.root(), backupMembers); !made) {
        return failure(made);
    }
    return nativePath(archive);
}

QString findManualBackup(const ProgramFolder& folder)
{
    const QFileInfoList files = QDir(folder.archiveFolder()).entryInfoList(QDir::Files, QDir::Time);
    for (const QFileInfo& file : files) {
        if (file.fileName().compare(manualBackupName, Qt::CaseInsensitive) == 0) {
            return file.filePath();  // the newest first
        }
    }
    return {};
}

Result<QStringList> restoreBackup(const ProgramFolder& folder, const Archiver& archiver, const QString& archive)
{
    const RestorePlaces places = restorePlaces(folder);
    for (const QString& leftover : {places.incoming, places.outgoing}) {
        removeWorkFolder(leftover);
    }
    // Made only beside a folder that is there, never with the folders above it.
    if (auto made = makeFolder(places.incoming); !made) {
        return tl::unexpected(made.error());
    }
    const std::optional<FolderAttributes> attributes = attributesOf(places.data);
    if (attributes) {
        giveAttributes(places.incoming, *attributes, true);
    }
    auto restore = [&]() -> Result<QStringList> {
        // A table kept as a link would otherwise stay behind unseen, its namesake unrestored.
        ExtractionRule rule {u"dbf"_s, {u".dbf"_s, u".fpt"_s, u".sab"_s}};
        rule.refuseStrayEntries = true;
        auto taken = archiver.extractSafely(archive, rule, places.incoming);
        if (!taken) {
            return failure(taken);
        }
        if (taken->isEmpty()) {
            return fail(u"В резервной копии %1 нет таблиц базы данных"_s.arg(nativePath(archive)));
        }
        if (auto opened = checkTablesOpen(archive, places.incoming, *taken); !opened) {
            return failure(opened);
        }
        auto leftBehind = carryOver(places.data, *taken, places.incoming);
        if (!leftBehind) {
            return leftBehind;
        }
        QStringList notKept;
        if (!leftBehind->isEmpty()) {
            notKept.append(u"Не перенесены в восстановленную папку (это не файлы, не папки и не ссылки):"_s);
            notKept.append(*leftBehind);
        }
        if (attributes) {
            giveAttributes(places.incoming, *attributes, false);
            notKept.append(attributesNotKept(places.incoming, *attributes));
        }
        startWritingAll(places.incoming);
        if (auto durable = makeDurable(places.incoming); !durable) {
            return failure(durable);
        }
        if (auto swapped = swapIn(places); !swapped) {
            return failure(swapped);
        }
        return notKept;
    };
    Result<QStringList> restored = restore();
    if (!restored) {
        removeWorkFolder(places.incoming);
    }
    return restored;
}

Result<> recoverInterruptedRestore(const ProgramFolder& folder)
{
    const RestorePlaces places = restorePlaces(folder);
    const QFileInfo outgoing(places.outgoing);
    if (outgoing.isDir() && !outgoing.isSymLink()) {
        if (QFileInfo(places.data).isDir()) {
            removeWorkFolder(places.outgoing);
        } else if (auto back = dbf::disk::rename(places.outgoing, places.data); !back) {
            return fail(u"Не удалось вернуть папку %1: %2"_s.arg(nativePath(places.data), back.error().message));
        }
    }
    removeWorkFolder(places.incoming);
    return ok();
}

}  // namespace voskel::shell
