#include "platform/dbf/journal.h"

#include "platform/dbf/disk.h"
#include "platform/dbf/paths.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace voskel::dbf {
namespace {

constexpr quint32 journalMagic = 0x564A4E31;  // "VJN1"
/// A journal that also names files replaced by new files written beside them.
constexpr quint32 journalWithNewFilesMagic = 0x564A4E32;  // "VJN2"

/// What one file held before the change: its size (-1 when it did not exist)
/// and the bytes that the change overwrites or cuts off.
struct FileImage
{
    QString name;
    qint64 size = -1;
    std::vector<Piece> saved;
};

/// A file that a new file beside it replaces: its name and whether it existed.
struct ReplacedFile
{
    QString name;
    bool existed = true;
};

/// What a journal holds.
struct Journal
{
    std::vector<FileImage> images;
    std::vector<ReplacedFile> replaced;
};

quint64 checksum(const QByteArray& bytes)
{
    quint64 hash = 14695981039346656037ull;
    for (const char byte : bytes) {
        hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ull;
    }
    return hash;
}

/// The stretches of [0, size) that the change overwrites or cuts off, merged.
std::vector<std::pair<qint64, qint64>> touchedStretches(const FileChange& change, qint64 size)
{
    std::vector<std::pair<qint64, qint64>> stretches;
    if (change.remove) {
        stretches.emplace_back(0, size);
    }
    for (const Piece& piece : change.writes) {
        const qint64 end = std::min(size, piece.offset + piece.bytes.size());
        if (piece.offset < end) {
            stretches.emplace_back(piece.offset, end);
        }
    }
    if (change.size && *change.size < size) {
        stretches.emplace_back(*change.size, size);
    }
    std::sort(stretches.begin(), stretches.end());
    std::vector<std::pair<qint64, qint64>> merged;
    for (const auto& stretch : stretches) {
        if (!merged.empty() && stretch.first <= merged.back().second) {
            merged.back().second = std::max(merged.back().second, stretch.second);
        } else {
            merged.push_back(stretch);
        }
    }
    return merged;
}

Result<FileImage> imageBefore(const FileChange& change)
{
    FileImage image;
    image.name = QFileInfo(change.path).fileName();
    QFile file(change.path);
    if (!file.exists()) {
        return image;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(u"Не удалось прочитать файл %1: %2"_s.arg(native(change.path), file.errorString()));
    }
    // A file written past its end already holds what it held before only up
    // to where that writing began; the rest of it before is in `endBefore`.
    const std::optional<Piece>& end = change.endBefore;
    image.size = end ? end->offset + end->bytes.size() : file.size();
    const qint64 asBefore = end ? end->offset : image.size;
    for (const auto& [begin, stretchEnd] : touchedStretches(change, image.size)) {
        const qint64 readEnd = std::min(stretchEnd, asBefore);
        if (begin >= readEnd) {
            continue;
        }
        Piece piece {begin, {}};
        if (file.seek(begin)) {
            piece.bytes = file.read(readEnd - begin);
        }
        if (piece.bytes.size() != readEnd - begin) {
            return fail(u"Не удалось прочитать файл %1: %2"_s.arg(native(change.path), file.errorString()));
        }
        image.saved.push_back(std::move(piece));
    }
    if (end && !end->bytes.isEmpty()) {
        image.saved.push_back(*end);
    }
    return image;
}

QByteArray serialized(const Journal& journal)
{
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    const bool withNewFiles = !journal.replaced.empty();
    out << (withNewFiles ? journalWithNewFilesMagic : journalMagic) << quint32(journal.images.size());
    for (const FileImage& image : journal.images) {
        out << image.name << image.size << quint32(image.saved.size());
        for (const Piece& piece : image.saved) {
            out << piece.offset << piece.bytes;
        }
    }
    if (withNewFiles) {
        out << quint32(journal.replaced.size());
        for (const ReplacedFile& file : journal.replaced) {
            out << file.name << file.existed;
        }
    }
    QDataStream tail(&body, QIODevice::Append);
    tail << checksum(body);
    return body;
}

/// What a journal holds; nothing when it was not completely written.
std::optional<Journal> parsed(const QByteArray& journal)
{
    if (journal.size() < 16) {
        return std::nullopt;
    }
    const QByteArray body = journal.left(journal.size() - 8);
    QDataStream tail(journal.right(8));
    quint64 stored = 0;
    tail >> stored;
    if (stored != checksum(body)) {
        return std::nullopt;
    }
    QDataStream in(body);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint32 count = 0;
    in >> magic >> count;
    if (magic != journalMagic && magic != journalWithNewFilesMagic) {
        return std::nullopt;
    }
    Journal parts;
    parts.images.resize(count);
    for (FileImage& image : parts.images) {
        quint32 pieces = 0;
        in >> image.name >> image.size >> pieces;
        image.saved.resize(pieces);
        for (Piece& piece : image.saved) {
            in >> piece.offset >> piece.bytes;
        }
    }
    if (magic == journalWithNewFilesMagic) {
        quint32 replaced = 0;
        in >> replaced;
        parts.replaced.resize(replaced);
        for (ReplacedFile& file : parts.replaced) {
            in >> file.name >> file.existed;
        }
    }
    if (in.status() != QDataStream::Ok) {
        return std::nullopt;
    }
    return parts;
}

Result<> writeFile(
    const QString& path, const std::vector<Piece>& pieces, std::optional<qint64> size, bool durable = true)
{
    QFile file;
    if (auto opened = disk::openForWriting(file, path); !opened) {
        return opened;
    }
    for (const Piece& piece : pieces) {
        if (auto written = disk::write(file, piece.offset, piece.bytes); !written) {
            return written;
        }
    }
    if (size && file.size() != *size) {
        if (auto resized = disk::resize(file, *size); !resized) {
            return resized;
        }
    }
    return disk::flush(file, durable);
}

Result<> apply(const FileChange& change, bool durable = true)
{
    if (change.remove) {
        return QFile::exists(change.path) ? disk::remove(change.path) : ok();
    }
    return writeFile(change.path, change.writes, change.size, durable);
}

Result<> restore(const QString& folder, const FileImage& image)
{
    const QString path = QDir(folder).filePath(image.name);
    if (image.size < 0) {
        return QFile::exists(path) ? disk::remove(path) : ok();
    }
    return writeFile(path, image.saved, image.size);
}

QString newFileOf(const QString& path)
{
    return path + QLatin1StringView(newFileSuffix);
}

QString oldFileOf(const QString& path)
{
    return path + QLatin1StringView(oldFileSuffix);
}

/// Puts the new file beside `path` in its place, keeping the old one beside it.
Result<> putNewFile(const QString& path)
{
    if (QFile::exists(path)) {
        if (auto kept = disk::rename(path, oldFileOf(path)); !kept) {
            return kept;
        }
    }
    return disk::rename(newFileOf(path), path);
}

/// Puts the old file back in its place, wherever the change stopped, and
/// deletes the new one.
Result<> restore(const QString& folder, const ReplacedFile& file)
{
    const QString path = QDir(folder).filePath(file.name);
    const QString old = oldFileOf(path);
    Result<> restored = ok();
    if (QFile::exists(old)) {
        restored = disk::rename(old, path);
    } else if (!file.existed && QFile::exists(path)) {
        restored = disk::remove(path);
    }
    if (restored && QFile::exists(newFileOf(path))) {
        restored = disk::remove(newFileOf(path));
    }
    return restored;
}

/// Writes `journal` beside the journal's place, makes it durable and puts it
/// there in one step, so that a journal stands there at every moment. On a
/// failure what stood there stays, or the new one is in its place.
Result<> replaceJournal(const QString& journalPath, const QByteArray& journal)
{
    const QString fresh = newFileOf(journalPath);
    Result<> written = writeFile(fresh, {Piece {0, journal}}, journal.size());
    if (written) {
        written = disk::rename(fresh, journalPath);
    }
    if (written) {
        written = disk::flushFolder(QFileInfo(journalPath).absolutePath());
    }
    if (!written && QFile::exists(fresh)) {
        (void)disk::remove(fresh);
    }
    return written;
}

/// The journal of the changes: what each file held before, and the files replaced.
Result<Journal> journalOf(const std::vector<FileChange>& changes)
{
    Journal parts;
    for (const FileChange& change : changes) {
        if (change.replacedByNewFile) {
            // An old file left by an earlier change whose clean-up failed: a
            // rollback of this one would take it for the file it replaces.
            if (const QString old = oldFileOf(change.path); QFile::exists(old)) {
                if (auto removed = disk::remove(old); !removed) {
                    return tl::unexpected(removed.error());
                }
            }
            parts.replaced.push_back({QFileInfo(change.path).fileName(), QFile::exists(change.path)});
            continue;
        }
        auto image = imageBefore(change);
        if (!image) {
            return tl::unexpected(image.error());
        }
        parts.images.push_back(std::move(*image));
    }
    return parts;
}

}  // namespace

Result<> applyChanges(const std::vector<FileChange>& changes, const QString& journalPath)
{
    const bool listChanges = std::any_of(changes.begin(), changes.end(), [](const FileChange& change) {
        return change.remove || change.replacedByNewFile || !QFile::exists(change.path);
    });
    const QString folder = changes.empty() ? QString() : QFileInfo(changes.front().path).absolutePath();
    if (journalPath.isEmpty()) {
        // A scratch folder: its tables are filled again before they are read
        // after a crash, so they are written without waiting for the disk.
        // They are always written in place.
        for (const FileChange& change : changes) {
            Q_ASSERT(!change.replacedByNewFile);
            if (auto applied = apply(change, false); !applied) {
                return applied;
            }
        }
        return ok();
    }

    auto parts = journalOf(changes);
    if (!parts) {
        return tl::unexpected(parts.error());
    }
    const QByteArray journal = serialized(*parts);
    if (std::any_of(
            changes.begin(), changes.end(), [](const FileChange& change) { return change.endBefore.has_value(); })) {
        // The journal of the files written past their ends stands until this
        // one, which names their sizes before too, takes its place.
        if (auto journaled = replaceJournal(journalPath, journal); !journaled) {
            return journaled;
        }
    } else {
        auto journaled = writeFile(journalPath, {Piece {0, journal}}, journal.size());
        if (journaled) {
            journaled = disk::flushFolder(QFileInfo(journalPath).absolutePath());
        }
        if (!journaled) {
            // No file of the change has been touched: the journal is dropped, or
            // found incomplete and discarded at the next open.
            (void)disk::remove(journalPath);
            return journaled;
        }
    }

    Result<> written = ok();
    for (const FileChange& change : changes) {
        written = change.replacedByNewFile ? putNewFile(change.path) : apply(change);
        if (!written) {
            break;
        }
    }
    if (written && listChanges) {
        written = disk::flushFolder(folder);
    }
    if (written) {
        written = disk::remove(journalPath);
    }
    if (written) {
        // The change is made. The old files go once the journal's deletion is
        // durable; until then a rollback needs them. What stays is deleted
        // at the next start.
        if (!parts->replaced.empty() && disk::flushFolder(folder)) {
            for (const ReplacedFile& file : parts->replaced) {
                if (const QString old = oldFileOf(QDir(folder).filePath(file.name)); QFile::exists(old)) {
                    (void)disk::remove(old);
                }
            }
        }
        return ok();
    }
    if (auto undone = rollBack(journalPath); !undone) {
        return fail(u"%1\nИзменения будут отменены при следующем открытии папки %2."_s.arg(
            written.error().message, native(QFileInfo(journalPath).absolutePath())));
    }
    return written;
}

Result<> journalEnds(const std::vector<FileChange>& files, const QString& journalPath)
{
    auto parts = journalOf(files);
    if (!parts) {
        return tl::unexpected(parts.error());
    }
    return replaceJournal(journalPath, serialized(*parts));
}

Result<> putEndBack(const QString& path, const Piece& endBefore)
{
    return writeFile(path, {endBefore}, endBefore.offset + endBefore.bytes.size());
}

Result<> rollBack(const QString& journalPath)
{
    QFile journal(journalPath);
    if (!journal.exists()) {
        return ok();
    }
    if (!journal.open(QIODevice::ReadOnly)) {
        return fail(u"Не удалось прочитать журнал изменений %1: %2"_s.arg(native(journalPath), journal.errorString()));
    }
    const auto parts = parsed(journal.readAll());
    journal.close();
    if (parts) {
        const QString folder = QFileInfo(journalPath).absolutePath();
        for (const FileImage& image : parts->images) {
            if (auto restored = restore(folder, image); !restored) {
                return restored;
            }
        }
        for (const ReplacedFile& file : parts->replaced) {
            if (auto restored = restore(folder, file); !restored) {
                return restored;
            }
        }
        if (auto listed = disk::flushFolder(folder); !listed) {
            return listed;
        }
    }
    return disk::remove(journalPath);
}

Result<> removeLeftFiles(const QString& journalPath)
{
    if (QFile::exists(journalPath)) {
        return ok();
    }
    const QDir folder = QFileInfo(journalPath).absoluteDir();
    const QStringList left
        = folder.entryList({u"*"_s + QLatin1StringView(newFileSuffix), u"*"_s + QLatin1StringView(oldFileSuffix)},
            QDir::Files | QDir::Hidden);
    for (const QString& name : left) {
        // Without a journal they are of no use. One that cannot be deleted
        // stays: no rollback takes it, since a change writes its table beside
        // itself only once the old file there is gone.
        (void)disk::remove(folder.filePath(name));
    }
    return ok();
}

}  // namespace voskel::dbf
