#pragma once
// Inside the table layer: where the records of an open table stand while a
// transaction changes them. Not for use outside src/platform/dbf.

#include "platform/dbf/table.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <unordered_map>
#include <vector>

namespace voskel::dbf {

/// A block of records appended past the end of the file: held in memory, or,
/// once written there before the commit, changed where it stands in the file,
/// through a mapping of that stretch for writing.
struct AppendedBlock
{
    QByteArray held;  ///< its records while it is held
    char* inFile = nullptr;  ///< where its records stand once written past the file's end
};

/// The records of an open table as the transaction in progress leaves them,
/// over the records of the file that `map` shows.
///
/// Each record below `count` stands in exactly one place:
/// - while no record moved, a record at or past `committedCount` stands in
///   `appended`: blocks of appendedPerBlock() records, end to end as the file
///   will hold them, each held in memory (a commit writes it without copying
///   it again) or already written past the file's end, where a full block
///   goes once a full one follows it (see blockDueForFile);
/// - any other record stands in `changed` once the transaction changed it,
///   and so does one that exists only in the transaction (appended after a
///   zap, below `committedCount`, or appended once records moved);
/// - else it is the file's record fileRecord(): its own, or once records
///   moved the one that `moved` names for it. The file holds that record.
/// brokenRule() checks this.
struct RecordStore
{
    const uchar* map = nullptr;  ///< the table file
    int headerLength = 0;
    int recordLength = 1;
    Rec committedCount = 0;  ///< records in the file
    Rec count = 0;  ///< records with the transaction's changes
    /// Records that the transaction changed, or that exist only in it and do
    /// not stand in `appended`.
    std::unordered_map<Rec, QByteArray> changed;
    /// Set once the transaction moved records (a pack, keepOnly): for each
    /// record, the record of the file that it shows unless it is changed;
    /// `appendedRecord` for one that exists only in `changed`.
    std::optional<std::vector<Rec>> moved;
    static constexpr Rec appendedRecord = ~Rec(0);
    /// While no record moved, the records from committedCount on.
    std::vector<AppendedBlock> appended;
    /// The file is mapped for writing: its records are changed where they
    /// stand, and `changed` holds none of them.
    bool mapWritable = false;

    /// Whether the transaction changed, appended, dropped or moved records.
    [[nodiscard]] bool recordsChanged() const { return count != committedCount || !changed.empty() || moved; }
    /// Records in a block of `appended`: about a mebibyte.
    [[nodiscard]] Rec appendedPerBlock() const;
    /// Whether `record` stands in a block of `appended`.
    [[nodiscard]] bool inAppendedBlock(Rec record) const { return !moved && record >= committedCount; }
    /// The record of the file that `record` shows unless it is changed.
    [[nodiscard]] Rec fileRecord(Rec record) const { return moved ? (*moved)[record] : record; }
    /// Where the first record of `block`, one of `appended`, stands in the file.
    [[nodiscard]] qint64 offsetOf(const AppendedBlock& block) const;
    /// The oldest block held in memory once another full one follows it: it
    /// may go past the file's end, while the last full block and the one being
    /// filled stay in memory. Nothing while records moved.
    [[nodiscard]] AppendedBlock* blockDueForFile();

    [[nodiscard]] const char* record(Rec record) const;
    /// The record's bytes for changing.
    [[nodiscard]] char* changeable(Rec record);
    /// A record at the end, its bytes to be filled; gives its number.
    Rec appendRecord();
    /// Drops the records from `first` on, so that the table holds `first`.
    void dropRecordsFrom(Rec first);
    /// Keeps the records before `first` and puts `records`, in that order,
    /// after them; the others go. Only the record numbers move.
    void keepFrom(Rec first, const std::vector<Rec>& records);
    /// Forgets every change and move of the records; count stays as it is.
    void forgetRecordChanges();
    /// The file now holds every record as the transaction left it.
    void heldByFile();

    /// Calls `visit` with each record that a commit in place writes among the
    /// file's records, in no order, until it gives false: the changed ones and
    /// those that show another record of the file than their own. Appended
    /// blocks are not among them.
    template <typename Visit> void forEachRewritten(Visit visit) const
    {
        for (const auto& entry : changed) {
            if (!visit(entry.first)) {
                return;
            }
        }
        if (!moved) {
            return;
        }
        for (Rec record = 0; record < moved->size(); ++record) {
            if ((*moved)[record] != record && !changed.contains(record) && !visit(record)) {
                return;
            }
        }
    }
    /// The records of forEachRewritten, ascending.
    [[nodiscard]] std::vector<Rec> recordsToWrite() const;

    /// The first rule above that the store breaks, in words; empty when it
    /// keeps them all. Reads every record's place.
    [[nodiscard]] QString brokenRule() const;
};

}  // namespace voskel::dbf
