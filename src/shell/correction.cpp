#include "shell/correction.h"

#include "data/layouts.h"
#include "platform/dbf/database.h"
#include "platform/dbf/index.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QSet>
#include <algorithm>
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

/// The organisation-years of the cleaned register: year and code as stored,
/// read in code page 1251, without trailing blanks.
using OrganisationYears = QSet<QByteArray>;

constexpr int registrationCodeLength = 12;

QByteArrayView withoutTrailingBlanks(QByteArrayView bytes)
{
    while (!bytes.isEmpty() && bytes.back() == ' ') {
        bytes.chop(1);
    }
    return bytes;
}

/// The fields a pass reads, resolved once.
struct PassFields
{
    int year = 0;
    int cod = 0;
    int yearWidth = 0;
    int codWidth = 0;
    std::optional<int> shortName;  ///< the register's s_name
};

Result<PassFields> passFields(const dbf::Table& table, const Pass& pass)
{
    auto year = table.requireField("year");
    auto cod = table.requireField("cod");
    if (!year || !cod) {
        return failure(!year ? year : cod);
    }
    const auto width = [&](int field) { return table.layout()[static_cast<std::size_t>(field)].length; };
    PassFields fields {*year, *cod, width(*year), width(*cod), std::nullopt};
    if (pass.check == Check::Register) {
        auto shortName = table.requireField("s_name");
        if (!shortName) {
            return failure(shortName);
        }
        fields.shortName = *shortName;
    }
    return fields;
}

/// The organisation-year of a key of the pass's order, which begins with the
/// year and the code at their full widths in code page 1251.
QByteArray organisationYear(QByteArrayView key, const PassFields& fields)
{
    const QByteArrayView year = withoutTrailingBlanks(key.first(fields.yearWidth));
    const QByteArrayView code = withoutTrailingBlanks(key.sliced(fields.yearWidth, fields.codWidth));
    QByteArray joined;
    joined.reserve(year.size() + 1 + code.size());
    return joined.append(year).append('\0').append(code);
}

/// A register key names an organisation-year when its year is given and its
/// code, blanks around it aside, has all twelve characters.
bool namesOrganisationYear(const dbf::Table& table, dbf::Rec record, const PassFields& fields)
{
    return !table.text(record, fields.year).trimmed().isEmpty()
        && table.text(record, fields.cod).trimmed().size() >= registrationCodeLength;
}

/// The record that stands for the key held at positions [first, end) of `order`, if any.
std::optional<dbf::Rec> standingRecord(const dbf::Table& table, const dbf::Index& order, int first, int end,
    QByteArrayView key, const Pass& pass, const PassFields& fields, const OrganisationYears& registered)
{
    const dbf::Rec firstRecord = order.record(first);
    switch (pass.check) {
    case Check::Register:
        if (!namesOrganisationYear(table, firstRecord, fields)) {
            return std::nullopt;
        }
        for (int position = first; position < end; ++position) {
            if (!table.text(order.record(position), *fields.shortName).trimmed().isEmpty()) {
                return order.record(position);
            }
        }
        return std::nullopt;
    case Check::InRegister:
        if (!registered.contains(organisationYear(key, fields))) {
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

bool mayStandInYear(char c)
{
    return (c >= '0' && c <= '9') || c == ' ';
}

/// A registration code holds base-62 digits; blanks make it short, and the pass drops it for that.
bool mayStandInCode(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ';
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
        const QByteArrayView year = key.first(fields.yearWidth);
        const QByteArrayView code = key.sliced(fields.yearWidth, fields.codWidth);
        const auto badYear = std::find_if_not(year.begin(), year.end(), mayStandInYear);
        const auto badCode = std::find_if_not(code.begin(), code.end(), mayStandInCode);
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
    auto order = dbf::Index::build(table, pass.key);
    if (!order) {
        return failure(order);
    }
    if (auto checked = checkKeys(table, *order, *fields); !checked) {
        return failure(checked);
    }
    KeptRecords kept;
    kept.dropped.table = pass.table;
    const int size = order->size();
    for (int first = 0; first < size;) {
        const QByteArrayView key = order->key(first);
        int end = first + 1;
        while (end < size && order->key(end) == key) {
            ++end;
        }
        if (auto standing = standingRecord(table, *order, first, end, key, pass, *fields, registered)) {
            kept.records.push_back(*standing);
            kept.dropped.repeats += end - first - 1;
            if (pass.check == Check::Register) {
                kept.registered.insert(organisationYear(key, *fields));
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
            if (auto packed = (*table)->pack(); !packed) {
                return failure(packed);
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
