#pragma once
// Inside the table layer: what an open table and its database hold. Not for
// use outside src/platform/dbf.

#include "platform/dbf/database.h"
#include "platform/dbf/journal.h"
#include "platform/dbf/paths.h"
#include "platform/dbf/record_store.h"
#include "platform/dbf/table.h"

#include <QFile>
#include <map>
#include <optional>
#include <unordered_map>

namespace voskel::dbf {

/// Told of every change to a table's records, so that an order keeps up.
class KeyedOrder;

class RecordWatcher
{
public:
    virtual ~RecordWatcher() = default;
    virtual void recordChanged(Rec record) = 0;
    /// Records were renumbered or dropped (pack, zap, a dropped transaction).
    virtual void recordsReset() = 0;
    virtual void tableClosed() = 0;
};

/// The memo file (.fpt) of a table with memo fields.
struct MemoFile
{
    QString path;
    QFile file;
    const uchar* map = nullptr;
    qint64 size = 0;
    quint32 blockSize = 64;
    /// The first free block as the file says.
    quint32 nextFree = 0;
    /// Blocks written by the transaction in progress, from nextFree on.
    QByteArray appended;
};

/// An open table: its file, its layout and its records (see RecordStore).
struct Table::State : RecordStore
{
    QString path;
    QByteArray header;  ///< as the file holds it, field descriptors included
    Layout layout;
    std::vector<int> offsets;  ///< of each field within a record
    CodePage codePage = CodePage::Cp1251;
    /// Made by Database::create: written whole at commit.
    bool created = false;
    QFile file;
    qint64 fileSize = 0;
    std::unique_ptr<MemoFile> memo;
    /// Set for a table of a journalled folder: a transaction that changes much
    /// of it may write it beside itself before the commit, and hold little.
    bool mayWriteBeside = false;
    /// Once the records held passed their limit (see holdsTooMuch): the new
    /// file beside the table (its name with `newFileSuffix`), holding the
    /// table as the transaction has left it so far. `file`, `map`,
    /// `fileSize`, `header` and `committedCount` are then the new file's, and
    /// `changed`, `appended` and `moved` what changed since.
    QString besidePath;
    /// Writing beside failed in this transaction: it holds what it changes.
    bool besideRefused = false;
    /// The database that opened the table, whose journal names the files
    /// written past their ends.
    Database::State* database = nullptr;
    /// Once the transaction wrote appended records past the end of the file
    /// (see writePastEnd): the file's end as it stood, for the journal and
    /// for cutting them off again; the file is then written in place. It
    /// stays until the file is read again, or until the changed records take
    /// the table beside itself and its file is cut back (see holdLess).
    std::optional<Piece> endBefore;
    /// The file opened for writing the blocks past its end, which it maps.
    std::unique_ptr<QFile> pastEndFile;
    std::vector<RecordWatcher*> watchers;
    /// The orders findByKey keeps, by their key fields; they watch the table.
    std::vector<std::pair<QList<QByteArray>, std::unique_ptr<KeyedOrder>>> keptOrders;

    ~State();

    // The records and those who watch them (table.cpp).

    [[nodiscard]] bool hasChanges() const;
    /// The record's bytes for changing; watchers are told after the change.
    [[nodiscard]] char* changeableRecord(Rec record);
    /// A record at the end, its bytes to be filled; gives its number. A block
    /// of appended records that the file cannot take past its end fails it.
    [[nodiscard]] Result<Rec> appendUnfilled();
    /// A blank record at the end; gives its number, or fails as appendUnfilled.
    [[nodiscard]] Result<Rec> appendBlank();
    /// Forgets every change and move of the records and the file written
    /// beside; count stays as it is. Records written past the file's end stay
    /// there, for the commit or the transaction's end to cut off.
    void dropChanges();
    void tellChanged(Rec record) const;
    void tellReset() const;
    /// The table now has another layout: orders over it end.
    void forgetWatchers();
    /// A blank record: blanks, binary fields zero.
    [[nodiscard]] QByteArray blankRecord() const;
    /// Writes a blank record into `record`, which holds recordLength bytes.
    void blankInto(char* record) const;
    /// The memo text of a block; empty for block 0.
    [[nodiscard]] QByteArray memoBytes(quint32 block) const;

    /// Whether the transaction's changes leave the files of the table their
    /// sizes: then, written in place, its mapping stays valid through the
    /// commit and shows what was written, and a commit costs what it changed,
    /// not the table's size.
    [[nodiscard]] bool keepsItsSize() const;
    /// After a commit that kept the sizes: the changes are in the file, which
    /// the mapping already shows; only the header is read again.
    void settle();
    /// Drops the changes of the transaction and reads the file again.
    [[nodiscard]] Result<> reload();
    /// Closes the file so that it can be written, cut or deleted; nothing is
    /// read of it until it is read again.
    void release();

    // What a commit writes of the table (table_writing.cpp): its changes in
    // place, or the table whole in a new file beside it.

    /// The planned writes of the transaction's changes: the table file, then
    /// its memo file.
    [[nodiscard]] std::vector<FileChange> plannedChanges() const;
    /// The header as it will be after the transaction: count and date of change.
    [[nodiscard]] QByteArray changedHeader() const;
    /// The whole table file as it will be after the transaction.
    [[nodiscard]] QByteArray wholeFile() const;
    /// The whole memo file as it will be after the transaction.
    [[nodiscard]] QByteArray wholeMemoFile() const;
    /// Whether the commit writes the table whole into a new file beside it,
    /// which then takes its place, rather than writing it in place: when
    /// writing its changed and moved records in place, with the journal's
    /// copy of what they overwrite, would take more than a mebibyte, whatever
    /// the change. Then memory stays flat whatever the table's size. Never for
    /// a table written past its end, which its journal cuts back in place.
    [[nodiscard]] bool rewritesBeside() const;
    /// Writes the table file as it will be after the transaction into `path`
    /// in pieces, and makes it durable.
    [[nodiscard]] Result<> writeWholeFileTo(const QString& path, bool durable = true) const;
    /// writeWholeFileTo `target`, which takes the rights of the file at
    /// `rightsOf`; nothing stays at `target` when it fails.
    [[nodiscard]] Result<> writeWholeFileWithRights(const QString& target, const QString& rightsOf, bool durable) const;
    /// The size of the table file after the transaction.
    [[nodiscard]] qint64 wholeSize() const;
    /// Whether the transaction holds more records than it should: changed
    /// ones past 8 MiB, or appended ones past that where writing the table
    /// beside costs no more than twice them.
    [[nodiscard]] bool holdsTooMuch() const;
    /// Before a record is changed or appended: once the records held pass the
    /// limit, writes them into the file beside, so that what the transaction
    /// holds stays flat; a table written past its end is cut back once it is
    /// beside. When that cannot be done, it holds them until the commit.
    void holdLess();
    /// Writes what the transaction holds into the file beside, making it
    /// when it is not there yet.
    [[nodiscard]] Result<> writeHeldBeside();
    /// Whether the records appended outweigh those of the file: writing the
    /// table beside then costs no more than twice them.
    [[nodiscard]] bool appendsOutweighFile() const;
    /// Whether full blocks of appended records go past the file's end before
    /// the commit, so that the transaction holds little of them: in a
    /// transaction of a journalled folder, while no record moved and the table
    /// is neither new nor written beside, unless the records appended so far
    /// outweigh the file (they then go beside it, see holdsTooMuch). Once
    /// past its end, a table stays so until it goes beside (see holdLess), or
    /// until a failed commit releases it.
    [[nodiscard]] bool writesPastEnd() const;
    /// Writes `block`, one of `appended`, past the file's end, where its
    /// records stand from then on, mapped for changing. Before the first byte
    /// past the end, the journal names the file and its end as it stood.
    [[nodiscard]] Result<> writePastEnd(AppendedBlock& block);
    /// At commit: writes what is still held into the file beside and makes it durable.
    [[nodiscard]] Result<> finishBeside();
    /// Gives the file beside the name `newPath`, for a table that takes the
    /// place of another.
    [[nodiscard]] Result<> moveBeside(const QString& newPath);
    /// Deletes the file beside and shows the table's own file again.
    void dropBeside();
    /// The planned changes when the table file is written beside: its place
    /// taken by `newPath`, and the memo file's writes in place.
    [[nodiscard]] std::vector<FileChange> plannedChangesBeside(const QString& newPath) const;
};

/// Readies the place beside the table at `path` for a new file of
/// `newSize` bytes: a failure, with nothing changed, when the table is a
/// symbolic link (its target is written in place), when an old or new file
/// left there cannot be deleted (a rollback would take it for the table), or
/// when the disk has not the room.
[[nodiscard]] Result<> clearBeside(const QString& path, qint64 newSize);

/// Reads a table file's header and maps the file; a damaged table is a failure
/// that names it.
[[nodiscard]] Result<std::unique_ptr<Table::State>> openTableFile(const QString& path);
/// A new table of `layout` (version 0x03, code page 1251 marked 0xC9), not yet on disk.
[[nodiscard]] Result<std::unique_ptr<Table::State>> newTable(const QString& path, const Layout& layout);

/// The way from the layer's other parts into a table.
struct TableAccess
{
    static Table::State& of(Table& table) { return *table.state_; }
    static const Table::State& of(const Table& table) { return *table.state_; }
    static std::unique_ptr<Table> make(std::unique_ptr<Table::State> state);
    static void replaceState(Table& table, std::unique_ptr<Table::State> state) { table.state_ = std::move(state); }
};

struct Database::State
{
    QString folder;
    /// Empty for a scratch folder, written without a journal.
    QString journalPath;
    /// Open tables by their lower-case name.
    std::map<QString, std::unique_ptr<Table>> tables;
    /// Tables made in a transaction that was dropped: kept, empty, so that
    /// pointers to them stay valid until the database closes.
    std::vector<std::unique_ptr<Table>> dropped;
    /// Tables whose file takes the content of another table at commit.
    std::vector<std::pair<Table*, Table*>> replacements;
    bool inTransaction = false;
    /// A commit failed and so did putting the files back: they are half
    /// written until the journal is rolled back, so nothing may read them.
    bool unrecovered = false;

    /// The tables that the transaction in progress wrote past their ends:
    /// each a change of nothing but its `endBefore`, all named in the journal.
    std::vector<FileChange> pastEnds;

    /// A failure while the files wait for their journal to be rolled back.
    [[nodiscard]] Result<> usable() const;
    /// Names the table file at `path`, about to be written past its end, in
    /// the journal beside those named before, so that a kill from then on
    /// cuts it back to `endBefore` at the next open.
    [[nodiscard]] Result<> journalPastEnd(const QString& path, const Piece& endBefore);
    /// Every end of a transaction but its commit: cuts the records written
    /// past the ends of its tables off again, rolling back the journal that
    /// names them, and forgets them. When that fails, the journal stays and
    /// the folder is unrecovered. The tables cut are released.
    void cutPastEnds();
    /// A table closing in a transaction: cuts what it wrote past its end off
    /// again, or leaves the folder unrecovered.
    void cutPastEnd(Table::State& table);
    /// Cuts the file of `table`, which maps nothing past its end, back to its
    /// end, as cutPastEnd; the table then stands in no journal.
    void cutPastEndOf(Table::State& table);
};

}  // namespace voskel::dbf
