#include "shell/correction.h"

#include "data/layouts.h"
#include "platform/dbf/code_page.h"
#include "platform/dbf/database.h"
#include "platform/dbf/index.h"
#include "platform/program_folder.h"

#include <QDir>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {
namespace {

/// What a pass asks of the record that stands for a key, besides being its first.
enum class Check {
    Register,  ///< All_Org2: the key names an organisation-year, and a record of it has a short name
    InRegister,  ///< the record's organisation-year stands in the cleaned register
    Nothing,  ///< region records, kept under the installation code
};

/// One pass of the correction: a table, the key whose repeats go, and its check.
struct Pass
{
    QString table;
    QList<QByteArray> key;
    Check check;
};

/// The nine tables in the order of treatment: the register first, since the
/// others are checked against it.
const std::vector<Pass>& passes()
{
    const QList<QByteArray> yearCode {"year", "cod"};
    const QList<QByteArray> yearCodeKind {"year", "cod", "typ"};
    static const std::vector<Pass> all {
        {u"All_Org2"_s, yearCode, Check::Register},
        {u"Comm_Q7"_s, yearCode, Check::InRegister},
        {u"Dos3_1"_s, yearCodeKind, Check::InRegister},
        {u"Dos3_1r"_s, yearCodeKind, Check::Nothing},
        {u"Dos3_2"_s, yearCodeKind, Check::InRegister},
        {u"Dos3_2r"_s, yearCodeKind, Check::Nothing},
        {u"Dos3_3"_s, yearCode, Check::InRegister},
        {u"Dos3_3r"_s, yearCode, Check::Nothing},  // its `typ` is no part of the key
        {u"Pat_2"_s, yearCode, Check::InRegister},
    };
    return all;
}

constexpr int registrationCodeLength = 12;

QByteArrayView withoutTrailingBlanks(QByteArrayView bytes)
{
    while (!bytes.isEmpty() && bytes.back() == ' ') {
        bytes.chop(1);
    }
    return bytes;
}

/// Orders organisation-years given as year and code at any widths, trailing
/// blanks aside. For bytes that may stand in a year or a code (none below the
/// blank) this is the order of their keys at any one width.
int compareOrganisationYears(
    QByteArrayView year, QByteArrayView code, QByteArrayView otherYear, QByteArrayView otherCode)
{
    if (const int years = withoutTrailingBlanks(year).compare(withoutTrailingBlanks(otherYear)); years != 0) {
        return years;
    }
    return withoutTrailingBlanks(code).compare(withoutTrailingBlanks(otherCode));
}

/// The organisation-years of the cleaned register in key order: the year and
/// the code of each as its key holds them, end to end.
class OrganisationYears
{
public:
    OrganisationYears() = default;
    OrganisationYears(int yearWidth, int codeWidth)
        : yearWidth_(yearWidth)
        , codeWidth_(codeWidth)
    {
    }

    /// Adds the organisation-year a key begins with, after every one added before.
    void add(QByteArrayView key) { entries_.append(key.first(yearWidth_ + codeWidth_)); }

    /// Looks up organisation-years asked in key order, walking the register once.
    class Walk
    {
    public:
        explicit Walk(const OrganisationYears& years)
            : years_(years)
        {
        }
        bool holds(QByteArrayView year, QByteArrayView code)
        {
            const int width = years_.yearWidth_ + years_.codeWidth_;
            for (; next_ + width <= years_.entries_.size(); next_ += width) {
                const QByteArrayView entry = QByteArrayView(years_.entries_).sliced(next_, width);
                const int compared = compareOrganisationYears(
                    entry.first(years_.yearWidth_), entry.sliced(years_.yearWidth_), year, code);
                if (compared >= 0) {
                    return compared == 0;
                }
            }
            return false;
        }

    private:
        const OrganisationYears& years_;
        qsizetype next_ = 0;
    };

private:
    int yearWidth_ = 0;
    int codeWidth_ = 0;
    QByteArray entries_;
};

/// Which bytes read as white space in a code page.
using BlankBytes = std::array<bool, 256>;

BlankBytes blankBytes(dbf::CodePage codePage)
{
    BlankBytes blank {};
    for (int byte = 0; byte < 256; ++byte) {
        const char stored = static_cast<char>(byte);
        blank[static_cast<std::size_t>(byte)] = dbf::decode(QByteArrayView(&stored, 1), codePage).at(0).isSpace();
    }
    return blank;
}

/// The fields a pass reads, resolved once.
struct PassFields
{
    int year = 0;
    int cod = 0;
    int yearWidth = 0;
    int codWidth = 0;
    std::optional<int> shortName;  ///< the register's s_name
    BlankBytes blank {};
};

Result<PassFields> passFields(const dbf::Table& table, const Pass& pass)
{
    auto year = table.requireField("year");
    auto cod = table.requireField("cod");
    if (!year || !cod) {
        return failure(!year ? year : cod);
    }
    const auto width = [&](int field) { return table.layout()[static_cast<std::size_t>(field)].length; };
    PassFields fields {*year, *cod, width(*year), width(*cod), std::nullopt, blankBytes(table.codePage())};
    if (pass.check == Check::Register) {
        auto shortName = table.requireField("s_name");
        if (!shortName) {
            return failure(shortName);
        }
        fields.shortName = *shortName;
    }
    return fields;
}

QByteArrayView yearOf(QByteArrayView key, const PassFields& fields)
{
    return key.first(fields.yearWidth);
}

QByteArrayView codeOf(QByteArrayView key, const PassFields& fields)
{
    return key.sliced(fields.yearWidth, fields.codWidth);
}

/// A register key names an organisation-year when its year is given and its
/// code, blanks around it aside, has all twelve characters. The key's year and
/// code hold only digits, Latin letters and blanks, which read alike in either
/// code page.
bool namesOrganisationYear(QByteArrayView key, const PassFields& fields)
{
    const auto blank = [](char c) { return c == ' '; };
    const QByteArrayView year = yearOf(key, fields);
    const QByteArrayView code = codeOf(key, fields);
    const auto codeBegins = std::find_if_not(code.begin(), code.end(), blank);
    const auto codeEnds = std::find_if_not(code.rbegin(), code.rend(), blank).base();
    return !std::all_of(year.begin(), year.end(), blank) && codeEnds - codeBegins >= registrationCodeLength;
}

/// Whether a field's text, blanks and white space around it removed, is not empty.
bool holdsText(const dbf::Table& table, dbf::Rec record, int field, const BlankBytes& blank)
{
    if (table.layout()[static_cast<std::size_t>(field)].type == dbf::FieldType::Memo) {
        return !table.text(record, field).trimmed().isEmpty();
    }
    // The text leaves out trailing blanks and zero bytes; what is left is empty
    // when every character of it is white space.
    const QByteArray bytes = table.raw(record, field);
    qsizetype end = bytes.size();
    while (end > 0 && (bytes[end - 1] == ' ' || bytes[end - 1] == '\0')) {
        --end;
    }
    return std::any_of(bytes.begin(), bytes.begin() + end,
        [&](char c) { return !blank[static_cast<std::size_t>(static_cast<unsigned char>(c))]; });
}

/// The record that stands for the key held at positions [first, end) of `order`, if any.
std::optional<dbf::Rec> standingRecord(const dbf::Table& table, const dbf::Index& order, int first, int end,
    QByteArrayView key, const Pass& pass, const PassFields& fields, OrganisationYears::Walk& registered)
{
    const dbf::Rec firstRecord = order.record(first);
    switch (pass.check) {
    case Check::Register:
        if (!namesOrganisationYear(key, fields)) {
            return std::nullopt;
        }
        for (int position = first; position < end; ++position) {
            if (holdsText(table, order.record(position), *fields.shortName, fields.blank)) {
                return order.record(position);
            }
        }
        return std::nullopt;
    case Check::InRegister:
        if (!registered.holds(yearOf(key, fields), codeOf(key, fields))) {
            return std::nullopt;
        }
        return firstRecord;
    case Check::Nothing:
        return firstRecord;
    }
    return std::nullopt;
}

/// The records a pass keeps, in the order of its key, and for the register the
/// organisation-years they name; what it drops, as repeats of a kept record
/// and as records of no registered organisation; and the order, which follows
/// the table's changes and serves the start-up index of a table keyed alike.
struct KeptRecords
{
    std::vector<dbf::Rec> records;
    OrganisationYears registered;
    DroppedRecords dropped;
    std::optional<dbf::Index> order;
};

/// The bytes that may stand in a year, or in a code.
struct KeyBytes
{
    std::array<bool, 256> year {};
    std::array<bool, 256> code {};
};

const KeyBytes& keyBytes()
{
    static const KeyBytes allowed = [] {
        KeyBytes bytes;
        for (int c = 0; c < 256; ++c) {
            const bool digit = c >= '0' && c <= '9';
            const auto at = static_cast<std::size_t>(c);
            bytes.year[at] = digit || c == ' ';
            // A registration code holds base-62 digits; blanks make it short, and the pass drops it for that.
            bytes.code[at] = digit || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ';
        }
        return bytes;
    }();
    return allowed;
}

/// A year or code holding a byte that neither may hold is no organisation-year
/// to drop but damage to name: the first such record of the table, in file order.
Result<> checkKeys(const dbf::Table& table, const dbf::Index& order, const PassFields& fields)
{
    std::optional<std::pair<dbf::Rec, int>> firstDamaged;
    char damagedByte = 0;
    for (int position = 0; position < order.size(); ++position) {
        const dbf::Rec record = order.record(position);
        if (firstDamaged && record > firstDamaged->first) {
            continue;
        }
        const QByteArrayView key = order.key(position);
        const QByteArrayView year = yearOf(key, fields);
        const QByteArrayView code = codeOf(key, fields);
        const auto allowed = [](const std::array<bool, 256>& bytes) {
            return [&bytes](char c) { return bytes[static_cast<std::size_t>(static_cast<unsigned char>(c))]; };
        };
        const auto badYear = std::find_if_not(year.begin(), year.end(), allowed(keyBytes().year));
        const auto badCode = std::find_if_not(code.begin(), code.end(), allowed(keyBytes().code));
        if (badYear != year.end()) {
            firstDamaged.emplace(record, fields.year);
            damagedByte = *badYear;
        } else if (badCode != code.end()) {
            firstDamaged.emplace(record, fields.cod);
            damagedByte = *badCode;
        }
    }
    if (!firstDamaged) {
        return ok();
    }
    const QString field = QString::fromLatin1(table.layout()[static_cast<std::size_t>(firstDamaged->second)].name);
    return fail(
        u"Таблица %1 повреждена: в записи %2 поле %3 содержит недопустимый байт 0x%4."_s.arg(nativePath(table.path()))
            .arg(firstDamaged->first + 1)
            .arg(field)
            .arg(QString::number(static_cast<unsigned char>(damagedByte), 16).toUpper().rightJustified(2, u'0')));
}

Result<KeptRecords> keptRecords(dbf::Table& table, const Pass& pass, const OrganisationYears& registered)
{
    auto fields = passFields(table, pass);
    if (!fields) {
        return failure(fields);
    }
    // The order reads every record's key and deletion mark in one pass; the
    // pack that follows when some record is deleted renumbers the order with it.
    auto order = dbf::Index::build(table, pass.key, dbf::KeySource::File);
    if (!order) {
        return failure(order);
    }
    if (static_cast<dbf::Rec>(order->size()) < table.recordCount()) {
        if (auto packed = table.pack(); !packed) {
            return failure(packed);
        }
    }
    if (auto checked = checkKeys(table, *order, *fields); !checked) {
        return failure(checked);
    }
    KeptRecords kept;
    kept.dropped.table = pass.table;
    if (pass.check == Check::Register) {
        kept.registered = OrganisationYears(fields->yearWidth, fields->codWidth);
    }
    OrganisationYears::Walk walk(registered);
    const int size = order->size();
    for (int first = 0; first < size;) {
        const QByteArrayView key = order->key(first);
        int end = first + 1;
        while (end < size && order->key(end) == key) {
            ++end;
        }
        if (auto standing = standingRecord(table, *order, first, end, key, pass, *fields, walk)) {
            kept.records.push_back(*standing);
            kept.dropped.repeats += end - first - 1;
            if (pass.check == Check::Register) {
                kept.registered.add(key);
            }
        } else {
            kept.dropped.unregistered += end - first;
        }
        first = end;
    }
    kept.order = std::move(*order);
    return kept;
}

/// The start-up key of a pass's table.
QList<QByteArray> startupKey(const Pass& pass)
{
    const data::TableLayout* layout = data::findTable(pass.table);
    return {layout->startupKey.begin(), layout->startupKey.end()};
}

/// Writes each table's start-up index anew, from the pass's own order where
/// the keys agree. Index files are rebuilt whenever they are found stale, so
/// one that cannot be written here is harmless.
void rebuildIndexes(dbf::Database& bank, std::vector<std::optional<dbf::Index>>& passOrders)
{
    for (std::size_t i = 0; i < passes().size(); ++i) {
        const Pass& pass = passes()[i];
        const QString path = QDir(bank.folder()).filePath(data::findTable(pass.table)->name + u".idx"_s);
        if (passOrders[i]) {
            (void)passOrders[i]->save(path);
            continue;
        }
        auto table = bank.table(pass.table);
        if (!table) {
            continue;
        }
        if (auto index = dbf::Index::build(**table, startupKey(pass))) {
            (void)index->save(path);
        }
    }
}

}  // namespace

Result<CorrectionOutcome> correctBank(dbf::Database& bank)
{
    CorrectionOutcome outcome;
    std::vector<std::optional<dbf::Index>> passOrders(passes().size());
    {
        dbf::Transaction change(bank);
        OrganisationYears registered;
        for (std::size_t i = 0; i < passes().size(); ++i) {
            const Pass& pass = passes()[i];
            auto table = bank.table(pass.table);
            if (!table) {
                return failure(table);
            }
            auto kept = keptRecords(**table, pass, registered);
            if (!kept) {
                return failure(kept);
            }
            if (pass.check == Check::Register) {
                registered = std::move(kept->registered);
            }
            if (startupKey(pass) == pass.key) {
                passOrders[i] = std::move(kept->order);
            }
            if (kept->records.size() == (*table)->recordCount()) {
                continue;
            }
            // The table keeps its kind and its memo file, to which the records' memo fields still point.
            (*table)->keepOnly(kept->records);
            outcome.rewrittenTables.push_back(pass.table);
            outcome.dropped.push_back(kept->dropped);
        }
        if (auto committed = change.commit(); !committed) {
            return failure(committed);
        }
    }
    rebuildIndexes(bank, passOrders);
    return outcome;
}

Result<CorrectionOutcome> runCorrection(dbf::Database& bank, const ProgramFolder& folder)
{
    bank.closeAll();
    // The scratch folder holds nothing the correction needs; a file left there does no harm.
    (void)emptyFolder(folder.scratchFolder());
    Result<CorrectionOutcome> outcome = correctBank(bank);
    bank.closeAll();
    (void)emptyFolder(folder.scratchFolder());
    return outcome;
}

QStringList correctionMessage(const Result<CorrectionOutcome>& outcome)
{
    if (!outcome) {
        return {u"Коррекция базы данных НЕ проведена!"_s, QString(), outcome.error().message};
    }
    if (outcome->rewrittenTables.isEmpty()) {
        return {u"Коррекция базы данных не требуется!"_s};
    }
    QStringList message {u"Проведена коррекция базы данных!"_s, QString()};
    for (const DroppedRecords& dropped : outcome->dropped) {
        message.push_back(
            u"%1: удалено повторных записей %2, записей незарегистрированных организаций %3"_s.arg(dropped.table)
                .arg(dropped.repeats)
                .arg(dropped.unregistered));
    }
    return message;
}

}  // namespace voskel::shell
