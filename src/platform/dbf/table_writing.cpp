// What a commit writes of a table: its changes in place, planned as pieces of
// the file, or the table whole in a new file beside it, written at the commit
// or once the changes held pass a limit while it changes.

#include "platform/dbf/disk.h"
#include "platform/dbf/field_bytes.h"
#include "platform/dbf/keyed_order.h"
#include "platform/dbf/paths.h"
#include "platform/dbf/table_file.h"

#include <QFileInfo>

#ifndef Q_OS_WIN
#include <sys/mman.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace voskel::dbf {
namespace {

/// What a commit may write in place of a table whose records moved, and save
/// of it in the journal, before it writes the table anew beside it instead.
constexpr qint64 inPlaceLimit = 1 << 20;
/// The size of the pieces in which a table is written beside.
constexpr qint64 writePiece = 1 << 20;
/// The changed or appended records a transaction of a journalled folder holds
/// of one table before it writes the table beside itself. A commit would write
/// it beside past a mebibyte already; records changed once it is beside cost
/// more than those written with it, so it is not written before it must be.
constexpr qint64 heldLimit = 8 * writePiece;

/// The memo blocks appended by the transaction, and the first free block.
FileChange memoChange(const MemoFile& memo)
{
    const quint32 nextFree = memo.nextFree + static_cast<quint32>(memo.appended.size() / memo.blockSize);
    return FileChange {memo.path, false,
        {Piece {0, bigEndianBytes(nextFree)}, Piece {qint64(memo.nextFree) * memo.blockSize, memo.appended}},
        std::nullopt};
}

}  // namespace

QByteArray Table::State::changedHeader() const
{
    QByteArray bytes = header;
    putLittleEndian(bytes.data() + 4, count, 4);
    const QDate today = QDate::currentDate();
    bytes[1] = static_cast<char>(today.year() - 1900);
    bytes[2] = static_cast<char>(today.month());
    bytes[3] = static_cast<char>(today.day());
    return bytes;
}

QByteArray Table::State::wholeFile() const
{
    QByteArray bytes;
    bytes.reserve(headerLength + qint64(count) * recordLength + 1);
    bytes.append(changedHeader());
    for (Rec r = 0; r < count; ++r) {
        bytes.append(record(r), recordLength);
    }
    bytes.append(fileEnd);
    return bytes;
}

QByteArray Table::State::wholeMemoFile() const
{
    const qint64 committedEnd = qint64(memo->nextFree) * memo->blockSize;
    QByteArray bytes(reinterpret_cast<const char*>(memo->map), std::min(memo->size, committedEnd));
    bytes.append(committedEnd - bytes.size(), '\0');
    bytes.append(memo->appended);
    bytes.replace(0, 4, bigEndianBytes(static_cast<quint32>(bytes.size() / memo->blockSize)));
    return bytes;
}

std::vector<FileChange> Table::State::plannedChanges() const
{
    std::vector<FileChange> changes;
    if (!hasChanges()) {
        return changes;
    }
    if (created) {
        const QByteArray bytes = wholeFile();
        changes.push_back(FileChange {path, false, {Piece {0, bytes}}, bytes.size()});
        return changes;
    }
    FileChange table {path, false, {}, std::nullopt};
    table.endBefore = endBefore;
    const bool memoChanged = memo && !memo->appended.isEmpty();
    if (!recordsChanged() && !memoChanged) {
        // Only records written past the end, and dropped since: it is cut back.
        table.writes.push_back(*endBefore);
        table.size = endBefore->offset + endBefore->bytes.size();
        changes.push_back(std::move(table));
        return changes;
    }
    table.writes.push_back(Piece {0, changedHeader().left(descriptorSize)});
    const std::vector<Rec> records = recordsToWrite();
    for (std::size_t i = 0; i < records.size();) {
        Piece run {headerLength + qint64(records[i]) * recordLength, {}};
        std::size_t j = i;
        do {
            run.bytes.append(record(records[j]), recordLength);
            ++j;
        } while (j < records.size() && records[j] == records[j - 1] + 1);
        table.writes.push_back(std::move(run));
        i = j;
    }
    for (const AppendedBlock& block : appended) {
        // Those written past the end stand in the file already.
        if (!block.inFile) {
            table.writes.push_back(Piece {offsetOf(block), block.held});
        }
    }
    if (count != committedCount) {
        const qint64 end = headerLength + qint64(count) * recordLength;
        table.writes.push_back(Piece {end, QByteArray(1, fileEnd)});
        table.size = end + 1;
    } else if (endBefore) {
        // Its end as it stood, written over by records appended and dropped since.
        table.writes.push_back(*endBefore);
        table.size = endBefore->offset + endBefore->bytes.size();
    }
    changes.push_back(std::move(table));
    if (memoChanged) {
        changes.push_back(memoChange(*memo));
    }
    return changes;
}

bool Table::State::rewritesBeside() const
{
    if (created || endBefore) {
        return false;
    }
    // What is written in place, and what the journal saves of it and of the records cut off.
    // Records appended past the end cost the journal nothing and are not counted.
    qint64 inPlace = qint64(std::max(count, committedCount) - count) * recordLength;
    const auto cost = [&](Rec record) { return record < committedCount ? 2 * qint64(recordLength) : recordLength; };
    bool tooMuch = false;
    forEachRewritten([&](Rec record) {
        inPlace += cost(record);
        tooMuch = inPlace > inPlaceLimit;
        return !tooMuch;
    });
    return tooMuch;
}

Result<> Table::State::writeWholeFileTo(const QString& target, bool durable) const
{
    QFile out;
    if (QFile::exists(target)) {
        if (auto removed = disk::remove(target); !removed) {
            return removed;
        }
    }
    if (auto opened = disk::openForWriting(out, target); !opened) {
        return opened;
    }
    QByteArray piece = changedHeader();
    piece.reserve(writePiece + recordLength + 1);
    qint64 offset = 0;
    for (Rec r = 0; r < count; ++r) {
        piece.append(record(r), recordLength);
        if (piece.size() >= writePiece) {
            if (auto wrote = disk::write(out, offset, piece); !wrote) {
                return wrote;
            }
            offset += piece.size();
            piece.resize(0);
        }
    }
    piece.append(fileEnd);
    if (auto wrote = disk::write(out, offset, piece); !wrote) {
        return wrote;
    }
    return disk::flush(out, durable);
}

qint64 Table::State::wholeSize() const
{
    return headerLength + qint64(count) * recordLength + 1;
}

bool Table::State::holdsTooMuch() const
{
    if (qint64(changed.size()) * recordLength > heldLimit) {
        return true;
    }
    const qint64 appendedBytes = !moved && count > committedCount ? qint64(count - committedCount) * recordLength : 0;
    // Records appended to a table that is larger than them go past its end,
    // which costs what they are; writing the table beside to hold them would
    // cost the whole table.
    const bool appendedGoCheaply = !besidePath.isEmpty() || appendsOutweighFile();
    return appendedGoCheaply && appendedBytes > heldLimit;
}

bool Table::State::appendsOutweighFile() const
{
    return !moved && count > committedCount && count - committedCount > committedCount;
}

void Table::State::holdLess()
{
    if (endBefore) {
        // Its appended records stand past its end and are not held; once its
        // changed ones pass the limit, the table goes beside itself as it
        // stands, and its own file is cut back to its end.
        if (qint64(changed.size()) * recordLength <= heldLimit) {
            return;
        }
        if (!writeHeldBeside()) {
            besideRefused = true;
            return;
        }
        pastEndFile.reset();
        database->cutPastEndOf(*this);
        return;
    }
    if (created || !holdsTooMuch()) {
        return;
    }
    if (!writeHeldBeside()) {
        besideRefused = true;
    }
}

Result<> clearBeside(const QString& path, qint64 newSize)
{
    if (QFileInfo(path).isSymLink()) {
        return fail(u"Таблица %1 — ссылка на другой файл: она записывается на месте."_s.arg(native(path)));
    }
    for (const auto suffix : {oldFileSuffix, newFileSuffix}) {
        if (const QString left = path + QLatin1StringView(suffix); QFile::exists(left)) {
            if (auto removed = disk::remove(left); !removed) {
                return removed;
            }
        }
    }
    if (disk::freeRoom(QFileInfo(path).absolutePath()) < newSize + writePiece) {
        return fail(u"Не удалось записать файл %1: на диске не хватает места"_s.arg(
            native(path + QLatin1StringView(newFileSuffix))));
    }
    return ok();
}

Result<> Table::State::writeWholeFileWithRights(const QString& target, const QString& rightsOf, bool durable) const
{
    Result<> written = writeWholeFileTo(target, durable);
    if (written) {
        // The table keeps the rights it had: the new file was made with the folder's defaults.
        written = disk::setPermissions(target, QFile::permissions(rightsOf));
    }
    if (!written && QFile::exists(target)) {
        (void)disk::remove(target);
    }
    return written;
}

Result<> Table::State::writeHeldBeside()
{
    const QString shown = besidePath.isEmpty() ? path : besidePath;
    const QString target = path + QLatin1StringView(newFileSuffix);
    Result<> written = ok();
    if (besidePath.isEmpty()) {
        written = clearBeside(path, wholeSize());
        if (written) {
            written = writeWholeFileWithRights(target, path, false);
        }
    } else if (moved) {
        // Moved records are read from the file beside: the next one is written
        // beside it and takes its place.
        const QString next = besidePath + QLatin1StringView(newFileSuffix);
        written = writeWholeFileWithRights(next, besidePath, false);
        if (written) {
            file.close();
            map = nullptr;
            mapWritable = false;
            written = disk::rename(next, besidePath);
        }
    } else {
        // Nothing refers to the file beside yet: it is written in place, without a journal.
        FileChange table = plannedChanges().front();
        table.path = besidePath;
        file.close();
        map = nullptr;
        mapWritable = false;
        written = applyChanges({table}, QString());
    }
    if (!written) {
        // What the transaction holds is as it was; the file it shows, too.
        if (!map) {
            (void)mapFile(file, shown, map, fileSize, !besidePath.isEmpty());
            mapWritable = !besidePath.isEmpty() && map != nullptr;
        }
        return written;
    }
    file.close();
    map = nullptr;
    mapWritable = false;
    if (auto mapped = mapFile(file, target, map, fileSize, true); !mapped) {
        (void)mapFile(file, shown, map, fileSize, !besidePath.isEmpty());
        mapWritable = !besidePath.isEmpty() && map != nullptr;
        if (besidePath.isEmpty()) {
            (void)disk::remove(target);
        }
        return mapped;
    }
    mapWritable = map != nullptr;
#ifdef MADV_POPULATE_WRITE
    if (map) {
        // Most records of such a change are still to be changed: the pages are
        // made writable in one call rather than one fault each.
        (void)::madvise(const_cast<uchar*>(map), static_cast<std::size_t>(fileSize), MADV_POPULATE_WRITE);
    }
#endif
    besidePath = target;
    header = QByteArray(reinterpret_cast<const char*>(map), headerLength);
    heldByFile();
    return ok();
}

bool Table::State::writesPastEnd() const
{
    if (endBefore) {
        // Unless a failed commit released it: what is appended since is held.
        return pastEndFile != nullptr;
    }
    return database != nullptr && database->inTransaction && !database->unrecovered && mayWriteBeside && !created
        && !moved && besidePath.isEmpty() && map != nullptr && !appendsOutweighFile();
}

Result<> Table::State::writePastEnd(AppendedBlock& block)
{
    if (!endBefore) {
        auto opened = std::make_unique<QFile>();
        if (auto writable = disk::openForWriting(*opened, path); !writable) {
            return writable;
        }
        const qint64 from = headerLength + qint64(committedCount) * recordLength;
        Piece end {from, QByteArray(reinterpret_cast<const char*>(map) + from, fileSize - from)};
        if (auto named = database->journalPastEnd(path, end); !named) {
            return named;
        }
        endBefore = std::move(end);
        pastEndFile = std::move(opened);
    }
    const qint64 offset = offsetOf(block);
    if (auto written = disk::write(*pastEndFile, offset, block.held); !written) {
        return written;
    }
    if (auto handed = disk::flush(*pastEndFile, false); !handed) {
        return handed;
    }
    uchar* mapped = pastEndFile->map(offset, block.held.size());
    if (mapped == nullptr) {
        return fail(u"Не удалось прочитать файл %1: %2"_s.arg(native(path), pastEndFile->errorString()));
    }
    block.inFile = reinterpret_cast<char*>(mapped);
    block.held = QByteArray();
    return ok();
}

Result<> Table::State::finishBeside()
{
    if (!changed.empty() || !appended.empty() || moved || count != committedCount) {
        if (auto written = writeHeldBeside(); !written) {
            return written;
        }
    }
    // Records changed through the mapping are among the file's, which the flush makes durable.
    QFile beside;
    if (auto opened = disk::openForWriting(beside, besidePath); !opened) {
        return opened;
    }
    return disk::flush(beside);
}

Result<> Table::State::moveBeside(const QString& newPath)
{
    file.close();
    map = nullptr;
    mapWritable = false;
    Result<> renamed = disk::rename(besidePath, newPath);
    if (renamed) {
        besidePath = newPath;
    }
    if (auto mapped = mapFile(file, besidePath, map, fileSize, true); !mapped && renamed) {
        renamed = mapped;
    }
    mapWritable = map != nullptr;
    return renamed;
}

void Table::State::dropBeside()
{
    file.close();
    map = nullptr;
    mapWritable = false;
    if (QFile::exists(besidePath)) {
        (void)disk::remove(besidePath);
    }
    besidePath.clear();
    if (mapFile(file, path, map, fileSize) && fileSize >= headerLength) {
        header = QByteArray(reinterpret_cast<const char*>(map), headerLength);
        committedCount = littleEndian(header.constData() + 4, 4);
    }
}

std::vector<FileChange> Table::State::plannedChangesBeside(const QString& newPath) const
{
    Q_ASSERT(newPath == path + QLatin1StringView(newFileSuffix));
    std::vector<FileChange> changes;
    FileChange table {path, false, {}, std::nullopt};
    table.replacedByNewFile = true;
    changes.push_back(std::move(table));
    if (memo && !memo->appended.isEmpty()) {
        changes.push_back(memoChange(*memo));
    }
    return changes;
}

}  // namespace voskel::dbf
