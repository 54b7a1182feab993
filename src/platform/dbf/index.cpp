/*
 * Keeps a table's live records in the order of a key joined from some of its fields, finds them by
 * position or by the start of a key, and stores the order in a file. The keys are read from the
 * table whenever an index is made; the file holds just record numbers, accepted when its stamp
 * matches the table and the order agrees with the keys. The state watches the table, so a changed
 * record moves to its new place, and after many unread changes the order is dropped and sorted at
 * the next read. Once the table closes, the index is empty.
 */
#include "platform/dbf/index.h"

#include "platform/dbf/code_page.h"
#include "platform/dbf/disk.h"
#include "platform/dbf/table_state.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace voskel::dbf {
namespace {

constexpr quint32 indexMagic = 0x56495831;  // "VIX1"

/// What an index file was written for: the table file's size, time of change
/// and record count, and the key's fields.
struct Stamp
{
    qint64 fileSize = 0;
    qint64 modified = 0;
    quint32 records = 0;
    QList<QByteArray> fields;

    friend bool operator==(const Stamp&, const Stamp&) = default;
};

// Field names go in upper case, so a key asked for in another letter case still matches the file
// written for it.
Stamp stampOf(const Table::State& table, const QList<QByteArray>& fields)
{
    const QFileInfo file(table.path);
    QList<QByteArray> upper;
    for (const QByteArray& field : fields) {
        upper.append(field.toUpper());
    }
    return Stamp {file.size(), file.lastModified().toMSecsSinceEpoch(), table.committedCount, upper};
}

}  // namespace

// The table's list of watchers holds this object's address. It lives on the heap behind the
// Index's unique_ptr, so moving the Index leaves that address valid.
struct Index::State final : RecordWatcher
{
    // Not owned. Null once the table has closed, which the destructor and save check before
    // touching it.
    Table* table = nullptr;
    QList<QByteArray> fieldNames;
    std::vector<int> offsets;
    std::vector<int> lengths;
    int keyLength = 0;
    /// Keys of every record, deleted ones included, keyLength bytes each.
    std::vector<char> keys;
    std::vector<bool> live;
    /// The live records in key order, unless `unordered`.
    std::vector<Rec> order;
    /// Each change shifts the order, a cost that grows with the table: past
    /// `shiftsBeforeSort` changes unread, the order is sorted once when next read.
    static constexpr int shiftsBeforeSort = 64;
    // Counts the changes put into the order one by one since it was last read.
    int changesUnread = 0;
    // While this is set, `order` is empty and must be reached through ordered(), but `keys` and
    // `live` are still kept up to date.
    bool unordered = false;

    ~State() override
    {
        if (table != nullptr) {
            std::erase(TableAccess::of(*table).watchers, this);
        }
    }

    // The factors are widened before multiplying, so the offset of a late record does not overflow
    // 32 bits.
    const char* keyOf(Rec record) const { return keys.data() + std::size_t(record) * std::size_t(keyLength); }

    // Bytes compare as unsigned, and equal keys fall back to the record number: of records 3 and 7
    // with one key, 3 comes first. No two records are therefore equal, which lets a binary search
    // find one exact record among duplicates.
    bool before(Rec a, Rec b) const
    {
        const int compared = std::memcmp(keyOf(a), keyOf(b), static_cast<std::size_t>(keyLength));
        return compared < 0 || (compared == 0 && a < b);
    }

    /// Reads the key and the deletion mark of `record` from the table.
    void readKey(const Table::State& tableState, Rec record) { readKey(tableState, record, tableState.record(record)); }

    /// The same from the record's bytes.
    void readKey(const Table::State& tableState, Rec record, const char* bytes)
    {
        char* key = keys.data() + std::size_t(record) * std::size_t(keyLength);
        // The fields are joined without separators, in the order given: lengths 5 and 3 put the
        // second field at byte 5 of an 8-byte key.
        for (std::size_t i = 0, at = 0; i < offsets.size(); at += static_cast<std::size_t>(lengths[i]), ++i) {
            std::memcpy(key + at, bytes + offsets[i], static_cast<std::size_t>(lengths[i]));
        }
        // Keys are held in code page 1251 whatever the table uses, because seek encodes its text
        // that way. The copy back takes keyLength bytes, so the recoding has to keep the length.
        if (tableState.codePage != CodePage::Cp1251) {
            const QByteArray recoded = recodedTo1251(QByteArrayView(key, keyLength), tableState.codePage);
            std::memcpy(key, recoded.constData(), static_cast<std::size_t>(keyLength));
        }
        live[record] = bytes[0] != '*';
    }

    void readKeys(KeySource source = KeySource::Mapping)
    {
        const Table::State& tableState = TableAccess::of(*table);
        keys.assign(std::size_t(tableState.count) * std::size_t(keyLength), '\0');
        live.assign(tableState.count, false);
        // A read that fails midway may leave some keys filled in; the loop below then reads every
        // record again, so nothing partial remains.
        if (source == KeySource::File && readKeysFromFile(tableState)) {
            return;
        }
        for (Rec record = 0; record < tableState.count; ++record) {
            readKey(tableState, record);
        }
    }

    /// Reads the keys of a table without changes from its file in large reads;
    /// false when the table has changes or the file cannot be read so.
    bool readKeysFromFile(const Table::State& tableState)
    {
        // With changes pending, the records in memory can differ from those in the file, so the
        // file may not stand in for them.
        if (tableState.map == nullptr || tableState.hasChanges() || tableState.count == 0) {
            return false;
        }
        QFile file(tableState.path);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(tableState.headerLength)) {
            return false;
        }
        // About one MiB at a time, in whole records: at 300 bytes a record that is 3495 records,
        // or 1048500 bytes. A record longer than a MiB is still read, one at a time.
        const Rec perRead = static_cast<Rec>(std::max(1, (1 << 20) / tableState.recordLength));
        std::vector<char> buffer(std::size_t(perRead) * std::size_t(tableState.recordLength));
        for (Rec first = 0; first < tableState.count; first += perRead) {
            const Rec records = std::min(perRead, tableState.count - first);
            const qint64 wanted = qint64(records) * tableState.recordLength;
            if (file.read(buffer.data(), wanted) != wanted) {
                return false;
            }
            for (Rec i = 0; i < records; ++i) {
                readKey(tableState, first + i, buffer.data() + std::size_t(i) * std::size_t(tableState.recordLength));
            }
        }
        return true;
    }

    /// Bytes [at, at + 8) of a key as one number that orders as they do;
    /// bytes past the key's end count as zero.
    std::uint64_t word(const char* key, int at) const
    {
        unsigned char bytes[8] = {};
        if (at + 8 <= keyLength) {
            std::memcpy(bytes, key + at, 8);
        } else if (at < keyLength) {
            std::memcpy(bytes, key + at, static_cast<std::size_t>(keyLength - at));
        }
        // Taking the first byte as the most significant makes comparing numbers agree with memcmp.
        // A two-byte key "AB" gives 0x4142000000000000; the zero padding cannot upset the order,
        // since all keys have one length.
        return qFromBigEndian<std::uint64_t>(bytes);
    }

    // Rebuilds the order from `live` and `keys` alone, so both must be current before the call.
    void sortAll()
    {
        order.clear();
        for (Rec record = 0; record < live.size(); ++record) {
            if (live[record]) {
                order.push_back(record);
            }
        }
        // A bank's records mostly stand in key order already, as they were entered.
        if (!std::is_sorted(order.begin(), order.end(), [this](Rec a, Rec b) { return before(a, b); })) {
            sortByKey();
        }
    }

    /// Sorts `order` by the first 24 bytes of each key, taken as three numbers
    /// held beside the record, and only keys equal in them by the rest.
    void sortByKey()
    {
        struct Entry
        {
            std::uint64_t first;
            std::uint64_t second;
            std::uint64_t third;
            Rec record;
        };
        std::vector<Entry> entries(order.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            const char* key = keyOf(order[i]);
            entries[i] = {word(key, 0), word(key, 8), word(key, 16), order[i]};
        }
        const auto headBefore = [](const Entry& a, const Entry& b) {
            return std::tie(a.first, a.second, a.third, a.record) < std::tie(b.first, b.second, b.third, b.record);
        };
        // Up to 24 bytes the three numbers cover the whole key, and the record number settles ties
        // without going back to `keys`.
        if (keyLength <= 24) {
            std::sort(entries.begin(), entries.end(), headBefore);
        } else {
            std::sort(entries.begin(), entries.end(), [this, headBefore](const Entry& a, const Entry& b) {
                // When the heads differ, headBefore decides before it reaches the record number.
                // Equal heads must not be settled by the record yet, as bytes from 24 on may still
                // differ.
                if (std::tie(a.first, a.second, a.third) != std::tie(b.first, b.second, b.third)) {
                    return headBefore(a, b);
                }
                const int rest = std::memcmp(keyOf(a.record) + 24, keyOf(b.record) + 24, std::size_t(keyLength - 24));
                return rest < 0 || (rest == 0 && a.record < b.record);
            });
        }
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = entries[i].record;
        }
    }

    /// Whether a loaded order is exactly the live records in key order.
    bool proves(const std::vector<Rec>& loaded) const
    {
        // Equal counts, together with strictly rising live records below, leave no room for a
        // missing or repeated record: a repeat would not come before itself.
        if (static_cast<std::size_t>(std::count(live.begin(), live.end(), true)) != loaded.size()) {
            return false;
        }
        for (std::size_t i = 0; i < loaded.size(); ++i) {
            // The range test must come first, since the number comes from a file and is then used
            // to index `live` and `keys`.
            if (loaded[i] >= live.size() || !live[loaded[i]] || (i > 0 && !before(loaded[i - 1], loaded[i]))) {
                return false;
            }
        }
        return true;
    }

    /// The order, sorted again first when changes left it unordered.
    const std::vector<Rec>& ordered()
    {
        if (unordered) {
            sortAll();
            unordered = false;
        }
        // A read starts the count anew, so a caller that reads between changes keeps the cheap
        // one-by-one updates.
        changesUnread = 0;
        return order;
    }

    // Runs after the table's record has changed, while `keys` still holds its old key. The old
    // place is found by that key, so the removal must come before readKey overwrites it.
    void recordChanged(Rec record) override
    {
        const Table::State& tableState = TableAccess::of(*table);
        // The first 64 unread changes are each put in place; the 65th drops the order, and later
        // ones update just the key and the live mark.
        if (!unordered && ++changesUnread > shiftsBeforeSort) {
            unordered = true;
            order.clear();
        }
        // A record new to the index has no place in the order to give up, and neither has one that
        // was deleted until now.
        if (record >= live.size()) {
            keys.resize(std::size_t(record + 1) * std::size_t(keyLength), '\0');
            live.resize(record + 1, false);
        } else if (live[record] && !unordered) {
            const auto at
                = std::lower_bound(order.begin(), order.end(), record, [this](Rec a, Rec b) { return before(a, b); });
            if (at != order.end() && *at == record) {
                order.erase(at);
            }
        }
        readKey(tableState, record);
        // A record now marked deleted stays out of the order, but its key is kept up to date.
        if (live[record] && !unordered) {
            order.insert(
                std::upper_bound(order.begin(), order.end(), record, [this](Rec a, Rec b) { return before(a, b); }),
                record);
        }
    }

    void recordsReset() override
    {
        readKeys();
        sortAll();
        unordered = false;
        changesUnread = 0;
    }

    void tableClosed() override
    {
        table = nullptr;
        order.clear();
        // `live` still holds its marks, so leaving this set would make the next ordered() sort the
        // closed table's records back in.
        unordered = false;
    }
};

Index::Index(std::unique_ptr<State> state)
    : state_(std::move(state))
{
}
Index::Index(Index&& other) noexcept = default;
Index& Index::operator=(Index&& other) noexcept = default;
Index::~Index() = default;

namespace {

Result<std::unique_ptr<Index::State>> keyedState(
    Table& table, const QList<QByteArray>& keyFields, KeySource source = KeySource::Mapping)
{
    auto state = std::make_unique<Index::State>();
    // Set before the state is registered as a watcher. If a field is missing below, the destructor
    // looks for it in the list and finds nothing to remove.
    state->table = &table;
    state->fieldNames = keyFields;
    const Table::State& tableState = TableAccess::of(table);
    for (const QByteArray& name : keyFields) {
        auto field = table.requireField(name);
        if (!field) {
            return tl::unexpected(field.error());
        }
        state->offsets.push_back(tableState.offsets[*field]);
        state->lengths.push_back(tableState.layout[*field].length);
        state->keyLength += tableState.layout[*field].length;
    }
    state->readKeys(source);
    return state;
}

/// The order an index file holds when it was written for `stamp`.
std::optional<std::vector<Rec>> storedOrder(const QString& path, const Stamp& stamp)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QDataStream in(&file);
    // A fixed stream version keeps the layout of the stored field names the same under later Qt
    // releases; save sets the same one.
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    Stamp stored;
    in >> magic >> stored.fileSize >> stored.modified >> stored.records >> stored.fields;
    if (in.status() != QDataStream::Ok || magic != indexMagic || !(stored == stamp)) {
        return std::nullopt;
    }
    quint32 size = 0;
    in >> size;
    // Checked before the vector is made, so a damaged count cannot ask for more room than the
    // table's records need.
    if (size > stamp.records) {
        return std::nullopt;
    }
    std::vector<Rec> order(size);
    for (Rec& record : order) {
        in >> record;
    }
    if (in.status() != QDataStream::Ok) {
        return std::nullopt;
    }
    return order;
}

}  // namespace

Result<Index> Index::build(Table& table, const QList<QByteArray>& keyFields, KeySource source)
{
    auto state = keyedState(table, keyFields, source);
    if (!state) {
        return tl::unexpected(state.error());
    }
    (*state)->sortAll();
    // Registered once the order is complete; from here on changes to the table reach it through
    // recordChanged.
    TableAccess::of(table).watchers.push_back(state->get());
    return Index(std::move(*state));
}

// The keys are read from the table even when the file is good; a good file spares only the sort.
Result<Index> Index::open(Table& table, const QList<QByteArray>& keyFields, const QString& path)
{
    auto state = keyedState(table, keyFields);
    if (!state) {
        return tl::unexpected(state.error());
    }
    auto loaded = storedOrder(path, stampOf(TableAccess::of(table), keyFields));
    // A matching stamp does not show that the contents are right, so the order is also checked
    // against the keys just read.
    const bool trusted = loaded && (*state)->proves(*loaded);
    if (trusted) {
        (*state)->order = std::move(*loaded);
    } else {
        (*state)->sortAll();
    }
    TableAccess::of(table).watchers.push_back(state->get());
    Index index(std::move(*state));
    if (!trusted) {
        // A failed save fails the opening too, and the index, destroyed on return, takes itself
        // off the table's watchers.
        if (auto saved = index.save(path); !saved) {
            return tl::unexpected(saved.error());
        }
    }
    return index;
}

int Index::size() const
{
    return static_cast<int>(state_->ordered().size());
}

// `position` must lie from 0 to size() - 1; it is not checked here.
Rec Index::record(int position) const
{
    return state_->ordered()[static_cast<std::size_t>(position)];
}

// The view points into the index's own keys, so a change that adds records to the table can leave
// it dangling.
QByteArrayView Index::key(int position) const
{
    return {state_->keyOf(record(position)), state_->keyLength};
}

// Gives the first position whose key starts with `prefix`: among "0101", "0102" and "0201", "02"
// gives 2. Comparing just the prefix's length keeps the search valid, as keys in order are also in
// order by their beginnings.
std::optional<int> Index::seek(QByteArrayView prefix) const
{
    State& state = *state_;
    // A longer prefix can match no key, and comparing it would read past the key's end.
    if (prefix.size() > state.keyLength) {
        return std::nullopt;
    }
    const std::vector<Rec>& order = state.ordered();
    const auto length = static_cast<std::size_t>(prefix.size());
    const auto at = std::lower_bound(order.begin(), order.end(), prefix,
        [&](Rec record, QByteArrayView p) { return std::memcmp(state.keyOf(record), p.data(), length) < 0; });
    if (at == order.end() || std::memcmp(state.keyOf(*at), prefix.data(), length) != 0) {
        return std::nullopt;
    }
    return static_cast<int>(at - order.begin());
}

std::optional<int> Index::seek(const QString& prefix) const
{
    const auto bytes = encode(prefix, CodePage::Cp1251);
    // Text that cannot be encoded in 1251 is reported as not found.
    if (!bytes) {
        return std::nullopt;
    }
    return seek(QByteArrayView(*bytes));
}

Result<> Index::saveUnlessHeld(const QString& path) const
{
    State& state = *state_;
    if (state.table != nullptr) {
        // An order that proves true is the one order of the live records by key and number.
        const auto stored = storedOrder(path, stampOf(TableAccess::of(*state.table), state.fieldNames));
        // Both the stamp and the order must match; otherwise the file is written anew.
        if (stored && *stored == state.ordered()) {
            return ok();
        }
    }
    return save(path);
}

Result<> Index::save(const QString& path) const
{
    State& state = *state_;
    if (state.table == nullptr) {
        return fail(u"Индекс %1 не записан: его таблица закрыта."_s.arg(QDir::toNativeSeparators(path)));
    }
    const std::vector<Rec>& order = state.ordered();
    const Stamp stamp = stampOf(TableAccess::of(*state.table), state.fieldNames);
    QByteArray bytes;
    {
        // The stream is closed at the end of this block, before the array it writes to is resized
        // directly.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << indexMagic << stamp.fileSize << stamp.modified << stamp.records << stamp.fields << quint32(order.size());
    }
    // The records follow as the stream would write them, big-endian, four bytes each.
    const qsizetype head = bytes.size();
    bytes.resize(head + qsizetype(order.size()) * qsizetype(sizeof(Rec)));
    char* at = bytes.data() + head;
    for (const Rec record : order) {
        qToBigEndian<quint32>(record, at);
        at += sizeof(Rec);
    }
    QFile file;
    if (auto opened = disk::openForWriting(file, path); !opened) {
        return opened;
    }
    if (auto written = disk::write(file, 0, bytes); !written) {
        return written;
    }
    // Cuts off what a longer earlier order left behind: going from 1000 records to 900 would
    // otherwise leave 400 old bytes at the end.
    return disk::resize(file, bytes.size());
}

}  // namespace voskel::dbf
