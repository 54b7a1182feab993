#pragma once
// Faults of the surroundings for tests: a folder that cannot be written, a
// disk that fills up and an archiver that cannot be found.

#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace voskel::test {

/// Whether a new file can be made in `folder` by this process.
inline bool canCreateIn(const QString& folder)
{
    QFile probe(QDir(folder).filePath(QStringLiteral("probe.tmp")));
    const bool created = probe.open(QIODevice::WriteOnly);
    probe.remove();
    return created;
}

/// Sets or clears the immutable flag of `folder`, which binds root too.
inline bool setImmutable(const QString& folder, bool immutable)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0) {
        return false;
    }
    int flags = 0;
    bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(descriptor);
    return done;
}

/// Makes a folder read-only for as long as it lives: its permissions are
/// taken away and, for a process that writes past them (root), the folder is
/// also made immutable where the file system allows. `writable()` says
/// whether the process can still create files there all the same.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(QString folder)
        : folder_(std::move(folder))
        , permissions_(QFile::permissions(folder_))
    {
        QFile::setPermissions(folder_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
        if (canCreateIn(folder_)) {
            immutable_ = setImmutable(folder_, true);
        }
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    ~ReadOnlyFolder()
    {
        if (immutable_) {
            setImmutable(folder_, false);
        }
        QFile::setPermissions(folder_, permissions_);
    }

    [[nodiscard]] bool writable() const { return canCreateIn(folder_); }

private:
    QString folder_;
    QFile::Permissions permissions_;
    bool immutable_ = false;
};

/// A small disk kept in memory, mounted for as long as it lives where the
/// process may mount one (root); `mounted()` says whether it could.
class SmallDisk
{
public:
    explicit SmallDisk(qint64 bytes)
    {
        const QByteArray options = "size=" + QByteArray::number(bytes);
        mounted_ = ::mount("tmpfs", QFile::encodeName(folder_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                       options.constData())
            == 0;
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    ~SmallDisk()
    {
        if (mounted_) {
            ::umount2(QFile::encodeName(folder_.path()).constData(), MNT_DETACH);
        }
    }

    [[nodiscard]] bool mounted() const { return mounted_; }
    [[nodiscard]] QString path() const { return folder_.path(); }

    /// Fills the disk with a file of its own until about `left` bytes stay free.
    void fillLeaving(qint64 left) const
    {
        struct statvfs disk
        {
        };
        if (::statvfs(QFile::encodeName(folder_.path()).constData(), &disk) != 0) {
            return;
        }
        const qint64 free = qint64(disk.f_bavail) * qint64(disk.f_frsize);
        QFile filler(QDir(folder_.path()).filePath(QStringLiteral("filler")));
        if (free > left && filler.open(QIODevice::WriteOnly)) {
            filler.write(QByteArray(free - left, 'f'));
        }
    }

private:
    TempFolder folder_;
    bool mounted_ = false;
};

/// Takes 7za away from the process's search path while it lives.
class NoArchiverOnPath
{
public:
    NoArchiverOnPath()
        : path_(qgetenv("PATH"))
    {
        qputenv("PATH", QFile::encodeName(empty_.path()));
    }
    NoArchiverOnPath(const NoArchiverOnPath&) = delete;
    NoArchiverOnPath& operator=(const NoArchiverOnPath&) = delete;
    ~NoArchiverOnPath() { qputenv("PATH", path_); }

private:
    QByteArray path_;
    test::TempFolder empty_;
};

}  // namespace voskel::test
