// The passport figures of an organisation-year in both passport layouts.
#include "workbench/passport_figures.h"
#include "workbench_support.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace voskel::workbench {
namespace {

using tables::DoseKind;
using tables::FormOwner;
using test::Bank;
using test::number;
using test::take;
using Category = PassportCategory;

using Cells = std::initializer_list<std::pair<int, const char*>>;

/// A main table whose row 18 holds counts and doses by column.
tables::MainTable totalRowOf(Cells counts, Cells doses)
{
    // Rows 01-17 stay empty and no totals are derived: the passport takes its figures from row 18,
    // so the example can state them directly.
    tables::MainTable table;
    for (const auto& [column, value] : counts) {
        table.setCount(tables::totalRow, column, number(value));
    }
    for (const auto& [column, value] : doses) {
        table.setDose(tables::totalRow, column, number(value));
    }
    return table;
}

/// The worked example's form stored for an organisation-year.
void storeWorkedExample(Bank& bank, const FormOwner& organisation)
{
    using namespace tables;
    // Calculated counts sum to 680 and measured ones to 150. Film fluorography and computed
    // tomography occur in both tables, which gives those two categories a measured share above
    // zero.
    bank.putMainTable(organisation, DoseKind::Calculated,
        totalRowOf(
            {{fluorographyFilm, "300"}, {fluorographyDigital, "100"}, {radiographyFilm, "200"}, {fluoroscopy, "10"},
                {computedTomography, "50"}, {specialExaminations, "5"}, {otherMethods, "15"}},
            {{fluorographyFilm, "0.01"}, {fluorographyDigital, "0.0023"}, {radiographyFilm, "0.004"},
                {fluoroscopy, "0.0301"}, {computedTomography, "0.25"}, {specialExaminations, "0.1"},
                {otherMethods, "0.0104"}}));
    bank.putMainTable(organisation, DoseKind::Measured,
        totalRowOf({{fluorographyFilm, "100"}, {computedTomography, "50"}},
            {{fluorographyFilm, "0.0028"}, {computedTomography, "0.2449"}}));
    bank.putRadionuclideTotals(organisation, "20", "0.07");
}

// Compares the fields as parsed numbers, not as text, so the record's formatting does not matter.
// A missing field ends this helper at the ASSERT, not the calling test, which goes on with its
// next check.
void expectFields(
    const std::map<QString, QString>& record, std::initializer_list<std::pair<const char*, const char*>> expected)
{
    for (const auto& [field, value] : expected) {
        const auto found = record.find(QString::fromLatin1(field));
        ASSERT_NE(found, record.end()) << field;
        EXPECT_EQ(Decimal::parse(found->second), number(value)) << field << " = " << found->second.toStdString();
    }
}

const std::initializer_list<std::pair<const char*, const char*>> commonFigures = {{"fpr_1", "500"}, {"fkd_1", "0.015"},
    {"fsd_1", "0.030"}, {"pr_1", "20"}, {"fpr_2", "200"}, {"fkd_2", "0.004"}, {"fsd_2", "0.020"}, {"pr_2", "0"},
    {"fpr_3", "10"}, {"fkd_3", "0.030"}, {"fsd_3", "3"}, {"pr_3", "0"}, {"fpr_4", "100"}, {"fkd_4", "0.495"},
    {"fsd_4", "4.95"}, {"pr_4", "50"}, {"fpr_5", "20"}, {"fkd_5", "0.07"}, {"fsd_5", "3.5"}, {"pr_5", "0"},
    {"pr_6", "0"}, {"pr_7", "18.0722892"}, {"sum_pr", "850"}, {"sum_dos", "0.724"}, {"sum_sd", "0.852"}};

TEST(PassportFigures, TheWorkedExampleInBothLayoutsIsTheOneRecordOfItsTable)
{
    Bank bank;
    // Another organisation is computed first so that the table already holds a record; the single
    // record found later must be the new one, not an addition to it.
    const FormOwner earlier = FormOwner::organisation(u"2021"_s, u"770a9mp00005"_s);
    bank.putRadionuclideTotals(earlier, "1", "0.001");
    (void)take(computePassportFigures(*bank.bank, earlier));

    const FormOwner old = FormOwner::organisation(u"2021"_s, u"770a1mp00005"_s);
    storeWorkedExample(bank, old);
    const PassportFigures oldFigures = take(computePassportFigures(*bank.bank, old));
    EXPECT_EQ(oldFigures.layout, PassportLayout::Old);
    // A year of the old layout writes to Met_DosF only, and the other layout's table stays empty
    // until 2022 is computed.
    EXPECT_TRUE(bank.readWithDbfread(u"Met_DosF_2021"_s).empty());
    auto records = bank.readWithDbfread(u"Met_DosF"_s);
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0].at(u"year"_s), u"2021"_s);
    EXPECT_EQ(records[0].at(u"cod"_s), old.code);
    // Computing leaves the short name blank; it is not part of the figures.
    EXPECT_EQ(records[0].at(u"s_name"_s), QString());
    expectFields(records[0], commonFigures);
    // The old layout joins special examinations with other methods: 5 + 15 = 20 procedures, 0.1 +
    // 0.0104 rounded to 0.110, and a mean of 1000 × 0.110 / 20 = 5.5.
    expectFields(records[0], {{"fpr_6", "20"}, {"fkd_6", "0.110"}, {"fsd_6", "5.5"}});

    const FormOwner recent = FormOwner::organisation(u"2022"_s, u"770a1mp00005"_s);
    storeWorkedExample(bank, recent);
    (void)take(computePassportFigures(*bank.bank, recent));
    records = bank.readWithDbfread(u"Met_DosF_2021"_s);
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0].at(u"year"_s), u"2022"_s);
    expectFields(records[0], commonFigures);
    // The new layout keeps the two apart: others have 1000 × 0.010 / 15 = 0.667, special
    // examinations 1000 × 0.1 / 5 = 20. The totals in the common figures do not change.
    expectFields(records[0],
        {{"fpr_6", "15"}, {"fkd_6", "0.010"}, {"fsd_6", "0.667"}, {"fpr_spec", "5"}, {"fkd_spec", "0.1"},
            {"fsd_spec", "20"}, {"pr_spec", "0"}});
    // The other layout's table keeps the record computed last in it.
    records = bank.readWithDbfread(u"Met_DosF"_s);
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0].at(u"year"_s), u"2021"_s);
}

TEST(PassportFigures, MissingRecordsCountAsZeroAndNoCategoryDivides)
{
    // Builds the stored totals without a bank. Index 0 holds the calculated form and index 1 the
    // measured one; cells that are not named keep their default, as for a record that does not
    // exist.
    const auto totals = [](Cells calculatedCounts, Cells calculatedDoses, Cells measuredCounts, const char* nuclides,
                            const char* nuclideDose) {
        StoredTotals stored;
        for (const auto& [column, value] : calculatedCounts) {
            stored.counts[0][static_cast<std::size_t>(column)] = number(value);
        }
        for (const auto& [column, value] : calculatedDoses) {
            stored.doses[0][static_cast<std::size_t>(column)] = number(value);
        }
        for (const auto& [column, value] : measuredCounts) {
            stored.counts[1][static_cast<std::size_t>(column)] = number(value);
        }
        stored.radionuclideExaminations = number(nuclides);
        stored.radionuclideDose = number(nuclideDose);
        return stored;
    };
    using namespace tables;

    // With every count at zero, each mean and share has a zero divisor and must come out as 0
    // instead of an error.
    const PassportFigures nothing = take(passportFiguresOf(StoredTotals(), PassportLayout::New));
    for (Category category : passportCategories(PassportLayout::New)) {
        const PassportCategoryFigures& figure = nothing.category(category);
        EXPECT_TRUE(figure.procedures.isZero() && figure.collectiveDose.isZero() && figure.meanDose.isZero()
            && figure.measuredPercent.isZero());
    }
    EXPECT_TRUE(nothing.totalProcedures.isZero() && nothing.meanDose.isZero() && nothing.measuredPercent.isZero());

    // Without a calculated form the measured procedures are the whole count, so the shares are 10
    // / 10 and 4 / 4, and 14 / 14 overall.
    const PassportFigures measuredOnly = take(passportFiguresOf(
        totals({}, {}, {{fluorographyDigital, "10"}, {radiographyFilm, "4"}}, "0", "0"), PassportLayout::Old));
    EXPECT_EQ(measuredOnly.category(Category::Fluorography).measuredPercent, number("100"));
    EXPECT_EQ(measuredOnly.category(Category::Radiography).measuredPercent, number("100"));
    EXPECT_EQ(measuredOnly.measuredPercent, number("100"));

    const PassportFigures nuclidesOnly = take(passportFiguresOf(totals({}, {}, {}, "20", "0.07"), PassportLayout::Old));
    EXPECT_EQ(nuclidesOnly.category(Category::Radionuclide).procedures, number("20"));
    EXPECT_TRUE(nuclidesOnly.category(Category::Radionuclide).measuredPercent.isZero());
    // The overall share divides by the procedures other than radionuclide ones, here 20 - 20 = 0,
    // so this is a second zero divisor although the total itself is not zero.
    EXPECT_TRUE(nuclidesOnly.measuredPercent.isZero());
    EXPECT_EQ(nuclidesOnly.meanDose, number("3.5"));
    EXPECT_EQ(nuclidesOnly.meanDose, nuclidesOnly.category(Category::Radionuclide).meanDose);

    // A negative dose becomes 0; a dose without procedures stays, without a mean, in sum_dos.
    const PassportFigures odd = take(passportFiguresOf(
        totals({{computedTomography, "5"}}, {{computedTomography, "-0.1"}, {fluoroscopy, "0.0301"}}, {}, "0", "0"),
        PassportLayout::Old));
    EXPECT_TRUE(odd.category(Category::ComputedTomography).collectiveDose.isZero());
    EXPECT_TRUE(odd.category(Category::ComputedTomography).meanDose.isZero());
    EXPECT_EQ(odd.category(Category::Fluoroscopy).collectiveDose, number("0.030"));
    EXPECT_TRUE(odd.category(Category::Fluoroscopy).meanDose.isZero());
    EXPECT_EQ(odd.totalDose, number("0.030"));
    EXPECT_EQ(odd.meanDose, number("6"));
}

}  // namespace
}  // namespace voskel::workbench
