#include "platform/dbf/append_records.h"

#include "platform/dbf/paths.h"
#include "platform/dbf/table_state.h"

#include <QDir>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace voskel::dbf {
namespace {

enum class Kind { Text, Number, Logical, Date, Other };

Kind kindOf(FieldType type)
{
    switch (type) {
    case FieldType::Character:
    case FieldType::Memo:
        return Kind::Text;
    case FieldType::Numeric:
    case FieldType::Float:
    case FieldType::Integer:
    case FieldType::Double:
    case FieldType::Currency:
        return Kind::Number;
    case FieldType::Logical:
        return Kind::Logical;
    case FieldType::Date:
        return Kind::Date;
    }
    return Kind::Other;
}

/// A field of the source carried into a field of the target.
struct Carried
{
    int from = 0;
    int to = 0;
    bool raw = false;  ///< the stored bytes mean the same on both sides
    Kind fromKind = Kind::Other;
    Kind toKind = Kind::Other;
};

/// The null flags of Visual FoxPro describe their own table's fields.
constexpr auto nullFlagsType = static_cast<FieldType>('0');

bool convertible(Kind from, Kind to)
{
    return from == to || from == Kind::Text || to == Kind::Text;
}

Result<std::vector<Carried>> carriedFields(const Table& target, const Table& source)
{
    std::vector<Carried> carried;
    const Layout& fields = source.layout();
    for (int from = 0; from < static_cast<int>(fields.size()); ++from) {
        const Field& field = fields[from];
        const auto to = target.fieldIndex(field.name);
        if (!to || field.type == nullFlagsType) {
            continue;
        }
        const Field& into = target.layout()[*to];
        Carried pair {from, *to, false, kindOf(field.type), kindOf(into.type)};
        pair.raw = field.type == into.type && field.length == into.length && field.decimals == into.decimals
            && field.type != FieldType::Memo && (pair.fromKind != Kind::Text || source.codePage() == target.codePage());
        if (!pair.raw
            && (!convertible(pair.fromKind, pair.toKind) || pair.fromKind == Kind::Other
                || pair.toKind == Kind::Other)) {
            return fail(u"Поле %1 (тип %2) таблицы %3 нельзя перенести в поле %4 (тип %5) таблицы %6."_s.arg(
                QString::fromLatin1(field.name), QChar::fromLatin1(static_cast<char>(field.type)),
                native(source.path()), QString::fromLatin1(into.name), QChar::fromLatin1(static_cast<char>(into.type)),
                native(target.path())));
        }
        carried.push_back(pair);
    }
    return carried;
}

/// A value as text, for a text field of the target.
Result<QString> asText(const Table& source, Rec record, const Carried& pair)
{
    const Field& field = source.layout()[pair.from];
    switch (pair.fromKind) {
    case Kind::Number: {
        const Result<Decimal> number = source.checkedNumber(record, pair.from);
        if (!number) {
            return failure(number);
        }
        return number->toQString(field.decimals);
    }
    case Kind::Logical:
        return source.logical(record, pair.from) ? u"T"_s : u"F"_s;
    case Kind::Date: {
        const QDate date = source.date(record, pair.from);
        return date.isNull() ? QString() : QString::asprintf("%04d%02d%02d", date.year(), date.month(), date.day());
    }
    default:
        return source.text(record, pair.from);
    }
}

/// A field that is not raw, converted.
Result<> carry(Table& target, Rec into, const Table& source, Rec record, const Carried& pair)
{
    if (pair.toKind == Kind::Text) {
        const Result<QString> text = asText(source, record, pair);
        return text ? target.setText(into, pair.to, *text) : failure(text);
    }
    if (pair.fromKind == pair.toKind) {
        switch (pair.toKind) {
        case Kind::Number: {
            const Result<Decimal> number = source.checkedNumber(record, pair.from);
            return number ? target.setExactNumber(into, pair.to, *number) : failure(number);
        }
        case Kind::Logical:
            return target.setLogical(into, pair.to, source.logical(record, pair.from));
        case Kind::Date:
            return target.setDate(into, pair.to, source.date(record, pair.from));
        default:
            break;
        }
    }
    // From text into a number, a logical or a date.
    const QString text = source.text(record, pair.from).trimmed();
    switch (pair.toKind) {
    case Kind::Number:
        if (const auto number = Decimal::parse(text)) {
            return target.setExactNumber(into, pair.to, *number);
        }
        break;
    case Kind::Logical:
        if (text.isEmpty() || u"FfNnНн"_s.contains(text)) {
            return target.setLogical(into, pair.to, false);
        }
        if (u"TtYyДд"_s.contains(text)) {
            return target.setLogical(into, pair.to, true);
        }
        break;
    case Kind::Date: {
        if (text.isEmpty()) {
            return target.setDate(into, pair.to, QDate());
        }
        QDate date = QDate::fromString(text, u"yyyyMMdd"_s);
        if (!date.isValid()) {
            date = QDate::fromString(text, u"dd.MM.yyyy"_s);
        }
        if (date.isValid()) {
            return target.setDate(into, pair.to, date);
        }
        break;
    }
    default:
        break;
    }
    return fail(u"Значение «%1» нельзя записать в поле %2 таблицы %3."_s.arg(
        text, QString::fromLatin1(target.layout()[pair.to].name), native(target.path())));
}

/// Bytes of a record whose fields mean the same on both sides: fields that
/// stand next to each other in both tables are copied in one piece.
struct RawRun
{
    int from = 0;  ///< offset in the source's record
    int to = 0;  ///< offset in the target's record
    int length = 0;
};

std::vector<RawRun> rawRuns(const Table& target, const Table& source, const std::vector<Carried>& carried)
{
    const Table::State& from = TableAccess::of(source);
    const Table::State& to = TableAccess::of(target);
    std::vector<RawRun> runs;
    for (const Carried& pair : carried) {
        if (!pair.raw) {
            continue;
        }
        const RawRun run {from.offsets[pair.from], to.offsets[pair.to], to.layout[pair.to].length};
        if (!runs.empty() && runs.back().from + runs.back().length == run.from
            && runs.back().to + runs.back().length == run.to) {
            runs.back().length += run.length;
        } else {
            runs.push_back(run);
        }
    }
    return runs;
}

/// The fields whose stored bytes mean the same on both sides, copied as they are.
void copyRaw(Table& target, Rec into, const Table& source, Rec record, const std::vector<RawRun>& runs)
{
    if (runs.empty()) {
        return;
    }
    const char* from = TableAccess::of(source).record(record);
    Table::State& to = TableAccess::of(target);
    char* bytes = to.changeableRecord(into);
    for (const RawRun& run : runs) {
        std::memcpy(bytes + run.to, from + run.from, static_cast<std::size_t>(run.length));
    }
    to.tellChanged(into);
}

/// The number fields copied as stored bytes, which must hold numbers too.
std::vector<int> rawNumbers(const std::vector<Carried>& carried)
{
    std::vector<int> fields;
    for (const Carried& pair : carried) {
        if (pair.raw && pair.fromKind == Kind::Number) {
            fields.push_back(pair.from);
        }
    }
    return fields;
}

/// The first of `fields` of the source's record that holds no number.
Result<> readable(const Table& source, Rec record, const std::vector<int>& fields)
{
    if (const std::optional<int> damaged = source.firstDamagedNumber(record, fields)) {
        return failure(source.checkedNumber(record, *damaged));
    }
    return ok();
}

/// Takes back the records appended from `first` on, and their memo texts.
void dropAppended(Table& target, Rec first, qsizetype memoSize)
{
    Table::State& state = TableAccess::of(target);
    state.dropRecordsFrom(first);
    if (state.memo) {
        state.memo->appended.truncate(memoSize);
    }
    state.tellReset();
}

}  // namespace

Result<> appendRecords(Table& target, const Table& source, CopiedNumbers copied)
{
    auto carried = carriedFields(target, source);
    if (!carried) {
        return tl::unexpected(carried.error());
    }
    const std::vector<RawRun> runs = rawRuns(target, source, *carried);
    const std::vector<int> numbers = copied == CopiedNumbers::Checked ? rawNumbers(*carried) : std::vector<int>();
    const Rec first = target.recordCount();
    const Table::State& state = TableAccess::of(target);
    const qsizetype memoSize = state.memo ? state.memo->appended.size() : 0;
    for (Rec record = 0; record < source.recordCount(); ++record) {
        if (source.isDeleted(record)) {
            continue;
        }
        // A field that holds no number is damage of the source, which names
        // its record itself: nothing is carried from it, not even its bytes.
        if (auto damage = readable(source, record, numbers); !damage) {
            dropAppended(target, first, memoSize);
            return damage;
        }
        auto into = target.append();
        Result<> carriedRecord = into ? ok() : Result<>(tl::unexpected(into.error()));
        if (carriedRecord) {
            copyRaw(target, *into, source, record, runs);
        }
        for (std::size_t i = 0; carriedRecord && i < carried->size(); ++i) {
            const Carried& pair = (*carried)[i];
            if (!pair.raw) {
                carriedRecord = carry(target, *into, source, record, pair);
            }
        }
        if (!carriedRecord) {
            dropAppended(target, first, memoSize);
            return fail(u"Запись %1 таблицы %2 не перенесена: %3"_s.arg(record + 1)
                            .arg(native(source.path()), carriedRecord.error().message));
        }
    }
    return ok();
}

}  // namespace voskel::dbf
