// An open table: what it holds beside its records, and the table's reads and
// changes by field.

#include "platform/dbf/code_page.h"
#include "platform/dbf/field_bytes.h"
#include "platform/dbf/keyed_order.h"
#include "platform/dbf/paths.h"
#include "platform/dbf/table_file.h"
#include "platform/wording.h"

#include <algorithm>
#include <cstring>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace voskel::dbf {

// Answers reads and changes of an open table by record and field, and builds tables for
// TableAccess. A read takes the record's bytes from the state's record store, adds the field's
// offset and decodes by type, so it sees the pending changes. A setter checks type and fit first,
// asks changeableRecord() for writable bytes, writes them and then tells the watchers. Appending
// makes room first, since that may move data to a file, and fills the new record afterwards.
// Operations that renumber or drop records send the watchers a reset instead of single changes.
std::unique_ptr<Table> TableAccess::make(std::unique_ptr<Table::State> state)
{
    return std::unique_ptr<Table>(new Table(std::move(state)));
}

// The state of an open table.

bool Table::State::hasChanges() const
{
    // Pending work is more than changed records: a new table, memo text not yet committed, a table
    // written beside and a remembered earlier end each count alone.
    return created || recordsChanged() || (memo && !memo->appended.isEmpty()) || !besidePath.isEmpty()
        || endBefore.has_value();
}

char* Table::State::changeableRecord(Rec record)
{
    // Only a record about to enter `changed` for the first time takes more memory. One in an
    // appended block or already in `changed` has its bytes, so holdLess() is skipped for it.
    if (mayWriteBeside && !besideRefused && !inAppendedBlock(record) && !changed.contains(record)) {
        holdLess();
    }
    // The pointer is taken after holdLess(), which may change where records stand. Callers should
    // write through it at once and not keep it over another change or append.
    return changeable(record);
}

// Adds a record whose bytes the caller must fill before anyone reads it or the watchers hear of
// it. A failure to write the due block past the file's end comes back before the record is added,
// so the count is then unchanged.
Result<Rec> Table::State::appendUnfilled()
{
    if (mayWriteBeside && !besideRefused) {
        holdLess();
    }
    // `due` points into `appended`, so it is found after holdLess() and used before
    // appendRecord(), which may grow that vector and move its blocks.
    if (AppendedBlock* due = blockDueForFile(); due && writesPastEnd()) {
        if (auto written = writePastEnd(*due); !written) {
            return failure(written);
        }
    }
    return appendRecord();
}

Result<Rec> Table::State::appendBlank()
{
    const Result<Rec> record = appendUnfilled();
    if (record) {
        // changeable() is enough here: a record just appended already stands in `appended` or
        // `changed`, so memory need not be eased again.
        blankInto(changeable(*record));
    }
    return record;
}

// Undoes record changes and moves but leaves `count` alone; each caller sets it next, as zap()
// does with 0 and settle() from the header. Text in memo->appended is not touched here.
void Table::State::dropChanges()
{
    forgetRecordChanges();
    besideRefused = false;
    if (!besidePath.isEmpty()) {
        dropBeside();
    }
}

// Called after the bytes are written, so that a watcher reading the record sees its new content.
void Table::State::tellChanged(Rec record) const
{
    for (RecordWatcher* watcher : watchers) {
        watcher->recordChanged(record);
    }
}

// For changes that move or drop record numbers: a watcher must discard what it knows by number,
// since record 5 may now be another one or none.
void Table::State::tellReset() const
{
    for (RecordWatcher* watcher : watchers) {
        watcher->recordsReset();
    }
}

// Watchers are told while the state is still whole; the orders kept for findByKey() go only after
// that.
void Table::State::forgetWatchers()
{
    for (RecordWatcher* watcher : watchers) {
        watcher->tableClosed();
    }
    watchers.clear();
    keptOrders.clear();
}

Table::State::~State() = default;

void Table::State::blankInto(char* record) const
{
    // The whole record is set to spaces, which also clears the deletion mark in its first byte.
    // Fields whose blank form is not spaces are then zeroed over their full length.
    std::memset(record, ' ', static_cast<std::size_t>(recordLength));
    for (std::size_t i = 0; i < layout.size(); ++i) {
        if (!isBlankedWithSpaces(layout[i])) {
            std::memset(record + offsets[i], 0, static_cast<std::size_t>(layout[i].length));
        }
    }
}

QByteArray Table::State::blankRecord() const
{
    QByteArray blank(recordLength, Qt::Uninitialized);
    blankInto(blank.data());
    return blank;
}

// Finds a memo entry by block number, either in the text appended by the transaction or in the
// mapped memo file. With 64-byte blocks and nextFree 10, the committed part ends at 640; block 12
// starts at 768, so it is read 128 bytes into `appended`. Block 0 means no text.
QByteArray Table::State::memoBytes(quint32 block) const
{
    if (!memo || block == 0) {
        return {};
    }
    const qint64 start = qint64(block) * memo->blockSize;
    const qint64 committedEnd = qint64(memo->nextFree) * memo->blockSize;
    const uchar* data = nullptr;
    qint64 available = 0;
    if (start >= committedEnd && start - committedEnd < memo->appended.size()) {
        data = reinterpret_cast<const uchar*>(memo->appended.constData()) + (start - committedEnd);
        available = memo->appended.size() - (start - committedEnd);
    } else if (start < memo->size) {
        data = memo->map + start;
        available = memo->size - start;
    }
    // An entry opens with eight bytes, the last four giving its length, so anything shorter cannot
    // be read and counts as empty.
    if (available < 8) {
        return {};
    }
    // The stored length is cut to the bytes really there, so a damaged length cannot lead past the
    // end of the mapping or buffer.
    const qint64 length = std::min<qint64>(bigEndian(data + 4), available - 8);
    return QByteArray(reinterpret_cast<const char*>(data) + 8, length);
}

// Closes the files and clears the pointers into their mappings. Records must not be read after
// this until the table is loaded again, as reload() does.
void Table::State::release()
{
    file.close();
    map = nullptr;
    mapWritable = false;
    pastEndFile.reset();
    if (memo) {
        memo->file.close();
        memo->map = nullptr;
    }
}

// True when a commit would leave both files as long as they are: the same records in their own
// places, no new memo text, and an existing mapped file with no earlier end remembered.
bool Table::State::keepsItsSize() const
{
    return !created && !moved && count == committedCount && (!memo || memo->appended.isEmpty()) && map != nullptr
        && !endBefore;
}

void Table::State::settle()
{
    dropChanges();
    // The header is read again from the mapping, so `map` must be set. Bytes 4 to 7 hold the
    // record count, lowest byte first, and both counts restart from it.
    header = QByteArray(reinterpret_cast<const char*>(map), headerLength);
    committedCount = littleEndian(header.constData() + 4, 4);
    count = committedCount;
}

Result<> Table::State::reload()
{
    // Changes are dropped before the files are closed, and load() then fills the state afresh. If
    // it fails, the table stays released and the caller gets the failure.
    dropChanges();
    release();
    // The file is as the commit or the cut left it: nothing past its end.
    endBefore.reset();
    created = false;
    return load(*this);
}

// The table.

Table::Table(std::unique_ptr<State> state)
    : state_(std::move(state))
{
}

Table::~Table()
{
    // Done here, before state_ is destroyed, so that no watcher is left pointing at a table that
    // is gone.
    state_->forgetWatchers();
}

const QString& Table::path() const
{
    return state_->path;
}

const Layout& Table::layout() const
{
    return state_->layout;
}

CodePage Table::codePage() const
{
    return state_->codePage;
}

std::optional<int> Table::fieldIndex(QByteArrayView name) const
{
    for (std::size_t i = 0; i < state_->layout.size(); ++i) {
        const QByteArray& field = state_->layout[i].name;
        // The sizes are compared first because qstrnicmp looks at no more than the given length:
        // without that check NAME would match the start of NAME2. Only Latin letters compare
        // without case.
        if (field.size() == name.size() && qstrnicmp(field.constData(), name.data(), field.size()) == 0) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

Result<int> Table::requireField(QByteArrayView name) const
{
    if (const auto index = fieldIndex(name)) {
        return *index;
    }
    return fail(u"В таблице %1 нет поля %2."_s.arg(native(state_->path), QString::fromLatin1(name)));
}

Result<std::vector<int>> Table::requireFields(const QList<QByteArray>& names) const
{
    std::vector<int> fields;
    fields.reserve(static_cast<std::size_t>(names.size()));
    for (const QByteArray& name : names) {
        auto field = requireField(name);
        if (!field) {
            return failure(field);
        }
        fields.push_back(*field);
    }
    return fields;
}

Rec Table::recordCount() const
{
    return state_->count;
}

bool Table::isDeleted(Rec record) const
{
    Q_ASSERT(record < state_->count);
    // The first byte of a record is its deletion mark; field offsets count from that byte, so no
    // field starts at 0.
    return state_->record(record)[0] == '*';
}

namespace {

/// A number field as stored; nothing where it holds no number of its shape.
std::optional<Decimal> readNumber(const Table::State& state, Rec record, int field)
{
    Q_ASSERT(record < state.count);
    return dbf::storedNumber(state.layout[field], state.record(record) + state.offsets[field]);
}

}  // namespace

QByteArray Table::raw(Rec record, int field) const
{
    Q_ASSERT(record < state_->count);
    return QByteArray(state_->record(record) + state_->offsets[field], state_->layout[field].length);
}

QString Table::text(Rec record, int field) const
{
    Q_ASSERT(record < state_->count);
    const Field& layout = state_->layout[field];
    const QByteArrayView stored(state_->record(record) + state_->offsets[field], layout.length);
    if (layout.type != FieldType::Memo) {
        return decode(withoutTrailingBlanks(stored), state_->codePage);
    }
    // A memo field holds its block number either as four binary bytes, lowest first, or as ten
    // characters of digits. One that cannot be parsed falls back to zero, which reads as empty
    // text.
    const quint32 block = layout.length == 4
        ? littleEndian(stored.data(), 4)
        : static_cast<quint32>(Decimal::parse(std::string_view(stored.data(), 10)).value_or(Decimal()).units());
    return decode(withoutTrailingBlanks(state_->memoBytes(block)), state_->codePage);
}

Decimal Table::number(Rec record, int field) const
{
    // Damage becomes 0 here without a word; checkedNumber() and storedNumber() read the same bytes
    // but let the caller tell damage from a real zero.
    return readNumber(*state_, record, field).value_or(Decimal());
}

std::optional<Decimal> Table::storedNumber(Rec record, int field) const
{
    return readNumber(*state_, record, field);
}

std::optional<int> Table::firstDamagedNumber(Rec record, const std::vector<int>& fields) const
{
    Q_ASSERT(record < state_->count);
    return firstFieldWithoutNumber(
        state_->layout, state_->offsets, state_->recordLength, state_->record(record), fields);
}

Result<Decimal> Table::checkedNumber(Rec record, int field) const
{
    if (const std::optional<Decimal> value = readNumber(*state_, record, field)) {
        return *value;
    }
    return fail(damagedNumberMessage(*this, record, field));
}

QString damagedNumberMessage(const Table& table, Rec record, int field, const QString& owner)
{
    const QString where = owner.isEmpty() ? QString() : u" (%1)"_s.arg(owner);
    // The stored text as it stands; a byte that is no letter is shown by its code.
    QString stored;
    for (const QChar c : decode(withoutTrailingBlanks(table.raw(record, field)), table.codePage()).trimmed()) {
        stored += c.isPrint() ? QString(c) : u"\\x%1"_s.arg(c.unicode(), 2, 16, QChar(u'0'));
    }
    // The number shown is counted from 1, so record 0 appears as 1. The stored text goes in with
    // the last arg() call, so a percent sign in it is not taken for a placeholder.
    return damaged(table.path(),
        u"поле %1 записи %2%3 хранит «%4», а не число"_s.arg(fieldName(table.layout()[field]))
            .arg(record + 1)
            .arg(where, stored));
}

bool Table::logical(Rec record, int field) const
{
    Q_ASSERT(record < state_->count);
    if (state_->layout[field].type != FieldType::Logical) {
        return false;
    }
    const char stored = state_->record(record)[state_->offsets[field]];
    return stored == 'T' || stored == 't' || stored == 'Y' || stored == 'y';
}

QDate Table::date(Rec record, int field) const
{
    Q_ASSERT(record < state_->count);
    if (state_->layout[field].type != FieldType::Date) {
        return {};
    }
    const QByteArray stored(state_->record(record) + state_->offsets[field], 8);
    // The text 20240131 gives 31 January 2024; eight spaces or anything else that is no date gives
    // a null QDate.
    return QDate::fromString(QString::fromLatin1(stored), u"yyyyMMdd"_s);
}

namespace {

QString fieldOf(const Table::State& state, int field)
{
    return u"поле %1 таблицы %2"_s.arg(fieldName(state.layout[field]), native(state.path));
}

Result<> wrongType(const Table::State& state, int field, const QString& wanted)
{
    return fail(u"Нельзя записать %1 в %2 типа %3."_s.arg(wanted, fieldOf(state, field))
                    .arg(QChar::fromLatin1(static_cast<char>(state.layout[field].type))));
}

}  // namespace

Result<> Table::setText(Rec record, int field, const QString& value)
{
    Q_ASSERT(record < state_->count);
    State& state = *state_;
    const Field& layout = state.layout[field];
    if (layout.type != FieldType::Character && layout.type != FieldType::Memo) {
        return wrongType(state, field, u"текст"_s);
    }
    // Trailing spaces go before the length check, so a two-letter text followed by spaces still
    // fits a field of two.
    qsizetype end = value.size();
    while (end > 0 && value[end - 1] == u' ') {
        --end;
    }
    const QString text = value.left(end);
    const auto bytes = encode(text, state.codePage);
    if (!bytes) {
        return fail(u"Знака «%1» нет в кодовой странице %2: %3 не может хранить «%4»."_s
                        .arg(firstUnencodable(text, state.codePage).value_or(QChar()))
                        .arg(state.codePage == CodePage::Cp866 ? 866 : 1251)
                        .arg(fieldOf(state, field), text));
    }
    if (layout.type == FieldType::Character) {
        if (bytes->size() > layout.length) {
            return fail(
                u"Текст «%1» длиннее, чем %2 (%3)."_s.arg(text, fieldOf(state, field), characters(layout.length)));
        }
        // Reached only once the text is known to encode and fit, so a refusal leaves the record
        // unchanged. The field is blanked first because the copied text may be shorter.
        char* stored = state.changeableRecord(record) + state.offsets[field];
        std::memset(stored, ' ', static_cast<std::size_t>(layout.length));
        std::memcpy(stored, bytes->constData(), static_cast<std::size_t>(bytes->size()));
        state.tellChanged(record);
        return ok();
    }

    MemoFile& memo = *state.memo;
    quint32 block = 0;
    if (!bytes->isEmpty()) {
        // A new text always goes at the end of the memo, even when the field had one before. With
        // nextFree 10 and two blocks already appended it gets block 12. An empty text adds nothing
        // and stores block 0.
        block = memo.nextFree + static_cast<quint32>(memo.appended.size() / memo.blockSize);
        QByteArray entry = bigEndianBytes(1) + bigEndianBytes(static_cast<quint32>(bytes->size())) + *bytes;
        // Entries are padded to whole blocks so that the division above stays exact. With 64-byte
        // blocks, a 5-byte text makes a 13-byte entry and takes 51 bytes of padding; an exact fit
        // takes none.
        const qsizetype padding = (memo.blockSize - entry.size() % memo.blockSize) % memo.blockSize;
        memo.appended.append(entry).append(padding, '\0');
    }
    char* stored = state.changeableRecord(record) + state.offsets[field];
    if (layout.length == 4) {
        putLittleEndian(stored, block, 4);
    } else {
        // The digits stand at the right of ten characters: block 12 is eight spaces and 12, block
        // 0 is ten spaces.
        const QByteArray digits = block == 0 ? QByteArray() : QByteArray::number(block);
        std::memset(stored, ' ', 10);
        std::memcpy(stored + 10 - digits.size(), digits.constData(), static_cast<std::size_t>(digits.size()));
    }
    state.tellChanged(record);
    return ok();
}

Result<> Table::setNumber(Rec record, int field, Decimal value)
{
    Q_ASSERT(record < state_->count);
    const Field& layout = state_->layout[field];
    if (!isNumberType(layout.type)) {
        return wrongType(*state_, field, u"число"_s);
    }
    // A field is at most 255 bytes wide; the record changes only when the number fits.
    char bytes[256];
    if (!writeNumberBytes(value, layout, bytes)) {
        return fail(
            u"Число %1 не помещается в %2 (%3, %4 после точки)."_s
                .arg(QString::fromStdString(value.toString()), fieldOf(*state_, field), characters(layout.length))
                .arg(layout.decimals));
    }
    std::memcpy(
        state_->changeableRecord(record) + state_->offsets[field], bytes, static_cast<std::size_t>(layout.length));
    state_->tellChanged(record);
    return ok();
}

Result<> Table::setExactNumber(Rec record, int field, Decimal value)
{
    const Field& layout = state_->layout[field];
    const int places = layout.type == FieldType::Integer ? 0 : layout.type == FieldType::Currency ? 4 : layout.decimals;
    // Rounding to the field's places must leave the value as it is: with two decimals 1.5 passes
    // and 1.255 is refused. Double fields have no fixed places and skip this check.
    if (isNumberType(layout.type) && layout.type != FieldType::Double && value.rounded(places) != value) {
        return fail(u"Число %1 не помещается в %2 (%3 после точки)."_s
                        .arg(QString::fromStdString(value.toString()), fieldOf(*state_, field))
                        .arg(places));
    }
    return setNumber(record, field, value);
}

Result<> Table::setLogical(Rec record, int field, bool value)
{
    Q_ASSERT(record < state_->count);
    if (state_->layout[field].type != FieldType::Logical) {
        return wrongType(*state_, field, u"логическое значение"_s);
    }
    state_->changeableRecord(record)[state_->offsets[field]] = value ? 'T' : 'F';
    state_->tellChanged(record);
    return ok();
}

Result<> Table::setDate(Rec record, int field, QDate value)
{
    Q_ASSERT(record < state_->count);
    if (state_->layout[field].type != FieldType::Date) {
        return wrongType(*state_, field, u"дату"_s);
    }
    // A null date is stored as eight spaces, which date() reads back as null. The year must have
    // at most four digits for the text to fill exactly eight bytes.
    QByteArray stored(8, ' ');
    if (!value.isNull()) {
        if (!value.isValid() || value.year() < 1 || value.year() > 9999) {
            return fail(u"Дата %1 не помещается в %2."_s.arg(value.toString(Qt::ISODate), fieldOf(*state_, field)));
        }
        stored = QString::asprintf("%04d%02d%02d", value.year(), value.month(), value.day()).toLatin1();
    }
    std::memcpy(state_->changeableRecord(record) + state_->offsets[field], stored.constData(), 8);
    state_->tellChanged(record);
    return ok();
}

Result<> Table::setRaw(Rec record, int field, const QByteArray& bytes)
{
    Q_ASSERT(record < state_->count);
    const Field& layout = state_->layout[field];
    // Only the length is checked; the bytes are stored as given, without regard to the field's
    // type.
    if (bytes.size() != layout.length) {
        return fail(u"Нельзя записать %1 в %2 длиной %3."_s
                        .arg(counted(bytes.size(), u"байт", u"байта", u"байт"), fieldOf(*state_, field))
                        .arg(layout.length));
    }
    std::memcpy(state_->changeableRecord(record) + state_->offsets[field], bytes.constData(),
        static_cast<std::size_t>(layout.length));
    state_->tellChanged(record);
    return ok();
}

Result<Rec> Table::append()
{
    // The last number given out is one below the largest Rec, so no record can be mistaken for the
    // marker `appendedRecord`, which is that largest value.
    if (state_->count == std::numeric_limits<Rec>::max()) {
        return fail(u"В таблице %1 нет места для новой записи."_s.arg(native(state_->path)));
    }
    const Result<Rec> record = state_->appendBlank();
    if (record) {
        state_->tellChanged(*record);
    }
    return record;
}

Result<Rec> Table::appendCopy(const Table& source, Rec sourceRecord)
{
    Q_ASSERT(sourceRecord < source.state_->count);
    const State& from = *source.state_;
    // The layouts must agree byte for byte in shape, since the record is copied whole and not
    // field by field.
    const bool sameLayout = from.recordLength == state_->recordLength && from.offsets == state_->offsets
        && std::equal(from.layout.begin(), from.layout.end(), state_->layout.begin(), state_->layout.end(),
            [](const Field& a, const Field& b) { return a.type == b.type && a.length == b.length; });
    if (!sameLayout) {
        return fail(u"Записи таблицы %1 нельзя переписать в таблицу %2: у них разные поля."_s.arg(
            native(from.path), native(state_->path)));
    }
    if (state_->count == std::numeric_limits<Rec>::max()) {
        return fail(u"В таблице %1 нет места для новой записи."_s.arg(native(state_->path)));
    }
    // A record of this table is taken first: appending may write the table
    // beside, or a block of its appended records past its end, and map it anew.
    const QByteArray own
        = &from == state_.get() ? QByteArray(from.record(sourceRecord), from.recordLength) : QByteArray();
    const char* bytes = own.isNull() ? from.record(sourceRecord) : own.constData();
    const Result<Rec> record = state_->appendUnfilled();
    if (!record) {
        return record;
    }
    char* into = state_->changeable(*record);
    // The copy starts unmarked even when the source record is deleted, so copying begins at the
    // byte after the mark.
    into[0] = ' ';
    std::memcpy(into + 1, bytes + 1, static_cast<std::size_t>(state_->recordLength - 1));
    state_->tellChanged(*record);
    return record;
}

void Table::setDeleted(Rec record, bool deleted)
{
    Q_ASSERT(record < state_->count);
    // Setting the mark a record already has must not bring it into `changed` or wake the watchers.
    if (isDeleted(record) == deleted) {
        return;
    }
    state_->changeableRecord(record)[0] = deleted ? '*' : ' ';
    state_->tellChanged(record);
}

Result<> Table::zap()
{
    if (state_->count == 0) {
        return ok();
    }
    // Changes are dropped before `count` becomes 0. committedCount keeps its value, so records
    // appended next stand in `changed` until they pass it.
    state_->dropChanges();
    state_->count = 0;
    state_->tellReset();
    return ok();
}

Result<std::optional<Rec>> Table::findByKey(const QList<QByteArray>& keyFields, const QStringList& values)
{
    // An order is found again only for the same names in the same sequence and letter case; any
    // other list builds its own.
    auto kept = std::find_if(state_->keptOrders.begin(), state_->keptOrders.end(),
        [&](const auto& entry) { return entry.first == keyFields; });
    if (kept == state_->keptOrders.end()) {
        auto order = KeyedOrder::build(*this, keyFields);
        if (!order) {
            return failure(order);
        }
        // The order is held by pointer, so it keeps its address when later orders make the list
        // grow.
        state_->keptOrders.emplace_back(keyFields, std::make_unique<KeyedOrder>(std::move(*order)));
        kept = std::prev(state_->keptOrders.end());
    }
    return kept->second->find(values);
}

// With records 0 to 4 and 1 and 3 deleted, firstDeleted is 1 and the list becomes 2, 4; keepFrom()
// then leaves three records, the old 0, 2 and 4. With none marked it returns early, so nothing
// counts as changed and no watcher is reset.
Result<> Table::pack()
{
    State& state = *state_;
    Rec firstDeleted = 0;
    while (firstDeleted < state.count && state.record(firstDeleted)[0] != '*') {
        ++firstDeleted;
    }
    if (firstDeleted == state.count) {
        return ok();
    }
    // Records before the first deleted one stay where they are.
    std::vector<Rec> records(state.count - firstDeleted);
    Rec kept = 0;
    for (Rec record = firstDeleted; record < state.count; ++record) {
        if (state.record(record)[0] != '*') {
            records[kept++] = record;
        }
    }
    records.resize(kept);
    state.keepFrom(firstDeleted, records);
    state.tellReset();
    return ok();
}

void Table::keepOnly(const std::vector<Rec>& records)
{
    // With 0 as the first record nothing stays by itself: the list alone decides what remains and
    // in which order.
    state_->keepFrom(0, records);
    state_->tellReset();
}

}  // namespace voskel::dbf
