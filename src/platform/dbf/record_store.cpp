/*
 * Keeps a table's records while they differ from the file. A record is read from an appended
 * block, from `changed` or from the mapped file, in that order. New records gather in blocks that
 * can go to the file ahead of the commit. Once `keepFrom` rearranges the records, `moved` tells
 * which stored record each one is, and the blocks give way to `changed`. After the file has taken
 * everything, `heldByFile` starts afresh.
 */
#include "platform/dbf/record_store.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace voskel::dbf {

// As many whole records as fit in a mebibyte, 10485 of 100 bytes, and at least one when a single
// record is longer.
Rec RecordStore::appendedPerBlock() const
{
    constexpr int blockBytes = 1 << 20;
    return static_cast<Rec>(std::max(1, blockBytes / recordLength));
}

namespace {

const char* bytesOf(const AppendedBlock& block)
{
    return block.inFile ? block.inFile : block.held.constData();
}

}  // namespace

// `block` must be an element of `appended` itself, not a copy, since its index comes from its
// address. With a 328-byte header, 100-byte records and 50 committed, block 1 starts at 328 + (50
// + 10485) * 100 = 1053828.
qint64 RecordStore::offsetOf(const AppendedBlock& block) const
{
    const auto index = static_cast<qint64>(&block - appended.data());
    return headerLength + (qint64(committedCount) + index * appendedPerBlock()) * recordLength;
}

// Blocks go to the file in order, and one is due only when the block after it is full too, so the
// last block is never returned. The pointer stands until `appended` changes. Nothing is due while
// records are moved, as there are no blocks then.
AppendedBlock* RecordStore::blockDueForFile()
{
    const qsizetype full = qsizetype(appendedPerBlock()) * recordLength;
    for (std::size_t i = 0; !moved && i + 1 < appended.size(); ++i) {
        if (!appended[i].inFile) {
            return appended[i + 1].held.size() == full ? &appended[i] : nullptr;
        }
    }
    return nullptr;
}

const char* RecordStore::record(Rec record) const
{
    if (inAppendedBlock(record) && record < count) {
        const Rec place = record - committedCount;
        return bytesOf(appended[place / appendedPerBlock()]) + qint64(place % appendedPerBlock()) * recordLength;
    }
    if (!changed.empty()) {
        if (const auto found = changed.find(record); found != changed.end()) {
            return found->second.constData();
        }
    }
    return reinterpret_cast<const char*>(map) + headerLength + qint64(fileRecord(record)) * recordLength;
}

// The pointer may lead into a block's buffer, which a later `appendRecord` can reallocate, so it
// must not be kept across appends.
char* RecordStore::changeable(Rec record)
{
    if (inAppendedBlock(record)) {
        const Rec place = record - committedCount;
        AppendedBlock& block = appended[place / appendedPerBlock()];
        return (block.inFile ? block.inFile : block.held.data()) + qint64(place % appendedPerBlock()) * recordLength;
    }
    if (const auto found = changed.find(record); found != changed.end()) {
        return found->second.data();
    }
    // Here the change goes straight into the mapping and leaves no entry in `changed`. With
    // `moved` set, a record's number is no longer its place in the file, so a copy is made
    // instead.
    if (mapWritable && !moved && record < committedCount) {
        return reinterpret_cast<char*>(const_cast<uchar*>(map)) + headerLength + qint64(record) * recordLength;
    }
    QByteArray bytes(this->record(record), recordLength);
    return changed.emplace(record, std::move(bytes)).first->second.data();
}

// Returns the new record's number; its bytes are not initialized, and the caller must fill them.
Rec RecordStore::appendRecord()
{
    const Rec record = count++;
    // Either records are moved, or earlier drops took `count` below `committedCount`. In the
    // second case the file still holds a dropped record at this place, and the entry in `changed`
    // hides it.
    if (!inAppendedBlock(record)) {
        changed[record] = QByteArray(recordLength, Qt::Uninitialized);
        if (moved) {
            moved->push_back(appendedRecord);
        }
        return record;
    }
    const Rec perBlock = appendedPerBlock();
    if ((record - committedCount) % perBlock == 0) {
        appended.emplace_back();
    }
    if (appended.back().inFile) {
        // A block written past the file's end and partly dropped since: its
        // stretch of the file takes the record.
        return record;
    }
    // A block grows by doubling up to its full size, so that a few records
    // take little room and a full block no more than it holds.
    QByteArray& block = appended.back().held;
    if (block.size() + recordLength > block.capacity()) {
        const Rec held = static_cast<Rec>(block.size() / recordLength);
        // For 100-byte records the room goes 8, 16 and so on to 8192, then 10485 rather than
        // 16384.
        block.reserve(qsizetype(std::min(perBlock, std::max<Rec>(8, 2 * held))) * recordLength);
    }
    block.resize(block.size() + recordLength);
    return record;
}

// `first` must not exceed `count`. The changed bytes go too, or a later record with the same
// number would meet them.
void RecordStore::dropRecordsFrom(Rec first)
{
    for (Rec record = first; record < count; ++record) {
        changed.erase(record);
    }
    if (moved) {
        moved->resize(first);
    } else {
        const Rec kept = first > committedCount ? first - committedCount : 0;
        const Rec perBlock = appendedPerBlock();
        // Rounded up to whole blocks: with 50 committed, 10485 per block and `first` 10540, 10490
        // records are kept in two blocks, the second cut to 5.
        appended.resize((kept + perBlock - 1) / perBlock);
        if (kept % perBlock != 0 && !appended.back().inFile) {
            appended.back().held.truncate(qsizetype(kept % perBlock) * recordLength);
        }
    }
    count = first;
    Q_ASSERT(brokenRule().isEmpty());
}

// Keeps the records before `first` and, after them, those listed, in the list's order. With
// `first` 2 and records 4 and 3, the table ends with four records: 0, 1, 4, 3.
void RecordStore::keepFrom(Rec first, const std::vector<Rec>& records)
{
    // Record `first + i` takes the place of `records[i]`: changed bytes move
    // along, the others are read from the file where they stand. Appended
    // records leave their blocks for `changed`, where moved records are kept;
    // the bytes of those written past the file's end stay there for the
    // commit to cut off.
    for (Rec record = committedCount; !moved && record < count; ++record) {
        // Must come before the blocks are cleared, since `record` reads the bytes from them.
        changed.emplace(record, QByteArray(this->record(record), recordLength));
    }
    appended.clear();
    const bool wasMoved = moved.has_value();
    const std::vector<Rec> stored = wasMoved ? std::move(*moved) : std::vector<Rec>();
    const auto storedOf = [&](Rec record) {
        if (wasMoved) {
            return record < stored.size() ? stored[record] : appendedRecord;
        }
        return record < committedCount ? record : appendedRecord;
    };
    // The new order and the new `changed` are built apart from the old ones, because a number in
    // `records` may also be a place being filled.
    std::vector<Rec> next(first + records.size());
    for (Rec record = 0; record < first; ++record) {
        next[record] = storedOf(record);
    }
    std::unordered_map<Rec, QByteArray> nextChanged;
    for (const auto& [record, bytes] : changed) {
        if (record < first) {
            nextChanged.emplace(record, bytes);
        }
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Rec from = records[i];
        const Rec into = first + Rec(i);
        next[into] = storedOf(from);
        if (const auto found = changed.find(from); found != changed.end()) {
            nextChanged.emplace(into, found->second);
        }
    }
    changed = std::move(nextChanged);
    moved = std::move(next);
    count = Rec(moved->size());
    Q_ASSERT(brokenRule().isEmpty());
}

// Leaves `count` as it is: if it stays above `committedCount`, the records beyond have no blocks
// and `brokenRule` reports it.
void RecordStore::forgetRecordChanges()
{
    changed.clear();
    moved.reset();
    appended.clear();
}

// To be called only when the file holds all `count` records in their present order, as the copies
// in memory are dropped.
void RecordStore::heldByFile()
{
    committedCount = count;
    forgetRecordChanges();
}

std::vector<Rec> RecordStore::recordsToWrite() const
{
    std::vector<Rec> records;
    records.reserve(changed.size());
    forEachRewritten([&](Rec record) {
        records.push_back(record);
        return true;
    });
    // `changed` has no order of its own; sorting gives ascending record numbers.
    std::sort(records.begin(), records.end());
    return records;
}

// Describes the first rule found broken, or returns an empty text when all hold. It walks every
// record, so its cost grows with the table.
QString RecordStore::brokenRule() const
{
    if (moved && moved->size() != count) {
        return u"перестановка называет %1 записей из %2"_s.arg(moved->size()).arg(count);
    }
    const qint64 inBlocks = !moved && count > committedCount ? qint64(count - committedCount) : 0;
    const qint64 perBlock = appendedPerBlock();
    if (qint64(appended.size()) != (inBlocks + perBlock - 1) / perBlock) {
        return u"%1 блоков для %2 добавленных записей"_s.arg(appended.size()).arg(inBlocks);
    }
    for (std::size_t i = 0; i < appended.size(); ++i) {
        if (appended[i].inFile) {
            // Its stretch of the file is mapped whole, whatever it holds.
            if (!appended[i].held.isEmpty()) {
                return u"блок %1 записан в файл и хранится в памяти"_s.arg(i);
            }
            continue;
        }
        // Each block but the last must be full: 10490 records at 10485 per block means 10485 and
        // 5.
        const qint64 held = std::min(perBlock, inBlocks - qint64(i) * perBlock);
        if (appended[i].held.size() != held * recordLength) {
            return u"блок %1 хранит %2 байт для %3 записей"_s.arg(i).arg(appended[i].held.size()).arg(held);
        }
    }
    for (const auto& [record, bytes] : changed) {
        if (record >= count || inAppendedBlock(record)) {
            return u"измененная запись %1 стоит за записями файла или таблицы"_s.arg(record);
        }
        if (bytes.size() != recordLength) {
            return u"измененная запись %1 хранит %2 байт"_s.arg(record).arg(bytes.size());
        }
    }
    // Whatever is neither in a block nor in `changed` must be among the file's committed records,
    // with the file mapped.
    for (Rec record = 0; record < count; ++record) {
        if (inAppendedBlock(record) || changed.contains(record)) {
            continue;
        }
        if (fileRecord(record) >= committedCount || map == nullptr) {
            return u"запись %1 нигде не хранится"_s.arg(record);
        }
    }
    return {};
}

}  // namespace voskel::dbf
