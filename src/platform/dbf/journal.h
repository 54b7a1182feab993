#pragma once
// Changes to several files made all or nothing through a rollback journal: what
// will be overwritten is saved and made durable first, then the files are
// written and made durable, and deleting the journal commits.

#include "platform/result.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace voskel::dbf {

/// Bytes to be written at an offset of a file.
struct Piece
{
    qint64 offset = 0;
    QByteArray bytes;
};

/// The planned change of one file of the journal's folder.
struct FileChange
{
    QString path;
    bool remove = false;
    std::vector<Piece> writes;
    /// The file's size afterwards, when the change sets it.
    std::optional<qint64> size;
    /// Instead of writes: a complete, durable file beside `path` (its name
    /// with `newFileSuffix`) that the change puts in its place. The old file
    /// stays under its name with `oldFileSuffix` until the change is made.
    /// Only with a journal: a scratch folder's files are written in place.
    bool replacedByNewFile = false;
    /// For a file that the change has already written past its end before
    /// it was planned (records appended ahead of the commit): the bytes from
    /// where that writing began to the file's end before, as they stood
    /// then; the file's size before is where they end. What it wrote past
    /// that end needs no saving: a rollback cuts the file back to that size.
    std::optional<Piece> endBefore = std::nullopt;
};

/// Files of a change in progress beside the files they replace; a start finds
/// them only after a kill, and rollBack or removeLeftFiles deletes them.
inline constexpr auto newFileSuffix = ".jnl-new";
inline constexpr auto oldFileSuffix = ".jnl-old";

/// Writes the changes, all or none. With a journal path, a failure or a kill
/// at any point leaves the files as they were once the journal is rolled back,
/// which a failure here tries at once; without one (scratch files), a failure
/// may leave them half written. When a change names a file already written
/// past its end, the journal of journalEnds stands, and this one takes its
/// place in one step; a failure before that leaves the one that stood.
[[nodiscard]] Result<> applyChanges(const std::vector<FileChange>& changes, const QString& journalPath);

/// Names files that a change is about to write past their ends (each a
/// FileChange with `endBefore` and nothing else) in the journal at
/// `journalPath`, whatever journal stood there, in one step: written under
/// another name, made durable and put in its place. From then on a kill or a
/// failure leaves them cut back to their sizes before once the journal is
/// rolled back. On a failure the journal there names them or the files it
/// named before.
[[nodiscard]] Result<> journalEnds(const std::vector<FileChange>& files, const QString& journalPath);

/// Cuts a file that a change wrote past its end back to its end before, and
/// makes it durable.
[[nodiscard]] Result<> putEndBack(const QString& path, const Piece& endBefore);

/// Puts back what a journal left by an unfinished change saved, then deletes
/// it. A journal that was not completely written is deleted: no file had been
/// touched yet. Nothing happens when there is no journal.
[[nodiscard]] Result<> rollBack(const QString& journalPath);

/// Deletes the new and old files that a change killed before or after its
/// journal left in the journal's folder. Only when no journal is there; a
/// file that cannot be deleted stays where it is.
[[nodiscard]] Result<> removeLeftFiles(const QString& journalPath);

}  // namespace voskel::dbf
