#include "platform/dbf/journal.h"

#include "platform/dbf/disk.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace voskel::dbf {
namespace {

constexpr quint32 journalMagic = 0x564A4E31;  // "VJN1"

/// What one file held before the change: its size (-1 when it did not exist)
/// and the bytes that the change overwrites or cuts off.
struct FileImage
{
    QString name;
    qint64 size = -1;
    std::vector<Piece> saved;
};

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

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
    image.size = file.size();
    for (const auto& [begin, end] : touchedStretches(change, image.size)) {
        Piece piece {begin, {}};
        if (file.seek(begin)) {
            piece.bytes = file.read(end - begin);
        }
        if (piece.bytes.size() != end - begin) {
            return fail(u"Не удалось прочитать файл %1: %2"_s.arg(native(change.path), file.errorString()));
        }
        image.saved.push_back(std::move(piece));
    }
    return image;
}

QByteArray serialized(const std::vector<FileImage>& images)
{
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << journalMagic << quint32(images.size());
    for (const FileImage& image : images) {
        out << image.name << image.size << quint32(image.saved.size());
        for (const Piece& piece : image.saved) {
            out << piece.offset << piece.bytes;
        }
    }
    QDataStream tail(&body, QIODevice::Append);
    tail << checksum(body);
    return body;
}

/// The images of a journal; nothing when it was not completely written.
std::optional<std::vector<FileImage>> parsed(const QByteArray& journal)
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
    if (magic != journalMagic) {
        return std::nullopt;
    }
    std::vector<FileImage> images(count);
    for (FileImage& image : images) {
        quint32 pieces = 0;
        in >> image.name >> image.size >> pieces;
        image.saved.resize(pieces);
        for (Piece& piece : image.saved) {
            in >> piece.offset >> piece.bytes;
        }
    }
    if (in.status() != QDataStream::Ok) {
        return std::nullopt;
    }
    return images;
}

Result<> writeFile(const QString& path, const std::vector<Piece>& pieces, std::optional<qint64> size)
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
    return disk::flush(file);
}

Result<> apply(const FileChange& change)
{
    if (change.remove) {
        return QFile::exists(change.path) ? disk::remove(change.path) : ok();
    }
    return writeFile(change.path, change.writes, change.size);
}

Result<> restore(const QString& folder, const FileImage& image)
{
    const QString path = QDir(folder).filePath(image.name);
    if (image.size < 0) {
        return QFile::exists(path) ? disk::remove(path) : ok();
    }
    return writeFile(path, image.saved, image.size);
}

}  // namespace

Result<> applyChanges(const std::vector<FileChange>& changes, const QString& journalPath)
{
    const bool listChanges = std::any_of(changes.begin(), changes.end(),
        [](const FileChange& change) { return change.remove || !QFile::exists(change.path); });
    const QString folder = changes.empty() ? QString() : QFileInfo(changes.front().path).absolutePath();
    if (journalPath.isEmpty()) {
        for (const FileChange& change : changes) {
            if (auto applied = apply(change); !applied) {
                return applied;
            }
        }
        return ok();
    }

    std::vector<FileImage> images;
    for (const FileChange& change : changes) {
        auto image = imageBefore(change);
        if (!image) {
            return tl::unexpected(image.error());
        }
        images.push_back(std::move(*image));
    }
    const QByteArray journal = serialized(images);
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

    Result<> written = ok();
    for (const FileChange& change : changes) {
        written = apply(change);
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
        return ok();
    }
    if (auto undone = rollBack(journalPath); !undone) {
        return fail(u"%1\nИзменения будут отменены при следующем открытии папки %2."_s.arg(
            written.error().message, native(QFileInfo(journalPath).absolutePath())));
    }
    return written;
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
    const auto images = parsed(journal.readAll());
    journal.close();
    if (images) {
        const QString folder = QFileInfo(journalPath).absolutePath();
        for (const FileImage& image : *images) {
            if (auto restored = restore(folder, image); !restored) {
                return restored;
            }
        }
        if (auto listed = disk::flushFolder(folder); !listed) {
            return listed;
        }
    }
    return disk::remove(journalPath);
}

}  // namespace voskel::dbf
