/*
 * Turns a DBF file into a filled Table::State, or builds the same state in memory for a table that
 * has no file yet. openTableFile hands a fresh state to load, which maps the file, takes the sizes
 * and the field layout from the header, compares them with each other and with the file's size,
 * and reads the memo file's header last. The order of checks in load matters, since the early ones
 * bound what the later ones read through the mapping. newTable lays out the same header bytes that
 * load reads, and leaves writing them to the commit.
 */
#include "platform/dbf/table_file.h"

#include "platform/dbf/field_bytes.h"
#include "platform/dbf/keyed_order.h"
#include "platform/dbf/paths.h"
#include "platform/wording.h"

#include <algorithm>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace voskel::dbf {
namespace {

constexpr char headerEnd = 0x0D;
constexpr unsigned char markCp1251 = 0xC9;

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
    // Memo lands here although its width is restricted too: load accepts two widths for it, which
    // a single return value cannot express.
    default:
        return 0;
    }
}

Result<> loadMemo(MemoFile& memo)
{
    if (!QFile::exists(memo.path)) {
        return fail(u"Не найден файл примечаний %1 таблицы с полями примечаний."_s.arg(native(memo.path)));
    }
    if (auto mapped = mapFile(memo.file, memo.path, memo.map, memo.size); !mapped) {
        return mapped;
    }
    // Bytes 0 to 7 are read below. An empty file also stops here, since mapFile succeeds for it
    // with a null map.
    if (memo.size < 8) {
        return fail(u"Файл примечаний %1 поврежден: короче заголовка."_s.arg(native(memo.path)));
    }
    memo.nextFree = bigEndian(memo.map);
    // Bytes 6 and 7 hold the block size, high byte first: 0x02 0x00 gives 512.
    memo.blockSize = (quint32(memo.map[6]) << 8) | memo.map[7];
    // The block size later divides the length of the appended memo text (see memoChange), so zero
    // must not get through.
    if (memo.blockSize == 0) {
        return fail(u"Файл примечаний %1 поврежден: нулевой размер блока."_s.arg(native(memo.path)));
    }
    return ok();
}

}  // namespace

QString fieldName(const Field& field)
{
    return QString::fromLatin1(field.name);
}

QString characters(int width)
{
    return counted(width, u"знак", u"знака", u"знаков");
}

QString damaged(const QString& path, const QString& reason)
{
    // Both values go into one arg call, so a "%2" inside the path is not taken for a placeholder.
    return u"Таблица %1 повреждена: %2."_s.arg(native(path), reason);
}

// `file` must be closed on entry, because its name is set anew. The mapping belongs to `file`,
// which therefore has to live as long as `map` is used.
Result<> mapFile(QFile& file, const QString& path, const uchar*& map, qint64& size, bool forWriting)
{
    file.setFileName(path);
    if (!file.open(forWriting ? QIODevice::ReadWrite : QIODevice::ReadOnly)) {
        return fail(u"Не удалось открыть файл %1: %2"_s.arg(native(path), file.errorString()));
    }
    size = file.size();
    // A mapping of zero bytes would fail, so an empty file gives success with a null `map`;
    // callers check `size` before they read.
    map = size > 0 ? file.map(0, size) : nullptr;
    if (size > 0 && map == nullptr) {
        return fail(u"Не удалось прочитать файл %1: %2"_s.arg(native(path), file.errorString()));
    }
    return ok();
}

Result<> load(Table::State& state)
{
    const QString& path = state.path;
    if (auto mapped = mapFile(state.file, path, state.map, state.fileSize); !mapped) {
        return mapped;
    }
    // The smallest header is the 32-byte opening block and the terminator, 33 bytes. This also
    // keeps a null map of an empty file from being read.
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
    // The descriptor loop and the padding check read up to headerLength, so it must lie within the
    // mapped file.
    if (state.headerLength < descriptorSize + 1 || state.headerLength > state.fileSize) {
        return fail(damaged(
            path, u"длина заголовка %1 не сходится с размером файла %2"_s.arg(state.headerLength).arg(state.fileSize)));
    }
    if (state.recordLength < 1) {
        return fail(damaged(path, u"нулевая длина записи"_s));
    }
    // This is a copy, so the header stays readable when the file is unmapped.
    state.header = QByteArray(bytes, state.headerLength);

    state.layout.clear();
    state.offsets.clear();
    // Byte 0 of a record is its deletion flag; the first field starts at 1.
    int offset = 1;
    int position = descriptorSize;
    for (; position < state.headerLength && bytes[position] != headerEnd; position += descriptorSize) {
        if (position + descriptorSize > state.headerLength) {
            return fail(damaged(path, u"описание полей не закончено"_s));
        }
        const char* descriptor = bytes + position;
        Field field;
        // The name ends at its first NUL, or after 11 bytes when there is none.
        field.name = QByteArray(descriptor, static_cast<int>(qstrnlen(descriptor, 11)));
        field.type = static_cast<FieldType>(descriptor[11]);
        field.length = static_cast<unsigned char>(descriptor[16]);
        field.decimals = static_cast<unsigned char>(descriptor[17]);
        const int width = fixedWidth(field.type);
        const bool badMemo = field.type == FieldType::Memo && field.length != 4 && field.length != 10;
        if (field.length == 0 || (width != 0 && field.length != width) || badMemo) {
            return fail(damaged(path, u"поле %1 неверной длины %2"_s.arg(fieldName(field)).arg(field.length)));
        }
        // Checked before the field is stored, so that no offset points past the record: with a
        // record length of 10, a field of 2 bytes at offset 9 would end at 11 and is refused.
        if (offset + field.length > state.recordLength) {
            return fail(damaged(path, u"поля не помещаются в запись длиной %1"_s.arg(state.recordLength)));
        }
        state.offsets.push_back(offset);
        offset += field.length;
        state.layout.push_back(std::move(field));
    }
    // The loop ran out of header without meeting the terminator. With one field it should stand at
    // 64, in a header of at least 65 bytes.
    if (position >= state.headerLength) {
        return fail(damaged(path, u"нет конца описания полей"_s));
    }
    // The header is its descriptors and their terminator, in the tables of the
    // FoxPro kinds also followed by the backlink area, and some writers pad it
    // with NUL bytes: a header that ends elsewhere takes in the first bytes of
    // the records, or leaves some of its own before them, and so shifts every
    // field of every record.
    const int describedLength = position + 1;
    // The length must match exactly: two fields end at 32 * 3 + 1 = 97, so the header with this
    // area is 360 bytes. What the area contains is not checked.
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
    // The sum includes the deletion flag: fields of 10 and 8 bytes need a record length of 19. A
    // gap would mean that the descriptors do not account for the whole record.
    if (offset != state.recordLength) {
        return fail(damaged(path,
            u"поля занимают %1 записи длиной %2"_s.arg(counted(offset, u"байт", u"байта", u"байт"))
                .arg(state.recordLength)));
    }
    // Computed in 64 bits, as 50 million records of 100 bytes already pass the 32-bit range.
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
    // The mark is discounted once, whether it comes first or last. With records of 19 bytes, 19
    // bytes including a mark leave 18 and pass, while 20 leave 19 and are refused.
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
    // Any other mark, zero included, is read as code page 1251.
    state.codePage = (mark == 0x65 || mark == 0x26) ? CodePage::Cp866 : CodePage::Cp1251;
    // Both counts start equal; plannedChanges later takes a difference between them as records
    // added or removed.
    state.count = state.committedCount;

    const bool hasMemo = std::any_of(
        state.layout.begin(), state.layout.end(), [](const Field& field) { return field.type == FieldType::Memo; });
    // A table without memo fields must end with a null `memo`, which the commit code tests, and
    // memo blocks appended before a repeated load must not survive it.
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

// The state is handed out only after load has accepted the whole header, so a caller gets either a
// complete state or the error, never a half-filled one.
Result<std::unique_ptr<Table::State>> openTableFile(const QString& path)
{
    auto state = std::make_unique<Table::State>();
    state->path = path;
    if (auto loaded = load(*state); !loaded) {
        return tl::unexpected(loaded.error());
    }
    return state;
}

// Nothing touches the disk here. `created` makes plannedChanges write the table as one whole file,
// starting from the header built below.
Result<std::unique_ptr<Table::State>> newTable(const QString& path, const Layout& layout)
{
    auto state = std::make_unique<Table::State>();
    state->path = path;
    state->created = true;
    int offset = 1;
    // Each field is copied because its length may be corrected: a Date asked for with length 5 is
    // stored with 8. The header is then made from the stored layout, not from the argument.
    for (Field field : layout) {
        if (const int width = fixedWidth(field.type); width != 0) {
            field.length = width;
        }
        const bool known = field.type == FieldType::Character || isNumberType(field.type)
            || field.type == FieldType::Logical || field.type == FieldType::Date;
        // Ten bytes at most leave the eleventh byte of the name's slot NUL, which ends the name.
        const bool nameFits = !field.name.isEmpty() && field.name.size() <= 10;
        // The length goes into a single descriptor byte, and the decimals must leave room for at
        // least one other character.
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
    // The opening block, one block per field and the terminator: two fields give 97 bytes, with
    // the terminator at index 96.
    state->headerLength = descriptorSize * (1 + static_cast<int>(layout.size())) + 1;
    // The NUL fill ends the field names and leaves the change date and record count zero until
    // changedHeader sets them.
    QByteArray header(state->headerLength, '\0');
    header[0] = 0x03;
    putLittleEndian(header.data() + 8, static_cast<quint64>(state->headerLength), 2);
    putLittleEndian(header.data() + 10, static_cast<quint64>(state->recordLength), 2);
    header[29] = static_cast<char>(markCp1251);
    for (std::size_t i = 0; i < state->layout.size(); ++i) {
        const Field& field = state->layout[i];
        // Block 0 is the table's own, so field 0 is described from byte 32.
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

}  // namespace voskel::dbf
