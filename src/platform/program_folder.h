#pragma once
// The program folder (dbf/, tmp/, archive/ and voskel.ini beside the program),
// its lock, and file helpers that ignore letter case the way Windows does.

#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QLockFile;

namespace voskel {

/// The folder the program works in and the places inside it. Each place is
/// the folder found there whatever its letter case ("DBF" copied from
/// Windows), or the lower-case name when there is none.
class ProgramFolder
{
public:
    explicit ProgramFolder(const QString& root);
    /// The current folder, which is the program folder.
    [[nodiscard]] static ProgramFolder current();

    [[nodiscard]] const QString& root() const { return root_; }
    [[nodiscard]] QString dataFolder() const;  ///< dbf/: the bank's tables and templates
    [[nodiscard]] QString scratchFolder() const;  ///< tmp/: transfer files being made or read
    [[nodiscard]] QString archiveFolder() const;  ///< archive/: backups and transfer files
    [[nodiscard]] QString settingsFile() const;  ///< voskel.ini

private:
    [[nodiscard]] QString place(const QString& name) const;
    QString root_;
};

/// The lock that one running copy of the program holds on its folder. The
/// operating system drops it with the process, so a killed copy leaves none.
class ProgramFolderLock
{
public:
    /// Takes the lock, or says that another copy works in the folder.
    [[nodiscard]] static Result<ProgramFolderLock> take(const ProgramFolder& folder);
    ProgramFolderLock(ProgramFolderLock&&) noexcept;
    ProgramFolderLock& operator=(ProgramFolderLock&&) noexcept;
    ~ProgramFolderLock();

private:
    explicit ProgramFolderLock(std::unique_ptr<QLockFile> lock);
    std::unique_ptr<QLockFile> lock_;
};

/// The path of `relativeName` inside `folder`, each part of it found whatever
/// its letter case, '\' and '/' both separating parts; nothing when absent.
/// An exact match wins over one that differs only in case.
[[nodiscard]] std::optional<QString> findFile(const QString& folder, const QString& relativeName);

/// The absolute path that `path` comes to once every symbolic link along it is
/// followed, also when what the last link names is missing.
[[nodiscard]] QString followLinks(const QString& path);

/// The full path with the system's own separators, as messages show it.
[[nodiscard]] QString nativePath(const QString& path);

/// Deletes everything inside `folder`, which stays; links are removed, not followed.
[[nodiscard]] Result<> emptyFolder(const QString& folder);

/// Deletes the files directly in `folder` whose names end in one of `endings`
/// (".idx", ".bak"), whatever their letter case.
[[nodiscard]] Result<> deleteFilesEnding(const QString& folder, const QStringList& endings);

/// The bytes free for this user on the disk that holds `path`.
[[nodiscard]] Result<qint64> freeDiskSpace(const QString& path);

}  // namespace voskel
