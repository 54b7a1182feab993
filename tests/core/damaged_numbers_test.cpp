// Number fields that hold no number of their shape: how the table layer reads
// what writers lay out, and every step that makes figures refusing them.

#include "dbf_support.h"
#include "exchange/consistency_checks.h"
#include "exchange/transfer_writers.h"
#include "region/consolidation.h"
#include "register/organisation_entry.h"
#include "register/register_reports.h"
#include "shell/service_tables.h"
#include "support/installation.h"
#include "tables/main_table_records.h"
#include "tables/radionuclide_table.h"
#include "workbench/dose_reference.h"
#include "workbench/form_print.h"
#include "workbench/passport_figures.h"

#include <QDir>
#include <bit>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace voskel {
namespace {

using dbf::test::snapshot;
using dbf::test::take;

// Each case gets a numeric field of its own in one shared record, and three reads must agree on
// it: checkedNumber gives the value or an error, firstDamagedNumber gives the field's index or
// nothing, and number gives the value or zero.
TEST(DbfNumbers, WhatWritersLayOutIsReadAndAnythingElseIsRefusedNamingTheField)
{
    struct Case
    {
        int length;
        int decimals;
        QByteArray stored;
        std::optional<Decimal> value;  ///< nothing where the field is damaged
    };
    // Blanks and zero bytes count as zero, and digits may stand at either end of the field.
    // Decimal(5, 1) is 5 with one decimal, 0.5, and equals the stored 0.5000000, so values are
    // compared and not their scales. Fewer decimals than the field has are accepted, more are
    // refused: 1.5 fits seven decimals but not none. The last case passes its length because a
    // plain literal would end at its first zero byte.
    const std::vector<Case> cases = {
        {12, 0, "            ", Decimal()},
        {4, 0, QByteArray(4, '\0'), Decimal()},
        {12, 0, "         123", Decimal::whole(123)},
        {12, 0, "123         ", Decimal::whole(123)},
        {12, 0, "        -123", Decimal::whole(-123)},
        {15, 7, "      0.5000000", Decimal(5, 1)},
        {15, 7, "            1.5", Decimal(15, 1)},
        {3, 2, ".50", Decimal(5, 1)},
        {4, 2, "-.50", Decimal(-5, 1)},
        {20, 0, "-9223372036854775808", Decimal(std::numeric_limits<std::int64_t>::min(), 0)},
        {12, 0, "************", std::nullopt},
        {12, 0, "        12ab", std::nullopt},
        {12, 0, "         - 5", std::nullopt},
        {12, 0, "        1E+5", std::nullopt},
        {15, 7, "          1.2.3", std::nullopt},
        {12, 0, "          +5", std::nullopt},
        {8, 2, "     1,5", std::nullopt},
        {12, 0, "       1 000", std::nullopt},
        {12, 0, "           -", std::nullopt},
        {12, 0, "           .", std::nullopt},
        {12, 0, "         1.5", std::nullopt},
        {15, 7, "     1.12345678", std::nullopt},
        {20, 0, "99999999999999999999", std::nullopt},
        {12, 0, QByteArray("    12\0\0ab  ", 12), std::nullopt},
    };
    test::TempFolder folder;
    auto database = take(dbf::Database::open(folder.path()));
    dbf::Layout layout;
    // The field's position equals the case's position, so i serves below as case number, field
    // index and the number in the name N%2 of the expected message.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        layout.push_back(
            {"N" + QByteArray::number(qsizetype(i)), dbf::FieldType::Numeric, cases[i].length, cases[i].decimals});
    }
    // Comes after the numeric fields, so its index is cases.size().
    layout.push_back({"B", dbf::FieldType::Double, 8, 2});
    dbf::Transaction change(*database);
    dbf::Table* table = take(database->create(u"shapes"_s, layout));
    (void)take(table->append());
    // The second record, index 1, is the one tested. Messages count records from one, so they must
    // say 2, which an index printed as it stands would not.
    const dbf::Rec record = take(table->append());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // setRaw stores the bytes without making a number of them, which is how damaged text gets
        // into the field at all.
        take(table->setRaw(record, int(i), cases[i].stored));
    }
    const QString path = QDir::toNativeSeparators(table->path());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].stored.toStdString());
        const Result<Decimal> read = table->checkedNumber(record, int(i));
        if (cases[i].value) {
            ASSERT_TRUE(read) << read.error().message.toStdString();
            EXPECT_EQ(table->firstDamagedNumber(record, {int(i)}), std::nullopt);
            EXPECT_EQ(*read, *cases[i].value);
            EXPECT_EQ(table->number(record, int(i)), *cases[i].value);
        } else {
            ASSERT_FALSE(read) << "read as " << read->toString();
            EXPECT_EQ(table->firstDamagedNumber(record, {int(i)}), int(i));
            // The message quotes the field without its outer blanks and spells out zero bytes: the
            // last case, in field N23, is quoted as 12\x00\x00ab.
            EXPECT_EQ(read.error().message,
                u"Таблица %1 повреждена: поле N%2 записи 2 хранит «%3», а не число."_s.arg(path).arg(i).arg(
                    QString::fromLatin1(cases[i].stored.trimmed()).replace(QChar(0), u"\\x00"_s)));
            // number() gives zero for a damaged field, the same as for a blank one. Code that must
            // tell the two apart has to call checkedNumber or firstDamagedNumber.
            EXPECT_EQ(table->number(record, int(i)), Decimal());
        }
    }
    // A binary double that is no number at all.
    const int binary = int(cases.size());
    // The bits of a NaN are copied as eight raw bytes, the form in which a binary double lies in
    // the record.
    const auto nan = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::quiet_NaN());
    take(table->setRaw(record, binary, QByteArray(reinterpret_cast<const char*>(&nan), 8)));
    EXPECT_FALSE(table->checkedNumber(record, binary));
    // Eight zero bytes are the double 0.0, so a field nobody filled reads as zero, like a blank
    // numeric one.
    take(table->setRaw(record, binary, QByteArray(8, '\0')));
    EXPECT_EQ(take(table->checkedNumber(record, binary)), Decimal());
}

// The check of a record's figures, which reads a short field in one piece
// where the record holds sixteen bytes from it on, judges every text of five
// bytes from blanks, zero bytes, minus, point, a digit and a letter as the read
// of its value does: in fields of five and, at either end, of sixteen, in the
// middle of a record and at its end.
TEST(DbfNumbers, TheCheckOfARecordsFiguresJudgesEveryShortTextAsTheirRead)
{
    test::TempFolder folder;
    auto database = take(dbf::Database::open(folder.path()));
    // The order of the fields matters. LAST ends the record with five bytes from its start on, so
    // it cannot be read as a piece of sixteen, while WHOLE and PARTS have far more behind them.
    // PAD keeps WIDE away from the end.
    const dbf::Layout layout = {{"WHOLE", dbf::FieldType::Numeric, 5, 0}, {"PARTS", dbf::FieldType::Numeric, 5, 2},
        {"WIDE", dbf::FieldType::Numeric, 16, 7}, {"PAD", dbf::FieldType::Character, 16, 0},
        {"LAST", dbf::FieldType::Numeric, 5, 1}};
    dbf::Transaction change(*database);
    dbf::Table* table = take(database->create(u"shapes"_s, layout));
    const dbf::Rec record = take(table->append());
    // The second blank holds the place of the zero byte, which the loop puts in whenever the digit
    // is 1. The length is given so that index and letter stay in step.
    const QByteArray alphabet("  -.1x", 6);
    const QByteArray blanks(11, ' ');
    QByteArray text(5, ' ');
    int numbers = 0;
    // Counts through all 7776 texts by taking shape as a number of five digits in base 6, lowest
    // digit first. Shape 34 is 4 + 5 * 6, so the text starts with alphabet[4] and alphabet[5] and
    // goes on with blanks: "1x   ".
    for (int shape = 0; shape < 6 * 6 * 6 * 6 * 6; ++shape) {
        for (int at = 0, rest = shape; at < 5; ++at, rest /= 6) {
            text[at] = rest % 6 == 1 ? '\0' : alphabet[rest % 6];
        }
        // WIDE is tried twice, with the text at its right end and at its left, each time filled up
        // to sixteen bytes by the eleven blanks. Field 3 is PAD, which holds characters and is
        // left out.
        for (const auto& [field, stored] : {std::pair(0, text), std::pair(1, text), std::pair(2, blanks + text),
                 std::pair(2, text + blanks), std::pair(4, text)}) {
            take(table->setRaw(record, field, stored));
            // The full read is the measure here, and the quick check has to give the same verdict.
            // The test thus fixes their agreement, while the test above fixes which texts are
            // numbers.
            const bool holds = table->checkedNumber(record, field).has_value();
            numbers += holds ? 1 : 0;
            // Stops at the first disagreement instead of reporting up to 38880 of them. Zero bytes
            // are printed as 0, which cannot be mistaken for a digit, since the alphabet has no 0.
            ASSERT_EQ(table->firstDamagedNumber(record, {field}), holds ? std::nullopt : std::optional<int>(field))
                << "«" << QByteArray(stored).replace('\0', '0').toStdString() << "» in "
                << layout[field].name.constData();
        }
    }
    // Enough of them are numbers for the comparison to mean something.
    EXPECT_GT(numbers, 1000);
}

/// The success or failure of a step, whatever it gives.
template <class T> Result<> asResult(const Result<T>& result)
{
    // Drops the value and keeps the error, so that steps with different result types fit one list
    // of functions.
    return result ? ok() : Result<>(tl::unexpected(result.error()));
}

const QString organisationCode = u"770gfmp00005"_s;
const QString year = u"2021"_s;

/// An installation of region 77, department 05, working in 2021, with one
/// organisation whose calculated-dose form has counts, doses, a radionuclide
/// record and patients.
struct Installation : test::NewWorkspace
{
    Installation()
    {
        take(shell::storeRegistration(*bank, {u"77"_s, u"05"_s, u"Москва"_s, u"77005"_s}));
        (void)take(shell::stampServiceTable(*bank));
        context.gcCodT = u"77"_s;
        context.gcCodPr = organisationCode;
        context.gnYearW = year;
        take(register_::registerNewOrganisation(*bank, {year, organisationCode, u"Больница"_s, QDate(2022, 3, 14)}));
        // Kind 1 is appended first and so becomes record 0, the record that damage() overwrites
        // and that the expected message calls record 1. Changing the order of the kinds would put
        // the damage into the other form.
        for (const QString& kind : {u"1"_s, u"2"_s}) {
            appendRecord(u"Dos3_1"_s,
                {{"year", year}, {"cod", organisationCode}, {"typ", kind}, {"pp1811", u"12"_s}, {"pp187", u"12"_s},
                    {"pp188", u"12"_s}});
            appendRecord(u"Dos3_2"_s,
                {{"year", year}, {"cod", organisationCode}, {"typ", kind}, {"dd1811", u"0.25"_s},
                    {"dd187", u"0.25"_s}});
        }
        appendRecord(u"Dos3_3"_s, {{"year", year}, {"cod", organisationCode}, {"r10_06", u"2"_s}});
        appendRecord(u"Pat_2"_s, {{"year", year}, {"cod", organisationCode}});
    }

    /// Stores `text` right-aligned, as a writer leaves it, in `field` of the
    /// organisation's calculated-dose record of `table`.
    void damage(const QString& tableName, const QByteArray& field, const QByteArray& text)
    {
        dbf::Table* table = take(bank->table(tableName));
        const int at = take(table->requireField(field));
        const int width = table->layout()[std::size_t(at)].length;
        // The damage is committed, so it is already on disk when files() takes the picture that
        // later ones are compared with.
        dbf::Transaction change(*bank);
        take(table->setRaw(0, at, text.rightJustified(width)));
        take(change.commit());
    }

    /// Every file of the data folder and the archive folder.
    std::map<QString, QByteArray> files()
    {
        // Closing the tables first makes the snapshot one of the files on disk. It also means that
        // a Table pointer taken earlier must not be used after this call.
        bank->closeAll();
        std::map<QString, QByteArray> all = snapshot(folder.dataFolder());
        for (auto& [name, bytes] : snapshot(QDir(folder.root()).filePath(u"archive"_s))) {
            // The prefix keeps a file of the archive folder from replacing one of the same name in
            // the data folder.
            all[u"archive/"_s + name] = std::move(bytes);
        }
        return all;
    }
};

TEST(DamagedNumbers, EveryStepThatMakesFiguresRefusesTheFieldByNameAndWritesNothing)
{
    struct Damage
    {
        QString table;
        QByteArray field;
        QByteArray stored;
    };
    // Four texts damage a count and one a dose, so a step has to check the fields of both tables
    // to pass.
    const Damage damages[] = {
        {u"Dos3_1"_s, "pp1811", "************"},
        {u"Dos3_1"_s, "pp1811", "12ab"},
        {u"Dos3_1"_s, "pp1811", "- 5"},
        {u"Dos3_1"_s, "pp1811", "1E+5"},
        {u"Dos3_2"_s, "dd1811", "1.2.3"},
    };
    using Step = std::function<Result<>(Installation&)>;
    const tables::FormOwner organisation = tables::FormOwner::organisation(year, organisationCode);
    const std::vector<std::pair<const char*, Step>> steps = {
        {"the main-table editor",
            [&](Installation& at) {
                return asResult(tables::loadMainTable(*at.bank, organisation, tables::DoseKind::Calculated));
            }},
        {"the consolidation",
            [&](Installation& at) {
                return region::consolidate(*at.bank, tables::FormOwner::region(year, u"77005"_s));
            }},
        {"the check of procedures against doses",
            [&](Installation& at) {
                // Gathering the organisations has to succeed, as take() expects, so the refusal
                // must come from the check itself.
                const exchange::CheckSource source
                    = take(exchange::bankOrganisations(*at.bank, year, {organisationCode}));
                return asResult(exchange::runCheck(exchange::Check::CalculatedDoses, source, {}));
            }},
        {"the register's report of doses",
            [&](Installation& at) {
                return register_::fillDoseFigures(*at.bank, year, u"Москва"_s, {organisationCode}, [](int) {});
            }},
        {"the passport",
            [&](Installation& at) { return asResult(workbench::computePassportFigures(*at.bank, organisation)); }},
        {"the dose reference",
            [&](Installation& at) { return asResult(workbench::computeDoseReference(*at.bank, organisation)); }},
        {"the print of the form",
            [&](Installation& at) {
                // Finding what the form contains is expected to work over the damage; the refusal
                // has to come from printing.
                const workbench::FormContents contents = take(workbench::findFormContents(*at.bank, organisation));
                return asResult(workbench::printForm(*at.bank, organisation, contents));
            }},
        {"the organisation's transfer file",
            [](Installation& at) { return asResult(exchange::writeOrganisationFile(at.workspace)); }},
        {"the region's transfer file",
            [](Installation& at) { return asResult(exchange::writeRegionFile(at.workspace)); }},
    };
    for (const Damage& damage : damages) {
        // A new installation for each damage keeps one damaged field from hiding another. The nine
        // steps share it, which works because each must leave the files as they were.
        Installation installation;
        installation.damage(damage.table, damage.field, damage.stored);
        // The path is copied out before files() closes the tables.
        const QString tablePath = QDir::toNativeSeparators(take(installation.bank->table(damage.table))->path());
        const auto before = installation.files();
        for (const auto& [what, step] : steps) {
            SCOPED_TRACE(std::string(what) + " over " + damage.stored.toStdString());
            const Result<> refused = step(installation);
            if (refused) {
                ADD_FAILURE() << "a figure was made of the damaged field";
                // Goes on to the next step, so one step that accepts the damage does not hide how
                // the others behave. It also keeps error() from being read on a success.
                continue;
            }
            // A step may say first what it did not make.
            const QString damageMessage
                = u"Таблица %1 повреждена: поле %2 записи 1 (организация %3, 2021 год) хранит «%4», а не число."_s.arg(
                    tablePath, QString::fromLatin1(damage.field), organisationCode, QString::fromLatin1(damage.stored));
            EXPECT_TRUE(refused.error().message.endsWith(damageMessage)) << refused.error().message.toStdString();
            // Compared after each step and not once at the end, so a write is laid to the step
            // that made it.
            EXPECT_EQ(installation.files(), before);
        }
    }
}

}  // namespace
}  // namespace voskel
