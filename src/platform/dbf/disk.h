#pragma once
// Every change the program makes to the bank's files on disk: writes, flushes,
// size changes, deletions and renames, in one place, so that a test can make
// the N-th of them fail or stop the process there.

#include "platform/result.h"

#include <QByteArrayView>
#include <QFile>
#include <QString>

namespace voskel::dbf::disk {

/// Opens `path` for reading and writing, making it when it is missing.
[[nodiscard]] Result<> openForWriting(QFile& file, const QString& path);
/// Writes `bytes` at `offset` of a file opened for writing.
[[nodiscard]] Result<> write(QFile& file, qint64 offset, QByteArrayView bytes);
/// Hands what was written to the file to the system and, when `durable`, makes
/// it durable. A scratch folder's tables, which nothing needs after a crash,
/// are not made durable.
[[nodiscard]] Result<> flush(QFile& file, bool durable = true);
/// Cuts or extends the file to `size` bytes.
[[nodiscard]] Result<> resize(QFile& file, qint64 size);
[[nodiscard]] Result<> remove(const QString& path);
/// Puts the file or folder `from` in the place of `to` in one step, replacing a file there.
[[nodiscard]] Result<> rename(const QString& from, const QString& to);
/// Gives the file at `path` the rights `rights`.
[[nodiscard]] Result<> setPermissions(const QString& path, QFile::Permissions rights);
/// The bytes that may still be written on the disk that holds `folder`.
[[nodiscard]] qint64 freeRoom(const QString& folder);
/// Why a deletion, a rename, a copy or a change of rights failed, in words,
/// given the system's error code: the words of a failed write for the causes
/// they share.
[[nodiscard]] QString whyNotChanged(int systemError);
/// Makes the folder's list of files (made, removed) durable.
[[nodiscard]] Result<> flushFolder(const QString& folder);
/// Makes a file that another program or a copy wrote, and closed, durable.
[[nodiscard]] Result<> flushFile(const QString& path);
/// Asks the system to start writing the file at `path` to the disk, and does
/// not wait: the flushes of many files started so first then wait for writes
/// made side by side, not one file after the other. It makes nothing durable
/// and changes nothing, so it is not counted among the operations.
void startWriting(const QString& path);

/// For tests: while it lives, the `failAt`-th file operation from its making
/// (counting from 1) fails with a message, or ends the process at once.
class FaultInjection
{
public:
    enum class Mode {
        FailOnce,  ///< that one operation fails, later ones succeed
        FailFromThenOn,  ///< that one and every later one fail (a full disk)
        EndProcess,  ///< the process ends there with status `endStatus`, as if killed
    };
    static constexpr int endStatus = 77;

    FaultInjection(int failAt, Mode mode);
    ~FaultInjection();
    FaultInjection(const FaultInjection&) = delete;
    FaultInjection& operator=(const FaultInjection&) = delete;

    /// Whether an operation has been failed.
    [[nodiscard]] bool fired() const;
};

/// For tests: while it lives, the file at `path` can be neither deleted nor
/// renamed, as a file marked immutable: the system refuses it.
class Immovable
{
public:
    explicit Immovable(const QString& path);
    ~Immovable();
    Immovable(const Immovable&) = delete;
    Immovable& operator=(const Immovable&) = delete;

private:
    QString path_;
};

}  // namespace voskel::dbf::disk
