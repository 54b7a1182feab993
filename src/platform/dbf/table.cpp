#include "platform/dbf/code_page.h"
#include "platform/dbf/disk.h"
#include "platform/dbf/keyed_order.h"
#include "platform/dbf/table_state.h"
#include "platform/wording.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#ifndef Q_OS_WIN
#include <sys/mman.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace voskel::dbf {
namespace {

constexpr int descriptorSize = 32;
constexpr char headerEnd = 0x0D;
constexpr char fileEnd = 0x1A;
constexpr unsigned char markCp1251 = 0xC9;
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

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

quint32 littleEndian(const char* bytes, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    }
    return value;
}

void putLittleEndian(char* bytes, quint64 value, int size)
{
    for (int i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

quint32 bigEndian(const uchar* bytes)
{
    return (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8) | bytes[3];
}

QByteArray bigEndianBytes(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>((value >> (8 * (3 - i))) & 0xFF);
    }
    return bytes;
}

bool isSupportedVersion(unsigned char version)
{
    return version == 0x03 || version == 0x30 || version == 0x31 || version == 0xF5;
}

/// The area after the field descriptors where a table of a database container
/// names its container; FoxPro writers leave it in their other tables too.
constexpr int backlinkAreaSize = 263;

bool mayHaveBacklinkArea(unsigned char version)
{
    return version == 0x30 || version == 0x31 || version == 0xF5;
}

/// The width that a field of a fixed-width type must have; 0 when it varies.
int fixedWidth(FieldType type)
{
    switch (type) {
    case FieldType::Logical:
        return 1;
    case FieldType::Integer:
        return 4;
    case FieldType::Date:
    case FieldType::Double:
    case FieldType::Currency:
        return 8;
    default:
        return 0;
    }
}

bool isNumberType(FieldType type)
{
    return type == FieldType::Numeric || type == FieldType::Float || type == FieldType::Integer
        || type == FieldType::Double || type == FieldType::Currency;
}

/// Fields whose blank value is blanks rather than zero bytes.
bool isBlankedWithSpaces(const Field& field)
{
    switch (field.type) {
    case FieldType::Character:
    case FieldType::Numeric:
    case FieldType::Float:
    case FieldType::Logical:
    case FieldType::Date:
        return true;
    case FieldType::Memo:
        return field.length != 4;
    default:
        return false;
    }
}

QString fieldName(const Field& field)
{
    return QString::fromLatin1(field.name);
}

/// The width of a text or number field in characters: "1 знак", "12 знаков".
QString characters(int width)
{
    return counted(width, u"знак", u"знака", u"знаков");
}

QString damaged(const QString& path, const QString& reason)
{
    return u"Таблица %1 повреждена: %2."_s.arg(native(path), reason);
}

/// The memo file beside a table: the same name with ".fpt", in any letter case.
QString memoPathOf(const QString& tablePath)
{
    const QFileInfo table(tablePath);
    const QString name = table.completeBaseName() + u".fpt"_s;
    const QString found = existingFile(table.absolutePath(), name);
    return found.isEmpty() ? table.dir().filePath(name) : found;
}

Result<> mapFile(QFile& file, const QString& path, const uchar*& map, qint64& size, bool forWriting = false)
{
    file.setFileName(path);
    if (!file.open(forWriting ? QIODevice::ReadWrite : QIODevice::ReadOnly)) {
        return fail(u"Не удалось открыть файл %1: %2"_s.arg(native(path), file.errorString()));
    }
    size = file.size();
    map = size > 0 ? file.map(0, size) : nullptr;
    if (size > 0 && map == nullptr) {
        return fail(u"Не удалось прочитать файл %1: %2"_s.arg(native(path), file.errorString()));
    }
    return ok();
}

Result<> loadMemo(MemoFile& memo)
{
    if (!QFile::exists(memo.path)) {
        return fail(u"Не найден файл примечаний %1 таблицы с полями примечаний."_s.arg(native(memo.path)));
    }
    if (auto mapped = mapFile(memo.file, memo.path, memo.map, memo.size); !mapped) {
        return mapped;
    }
    if (memo.size < 8) {
        return fail(u"Файл примечаний %1 поврежден: короче заголовка."_s.arg(native(memo.path)));
    }
    memo.nextFree = bigEndian(memo.map);
    memo.blockSize = (quint32(memo.map[6]) << 8) | memo.map[7];
    if (memo.blockSize == 0) {
        return fail(u"Файл примечаний %1 поврежден: нулевой размер блока."_s.arg(native(memo.path)));
    }
    return ok();
}

/// Reads the header of the table at `state.path` and maps its file.
Result<> load(Table::State& state)
{
    const QString& path = state.path;
    if (auto mapped = mapFile(state.file, path, state.map, state.fileSize); !mapped) {
        return mapped;
    }
    if (state.fileSize < descriptorSize + 1) {
        return fail(damaged(path, u"файл короче заголовка"_s));
    }
    const char* bytes = reinterpret_cast<const char*>(state.map);
    const auto version = static_cast<unsigned char>(bytes[0]);
    if (!isSupportedVersion(version)) {
        return fail(u"Таблица %1 неизвестного вида (байт версии 0x%2)."_s.arg(native(path))
                        .arg(int(version), 2, 16, QChar(u'0')));
    }
    state.committedCount = littleEndian(bytes + 4, 4);
    state.headerLength = static_cast<int>(littleEndian(bytes + 8, 2));
    state.recordLength = static_cast<int>(littleEndian(bytes + 10, 2));
    if (state.headerLength < descriptorSize + 1 || state.headerLength > state.fileSize) {
        return fail(damaged(
            path, u"длина заголовка %1 не сходится с размером файла %2"_s.arg(state.headerLength).arg(state.fileSize)));
    }
    if (state.recordLength < 1) {
        return fail(damaged(path, u"нулевая длина записи"_s));
    }
    state.header = QByteArray(bytes, state.headerLength);

    state.layout.clear();
    state.offsets.clear();
    int offset = 1;
    int position = descriptorSize;
    for (; position < state.headerLength && bytes[position] != headerEnd; position += descriptorSize) {
        if (position + descriptorSize > state.headerLength) {
            return fail(damaged(path, u"описание полей не закончено"_s));
        }
        const char* descriptor = bytes + position;
        Field field;
        field.name = QByteArray(descriptor, static_cast<int>(qstrnlen(descriptor, 11)));
        field.type = static_cast<FieldType>(descriptor[11]);
        field.length = static_cast<unsigned char>(descriptor[16]);
        field.decimals = static_cast<unsigned char>(descriptor[17]);
        const int width = fixedWidth(field.type);
        const bool badMemo = field.type == FieldType::Memo && field.length != 4 && field.length != 10;
        if (field.length == 0 || (width != 0 && field.length != width) || badMemo) {
            return fail(damaged(path, u"поле %1 неверной длины %2"_s.arg(fieldName(field)).arg(field.length)));
        }
        if (offset + field.length > state.recordLength) {
            return fail(damaged(path, u"поля не помещаются в запись длиной %1"_s.arg(state.recordLength)));
        }
        state.offsets.push_back(offset);
        offset += field.length;
        state.layout.push_back(std::move(field));
    }
    if (position >= state.headerLength) {
        return fail(damaged(path, u"нет конца описания полей"_s));
    }
    // The header is its descriptors and their terminator, in the tables of the
    // FoxPro kinds also followed by the backlink area, and some writers pad it
    // with NUL bytes: a header that ends elsewhere takes in the first bytes of
    // the records, or leaves some of its own before them, and so shifts every
    // field of every record.
    const int describedLength = position + 1;
    const bool withBacklink = mayHaveBacklinkArea(version) && state.headerLength == describedLength + backlinkAreaSize;
    const bool padded = state.headerLength > describedLength
        && std::all_of(bytes + describedLength, bytes + state.headerLength, [](char c) { return c == '\0'; });
    if (state.headerLength != describedLength && !withBacklink && !padded) {
        return fail(damaged(path,
            u"длина заголовка %1 не равна длине описания %2 %3 (%4)"_s.arg(state.headerLength)
                .arg(qsizetype(state.layout.size()))
                .arg(agreedNoun(qsizetype(state.layout.size()), u"поля", u"полей", u"полей"))
                .arg(describedLength)));
    }
    if (offset != state.recordLength) {
        return fail(damaged(path,
            u"поля занимают %1 записи длиной %2"_s.arg(counted(offset, u"байт", u"байта", u"байт"))
                .arg(state.recordLength)));
    }
    const qint64 needed = state.headerLength + qint64(state.committedCount) * state.recordLength;
    if (state.fileSize < needed) {
        return fail(damaged(path,
            u"заголовок называет %1, а в файле %2 вместо %3"_s
                .arg(counted(state.committedCount, u"запись", u"записи", u"записей"),
                    counted(state.fileSize, u"байт", u"байта", u"байт"))
                .arg(needed)));
    }
    // After the records may stand the end-of-file mark and the bytes of a
    // record never finished, not a whole record that the count leaves out.
    qint64 past = state.fileSize - needed;
    if (past > 0 && (bytes[needed] == fileEnd || bytes[state.fileSize - 1] == fileEnd)) {
        --past;
    }
    if (past >= state.recordLength) {
        return fail(damaged(path,
            u"заголовок называет %1, а в файле за ними еще %2, не меньше записи длиной %3"_s
                .arg(counted(state.committedCount, u"запись", u"записи", u"записей"),
                    counted(past, u"байт", u"байта", u"байт"))
                .arg(state.recordLength)));
    }
    const auto mark = static_cast<unsigned char>(bytes[29]);
    state.codePage = (mark == 0x65 || mark == 0x26) ? CodePage::Cp866 : CodePage::Cp1251;
    state.count = state.committedCount;

    const bool hasMemo = std::any_of(
        state.layout.begin(), state.layout.end(), [](const Field& field) { return field.type == FieldType::Memo; });
    state.memo.reset();
    if (hasMemo) {
        state.memo = std::make_unique<MemoFile>();
        state.memo->path = memoPathOf(path);
        if (auto memoLoaded = loadMemo(*state.memo); !memoLoaded) {
            return memoLoaded;
        }
    }
    return ok();
}

/// Text without trailing blanks and zero bytes.
QByteArrayView withoutTrailingBlanks(QByteArrayView bytes)
{
    qsizetype end = bytes.size();
    while (end > 0 && (bytes[end - 1] == ' ' || bytes[end - 1] == '\0')) {
        --end;
    }
    return bytes.first(end);
}

/// A double as an exact decimal; nothing for an infinity, a NaN or a value
/// beyond the range of exact numbers.
std::optional<Decimal> decimalOfDouble(double value, int decimals)
{
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    char text[400];
    const auto written = decimals > 0
        ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, std::min(decimals, 18))
        : std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    if (written.ec != std::errc()) {
        return std::nullopt;
    }
    const std::string_view digits(text, static_cast<std::size_t>(written.ptr - text));
    return Decimal::parse(digits);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\0';
}

/// The value of an N or F field as dBASE writers lay it out: blanks before
/// (and after, from writers that align to the left), a minus right before the
/// digits, digits, and one point with at most the field's decimals after it;
/// ".5" and "-.5" are values below 1 as writers of narrow fields leave them.
/// A blank field is 0. Anything else is nothing: the stars of a value that
/// did not fit, letters, an exponent, a plus, a comma, a blank between the
/// digits, and a number beyond the range of exact numbers.
std::optional<Decimal> storedDecimal(const char* stored, int length, int decimals)
{
    int at = 0;
    int end = length;
    while (at < end && isBlank(stored[at])) {
        ++at;
    }
    while (end > at && isBlank(stored[end - 1])) {
        --end;
    }
    if (at == end) {
        return Decimal();
    }
    const bool negative = stored[at] == '-';
    if (negative) {
        ++at;
    }
    constexpr std::uint64_t greatest = std::numeric_limits<std::int64_t>::max();
    // The magnitude of the least int64 is one more than that of the greatest.
    const std::uint64_t largest = greatest + (negative ? 1 : 0);
    std::uint64_t units = 0;
    int places = -1;  // digits after the point; -1 before one
    bool digits = false;
    for (; at < end; ++at) {
        const char c = stored[at];
        if (c == '.' && places < 0 && decimals > 0) {
            places = 0;
            continue;
        }
        if (c < '0' || c > '9' || places == decimals) {
            return std::nullopt;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // The first test is of a constant and settles nearly every digit.
        if (units > (greatest - 9) / 10 && units > (largest - digit) / 10) {
            return std::nullopt;
        }
        units = units * 10 + digit;
        digits = true;
        if (places >= 0) {
            ++places;
        }
    }
    if (!digits) {
        return std::nullopt;
    }
    return Decimal(static_cast<std::int64_t>(negative ? 0 - units : units), std::max(places, 0));
}

}  // namespace

QString existingFile(const QString& folder, const QString& fileName)
{
    const QDir dir(folder);
    if (dir.exists(fileName)) {
        return dir.filePath(fileName);
    }
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& entry : entries) {
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0) {
            return dir.filePath(entry);
        }
    }
    return {};
}

Result<std::unique_ptr<Table::State>> openTableFile(const QString& path)
{
    auto state = std::make_unique<Table::State>();
    state->path = path;
    if (auto loaded = load(*state); !loaded) {
        return tl::unexpected(loaded.error());
    }
    return state;
}

Result<std::unique_ptr<Table::State>> newTable(const QString& path, const Layout& layout)
{
    auto state = std::make_unique<Table::State>();
    state->path = path;
    state->created = true;
    int offset = 1;
    for (Field field : layout) {
        if (const int width = fixedWidth(field.type); width != 0) {
            field.length = width;
        }
        const bool known = field.type == FieldType::Character || isNumberType(field.type)
            || field.type == FieldType::Logical || field.type == FieldType::Date;
        const bool nameFits = !field.name.isEmpty() && field.name.size() <= 10;
        const bool lengthFits = field.length >= 1 && field.length <= 254 && field.decimals < field.length;
        if (!known || !nameFits || !lengthFits) {
            return fail(u"Нельзя создать таблицу %1: поле %2 (%3, %4, %5) недопустимо."_s.arg(native(path))
                            .arg(fieldName(field))
                            .arg(QChar::fromLatin1(static_cast<char>(field.type)))
                            .arg(field.length)
                            .arg(field.decimals));
        }
        state->offsets.push_back(offset);
        offset += field.length;
        state->layout.push_back(std::move(field));
    }
    state->recordLength = offset;
    state->headerLength = descriptorSize * (1 + static_cast<int>(layout.size())) + 1;
    QByteArray header(state->headerLength, '\0');
    header[0] = 0x03;
    putLittleEndian(header.data() + 8, static_cast<quint64>(state->headerLength), 2);
    putLittleEndian(header.data() + 10, static_cast<quint64>(state->recordLength), 2);
    header[29] = static_cast<char>(markCp1251);
    for (std::size_t i = 0; i < state->layout.size(); ++i) {
        const Field& field = state->layout[i];
        char* descriptor = header.data() + static_cast<qsizetype>(descriptorSize) * static_cast<qsizetype>(1 + i);
        std::memcpy(descriptor, field.name.constData(), static_cast<std::size_t>(field.name.size()));
        descriptor[11] = static_cast<char>(field.type);
        descriptor[16] = static_cast<char>(field.length);
        descriptor[17] = static_cast<char>(field.decimals);
    }
    header[state->headerLength - 1] = headerEnd;
    state->header = header;
    return state;
}

std::unique_ptr<Table> TableAccess::make(std::unique_ptr<Table::State> state)
{
    return std::unique_ptr<Table>(new Table(std::move(state)));
}

// The state of an open table.

bool Table::State::hasChanges() const
{
    return created || recordsChanged() || (memo && !memo->appended.isEmpty()) || !besidePath.isEmpty();
}

char* Table::State::changeableRecord(Rec record)
{
    if (mayWriteBeside && !besideRefused && !inAppendedBlock(record) && !changed.contains(record)) {
        holdLess();
    }
    return changeable(record);
}

Rec Table::State::appendBlank()
{
    if (mayWriteBeside && !besideRefused) {
        holdLess();
    }
    const Rec record = appendRecord();
    blankInto(changeable(record));
    return record;
}

void Table::State::dropChanges()
{
    forgetRecordChanges();
    besideRefused = false;
    if (!besidePath.isEmpty()) {
        dropBeside();
    }
}

void Table::State::tellChanged(Rec record) const
{
    for (RecordWatcher* watcher : watchers) {
        watcher->recordChanged(record);
    }
}

void Table::State::tellReset() const
{
    for (RecordWatcher* watcher : watchers) {
        watcher->recordsReset();
    }
}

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
    if (available < 8) {
        return {};
    }
    const qint64 length = std::min<qint64>(bigEndian(data + 4), available - 8);
    return QByteArray(reinterpret_cast<const char*>(data) + 8, length);
}

void Table::State::release()
{
    file.close();
    map = nullptr;
    mapWritable = false;
    if (memo) {
        memo->file.close();
        memo->map = nullptr;
    }
}

bool Table::State::keepsItsSize() const
{
    return !created && !moved && count == committedCount && (!memo || memo->appended.isEmpty()) && map != nullptr;
}

void Table::State::settle()
{
    dropChanges();
    header = QByteArray(reinterpret_cast<const char*>(map), headerLength);
    committedCount = littleEndian(header.constData() + 4, 4);
    count = committedCount;
}

Result<> Table::State::reload()
{
    dropChanges();
    release();
    created = false;
    return load(*this);
}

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

namespace {

/// The memo blocks appended by the transaction, and the first free block.
FileChange memoChange(const MemoFile& memo)
{
    const quint32 nextFree = memo.nextFree + static_cast<quint32>(memo.appended.size() / memo.blockSize);
    return FileChange {memo.path, false,
        {Piece {0, bigEndianBytes(nextFree)}, Piece {qint64(memo.nextFree) * memo.blockSize, memo.appended}},
        std::nullopt};
}

}  // namespace

bool Table::State::rewritesBeside() const
{
    if (created) {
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
    // Records appended to a table that is larger than them are written past
    // its end at the commit, which costs what they are; writing the table
    // beside to hold them would cost the whole table.
    const bool appendedGoCheaply = !besidePath.isEmpty() || appendedBytes > qint64(committedCount) * recordLength;
    return appendedGoCheaply && appendedBytes > heldLimit;
}

void Table::State::holdLess()
{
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

namespace {

/// Writes `state` whole into `target`, which takes the rights of `rightsOf`;
/// nothing stays at `target` when it fails.
Result<> writeWholeFileWithRights(const Table::State& state, const QString& target, const QString& rightsOf)
{
    Result<> written = state.writeWholeFileTo(target, false);
    if (written) {
        // The table keeps the rights it had: the new file was made with the folder's defaults.
        written = disk::setPermissions(target, QFile::permissions(rightsOf));
    }
    if (!written && QFile::exists(target)) {
        (void)disk::remove(target);
    }
    return written;
}

}  // namespace

Result<> Table::State::writeHeldBeside()
{
    const QString shown = besidePath.isEmpty() ? path : besidePath;
    const QString target = path + QLatin1StringView(newFileSuffix);
    Result<> written = ok();
    if (besidePath.isEmpty()) {
        written = clearBeside(path, wholeSize());
        if (written) {
            written = writeWholeFileWithRights(*this, target, path);
        }
    } else if (moved) {
        // Moved records are read from the file beside: the next one is written
        // beside it and takes its place.
        const QString next = besidePath + QLatin1StringView(newFileSuffix);
        written = writeWholeFileWithRights(*this, next, besidePath);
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
    qint64 offset = headerLength + qint64(committedCount) * recordLength;
    for (const QByteArray& block : appended) {
        table.writes.push_back(Piece {offset, block});
        offset += block.size();
    }
    if (count != committedCount) {
        const qint64 end = headerLength + qint64(count) * recordLength;
        table.writes.push_back(Piece {end, QByteArray(1, fileEnd)});
        table.size = end + 1;
    }
    changes.push_back(std::move(table));
    if (memo && !memo->appended.isEmpty()) {
        changes.push_back(memoChange(*memo));
    }
    return changes;
}

// The table.

Table::Table(std::unique_ptr<State> state)
    : state_(std::move(state))
{
}

Table::~Table()
{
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
    return state_->record(record)[0] == '*';
}

namespace {

/// A number field as stored; nothing where it holds no number of its shape.
std::optional<Decimal> readNumber(const Table::State& state, Rec record, int field)
{
    Q_ASSERT(record < state.count);
    const Field& layout = state.layout[field];
    const char* stored = state.record(record) + state.offsets[field];
    switch (layout.type) {
    case FieldType::Numeric:
    case FieldType::Float:
        return storedDecimal(stored, layout.length, layout.decimals);
    case FieldType::Integer:
        return Decimal::whole(static_cast<std::int32_t>(littleEndian(stored, 4)));
    case FieldType::Currency: {
        std::int64_t units = 0;
        std::memcpy(&units, stored, 8);
        return Decimal(qFromLittleEndian(units), 4);
    }
    case FieldType::Double: {
        double value = 0;
        std::memcpy(&value, stored, 8);
        return decimalOfDouble(qFromLittleEndian(value), layout.decimals);
    }
    default:
        return Decimal();
    }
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
    const quint32 block = layout.length == 4
        ? littleEndian(stored.data(), 4)
        : static_cast<quint32>(Decimal::parse(std::string_view(stored.data(), 10)).value_or(Decimal()).units());
    return decode(withoutTrailingBlanks(state_->memoBytes(block)), state_->codePage);
}

Decimal Table::number(Rec record, int field) const
{
    return readNumber(*state_, record, field).value_or(Decimal());
}

std::optional<Decimal> Table::storedNumber(Rec record, int field) const
{
    return readNumber(*state_, record, field);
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

/// Writes the text of a number as an N or F field of `field`'s width holds it
/// into `stored`, right-aligned after blanks; false when it does not fit. It is
/// the text of Decimal::toString(decimals), laid out in place: a table of
/// figures sets many numbers, and building each text as a string was most of
/// its cost.
bool writeNumberText(Decimal value, const Field& field, char* stored)
{
    const Decimal exact = value.rounded(field.decimals);
    if (exact.scale() != field.decimals) {
        return false;
    }
    const int decimals = field.decimals;
    const bool negative = exact.units() < 0;
    std::uint64_t magnitude = static_cast<std::uint64_t>(exact.units());
    if (negative) {
        magnitude = std::uint64_t(0) - magnitude;
    }
    // The digits, last first, with zeros so that one stands before the point.
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    while (count <= decimals) {
        digits[count++] = '0';
    }
    int wholeDigits = count - decimals;
    int size = (negative ? 1 : 0) + count + (decimals > 0 ? 1 : 0);
    if (size > field.length && decimals > 0 && wholeDigits == 1 && digits[count - 1] == '0') {
        // "0.5" reads the same as ".5": a zero before the point is the only thing that may go.
        wholeDigits = 0;
        --size;
    }
    if (size > field.length) {
        return false;
    }
    char* out = stored;
    std::memset(out, ' ', static_cast<std::size_t>(field.length - size));
    out += field.length - size;
    if (negative) {
        *out++ = '-';
    }
    for (int i = decimals + wholeDigits - 1; i >= decimals; --i) {
        *out++ = digits[i];
    }
    if (decimals > 0) {
        *out++ = '.';
        for (int i = decimals - 1; i >= 0; --i) {
            *out++ = digits[i];
        }
    }
    return true;
}

/// Writes the stored bytes of a number in `field` into `stored`, which holds
/// the field's width; false when it does not fit.
bool writeNumberBytes(Decimal value, const Field& field, char* stored)
{
    switch (field.type) {
    case FieldType::Numeric:
    case FieldType::Float:
        return writeNumberText(value, field, stored);
    case FieldType::Integer: {
        const Decimal whole = value.rounded(0);
        if (whole.scale() != 0 || whole.units() < std::numeric_limits<std::int32_t>::min()
            || whole.units() > std::numeric_limits<std::int32_t>::max()) {
            return false;
        }
        putLittleEndian(stored, static_cast<quint64>(whole.units()), 4);
        return true;
    }
    case FieldType::Currency: {
        const auto units = value.rounded(4).rescaled(4);
        if (!units || units->scale() != 4) {
            return false;
        }
        putLittleEndian(stored, static_cast<quint64>(units->units()), 8);
        return true;
    }
    case FieldType::Double: {
        const double number = value.toDouble();
        quint64 bits = 0;
        std::memcpy(&bits, &number, 8);
        putLittleEndian(stored, bits, 8);
        return true;
    }
    default:
        return false;
    }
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
        char* stored = state.changeableRecord(record) + state.offsets[field];
        std::memset(stored, ' ', static_cast<std::size_t>(layout.length));
        std::memcpy(stored, bytes->constData(), static_cast<std::size_t>(bytes->size()));
        state.tellChanged(record);
        return ok();
    }

    MemoFile& memo = *state.memo;
    quint32 block = 0;
    if (!bytes->isEmpty()) {
        block = memo.nextFree + static_cast<quint32>(memo.appended.size() / memo.blockSize);
        QByteArray entry = bigEndianBytes(1) + bigEndianBytes(static_cast<quint32>(bytes->size())) + *bytes;
        const qsizetype padding = (memo.blockSize - entry.size() % memo.blockSize) % memo.blockSize;
        memo.appended.append(entry).append(padding, '\0');
    }
    char* stored = state.changeableRecord(record) + state.offsets[field];
    if (layout.length == 4) {
        putLittleEndian(stored, block, 4);
    } else {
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

Result<> Table::setRawRecord(Rec record, const Table& source, Rec sourceRecord)
{
    Q_ASSERT(record < state_->count);
    const State& from = *source.state_;
    const bool sameLayout = from.recordLength == state_->recordLength && from.offsets == state_->offsets
        && std::equal(from.layout.begin(), from.layout.end(), state_->layout.begin(), state_->layout.end(),
            [](const Field& a, const Field& b) { return a.type == b.type && a.length == b.length; });
    if (!sameLayout) {
        return fail(u"Записи таблицы %1 нельзя переписать в таблицу %2: у них разные поля."_s.arg(
            native(from.path), native(state_->path)));
    }
    // The first byte is the deletion mark. The source's bytes are taken
    // first: changing a record may write the table beside and map it anew.
    const QByteArray bytes(from.record(sourceRecord) + 1, state_->recordLength - 1);
    std::memcpy(state_->changeableRecord(record) + 1, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    state_->tellChanged(record);
    return ok();
}

Result<Rec> Table::append()
{
    if (state_->count == std::numeric_limits<Rec>::max()) {
        return fail(u"В таблице %1 нет места для новой записи."_s.arg(native(state_->path)));
    }
    const Rec record = state_->appendBlank();
    state_->tellChanged(record);
    return record;
}

void Table::setDeleted(Rec record, bool deleted)
{
    Q_ASSERT(record < state_->count);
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
    state_->dropChanges();
    state_->count = 0;
    state_->tellReset();
    return ok();
}

Result<std::optional<Rec>> Table::findByKey(const QList<QByteArray>& keyFields, const QStringList& values)
{
    auto kept = std::find_if(state_->keptOrders.begin(), state_->keptOrders.end(),
        [&](const auto& entry) { return entry.first == keyFields; });
    if (kept == state_->keptOrders.end()) {
        auto order = KeyedOrder::build(*this, keyFields);
        if (!order) {
            return failure(order);
        }
        state_->keptOrders.emplace_back(keyFields, std::make_unique<KeyedOrder>(std::move(*order)));
        kept = std::prev(state_->keptOrders.end());
    }
    return kept->second->find(values);
}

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
    state_->keepFrom(0, records);
    state_->tellReset();
}

}  // namespace voskel::dbf
