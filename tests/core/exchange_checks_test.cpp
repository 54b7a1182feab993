// The seven consistency checks on small banks with hand-made faults, the
// check of a transfer file's own tables made by another program, the error
// tables judged by dbfread and the five templates rendered by LibreOffice.

#include "exchange/consistency_checks.h"
#include "exchange/error_tables.h"
#include "support/rendered_text.h"
#include "workbench_support.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>

namespace voskel::exchange {
namespace {

using voskel::test::line;
using voskel::test::renderedText;

using dbf::test::python;
using dbf::test::take;
using workbench::test::number;
using namespace Qt::Literals::StringLiterals;

// The tables hold the year as text. Fixtures and runs share this one unless a test names another
// to show that foreign records are passed over.
const QString Year = u"2012"_s;

/// A finding of tab1_err as one text: name|place|n_proc|v_dose|place2|n_str.
QString shown(const CellFinding& finding)
{
    // Empty fields keep their separators, so a finding of a count and a dose, which has neither
    // place2 nor row, ends in "||".
    return QStringList {finding.name, finding.place, finding.count, finding.dose, finding.place2, finding.row}.join(
        u'|');
}

QString shown(const MissingTableFinding& finding)
{
    // The two marks tell which record was there: "+|-" stands for counts without doses, "-|+" for
    // doses without counts.
    return finding.name + u'|' + finding.counts + u'|' + finding.doses;
}

template <class Finding> QStringList shownAll(const std::vector<Finding>& findings)
{
    // The overload of shown is picked by the finding's type. The order of the findings is kept, so
    // comparing the lists also checks the order in which the check reported them.
    QStringList texts;
    for (const Finding& finding : findings) {
        texts.append(shown(finding));
    }
    return texts;
}

/// A new installation's bank in which records are written field by field.
struct CheckBank : workbench::test::Bank
{
    /// Appends a record; number fields take the text as a number.
    void add(const QString& tableName, const std::vector<std::pair<QByteArray, QString>>& values)
    {
        dbf::Table& table = *take(bank->table(tableName));
        // The append and the field writes below form one transaction. It must be committed after
        // the last field, which is why commit stands behind the loop.
        dbf::Transaction change(*bank);
        const dbf::Rec record = take(table.append());
        for (const auto& [field, value] : values) {
            const int column = take(table.requireField(field));
            // The column number found by name also indexes the layout, and the field type there
            // decides how the text is stored. Callers can thus pass every cell as text, "0.0004"
            // as well as a name.
            if (table.layout()[static_cast<std::size_t>(column)].type == dbf::FieldType::Numeric) {
                take(table.setNumber(record, column, number(value.toLatin1().constData())));
            } else {
                take(table.setText(record, column, value));
            }
        }
        take(change.commit());
    }

    /// An organisation of the register with its general data.
    void addOrganisation(const QString& code, const QString& name, std::optional<QString> okpo = u"01234562"_s)
    {
        // The register entry in All_Org2 and the general data in Comm_Q7 are separate records
        // under the same year and code. Passing std::nullopt for okpo leaves the second one out,
        // while an empty string writes it with a blank code. The default code is valid, so tests
        // of other checks need not think about it.
        add(u"All_Org2"_s, {{"year", Year}, {"cod", code}, {"s_name", name}});
        if (okpo) {
            add(u"Comm_Q7"_s, {{"year", Year}, {"cod", code}, {"s_name", name}, {"okpo", *okpo}});
        }
    }

    /// A form record of `code` with the key and the cells given.
    void addForm(const QString& tableName, const QString& code, const QString& kind,
        const std::vector<std::pair<QByteArray, QString>>& cells = {})
    {
        std::vector<std::pair<QByteArray, QString>> values {{"year", Year}, {"cod", code}};
        // An empty kind leaves typ unset; the Dos3_3 records are added this way, since they are
        // kept without a dose kind.
        if (!kind.isEmpty()) {
            values.emplace_back("typ", kind);
        }
        // The key fields come first and the cells after them. add writes in this order, so a cell
        // that repeats a key field would replace the key's value.
        values.insert(values.end(), cells.begin(), cells.end());
        add(tableName, values);
    }

    CheckFindings run(Check check, const std::vector<QString>& codes)
    {
        // The source is built anew on each call for the shared Year, so a run sees the records
        // added since the one before. The order of `codes` is the order in which the organisations
        // are visited.
        const CheckSource source = take(bankOrganisations(*bank, Year, codes));
        return take(runCheck(check, source, {}));
    }
};

QString code(int number)
{
    // Number 1 gives 770101mp00001, thirteen characters, which is cut to 770101mp0000 to make a
    // twelve-character code. The number stands ahead of the cut, so different numbers still give
    // different codes.
    return u"7701%1mp00001"_s.arg(number, 2, 10, QChar(u'0')).left(12);
}

// ---- procedures against doses ----

struct CellCase
{
    // Row and position name the same cell in the count table, the dose table and the reference
    // doses; the test turns them into field names with countField and doseField.
    int row;
    int column;  ///< position 0-7 of a method column; 8 is the row total
    const char* count;
    const char* dose;
    // The reference mean dose of the cell. It bears on the calculated check alone: the measured
    // expectation stays the same whatever stands here.
    const char* reference;
    // The place is printed with a column number three above the position: row 5, position 5 gives
    // "( 05, 8)", and row 18, position 7 gives "( 18,10)".
    const char* calculated;  ///< place|n_proc|v_dose, or "" for no finding
    const char* measured;
};

TEST(ConsistencyCellRules, ProceduresAgainstDosesByCase)
{
    // A count without a dose is a finding for measured doses. For calculated doses it is excused
    // when the reference is not zero and count × reference is at most 1; a zero reference excuses
    // nothing in the body rows. On row 18 only the measured check reports such a count, while a
    // dose without a count is reported there by both. A negative count is taken as zero and
    // printed so; a negative dose beside a count gives no finding. The dose is compared as stored,
    // so 0.0004 is found although it prints as 0.000.
    const CellCase cases[] = {
        {5, 5, "10", "0", "0.05", "", "( 05, 8)|10|0"},  // 10 × 0.05 = 0.5: small enough
        {5, 5, "10", "0", "0.2", "( 05, 8)|10|0", "( 05, 8)|10|0"},  // 10 × 0.2 = 2
        {5, 5, "10", "0", "0", "( 05, 8)|10|0", "( 05, 8)|10|0"},
        {5, 5, "4", "0", "0.25", "", "( 05, 8)|4|0"},  // exactly 1
        {5, 5, "4", "0", "-0.1", "", "( 05, 8)|4|0"}, {18, 0, "40", "0", "0", "", "( 18, 3)|40|0"},
        {18, 7, "0", "1.5", "0", "( 18,10)|0|1.500", "( 18,10)|0|1.500"},
        {1, 0, "0", "0.0004", "0", "( 01, 3)|0|0.000", "( 01, 3)|0|0.000"}, {1, 1, "-1", "0", "0", "", ""},
        {1, 1, "-1", "0.5", "0", "( 01, 4)|0|0.500", "( 01, 4)|0|0.500"}, {1, 2, "3", "-0.1", "0", "", ""},
        {2, 3, "5", "0", "0", "( 02, 6)|5|0", "( 02, 6)|5|0"},  // an of-which row
        {16, 4, "0", "0.01", "0", "( 16, 7)|0|0.010", "( 16, 7)|0|0.010"},
        {3, 8, "5", "0", "0", "", ""},  // the row total takes no part
    };
    CheckBank bank;
    int index = 0;
    for (const CellCase& cell : cases) {
        // Each case gets an organisation of its own in the one shared bank, so the records of
        // earlier cases can't reach its result.
        const QString organisation = code(++index);
        bank.addOrganisation(organisation, u"Поликлиника %1"_s.arg(index));
        // The same cells are written under both dose kinds. The calculated check reads kind 1 and
        // the measured check kind 2, so one case serves both.
        for (const QString& kind : {u"1"_s, u"2"_s}) {
            bank.addForm(u"Dos3_1"_s, organisation, kind,
                {{tables::countField(cell.row, cell.column), QString::fromLatin1(cell.count)}});
            bank.addForm(u"Dos3_2"_s, organisation, kind,
                {{tables::doseField(cell.row, cell.column), QString::fromLatin1(cell.dose)}});
        }
        // The source is not const because the case's reference dose is put into it directly,
        // without going through a reference table of the bank.
        CheckSource source = take(bankOrganisations(*bank.bank, Year, {organisation}));
        // Reference doses exist for method columns of body rows only. For the row total and for
        // rows past the last body row the case's reference text is left unused.
        if (cell.column < tables::methodColumnCount && cell.row <= tables::lastBodyRow) {
            source.reference.setDose(cell.row, cell.column, number(cell.reference));
        }
        for (const auto& [check, expected] :
            {std::pair {Check::CalculatedDoses, cell.calculated}, std::pair {Check::MeasuredDoses, cell.measured}}) {
            const CheckFindings findings = take(runCheck(check, source, {}));
            // An empty expectation asks for no finding at all. Otherwise exactly one is wanted:
            // the name is put in front, and "||" stands for the empty place2 and row.
            const QStringList wanted = *expected == '\0'
                ? QStringList()
                : QStringList {u"Поликлиника %1|"_s.arg(index) + QString::fromLatin1(expected) + u"||"_s};
            EXPECT_EQ(shownAll(findings.cells), wanted)
                << "case " << index << (check == Check::CalculatedDoses ? " calculated" : " measured");
            // Both records of the pair were written, even where their cells are zero, so nothing
            // may be reported as a missing table.
            EXPECT_TRUE(findings.missingTables.empty());
        }
    }
}

// Findings come out organisation by organisation in the order of the codes, and by row and column
// within one. The name is filled in on the first cell finding of an organisation and left empty on
// its later ones.
TEST(ConsistencyChecks, FindingsFollowTheVisitsAndTheNameStandsOnAnOrganisationsFirstRow)
{
    CheckBank bank;
    // The blanks around the name are there to be trimmed: the finding below reads "Больница".
    bank.addOrganisation(code(1), u"  Больница  "_s);
    // The two digits after the prefix are the row and the rest picks the column: pp0111, pp0112
    // and pp034 come back as ( 01, 3), ( 01, 4) and ( 03, 8).
    bank.addForm(u"Dos3_1"_s, code(1), u"2"_s, {{"pp0111", u"1"_s}, {"pp0112", u"2"_s}, {"pp034", u"3"_s}});
    // A dose record without any cells. It has to exist: without it the check would report a
    // missing table and none of the three counts above.
    bank.addForm(u"Dos3_2"_s, code(1), u"2"_s);
    bank.addOrganisation(code(2), u"Амбулатория"_s);
    bank.addForm(u"Dos3_1"_s, code(2), u"2"_s, {{"pp185", u"4"_s}});
    bank.addForm(u"Dos3_2"_s, code(2), u"2"_s, {{"dd0121", u"0.02"_s}});
    bank.addOrganisation(code(3), u"Только процедуры"_s);
    bank.addForm(u"Dos3_1"_s, code(3), u"2"_s, {{"pp0111", u"1"_s}});
    bank.addOrganisation(code(4), u"Только дозы"_s);
    bank.addForm(u"Dos3_2"_s, code(4), u"2"_s, {{"dd0111", u"1"_s}});
    // For dose kind 2 this organisation has neither record. The measured run then stays silent
    // about it, because a table is reported as missing only when its partner is there.
    bank.addOrganisation(code(5), u"Без таблиц"_s);
    // The other dose kind of the same key is another pair.
    bank.addForm(u"Dos3_1"_s, code(5), u"1"_s, {{"pp0111", u"1"_s}});

    const std::vector<QString> codes {code(1), code(2), code(3), code(4), code(5)};
    const CheckFindings findings = bank.run(Check::MeasuredDoses, codes);
    // Visits are counted whether or not they bring a finding, so the fifth organisation is
    // included.
    EXPECT_EQ(findings.visited, 5);
    // The third and fourth organisations have a filled cell each but add nothing here: when one
    // record of the pair is absent, only the missing table is reported, not the cells.
    EXPECT_EQ(shownAll(findings.cells),
        (QStringList {u"Больница|( 01, 3)|1|0||"_s, u"|( 01, 4)|2|0||"_s, u"|( 03, 8)|3|0||"_s,
            u"Амбулатория|( 01, 5)|0|0.020||"_s, u"|( 18, 9)|4|0||"_s}));
    EXPECT_EQ(shownAll(findings.missingTables), (QStringList {u"Только процедуры|+|-"_s, u"Только дозы|-|+"_s}));

    // The tables are read back with dbfread, a reader independent of the code that wrote them, so
    // the stored form is tested and not just the findings in memory.
    take(writeErrorTables(*bank.bank, Check::MeasuredDoses, findings));
    const auto cells = bank.readWithDbfread(u"tab1_err"_s);
    ASSERT_EQ(cells.size(), 5U);
    EXPECT_EQ(cells[0].at(u"s_name"_s), u"Больница"_s);
    // The empty name of a later finding is stored as it is; the table doesn't repeat the
    // organisation.
    EXPECT_EQ(cells[1].at(u"s_name"_s), u""_s);
    EXPECT_EQ(cells[3].at(u"place"_s), u"( 01, 5)"_s);
    EXPECT_EQ(cells[3].at(u"v_dose"_s), u"0.020"_s);
    const auto missing = bank.readWithDbfread(u"tab2_err"_s);
    ASSERT_EQ(missing.size(), 2U);
    EXPECT_EQ(missing[1].at(u"s_name"_s) + missing[1].at(u"proc"_s) + missing[1].at(u"dose"_s), u"Только дозы-+"_s);

    // The calculated kind finds nothing here but the fifth pair's missing dose
    // record; its run empties both tables first.
    const CheckFindings calculated = bank.run(Check::CalculatedDoses, codes);
    EXPECT_TRUE(calculated.cells.empty());
    EXPECT_EQ(shownAll(calculated.missingTables), QStringList {u"Без таблиц|+|-"_s});
    take(writeErrorTables(*bank.bank, Check::CalculatedDoses, calculated));
    EXPECT_TRUE(bank.readWithDbfread(u"tab1_err"_s).empty());
    // The measured run left five rows in tab1_err and two in tab2_err. None and one now show that
    // a write replaces the contents, also when there is nothing new to put in.
    EXPECT_EQ(bank.readWithDbfread(u"tab2_err"_s).size(), 1U);
}

// ---- procedures against examinations ----

TEST(ConsistencyChecks, ProceduresAgainstExaminationsCompareTheStoredRowTotal)
{
    // A row is a finding when the examinations exceed the procedures (0 and 2, 5 and 7) or when
    // there are procedures but no examinations (5 and 0). More procedures than examinations, as 7
    // and 5, is in order.
    const struct
    {
        const char* total;
        const char* examinations;
        bool finding;
    } rows[] = {
        {"0", "0", false}, {"5", "5", false}, {"0", "2", true}, {"5", "0", true}, {"5", "7", true}, {"7", "5", false}};
    CheckBank bank;
    bank.addOrganisation(code(1), u"Поликлиника"_s);
    std::vector<std::pair<QByteArray, QString>> cells;
    QStringList expected;
    int row = 0;
    for (const auto& entry : rows) {
        ++row;
        // Each entry takes the next row of the form, so a single record carries all six cases.
        cells.emplace_back(tables::countField(row, tables::rowTotalColumn), QString::fromLatin1(entry.total));
        cells.emplace_back(
            tables::countField(row, tables::examinationsColumn), QString::fromLatin1(entry.examinations));
        if (entry.finding) {
            // The total is expected in place and the examinations in place2, with count and dose
            // empty. The third entry, 0 and 2, gives "Поликлиника|0|||2|03"; the next one has no
            // name and reads "|5|||0|04".
            expected.append(u"%1|%2|||%3|%4"_s.arg(expected.isEmpty() ? u"Поликлиника"_s : QString(),
                QString::fromLatin1(entry.total), QString::fromLatin1(entry.examinations),
                u"0"_s + QString::number(row)));
        }
    }
    // Method cells that disagree with the stored total are not read: nothing is recalculated.
    cells.emplace_back("pp0111", u"100"_s);
    // The record is written for dose kind 1 alone, which leaves the measured run below with
    // nothing to compare.
    bank.addForm(u"Dos3_1"_s, code(1), u"1"_s, cells);

    EXPECT_EQ(shownAll(bank.run(Check::CalculatedExaminations, {code(1)}).cells), expected);
    EXPECT_TRUE(bank.run(Check::MeasuredExaminations, {code(1)}).cells.empty()) << "no record of dose kind 2";
}

// ---- radionuclides ----

TEST(ConsistencyChecks, RadionuclidePairsOfEveryRowAndKind)
{
    CheckBank bank;
    bank.addOrganisation(code(1), u"Центр"_s);
    // A count in column n is paired with the dose in column n + 4 of the same row: r03_05 with
    // r03_09, r10_10 with r10_06. The -1 in r05_03 counts as zero, so the dose of 0.5 beside it is
    // a finding. The negative dose in r06_08 and the filled pair in row 7 are none, and r02_11
    // belongs to no pair.
    bank.addForm(u"Dos3_3"_s, code(1), {},
        {{"r03_05", u"4"_s}, {"r05_03", u"-1"_s}, {"r05_07", u"0.5"_s}, {"r06_04", u"3"_s}, {"r06_08", u"-0.1"_s},
            {"r07_03", u"2"_s}, {"r07_07", u"0.001"_s}, {"r10_10", u"0.25"_s}, {"r02_11", u"5"_s}});
    bank.addOrganisation(code(2), u"Без таблицы 3000"_s);

    const CheckFindings findings = bank.run(Check::Radionuclides, {code(1), code(2)});
    // The organisation without a Dos3_3 record is still visited, but it adds no cell finding.
    EXPECT_EQ(findings.visited, 2);
    EXPECT_EQ(shownAll(findings.cells),
        (QStringList {
            u"Центр|( 03,5)|4|0|( 03,9)|"_s, u"|( 05,3)|0|0.500|( 05,7)|"_s, u"|( 10,6)|0|0.250|( 10,10)|"_s}));
}

// ---- OKPO codes ----

TEST(ConsistencyChecks, OkpoCodesOfTheGeneralDataAreNumberedAsFound)
{
    // The last digit is a check digit. For 0123456 the weights 1 to 7 give the sum 112, which
    // leaves 2 modulo 11, so 01234562 passes and 01234567 does not. For the ten-digit code the
    // weights 1 to 9 give 165, which leaves 0, its last digit. Blanks around a code don't matter,
    // but a wrong length, a letter, an empty code or no record at all is a finding.
    const struct
    {
        std::optional<QString> okpo;  ///< nothing: no Comm_Q7 record
        bool valid;
    } organisations[] = {
        {u"01234562"_s, true},
        {u"  01234562 "_s, true},
        {u"01234567"_s, false},  // wrong check digit
        {u"012345678"_s, false},
        {u"0123456A"_s, false},
        {u"9876543210"_s, true},
        {u""_s, false},
        {std::nullopt, false},
    };
    CheckBank bank;
    std::vector<QString> codes;
    QStringList expected;
    for (const auto& organisation : organisations) {
        codes.push_back(code(static_cast<int>(codes.size()) + 1));
        bank.addOrganisation(codes.back(), u"Организация %1"_s.arg(codes.size()), organisation.okpo);
        if (!organisation.valid) {
            // The code is expected trimmed and the running number right-aligned to four
            // characters. It counts findings, not organisations: the third organisation is the
            // first finding, "01234567|Организация 3|   1".
            expected.append(u"%1|Организация %2|%3"_s.arg(organisation.okpo.value_or(QString()).trimmed())
                                .arg(codes.size())
                                .arg(expected.size() + 1, 4));
        }
    }
    // Five of the eight organisations above fail. Seven more without general data bring the
    // findings to twelve, so that the numbering passes into two digits.
    while (expected.size() < 12) {
        codes.push_back(code(static_cast<int>(codes.size()) + 1));
        bank.addOrganisation(codes.back(), u"Организация %1"_s.arg(codes.size()), std::nullopt);
        expected.append(u"|Организация %1|%2"_s.arg(codes.size()).arg(expected.size() + 1, 4));
    }

    const CheckFindings findings = bank.run(Check::Okpo, codes);
    QStringList found;
    for (const OkpoFinding& finding : findings.okpo) {
        // The number is taken with its leading blanks, so the comparison checks the alignment too.
        found.append(finding.okpo + u'|' + finding.name + u'|' + finding.number);
    }
    EXPECT_EQ(found, expected);
    ASSERT_EQ(findings.okpo.size(), 12U);
    EXPECT_EQ(findings.okpo.back().number, u"  12"_s);

    take(writeErrorTables(*bank.bank, Check::Okpo, findings));
    const auto rows = bank.readWithDbfread(u"comm_err"_s);
    ASSERT_EQ(rows.size(), 12U);
    EXPECT_EQ(rows[0].at(u"okpo"_s), u"01234567"_s);
    EXPECT_EQ(rows[0].at(u"year"_s), u""_s) << "the checks leave the year empty";
}

// ---- presence ----

TEST(ConsistencyChecks, PresenceLooksAtTheCountAndRadionuclideRecordsOnly)
{
    CheckBank bank;
    bank.addOrganisation(code(1), u"Только дозы"_s);
    // A dose record alone doesn't make an organisation present. It is reported as "-|-", so the
    // marks don't tell that the doses exist.
    bank.addForm(u"Dos3_2"_s, code(1), u"1"_s);
    bank.addOrganisation(code(2), u"Измеренные"_s);
    // The count record is of dose kind 2, which is enough: presence accepts either kind.
    bank.addForm(u"Dos3_1"_s, code(2), u"2"_s);
    bank.addOrganisation(code(3), u"Радионуклиды"_s);
    // A radionuclide record without any count record is enough as well.
    bank.addForm(u"Dos3_3"_s, code(3), {});
    bank.addOrganisation(code(4), u"Пусто"_s);
    // A record of another year is not this year's.
    bank.add(u"Dos3_1"_s, {{"year", u"2011"_s}, {"cod", code(4)}, {"typ", u"1"_s}});

    const CheckFindings findings = bank.run(Check::Presence, {code(1), code(2), code(3), code(4)});
    EXPECT_EQ(shownAll(findings.missingTables), (QStringList {u"Только дозы|-|-"_s, u"Пусто|-|-"_s}));
}

// ---- the reference mean doses of each front ----

TEST(ConsistencyChecks, TheBankTakesS_DosEveryYearTheRegionTheReferenceOfItsLayout)
{
    CheckBank bank;
    // sd_054 is the reference for the cell pp054 and dd054, printed as ( 05, 8). With a count of
    // 10, S_Dos gives 10 × 0.05 = 0.5, which is excused, and S_Dosn gives 10 × 0.2 = 2, which is a
    // finding. The result therefore tells which table was read.
    bank.setReferenceDoses(u"S_Dos"_s, {{"sd_054", "0.05"}});
    bank.setReferenceDoses(u"S_Dosn"_s, {{"sd_054", "0.2"}});
    const QString newYear = u"2020"_s;
    const QString installation = u"77001"_s;
    for (const QString& table : {u"Dos3_1"_s, u"Dos3_2"_s, u"Dos3_1r"_s, u"Dos3_2r"_s}) {
        // The prefix Dos3_1 also matches Dos3_1r, so both count tables get 10 in pp054 and both
        // dose tables get 0 in dd054.
        const bool counts = table.startsWith(u"Dos3_1"_s);
        // Tables ending in r hold the region's own form. Their records are keyed by the code of
        // the installation, not by that of an organisation.
        const bool region = table.endsWith(u'r');
        bank.add(table,
            {{"year", newYear}, {"cod", region ? installation : code(1)}, {"typ", u"1"_s},
                {counts ? "pp054" : "dd054", counts ? u"10"_s : u"0"_s}});
    }
    // Written by hand because addOrganisation always uses the shared Year, and this test works in
    // 2020.
    bank.add(u"All_Org2"_s, {{"year", newYear}, {"cod", code(1)}, {"s_name", u"Поликлиника"_s}});

    const CheckSource organisations = take(bankOrganisations(*bank.bank, newYear, {code(1)}));
    EXPECT_TRUE(take(runCheck(Check::CalculatedDoses, organisations, {})).cells.empty()) << "10 × 0.05 from S_Dos";

    const CheckSource region = take(regionForm(*bank.bank, newYear, installation));
    // The region's form is handed over as a source with one organisation under a fixed name, so
    // runCheck needs no separate path for it.
    ASSERT_EQ(region.organisations.size(), 1U);
    EXPECT_EQ(region.organisations[0].name, QString::fromUtf16(RegionFormName));
    EXPECT_EQ(shownAll(take(runCheck(Check::CalculatedDoses, region, {})).cells),
        QStringList {u"Ответственная за форму №3-ДОЗ Региона|( 05, 8)|10|0||"_s})
        << "10 × 0.2 from S_Dosn";
}

TEST(ConsistencyChecks, TheRegionsOkpoCodeIsTheResponsibleOrganisations)
{
    CheckBank bank;
    bank.add(u"Comm_SF3"_s, {{"year", Year}, {"cod", u"77001"_s}, {"okpo", u""_s}});
    // A valid code under another year. If the record were looked up by the installation's code
    // alone, this one could be taken and the finding would vanish.
    bank.add(u"Comm_SF3"_s, {{"year", u"2011"_s}, {"cod", u"77001"_s}, {"okpo", u"01234562"_s}});
    const CheckSource region = take(regionForm(*bank.bank, Year, u"77001"_s));
    const CheckFindings findings = take(runCheck(Check::Okpo, region, {}));
    ASSERT_EQ(findings.okpo.size(), 1U);
    EXPECT_EQ(findings.okpo[0].okpo, u""_s);
    EXPECT_EQ(findings.okpo[0].name, u"Ответственная за форму №3-ДОЗ Региона"_s);
    EXPECT_EQ(findings.okpo[0].number, u"   1"_s);
}

// ---- the tables of a transfer file ----

/// The field list of a form table for python3-dbf, cells of `prefix` by `field`.
QString formFields(QByteArray (*field)(int, int), int rows, int columns)
{
    // The three key fields are followed by one field for each cell. Rows count from 1 and columns
    // from 0, as countField and doseField expect: 18 rows of 10 columns give 180 cell fields.
    QStringList fields {u"typ C(1)"_s, u"year C(4)"_s, u"cod C(12)"_s};
    for (int row = 1; row <= rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            fields.append(QString::fromLatin1(field(row, column)) + u" N(14,6)"_s);
        }
    }
    return fields.join(u"; "_s);
}

TEST(TransferFileChecks, TheFilesOwnTablesAreReadByFieldNameWhateverTheirLayout)
{
    CheckBank bank;
    bank.setReferenceDoses(u"S_Dos"_s, {{"sd_0111", "0"}});
    const voskel::test::TempFolder staging;
    // Tables of another program: upper-case names, other order and widths, an
    // extra field, no radionuclide table, a member record marked deleted.
    const auto made = python(uR"(
import sys, dbf
folder, counts, doses = sys.argv[1:4]
member = dbf.Table(folder + '/COMM_Q7.DBF', 'zzz N(3,0); okpo C(20); s_name C(80); cod C(12); year C(4)',
                   dbf_type='db3', codepage='cp1251')
member.open(dbf.READ_WRITE)
member.append((1, '01234562', '  Городская больница', '7701Amp00001', '2012'))
member.append((2, '', 'Удаленная', '7701Bmp00001', '2012'))
dbf.delete(member[1])
member.append((3, '', 'Прошлогодняя', '7701Cmp00001', '2012'))
member.close()
for name, fields, rows in (('DOS3_1.DBF', counts, [('1', '2012', '7701Amp00001', 'pp013', 0)]),
                         ('DOS3_2.DBF', doses, [('1', '2012', '7701Amp00001', 'dd0111', 0.25),
                                                ('1', '2012', '7701Amp00001', 'dd013', 0.0004)])):
    table = dbf.Table(folder + '/' + name, fields, dbf_type='db3', codepage='cp1251')
    table.open(dbf.READ_WRITE)
    table.append({'typ': '1', 'year': '2012', 'cod': '7701Amp00001'})
    with table[0] as record:
        for _, _, _, field, value in rows:
            record[field] = value
    table.append({'typ': '1', 'year': '2011', 'cod': '7701Cmp00001'})
    table.close()
)"_s,
        {staging.path(), formFields(tables::countField, 18, 10), formFields(tables::doseField, 19, 9)});
    // The script's error output is shown if it fails. Without this stop the test would go on to
    // open tables that were never made.
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();

    // The tables handed to the check come from this database, which stays open until the last
    // check has run.
    auto files = take(dbf::Database::openScratch(staging.path()));
    TransferFileTables file;
    // The names are asked for in lower case although the script wrote COMM_Q7.DBF and its
    // companions in upper case, so the lookup must ignore case.
    file.organisations = take(files->table(u"comm_q7"_s));
    file.counts = take(files->table(u"dos3_1"_s));
    file.doses = take(files->table(u"dos3_2"_s));
    file.year = Year;
    const CheckSource source = take(transferFileOrganisations(*bank.bank, file));

    // Which checks can run depends on the tables that the file brought. Counts are enough for
    // presence and examinations, while the radionuclide check has no table to read.
    EXPECT_TRUE(source.canRun(Check::Presence));
    EXPECT_TRUE(source.canRun(Check::MeasuredExaminations));
    EXPECT_FALSE(source.canRun(Check::Radionuclides));
    // Three member records were written and one of them marked deleted; the deleted one must not
    // become an organisation.
    ASSERT_EQ(source.organisations.size(), 2U);
    EXPECT_EQ(source.organisations[0].name, u"Городская больница"_s);

    const CheckFindings doses = take(runCheck(Check::CalculatedDoses, source, {}));
    EXPECT_EQ(doses.visited, 2);
    // Doses from this file are printed with five places, so 0.0004 shows as 0.00040. The bank's
    // own tables give three, where the same dose reads 0.000.
    EXPECT_EQ(shownAll(doses.cells),
        (QStringList {u"Городская больница|( 01, 3)|0|0.25000||"_s, u"|( 01, 7)|0|0.00040||"_s}));
    EXPECT_TRUE(doses.missingTables.empty()) << "the records of another year are not found";

    // The second member belongs to 2012, but its form records carry 2011. For the year of the file
    // it has no record, so presence reports it.
    EXPECT_EQ(shownAll(take(runCheck(Check::Presence, source, {})).missingTables), QStringList {u"Прошлогодняя|-|-"_s});
    const CheckFindings okpo = take(runCheck(Check::Okpo, source, {}));
    // The deleted member has an empty code too. A second finding here would mean that it had been
    // read.
    ASSERT_EQ(okpo.okpo.size(), 1U);
    EXPECT_EQ(okpo.okpo[0].name + okpo.okpo[0].okpo, u"Прошлогодняя"_s);
}

TEST(TransferFileChecks, AMemberWithoutCodesIsRefusedByName)
{
    CheckBank bank;
    const voskel::test::TempFolder staging;
    const auto made = python(uR"(
import sys, dbf
table = dbf.Table(sys.argv[1] + '/common.dbf', 's_name C(60); year C(4)', dbf_type='db3', codepage='cp1251')
table.open(dbf.READ_WRITE)
table.append(('Больница', '2012'))
table.close()
)"_s,
        {staging.path()});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    auto files = take(dbf::Database::openScratch(staging.path()));
    TransferFileTables file;
    // The organisations' table may bear another name, here common: the caller assigns the table,
    // and the check doesn't look it up itself.
    file.organisations = take(files->table(u"common"_s));
    file.year = Year;
    // The result is kept as it is, not passed to take, because the refusal itself is what the test
    // looks at.
    const Result<CheckSource> source = transferFileOrganisations(*bank.bank, file);
    ASSERT_FALSE(source);
    // The message has to name both the absent field and the table, so that a user can tell which
    // member of the file is at fault.
    EXPECT_TRUE(source.error().message.contains(u"cod"_s, Qt::CaseInsensitive)) << source.error().message.toStdString();
    EXPECT_TRUE(source.error().message.contains(u"common"_s, Qt::CaseInsensitive));
}

/// A sibling program keeps texts wider than the error tables' fields: the
/// findings are written whole, without the blanks around them.
TEST(TransferFileChecks, FindingsOfTextsWiderThanTheErrorTablesAreWrittenWhole)
{
    CheckBank bank;
    const voskel::test::TempFolder staging;
    const auto made = python(uR"(
import sys, dbf
folder = sys.argv[1]
member = dbf.Table(folder + '/common.dbf', 'year C(4); cod C(12); s_name C(80); okpo C(20)',
                   dbf_type='db3', codepage='cp1251')
member.open(dbf.READ_WRITE)
member.append(('2012', '7701Amp00001', '  ' + 'Б' * 70, '12345678901234567'))
member.close()
counts = dbf.Table(folder + '/dos3_1.dbf', 'typ C(1); year C(4); cod C(12)', dbf_type='db3', codepage='cp1251')
counts.open(dbf.READ_WRITE)
counts.close()
)"_s,
        {staging.path()});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    auto files = take(dbf::Database::openScratch(staging.path()));
    TransferFileTables file;
    file.organisations = take(files->table(u"common"_s));
    // The counts table has no records and no cell fields. That is enough for the presence check to
    // run and to find no record for the organisation.
    file.counts = take(files->table(u"dos3_1"_s));
    file.year = Year;
    const CheckSource source = take(transferFileOrganisations(*bank.bank, file));
    // Seventy letters without the two blanks that the script puts in front: the finding is trimmed
    // but not shortened.
    const QString name = QString(70, u'Б');
    const struct
    {
        Check check;
        QString table;
        QString okpo;  ///< empty: the table has no okpo
    } cases[] = {
        {Check::Okpo, u"comm_err"_s, u"12345678901234567"_s},
        {Check::Presence, u"tab2_err"_s, QString()},
    };
    for (const auto& run : cases) {
        SCOPED_TRACE(run.table.toStdString());
        const CheckFindings findings = take(runCheck(run.check, source, {}));
        // An empty result would leave the table without rows; stopping here tells a check that
        // found nothing from a write that lost something.
        ASSERT_TRUE(findings.foundSomething());
        take(writeErrorTables(*bank.bank, run.check, findings));
        const auto rows = bank.readWithDbfread(run.table);
        ASSERT_EQ(rows.size(), 1U);
        EXPECT_EQ(rows[0].at(u"s_name"_s), name);
        if (!run.okpo.isEmpty()) {
            EXPECT_EQ(rows[0].at(u"okpo"_s), run.okpo);
        }
    }
}

// ---- the widest findings ----

/// A figure as wide as a number field of 20 gives: the count, the row total
/// and the dose of a file from another program.
const QString WidestCount = u"9223372036854775807"_s;
// The minus sign and nineteen digits fill all twenty characters of the field.
const QString WidestTotal = u"-9223372036854775807"_s;
// Twelve digits before the point and five after it: with sign and point, nineteen characters that
// must survive unrounded.
const QString WidestDose = u"-922337203685.47758"_s;
/// An OKPO code of sixteen digits and a name as wide as a text field.
const QString LongOkpo = u"1234567890123456"_s;
// 254 characters is the most that a text field of these tables takes. One letter more is refused,
// as the end of the next test shows.
const QString WidestName = QString(254, u'Ж');

/// Every figure and text of a finding is written whole, however narrow the
/// field of the table that the check found: the check lays the table anew.
TEST(ErrorTables, EveryFigureAndNameOfAFindingIsWrittenWhole)
{
    CheckBank bank;
    // Six repeats without the last blank make a region name of 89 characters.
    const QString longRegion = u"Энская область "_s.repeated(6).trimmed();
    const struct
    {
        Check check;
        // The braces fill the visits, the OKPO findings, the cell findings and the missing tables,
        // in this order. The findings are made by hand, so the test covers the writing alone and
        // no check has to produce such figures.
        CheckFindings findings;
        QString table;
        QStringList fields;
        QStringList values;
    } cases[] = {
        {Check::Okpo, {1, {{LongOkpo, WidestName, u"10000"_s}}, {}, {}}, u"comm_err"_s,
            {u"okpo"_s, u"s_name"_s, u"nom"_s}, {LongOkpo, WidestName, u"10000"_s}},
        {Check::CalculatedExaminations,
            {1, {}, {{WidestName, u"10663848283"_s, {}, {}, u"11339849468"_s, u"07"_s}}, {}}, u"tab1_err"_s,
            {u"s_name"_s, u"place"_s, u"place2"_s, u"n_str"_s},
            {WidestName, u"10663848283"_s, u"11339849468"_s, u"07"_s}},
        {Check::MeasuredExaminations, {1, {}, {{{}, WidestTotal, {}, {}, WidestCount, u"18"_s}}, {}}, u"tab1_err"_s,
            {u"place"_s, u"place2"_s}, {WidestTotal, WidestCount}},
        {Check::MeasuredDoses, {1, {}, {{{}, u"( 18,10)"_s, WidestCount, WidestDose, {}, {}}}, {}}, u"tab1_err"_s,
            {u"n_proc"_s, u"v_dose"_s}, {WidestCount, WidestDose}},
        {Check::Presence, {1, {}, {}, {{WidestName, u"-"_s, u"-"_s}}}, u"tab2_err"_s, {u"s_name"_s}, {WidestName}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.table.toStdString() + ' ' + entry.values.join(u' ').left(40).toStdString());
        // tab1_err is written three times in this loop, each time with other fields at their
        // widest. The single row found after each write shows that nothing of the case before is
        // left.
        take(writeErrorTables(*bank.bank, entry.check, entry.findings));
        const auto rows = bank.readWithDbfread(entry.table);
        ASSERT_EQ(rows.size(), 1U);
        for (qsizetype i = 0; i < entry.fields.size(); ++i) {
            EXPECT_EQ(rows[0].at(entry.fields[i]).toStdString(), entry.values[i].toStdString())
                << entry.fields[i].toStdString();
        }
    }
    // The header's table follows the same rule: the region name has to arrive whole in s_name.
    take(writeCheckHeader(*bank.bank, Check::Radionuclides, Year, longRegion));
    const auto header = bank.readWithDbfread(u"wrk01"_s);
    ASSERT_EQ(header.size(), 1U);
    EXPECT_EQ(header[0].at(u"s_name"_s).toStdString(), longRegion.toStdString());
    EXPECT_EQ(header[0].at(u"txt1"_s), u"Радионуклидные исследования"_s);

    // A name longer than any text field is refused by name, and the findings
    // of the run before stay as they were.
    const Result<> refused = writeErrorTables(*bank.bank, Check::Presence,
        {1, {}, {}, {{WidestName + u'Ж', u"-"_s, u"-"_s}, {u"Клиника"_s, u"-"_s, u"-"_s}}});
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().message.contains(u"s_name"_s, Qt::CaseInsensitive))
        << refused.error().message.toStdString();
    // The last case of the loop left one row with the 254-letter name. It must still be there, and
    // the short second finding, which would have fitted, must not be: a refused write changes
    // nothing.
    const auto kept = bank.readWithDbfread(u"tab2_err"_s);
    ASSERT_EQ(kept.size(), 1U);
    EXPECT_EQ(kept[0].at(u"s_name"_s).toStdString(), WidestName.toStdString());
}

// ---- the prints ----

TEST(ErrorPrints, EachCheckPrintsItsTemplatesInOrderUnderItsCopyNumber)
{
    // Findings with empty fields are enough here, because the choice of templates depends only on
    // which lists have entries.
    const CheckFindings cells {1, {}, {CellFinding {}}, {}};
    const CheckFindings missing {1, {}, {}, {MissingTableFinding {}}};
    const CheckFindings both {1, {}, {CellFinding {}}, {MissingTableFinding {}}};
    const CheckFindings okpo {1, {OkpoFinding {}}, {}, {}};
    const struct
    {
        Check check;
        // A reference to the findings named above, so these must outlive the array. The temporary
        // in the last case does too: binding it in a braced initialiser extends its life to that
        // of the array.
        const CheckFindings& findings;
        QString prints;
    } cases[] = {
        {Check::Okpo, okpo, u"comm_err 01"_s},
        {Check::CalculatedDoses, both, u"tab1_err 02, tab2_err 03"_s},
        {Check::CalculatedDoses, missing, u"tab2_err 03"_s},
        {Check::CalculatedExaminations, cells, u"tab4_err 04"_s},
        {Check::MeasuredDoses, both, u"tab1_err 05, tab2_err 06"_s},
        {Check::MeasuredDoses, cells, u"tab1_err 05"_s},
        {Check::MeasuredExaminations, cells, u"tab4_err 07"_s},
        {Check::Radionuclides, cells, u"tab3_err 08"_s},
        {Check::Presence, missing, u"tab2_err 09"_s},
        {Check::Presence, CheckFindings {}, u""_s},
    };
    for (const auto& entry : cases) {
        QStringList prints;
        // A copy number belongs to a check and its template and isn't counted up while printing.
        // With missing tables alone the calculated doses print tab2_err as 03, not 02, and the
        // same template is 06 for measured doses and 09 for presence.
        for (const ErrorPrint& print : errorPrints(entry.check, entry.findings)) {
            prints.append(print.templateName + u' ' + print.copyNumber);
        }
        EXPECT_EQ(prints.join(u", "_s), entry.prints) << static_cast<int>(entry.check);
    }
}

TEST(ErrorPrints, TheHeaderNamesTheYearTheRegionAndTheCheck)
{
    CheckBank bank;
    const struct
    {
        Check check;
        // The text expected in txt1. The OKPO check leaves it empty, and the two calculated checks
        // share one title.
        QString title;
    } titles[] = {{Check::Okpo, u""_s}, {Check::CalculatedDoses, u"Рассчитанные дозы"_s},
        {Check::CalculatedExaminations, u"Рассчитанные дозы"_s}, {Check::MeasuredDoses, u"Измереные дозы"_s},
        {Check::MeasuredExaminations, u"Измеренные дозы"_s}, {Check::Radionuclides, u"Радионуклидные исследования"_s},
        {Check::Presence, u"Отсутствие доз"_s}};
    for (const auto& [check, title] : titles) {
        take(writeCheckHeader(*bank.bank, check, Year, u"Энская область"_s));
        const auto header = bank.readWithDbfread(u"wrk01"_s);
        // The loop writes a header for every check into the same bank. One row each time shows
        // that a new header takes the place of the last.
        ASSERT_EQ(header.size(), 1U);
        EXPECT_EQ(header[0].at(u"year"_s) + u'|' + header[0].at(u"s_name"_s) + u'|' + header[0].at(u"txt1"_s),
            Year + u"|Энская область|"_s + title);
    }
}

TEST(ErrorPrints, AReportCopyReplacesAnEarlierOne)
{
    const voskel::test::TempFolder folder;
    const QString report = folder.file(u"dbf/tab1_err.rtf"_s);
    QFile written(report);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write("{\\rtf1 new}");
    // Closing writes the buffered bytes out; the copy made below has to find the whole report on
    // disk.
    written.close();
    // This is the very name that the copy will get for the region 77 and the number 02, so
    // keepReportCopy meets an existing file.
    QFile earlier(folder.file(u"tmp/77_02ero.rtf"_s));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("{\\rtf1 old}");
    earlier.close();

    // chopped(2) cuts "/x" off again, which leaves the path of the tmp folder itself.
    const QString copy = take(keepReportCopy(report, folder.file(u"tmp/x"_s).chopped(2), u"77"_s, u"02"_s));
    EXPECT_EQ(QFileInfo(copy).fileName(), u"77_02ero.rtf"_s);
    QFile kept(copy);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("{\\rtf1 new}"));
    // A report that doesn't exist gives a failed result and not an empty copy.
    EXPECT_FALSE(keepReportCopy(folder.file(u"dbf/none.rtf"_s), folder.file(u"tmp/x"_s).chopped(2), u"77"_s, u"03"_s));
}

TEST(ErrorTemplates, EachTemplateRenderedByLibreOfficeShowsItsFindings)
{
    CheckBank bank;
    // The findings and the header must both be written before printing: the report takes its rows
    // from the one and the year, region and title from the other.
    const auto print = [&bank](Check check, const CheckFindings& findings, const QString& templateName) {
        take(writeErrorTables(*bank.bank, check, findings));
        take(writeCheckHeader(*bank.bank, check, Year, u"Энская область"_s));
        return take(printErrorTable(*bank.bank, templateName));
    };
    // The elements of a braced list are evaluated from left to right. This matters because the
    // prints share the header table and some share tab1_err: each report is finished before the
    // next check overwrites what it was made from.
    const QStringList reports {
        print(Check::Okpo,
            {2, {{u"01234567"_s, u"Поликлиника № 1"_s, u"   1"_s}, {{}, u"Амбулатория"_s, u"   2"_s}}, {}, {}},
            u"comm_err"_s),
        print(Check::CalculatedDoses,
            {1, {},
                {{u"Больница «Мир»"_s, u"( 05, 8)"_s, u"10"_s, u"0"_s, {}, {}},
                    {{}, u"( 18,10)"_s, u"0"_s, u"1.500"_s, {}, {}}},
                {}},
            u"tab1_err"_s),
        print(Check::Presence, {1, {}, {}, {{u"Поликлиника № 2"_s, u"-"_s, u"-"_s}}}, u"tab2_err"_s),
        print(Check::Radionuclides, {1, {}, {{u"Центр"_s, u"( 03,5)"_s, u"4"_s, u"0"_s, u"( 03,9)"_s, {}}}, {}},
            u"tab3_err"_s),
        print(
            Check::MeasuredExaminations, {1, {}, {{u"Клиника"_s, u"5"_s, {}, {}, u"7"_s, u"04"_s}}, {}}, u"tab4_err"_s),
    };
    // Rendering comes after all the prints and gives the texts by template name, so the reports
    // can be checked in any order.
    const std::map<QString, QString> texts = renderedText(reports, bank.root);
    // The words follow the column order of each template, which differs from that of the finding.
    // tab4_err puts the row number 04 before the two figures, tab3_err puts the second place
    // before the dose, and comm_err starts with the running number.
    const std::map<QString, QStringList> expected {
        {u"comm_err"_s,
            {u"ОШИБКИ В КОДАХ ОКПО ОРГАНИЗАЦИЙ"_s, u"Энская область"_s, u"1 Поликлиника № 1 01234567"_s,
                u"2 Амбулатория"_s}},
        {u"tab1_err"_s,
            {u"НЕСООТВЕТСТВИЯ КОЛИЧЕСТВА ПРОЦЕДУР И КОЛЛЕКТИВНЫХ ДОЗ"_s, u"Рассчитанные дозы"_s,
                u"Больница «Мир» ( 05, 8) 10 0"_s, u"( 18,10) 0 1.500"_s}},
        {u"tab2_err"_s, {u"ОТСУТСТВУЮЩИЕ ТАБЛИЦЫ"_s, u"Отсутствие доз"_s, u"Поликлиника № 2 - -"_s}},
        {u"tab3_err"_s,
            {u"РАДИОНУКЛИДНЫХ ИССЛЕДОВАНИЙ И ДОЗ"_s, u"Радионуклидные исследования"_s, u"Центр ( 03,5) 4 ( 03,9) 0"_s}},
        {u"tab4_err"_s, {u"ПРОЦЕДУР И ИССЛЕДОВАНИЙ"_s, u"Измеренные дозы"_s, u"Клиника 04 5 7"_s}},
    };
    for (const auto& [name, lines] : expected) {
        // at throws if a report has no rendered text, so a template that is missing from the
        // output can't pass unnoticed.
        const QString& text = texts.at(name);
        EXPECT_TRUE(text.contains(u"2012"_s)) << name.toStdString();
        for (const QString& words : lines) {
            EXPECT_TRUE(line(words).match(text).hasMatch()) << name.toStdString() << ": " << words.toStdString() << "\n"
                                                            << text.toStdString();
        }
    }
}

/// The widest figures stand whole on their row, each in its column, under a
/// region name that the header carries whole.
TEST(ErrorTemplates, TheWidestFiguresArePrintedWholeInTheirColumns)
{
    CheckBank bank;
    const QString region = u"Энская автономная область Российской Федерации, ее центральный район"_s;
    // The lambda captures by reference because it needs the region name as well as the bank.
    const auto print = [&](Check check, const CheckFindings& findings, const QString& templateName) {
        take(writeErrorTables(*bank.bank, check, findings));
        take(writeCheckHeader(*bank.bank, check, Year, region));
        return take(printErrorTable(*bank.bank, templateName));
    };
    // The widest count and the widest dose stand on separate rows with a zero as their partner.
    // Examinations have both figures wide on one row, the total with its sign in place and the
    // count in place2.
    const QStringList reports {
        print(Check::Okpo, {1, {{LongOkpo, u"Поликлиника № 1"_s, u"10000"_s}}, {}, {}}, u"comm_err"_s),
        print(Check::MeasuredDoses,
            {1, {},
                {{u"Больница"_s, u"( 18,10)"_s, WidestCount, u"0"_s, {}, {}},
                    {{}, u"( 17, 9)"_s, u"0"_s, WidestDose, {}, {}}},
                {}},
            u"tab1_err"_s),
        print(Check::Radionuclides,
            {1, {},
                {{u"Центр"_s, u"( 10,6)"_s, WidestCount, u"0"_s, u"( 10,10)"_s, {}},
                    {{}, u"( 09,5)"_s, u"0"_s, WidestDose, u"( 09,9)"_s, {}}},
                {}},
            u"tab3_err"_s),
        print(Check::MeasuredExaminations,
            {1, {},
                {{u"Клиника"_s, WidestTotal, {}, {}, WidestCount, u"18"_s},
                    {{}, u"10663848283"_s, {}, {}, u"11339849468"_s, u"07"_s}},
                {}},
            u"tab4_err"_s),
    };
    const std::map<QString, QString> texts = renderedText(reports, bank.root);
    // Each expected line holds the full figure with its neighbours, so a figure that was cut,
    // broken over two lines or moved to another column would not match.
    const std::map<QString, QStringList> expected {
        {u"comm_err"_s, {u"10000 Поликлиника № 1 "_s + LongOkpo}},
        {u"tab1_err"_s, {u"Больница ( 18,10) "_s + WidestCount + u" 0"_s, u"( 17, 9) 0 "_s + WidestDose}},
        {u"tab3_err"_s, {u"Центр ( 10,6) "_s + WidestCount + u" ( 10,10) 0"_s, u"( 09,5) 0 ( 09,9) "_s + WidestDose}},
        {u"tab4_err"_s, {u"Клиника 18 "_s + WidestTotal + u' ' + WidestCount, u"07 10663848283 11339849468"_s}},
    };
    for (const auto& [name, lines] : expected) {
        const QString& text = texts.at(name);
        // The region name is looked for in each of the four reports, since every template prints
        // the header on its own.
        EXPECT_TRUE(line(region).match(text).hasMatch()) << name.toStdString() << "\n" << text.toStdString();
        for (const QString& words : lines) {
            EXPECT_TRUE(line(words).match(text).hasMatch()) << name.toStdString() << ": " << words.toStdString() << "\n"
                                                            << text.toStdString();
        }
    }
}

}  // namespace
}  // namespace voskel::exchange
