#include "platform/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <algorithm>
#include <filesystem>
#include <sys/statvfs.h>

using namespace Qt::Literals::StringLiterals;

namespace voskel {

ProgramFolder::ProgramFolder(const QString& root)
    : root_(QFileInfo(root).absoluteFilePath())
{
}

ProgramFolder ProgramFolder::current()
{
    return ProgramFolder(QDir::currentPath());
}

QString ProgramFolder::place(const QString& name) const
{
    return findFile(root_, name).value_or(QDir(root_).filePath(name));
}

QString ProgramFolder::dataFolder() const
{
    return place(u"dbf"_s);
}

QString ProgramFolder::scratchFolder() const
{
    return place(u"tmp"_s);
}

QString ProgramFolder::archiveFolder() const
{
    return place(u"archive"_s);
}

QString ProgramFolder::settingsFile() const
{
    return place(u"voskel.ini"_s);
}

ProgramFolderLock::ProgramFolderLock(std::unique_ptr<QLockFile> lock)
    : lock_(std::move(lock))
{
}
ProgramFolderLock::ProgramFolderLock(ProgramFolderLock&&) noexcept = default;
ProgramFolderLock& ProgramFolderLock::operator=(ProgramFolderLock&&) noexcept = default;
ProgramFolderLock::~ProgramFolderLock() = default;

Result<ProgramFolderLock> ProgramFolderLock::take(const ProgramFolder& folder)
{
    auto lock = std::make_unique<QLockFile>(QDir(folder.root()).filePath(u"voskel.lock"_s));
    // A lock is stale only when its holder has ended, never because it is old:
    // the program runs for days.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        return ProgramFolderLock(std::move(lock));
    }
    const QString where = nativePath(folder.root());
    switch (lock->error()) {
    case QLockFile::LockFailedError:
        // A lock left by a killed run is cleared only where the folder can be written.
        if (!QFileInfo(folder.root()).isWritable()) {
            break;
        }
        return fail(
            u"В папке %1 уже работает другая копия программы. Эта копия закончит работу, ничего не изменив."_s.arg(
                where));
    case QLockFile::PermissionError:
        break;
    case QLockFile::NoError:
    case QLockFile::UnknownError:
        // A read-only disk or a locked-down folder is reported as an unknown error.
        if (QFileInfo(folder.root()).isWritable()) {
            return fail(u"Не удалось занять папку программы %1: программа закончит работу."_s.arg(where));
        }
        break;
    }
    return fail(u"Нет права записи в папку программы %1: программа закончит работу."_s.arg(where));
}

namespace {

/// The entry of `folder` named `name` whatever its letter case, the exact name first.
std::optional<QString> findEntry(const QDir& folder, const QString& name)
{
    if (name == u"."_s || name == u".."_s) {
        return std::nullopt;
    }
    if (QFileInfo::exists(folder.filePath(name))) {
        return folder.filePath(name);
    }
    const QStringList entries
        = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            return folder.filePath(entry);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> findFile(const QString& folder, const QString& relativeName)
{
    QString found = folder;
    const QStringList parts = QString(relativeName).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty()) {
        return std::nullopt;
    }
    for (const QString& part : parts) {
        const std::optional<QString> entry = findEntry(QDir(found), part);
        if (!entry) {
            return std::nullopt;
        }
        found = *entry;
    }
    return found;
}

QString followLinks(const QString& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path followed = QFileInfo(path).filesystemAbsoluteFilePath();
    // A link may name a link; a ring of them ends where the system gives up too.
    for (int step = 0; step < 40 && fs::is_symlink(fs::symlink_status(followed, error)); ++step) {
        const fs::path target = fs::read_symlink(followed, error);
        if (error) {
            break;
        }
        followed = target.is_absolute() ? target : followed.parent_path() / target;
    }
    const fs::path resolved = fs::weakly_canonical(followed, error);
    return QDir::cleanPath(QFileInfo(error ? followed : resolved).absoluteFilePath());
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

namespace {

/// Removes one entry of a folder: a real folder with what it holds, anything
/// else (a file, a link even to a folder) by itself.
bool removeEntry(const QFileInfo& entry)
{
    if (entry.isDir() && !entry.isSymLink()) {
        return QDir(entry.filePath()).removeRecursively();
    }
    return QFile::remove(entry.filePath());
}

}  // namespace

Result<> emptyFolder(const QString& folder)
{
    if (!QFileInfo(folder).isDir()) {
        return fail(u"Нет папки %1."_s.arg(nativePath(folder)));
    }
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (!removeEntry(entry)) {
            return fail(u"Не удалось удалить %1."_s.arg(nativePath(entry.filePath())));
        }
    }
    return ok();
}

Result<> deleteFilesEnding(const QString& folder, const QStringList& endings)
{
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files) {
        const bool matches = std::any_of(endings.begin(), endings.end(),
            [&](const QString& ending) { return file.fileName().endsWith(ending, Qt::CaseInsensitive); });
        if (matches && !QFile::remove(file.filePath())) {
            return fail(u"Не удалось удалить %1."_s.arg(nativePath(file.filePath())));
        }
    }
    return ok();
}

Result<qint64> freeDiskSpace(const QString& path)
{
    // Asked of the file system itself: the list of mounts, which QStorageInfo
    // reads, names other places in a container or a changed root.
    struct statvfs disk
    {
    };
    if (::statvfs(QFile::encodeName(path).constData(), &disk) != 0) {
        return fail(u"Не удалось узнать свободное место на диске с %1."_s.arg(nativePath(path)));
    }
    return static_cast<qint64>(disk.f_bavail) * static_cast<qint64>(disk.f_frsize);
}

}  // namespace voskel
