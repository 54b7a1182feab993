// The patients table: its page sums and row check, and its transfer into the
// calculated main table in both layouts, judged by dbfread.
#include "workbench/patients_pages.h"
#include "workbench/patients_table.h"
#include "workbench/patients_transfer.h"
#include "workbench_support.h"

#include <gtest/gtest.h>
#include <numeric>

using namespace Qt::Literals::StringLiterals;

namespace voskel::workbench {
namespace {

using tables::DoseKind;
using tables::FormOwner;
using test::Bank;
using test::number;
using test::take;

// Builds counts in memory, without a bank, for the page functions that take a PatientCounts.
// Fields left out of the list must count as zero in the sums: the radiography case below names two
// film cells and expects a film total of exactly their sum.
PatientCounts countsOf(std::initializer_list<std::pair<const char*, const char*>> fields)
{
    PatientCounts counts;
    for (const auto& [field, value] : fields) {
        counts.setCount(field, number(value));
    }
    return counts;
}

// Fills the patients table through the same calls that the record test checks. The record is
// opened first, so that one exists for the organisation before the first count is stored; the
// counts it returns are not needed here. Each field is then stored by a call of its own.
void storeCounts(
    Bank& bank, const FormOwner& organisation, std::initializer_list<std::pair<const char*, const char*>> fields)
{
    (void)take(openPatientsRecord(*bank.bank, organisation));
    for (const auto& [field, value] : fields) {
        take(storePatientCount(*bank.bank, organisation, field, number(value)));
    }
}

/// The record of `code` among dbfread's records of a table.
std::map<QString, QString> recordOf(const std::vector<std::map<QString, QString>>& records, const QString& code)
{
    for (const auto& record : records) {
        if (record.at(u"cod"_s) == code) {
            return record;
        }
    }
    // This failure does not stop the test. The empty map returned next makes expectFields fail on
    // its first field, while a direct at() on it throws.
    ADD_FAILURE() << "no record of " << code.toStdString();
    return {};
}

/// Compares the named fields of a dbfread record with expected numbers.
void expectFields(
    const std::map<QString, QString>& record, std::initializer_list<std::pair<const char*, const char*>> expected)
{
    for (const auto& [field, value] : expected) {
        const auto found = record.find(QString::fromLatin1(field));
        // A fatal assertion leaves only this helper, not the test that called it. It has to come
        // before the next line, which dereferences the iterator.
        ASSERT_NE(found, record.end()) << field;
        // Both sides are compared as decimals rather than as text, because readWithDbfread formats
        // floating-point values in its own way.
        EXPECT_EQ(Decimal::parse(found->second), number(value)) << field << " = " << found->second.toStdString();
    }
}

// A row is wrong when it has examinations but no procedures, procedures but zero examinations, or
// more examinations than procedures. So 10 procedures with 5 examinations pass, while 10 with 12,
// 10 with 0 and 0 with 3 fail. Fewer than zero examinations pass against a positive sum, as in row
// 8 with 3 + 2 against -1.
TEST(PatientsPages, RowSumsTotalsAndTheCheckOfProceduresAgainstExaminations)
{
    // Method row by method row of fluorography: film, digital, examinations, wrong.
    const struct
    {
        const char* film;
        const char* digital;
        const char* examinations;
        bool wrong;
    } rows[] = {
        {"10", "0", "5", false},
        {"4", "0", "4", false},  // of-which row 02: checked, left out of the totals
        {"10", "0", "12", true},
        {"10", "0", "0", true},
        {"0", "0", "3", true},
        {"0", "0", "0", false},
        {"3", "2", "5", false},
        {"3", "2", "-1", false},
    };
    PatientCounts counts;
    for (int row = 1; row <= 8; ++row) {
        const auto& given = rows[row - 1];
        counts.setCount(procedureField(XrayMethod::Fluorography, row, Medium::Film), number(given.film));
        counts.setCount(procedureField(XrayMethod::Fluorography, row, Medium::Digital), number(given.digital));
        counts.setCount(examinationField(XrayMethod::Fluorography, row), number(given.examinations));
    }
    // Row 02 stays out of every total although it has its own row sum. Film is 10 + 10 + 10 + 3 +
    // 3 = 36 without its 4, digital is 2 + 2 = 4, and examinations are 5 + 12 + 3 + 5 - 1 = 24.
    // The rowSums vector counts from 0, so index 1 is row 02 and index 6 is row 07.
    const FilmDigitalSums sums = take(filmDigitalSums(counts, XrayMethod::Fluorography));
    ASSERT_EQ(sums.rowSums.size(), 8U);
    EXPECT_EQ(sums.rowSums[1], number("4"));
    EXPECT_EQ(sums.rowSums[6], number("5"));
    EXPECT_EQ(sums.film, number("36"));
    EXPECT_EQ(sums.digital, number("4"));
    EXPECT_EQ(sums.procedures, number("40"));
    EXPECT_EQ(sums.examinations, number("24"));
    const std::vector<bool> wrong = take(wrongPatientsRows(counts, XrayMethod::Fluorography));
    for (int row = 1; row <= 8; ++row) {
        EXPECT_EQ(wrong[static_cast<std::size_t>(row - 1)], rows[row - 1].wrong) << "row " << row;
    }

    // In these names two digits give the row, the next the method and a last one, where present,
    // the medium: pp1622 is row 16 of radiography, digital. Row 16 is left out of the totals as
    // row 02 is in fluorography, so its 7 shows in rowSums[15] while the digital total stays 0 and
    // film is 1 + 2 = 3. The pp fields that end in 3, 4 and 5 have no medium and feed the page
    // totals, for instance 4 + 5 = 9 for special examinations.
    const PatientCounts radiography = countsOf({{"pp0121", "1"}, {"pp1521", "2"}, {"pp1622", "7"}, {"is162", "-3"},
        {"pp014", "1"}, {"pp094", "2"}, {"pp043", "3"}, {"pp015", "4"}, {"pp025", "5"}});
    const FilmDigitalSums radiographySums = take(filmDigitalSums(radiography, XrayMethod::Radiography));
    EXPECT_EQ(radiographySums.rowSums[15], number("7"));
    EXPECT_EQ(radiographySums.film, number("3"));
    EXPECT_EQ(radiographySums.digital, number("0"));
    const std::vector<bool> radiographyWrong = take(wrongPatientsRows(radiography, XrayMethod::Radiography));
    EXPECT_TRUE(radiographyWrong[0]);  // procedures without examinations
    EXPECT_FALSE(radiographyWrong[15]);  // a negative count of examinations against a positive sum passes
    EXPECT_EQ(take(pageTotal(radiography, XrayMethod::ComputedTomography)), number("3"));
    EXPECT_EQ(take(pageTotal(radiography, XrayMethod::Fluoroscopy)), number("3"));
    EXPECT_EQ(take(pageTotal(radiography, XrayMethod::SpecialExaminations)), number("9"));
    EXPECT_EQ(patientsCountFields().size(), 87);
}

// Ties the page descriptions to the method rows. For each page the non-zero method rows, in the
// order of its lines, must be exactly 1 to methodRowCount, so a row that is missing, repeated or
// out of place fails. Lines with method row 0 belong to no method row and are skipped.
TEST(PatientsPages, EachLayoutShowsEveryMethodRowItTransfersOnceAndInOrder)
{
    for (tables::FormLayout layout : {tables::FormLayout::Old, tables::FormLayout::New}) {
        std::vector<XrayMethod> shown;
        for (const PatientsPage& page : patientsPages(layout)) {
            shown.push_back(page.method);
            std::vector<int> rows;
            for (const PatientsLine& line : page.lines) {
                if (line.methodRow != 0) {
                    rows.push_back(line.methodRow);
                }
            }
            std::vector<int> expected(static_cast<std::size_t>(methodRowCount(page.method)));
            std::iota(expected.begin(), expected.end(), 1);
            EXPECT_EQ(rows, expected) << page.tab.toStdString();
        }
        for (XrayMethod method : {XrayMethod::Fluorography, XrayMethod::Radiography, XrayMethod::Fluoroscopy,
                 XrayMethod::ComputedTomography, XrayMethod::SpecialExaminations}) {
            // A method the layout transfers must have exactly one page, and one it does not
            // transfer must have none, so patientsPages and isTransferred have to change together.
            EXPECT_EQ(std::count(shown.begin(), shown.end(), method), isTransferred(method, layout) ? 1 : 0);
        }
    }
    EXPECT_EQ(patientsPages(tables::FormLayout::New).back().lines.size(), 13U);
    EXPECT_EQ(patientsPages(tables::FormLayout::New).back().lines[10].caption, u"череп, ЧЛО"_s);
}

// Opening a record appends it only when the organisation has none. The second opening must give
// back the stored 12, and dbfread must then find two records for the two organisations rather than
// three.
TEST(PatientsRecord, IsAppendedOnceWithItsYearAndCode)
{
    Bank bank;
    const FormOwner organisation = FormOwner::organisation(u"2012"_s, u"770a1mp00005"_s);
    const FormOwner other = FormOwner::organisation(u"2012"_s, u"770a2mp00005"_s);
    EXPECT_TRUE(take(openPatientsRecord(*bank.bank, organisation)).allZero());
    take(storePatientCount(*bank.bank, organisation, "is162", number("12")));
    EXPECT_EQ(take(openPatientsRecord(*bank.bank, organisation)).count("is162"), number("12"));
    EXPECT_TRUE(take(openPatientsRecord(*bank.bank, other)).allZero());

    const auto records = bank.readWithDbfread(u"Pat_2"_s);
    ASSERT_EQ(records.size(), 2U);
    EXPECT_EQ(recordOf(records, organisation.code).at(u"year"_s), u"2012"_s);
    // Fields that were not stored must read as the number 0. A blank number field comes from
    // dbfread as None, which would not match.
    expectFields(recordOf(records, organisation.code), {{"is162", "12"}, {"pp0111", "0"}});
    expectFields(recordOf(records, other.code), {{"is162", "0"}});
}

// A dose is the count times the reference dose divided by 1000: 100 at 0.5 gives 0.05. The 2012
// form takes its reference doses from S_Dos, and the figures are chosen so that each total below
// shows which rows it includes.
TEST(PatientsTransfer, OldLayoutWritesCountsAndDosesAndDerivesTheTotals)
{
    Bank bank;
    const FormOwner organisation = FormOwner::organisation(u"2012"_s, u"770a1mp00005"_s);
    bank.setReferenceDoses(u"S_Dos"_s,
        {{"sd_0111", "0.5"}, {"sd_0112", "0.05"}, {"sd_0211", "0.5"}, {"sd_0121", "0.02"}, {"sd_1621", "0.3"},
            {"sd_034", "0.5"}, {"sd_093", "2"}, {"sd_1751", "7"}, {"sd_1752", "15"}});
    tables::MainTable typed;
    typed.setCount(1, tables::fluorographyFilm, number("999"));  // replaced by the patients' count
    typed.setDose(1, tables::fluorographyFilm, number("9"));
    typed.setCount(5, tables::otherMethods, number("20"));  // a column the transfer leaves alone
    typed.setDose(5, tables::otherMethods, number("0.4"));
    bank.putMainTable(organisation, DoseKind::Calculated, typed);
    // Rows are renumbered on the way for the methods without a medium: pp024 lands in pp034, pp023
    // in pp093, and pp015 and pp025 together in pp175.
    storeCounts(bank, organisation,
        {{"pp0111", "100"}, {"pp0112", "200"}, {"is011", "250"}, {"pp0211", "4"}, {"is021", "4"}, {"pp0121", "50"},
            {"is012", "40"}, {"pp1621", "10"}, {"is162", "10"}, {"pp024", "7"}, {"is031", "3"}, {"is032", "2"},
            {"pp023", "6"}, {"pp015", "2"}, {"pp025", "3"}});

    // Typed figures are about to be replaced, but the patients table has counts of its own, so
    // this is not a wipe.
    EXPECT_FALSE(take(transferWouldWipeFigures(*bank.bank, organisation)));
    take(transferPatientsTable(*bank.bank, organisation));

    const auto counts = recordOf(bank.readWithDbfread(u"Dos3_1"_s), organisation.code);
    EXPECT_EQ(counts.at(u"typ"_s), u"1"_s);
    // Rows 02 and 16 stay out of the sums: pp017 is 100 + 200 + 50 = 350. Column 8 holds
    // examinations, so pp018 is 250 + 40 = 290 and pp038 is 7 + 3 + 2 = 12. The grand total pp187
    // is 350 + 6 + 7 + 5 + 20 = 388, with the typed 20 included, whereas pp188 is 290 + 12 + 6 + 5
    // = 313, as the typed column brings no examinations.
    expectFields(counts,
        {{"pp0111", "100"}, {"pp0112", "200"}, {"pp0211", "4"}, {"pp0121", "50"}, {"pp1621", "10"}, {"pp034", "7"},
            {"pp093", "6"}, {"pp175", "5"}, {"pp056", "20"}, {"pp018", "290"}, {"pp028", "4"}, {"pp038", "12"},
            {"pp098", "6"}, {"pp168", "10"}, {"pp178", "5"}, {"pp017", "350"}, {"pp027", "4"}, {"pp167", "10"},
            {"pp1811", "100"}, {"pp1812", "200"}, {"pp1821", "50"}, {"pp1822", "0"}, {"pp183", "6"}, {"pp184", "7"},
            {"pp185", "5"}, {"pp186", "20"}, {"pp187", "388"}, {"pp188", "313"}});
    const auto doses = recordOf(bank.readWithDbfread(u"Dos3_2"_s), organisation.code);
    // The merged cell dd175 weighs each source row by its own reference dose: (2 × 7 + 3 × 15) /
    // 1000 = 0.059. Row 19 is the mean dose, the total dose times 1000 over the total count: dd195
    // is 59 / 5 = 11.8 and dd197 is 535.5 / 388 = 1.3801546, rounded to seven places.
    expectFields(doses,
        {{"dd0111", "0.05"}, {"dd0112", "0.01"}, {"dd0211", "0.002"}, {"dd0121", "0.001"}, {"dd1621", "0.003"},
            {"dd034", "0.0035"}, {"dd093", "0.012"}, {"dd175", "0.059"}, {"dd056", "0.4"}, {"dd017", "0.061"},
            {"dd1811", "0.05"}, {"dd1812", "0.01"}, {"dd1821", "0.001"}, {"dd183", "0.012"}, {"dd184", "0.0035"},
            {"dd185", "0.059"}, {"dd186", "0.4"}, {"dd187", "0.5355"}, {"dd1911", "0.5"}, {"dd1912", "0.05"},
            {"dd1921", "0.02"}, {"dd193", "2"}, {"dd194", "0.5"}, {"dd195", "11.8"}, {"dd196", "20"},
            {"dd197", "1.3801546"}});
}

// In the new layout the typed fluoroscopy and special cells survive the transfer, although the
// patients table has counts for them. Those counts still reach the examinations column: pp018
// takes the 4 of pp013 and pp178 the 1 of pp015.
TEST(PatientsTransfer, NewLayoutLeavesFluoroscopyAndSpecialCellsButCountsTheirExaminations)
{
    Bank bank;
    const FormOwner organisation = FormOwner::organisation(u"2021"_s, u"770a1mp00005"_s);
    bank.setReferenceDoses(u"S_Dosn"_s, {{"sd_034", "0.25"}, {"sd_013", "1"}});
    tables::MainTable typed;
    typed.setCount(1, tables::fluoroscopy, number("9"));
    typed.setDose(1, tables::fluoroscopy, number("0.1"));
    typed.setCount(17, tables::specialExaminations, number("2"));
    typed.setDose(17, tables::specialExaminations, number("0.3"));
    bank.putMainTable(organisation, DoseKind::Calculated, typed);
    // A record received with fluoroscopy and special counts that no box of the new layout shows.
    storeCounts(bank, organisation, {{"pp013", "4"}, {"pp024", "7"}, {"pp015", "1"}});

    take(transferPatientsTable(*bank.bank, organisation));

    const auto counts = recordOf(bank.readWithDbfread(u"Dos3_1"_s), organisation.code);
    // The procedure total uses the kept cells, 9 + 2 + 7 = 18, while the examination total uses
    // the patients' counts, 4 + 7 + 1 = 12.
    expectFields(counts,
        {{"pp013", "9"}, {"pp175", "2"}, {"pp034", "7"}, {"pp018", "4"}, {"pp038", "7"}, {"pp178", "1"},
            {"pp187", "18"}, {"pp188", "12"}});
    const auto doses = recordOf(bank.readWithDbfread(u"Dos3_2"_s), organisation.code);
    // The mean dd193 comes from the kept cell, 0.1 × 1000 / 9 = 11.1111111, and not from the
    // reference dose of 1 set above.
    expectFields(doses,
        {{"dd013", "0.1"}, {"dd175", "0.3"}, {"dd034", "0.00175"}, {"dd184", "0.00175"}, {"dd187", "0.40175"},
            {"dd193", "11.1111111"}});
}

// The question is due only when the patients table is empty and the main table holds a figure the
// transfer would overwrite. Any count in the patients table settles it, even pp013, which has no
// box in this layout. A missing pair or an all-zero one has nothing to lose.
TEST(PatientsTransfer, AnEmptyPatientsTableAsksBeforeItWipesTheMainTable)
{
    Bank bank;
    const struct
    {
        const char* code;
        bool withPair;
        std::pair<int, int> typedCell;  ///< row and column of a typed count, or row 0
        const char* patientsField;  ///< a count of the patients table, or nothing
        bool wipes;
    } cases[] = {
        {"770a1mp00005", true, {1, tables::fluorographyFilm}, nullptr, true},
        {"770a2mp00005", true, {9, tables::examinationsColumn}, nullptr, true},
        {"770a3mp00005", true, {5, tables::otherMethods}, nullptr, false},  // the transfer leaves column 6
        {"770a4mp00005", true, {0, 0}, nullptr, false},
        {"770a5mp00005", false, {0, 0}, nullptr, false},
        {"770a6mp00005", true, {1, tables::fluorographyFilm}, "pp0111", false},
        {"770a7mp00005", true, {1, tables::fluorographyFilm}, "pp013", false},
    };
    for (const auto& c : cases) {
        const FormOwner organisation = FormOwner::organisation(u"2021"_s, QString::fromLatin1(c.code));
        if (c.withPair) {
            tables::MainTable typed;
            if (c.typedCell.first != 0) {
                typed.setCount(c.typedCell.first, c.typedCell.second, number("5"));
            }
            bank.putMainTable(organisation, DoseKind::Calculated, typed);
        }
        (void)take(openPatientsRecord(*bank.bank, organisation));
        if (c.patientsField) {
            take(storePatientCount(*bank.bank, organisation, c.patientsField, number("1")));
        }
        EXPECT_EQ(take(transferWouldWipeFigures(*bank.bank, organisation)), c.wipes) << c.code;
    }
    // Asking changes nothing; the transfer, once agreed to, overwrites with zeros.
    const FormOwner wiped = FormOwner::organisation(u"2021"_s, u"770a1mp00005"_s);
    expectFields(recordOf(bank.readWithDbfread(u"Dos3_1"_s), wiped.code), {{"pp0111", "5"}});
    take(transferPatientsTable(*bank.bank, wiped));
    expectFields(recordOf(bank.readWithDbfread(u"Dos3_1"_s), wiped.code), {{"pp0111", "0"}, {"pp187", "0"}});
}

}  // namespace
}  // namespace voskel::workbench
