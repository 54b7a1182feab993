#include "shell/backup.h"

#include "platform/archiver.h"
#include "platform/dbf/database.h"
#include "platform/dbf/disk.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <filesystem>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {
namespace {

const QStringList backupMembers = {u"dbf/*.dbf"_s, u"dbf/*.fpt"_s, u"dbf/*.sab"_s};
const auto manualBackupName = u"Arch_Q7.7z"_s;

/// The data folder being built by a restore, and the one it replaces.
QString incomingDataFolder(const ProgramFolder& folder)
{
    return QDir(folder.root()).filePath(u"dbf.restoring"_s);
}

QString outgoingDataFolder(const ProgramFolder& folder)
{
    return QDir(folder.root()).filePath(u"dbf.replaced"_s);
}

Result<> copyInto(const QString& source, const QString& target)
{
    if (!QFile::copy(source, target)) {
        return fail(u"Не удалось скопировать файл %1 в %2"_s.arg(nativePath(source), nativePath(target)));
    }
    return ok();
}

/// The entries of a folder that a restore carries over: links that lead nowhere too.
constexpr QDir::Filters userEntries = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;

Result<> copyEntryInto(const QFileInfo& entry, const QString& target);

/// Copies a folder of the user's with everything in it.
Result<> copyFolderInto(const QString& source, const QString& target)
{
    if (!QDir().mkpath(target)) {
        return fail(u"Не удалось создать папку %1"_s.arg(nativePath(target)));
    }
    const QFileInfoList entries = QDir(source).entryInfoList(userEntries);
    for (const QFileInfo& entry : entries) {
        if (auto copied = copyEntryInto(entry, QDir(target).filePath(entry.fileName())); !copied) {
            return copied;
        }
    }
    return ok();
}

/// Copies a file, or a folder with everything in it; a link stays a link to
/// what it names, relative or not, there or not. Devices, pipes and sockets
/// are no files of the user's and stay behind.
Result<> copyEntryInto(const QFileInfo& entry, const QString& target)
{
    const auto linkNotCopied
        = [&] { return fail(u"Не удалось скопировать ссылку %1"_s.arg(nativePath(entry.filePath()))); };
    if (entry.isSymbolicLink()) {
        std::error_code error;
        std::filesystem::copy_symlink(entry.filesystemFilePath(), QFileInfo(target).filesystemFilePath(), error);
        return error ? linkNotCopied() : ok();
    }
    if (entry.isSymLink()) {  // a shortcut, where the system makes links so
        return QFile::link(entry.symLinkTarget(), target) ? ok() : linkNotCopied();
    }
    if (entry.isDir()) {
        return copyFolderInto(entry.filePath(), target);
    }
    return entry.isFile() ? copyInto(entry.filePath(), target) : ok();
}

/// Fills `incoming` with the restored files and everything else of the data
/// folder, the user's own folders too, except indexes, backups of tables and
/// the journal.
Result<> assembleDataFolder(const QString& current, const QList<TakenMember>& restored, const QString& incoming)
{
    QSet<QString> restoredNames;
    for (const TakenMember& member : restored) {
        const QString name = QFileInfo(member.stagedPath).fileName();
        restoredNames.insert(name.toLower());
        if (!QFile::rename(member.stagedPath, QDir(incoming).filePath(name))) {
            return fail(u"Не удалось перенести файл %1"_s.arg(nativePath(member.stagedPath)));
        }
    }
    const QFileInfoList present = QDir(current).entryInfoList(userEntries);
    for (const QFileInfo& entry : present) {
        const QString lower = entry.fileName().toLower();
        const bool rebuiltOrLeftOver
            = !entry.isDir() && (lower.endsWith(u".idx"_s) || lower.endsWith(u".bak"_s) || lower.endsWith(u".jnl"_s));
        if (restoredNames.contains(lower) || rebuiltOrLeftOver) {
            continue;
        }
        if (auto copied = copyEntryInto(entry, QDir(incoming).filePath(entry.fileName())); !copied) {
            return copied;
        }
    }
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

Result<> restoreBackup(const ProgramFolder& folder, const Archiver& archiver, const QString& archive)
{
    const QString staging = QDir(folder.scratchFolder()).filePath(u"restore"_s);
    const QString incoming = incomingDataFolder(folder);
    const QString outgoing = outgoingDataFolder(folder);
    for (const QString& leftover : {staging, incoming, outgoing}) {
        QDir(leftover).removeRecursively();
    }
    if (!QDir().mkpath(staging) || !QDir().mkpath(incoming)) {
        return fail(u"Не удалось создать папку %1"_s.arg(nativePath(incoming)));
    }
    auto restore = [&]() -> Result<> {
        auto taken = archiver.extractSafely(archive, {u"dbf"_s, {u".dbf"_s, u".fpt"_s, u".sab"_s}}, staging);
        if (!taken) {
            return failure(taken);
        }
        if (taken->isEmpty()) {
            return fail(u"В резервной копии %1 нет таблиц базы данных"_s.arg(nativePath(archive)));
        }
        if (auto opened = checkTablesOpen(archive, staging, *taken); !opened) {
            return opened;
        }
        const QString current = folder.dataFolder();
        if (auto assembled = assembleDataFolder(current, *taken, incoming); !assembled) {
            return assembled;
        }
        // The swap: a kill between the two renames is finished by recoverInterruptedRestore.
        if (QDir(current).exists() && !dbf::disk::rename(current, outgoing)) {
            return fail(u"Не удалось заменить папку %1"_s.arg(nativePath(current)));
        }
        if (!dbf::disk::rename(incoming, current)) {
            (void)dbf::disk::rename(outgoing, current);
            return fail(u"Не удалось заменить папку %1"_s.arg(nativePath(current)));
        }
        QDir(outgoing).removeRecursively();
        return ok();
    };
    Result<> restored = restore();
    QDir(staging).removeRecursively();
    QDir(incoming).removeRecursively();
    return restored;
}

Result<> recoverInterruptedRestore(const ProgramFolder& folder)
{
    const QString current = folder.dataFolder();
    const QString outgoing = outgoingDataFolder(folder);
    if (QDir(outgoing).exists()) {
        if (QDir(current).exists()) {
            QDir(outgoing).removeRecursively();
        } else if (!dbf::disk::rename(outgoing, current)) {
            return fail(u"Не удалось вернуть папку %1"_s.arg(nativePath(current)));
        }
    }
    QDir(incomingDataFolder(folder)).removeRecursively();
    return ok();
}

}  // namespace voskel::shell
