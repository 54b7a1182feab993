// Table 3000: totals, mean doses per examination, mismatch messages and
// colours worked out by hand; its record and print on real data folders.
#include "dbf_support.h"
#include "support/installation.h"
#include "tables/radionuclide_table.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace voskel::tables {
namespace {

using dbf::test::take;

Decimal d(const char* text)
{
    return *Decimal::parse(text);
}

// Kinds number the pairs of columns: kind k has its count in column k + 2 and its dose in column k
// + 6. Kind 1 is 03 with 07, and kind 4, the row total, is 06 with 10. Page figures, colours and
// typical doses take a kind, while table cells take a column.
constexpr int functional = 1;
constexpr int scintigraphy = 2;
constexpr int allKinds = 4;

TEST(RadionuclideCells, NamesAndDesignations)
{
    // Field names pad both row and column to two digits. The cell name shown in messages pads the
    // row alone, so the same cell is r01_03 in the record and ( 01,3) on the screen.
    EXPECT_EQ(radionuclideField(1, 3), "r01_03");
    EXPECT_EQ(radionuclideField(10, 11), "r10_11");
    EXPECT_EQ(radionuclideCellName(1, 3), u"( 01,3)"_s);
    EXPECT_EQ(radionuclideCellName(10, 10), u"( 10,10)"_s);
    EXPECT_TRUE(isEnteredRadionuclideCell(9, 9));
    // Column 06 and row 10 are derived, so neither counts as an entered cell.
    EXPECT_FALSE(isEnteredRadionuclideCell(9, 6));
    EXPECT_FALSE(isEnteredRadionuclideCell(10, 3));
}

TEST(RadionuclideTotals, Row10MeanIsTheTotalDoseOverTheTotalCount)
{
    RadionuclideTable table;
    table.setCell(1, 3, d("4"));
    table.setCell(1, 5, d("6"));
    table.setCell(1, 7, d("0.004"));
    table.setCell(1, 9, d("0.006"));
    table.setCell(2, 4, d("30"));
    table.setCell(2, 8, d("0.3"));
    table.setCell(5, 9, d("0.2"));  // a dose without examinations
    // Counts come first because the dose step divides by column 06. Here row 1 gets 4 + 6 = 10,
    // row 10 gets 10 + 30 = 40, and the doses add up to 0.01 + 0.3 + 0.2 = 0.51.
    take(deriveRadionuclideCountTotals(table));
    take(deriveRadionuclideDoseTotals(table));

    EXPECT_EQ(table.cell(1, 6), d("10"));
    EXPECT_EQ(table.cell(10, 6), d("40"));
    EXPECT_EQ(table.cell(10, 3), d("4"));
    EXPECT_EQ(table.cell(10, 10), d("0.51"));
    EXPECT_EQ(table.cell(1, 11), d("1"));
    EXPECT_EQ(table.cell(2, 11), d("10"));
    // A row with a dose and no examinations gets a mean of zero instead of a division by zero, yet
    // its dose still enters row 10.
    EXPECT_EQ(table.cell(5, 11), d("0"));
    EXPECT_EQ(table.cell(10, 11), d("12.75"));  // 1000 × 0.51 / 40, not a mean of the rows' means
}

TEST(RadionuclideTotals, DoseTotalsDivideByTheCountsAsLastDerived)
{
    RadionuclideTable table;
    table.setCell(3, 3, d("10"));
    table.setCell(3, 7, d("0.02"));
    take(deriveRadionuclideDoseTotals(table));  // column 06 not yet derived
    EXPECT_EQ(table.cell(3, 10), d("0.02"));
    EXPECT_EQ(table.cell(3, 11), d("0"));
    take(deriveRadionuclideCountTotals(table));
    // The dose step has to be repeated after the counts: it does not derive column 06 itself, and
    // the mean of 0 from the first call would otherwise remain. Now it is 1000 × 0.02 / 10 = 2.
    take(deriveRadionuclideDoseTotals(table));
    EXPECT_EQ(table.cell(3, 11), d("2"));
}

TEST(RadionuclideMeans, ACountWithoutDoseIsReportedForEveryPairItReaches)
{
    RadionuclideTable table;
    table.setCell(1, 3, d("12"));
    take(deriveRadionuclideCountTotals(table));
    take(deriveRadionuclideDoseTotals(table));
    // The second argument is the threshold for red. A default-constructed one adds no limit of its
    // own, so zero figures do not turn red.
    const RadionuclideMeanPage page = radionuclideMeanStep(table, Decimal());
    const QString heading = u"Несоответствие данных в ячейках:"_s;
    // One typed count spreads into its row total, its column total and the grand total, and each
    // of these pairs lacks a dose. Hence four messages, row by row and by rising column within a
    // row.
    EXPECT_EQ(page.mismatches,
        (std::vector<QStringList> {
            {heading, u"   ( 01,3) - 12 -исследования;"_s, u"   ( 01,7)- 0 -дозы."_s},
            {heading, u"   ( 01,6) - 12 -исследования;"_s, u"   ( 01,10)- 0 -дозы."_s},
            {heading, u"   ( 10,3) - 12 -исследования;"_s, u"   ( 10,7)- 0 -дозы."_s},
            {heading, u"   ( 10,6) - 12 -исследования;"_s, u"   ( 10,10)- 0 -дозы."_s},
        }));
}

TEST(RadionuclideMeans, DisagreementFollowsTheSignsOfCountAndDose)
{
    struct Case
    {
        const char* count;
        const char* dose;
        bool disagree;
    };
    // A pair disagrees when the count is positive and the dose is zero, or when the dose is
    // positive and the count is not. The test is not symmetrical: a negative dose is not reported,
    // even beside a positive count.
    const Case cases[] = {{"5", "0", true}, {"0", "0.1", true}, {"-3", "0.1", true}, {"5", "-0.1", false},
        {"0", "0", false}, {"-3", "-0.1", false}, {"5", "0.1", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(countAndDoseDisagree(d(c.count), d(c.dose)), c.disagree) << c.count << " / " << c.dose;
    }

    RadionuclideTable table;
    table.setCell(7, 8, d("0.0004"));  // below 0.0005: written as 0.000
    const RadionuclideMeanPage page = radionuclideMeanStep(table, Decimal());
    // One message, not four, because the totals were not derived and so hold nothing yet.
    ASSERT_EQ(page.mismatches.size(), 1U);
    EXPECT_EQ(page.mismatches[0][1], u"   ( 07,4) - 0 -исследования;"_s);
    EXPECT_EQ(page.mismatches[0][2], u"   ( 07,8)- 0.000 -дозы."_s);
    EXPECT_EQ(page.figure(7, scintigraphy), d("0"));
}

TEST(RadionuclideMeans, FiguresRoundToThreeDecimalsAndRedStartsAtThirty)
{
    struct Case
    {
        const char* dose;  // over 10,000 examinations the mean in mSv is dose / 10
        const char* figure;
        MeanDoseColour colour;
    };
    // The colour follows the rounded figure, so a cell that reads 30.000 is red even though
    // 29.9996 lies below the limit.
    const Case cases[] = {
        {"300", "30", MeanDoseColour::Red},
        {"299.996", "30", MeanDoseColour::Red},  // 29.9996 shows as 30.000
        {"299.994", "29.999", MeanDoseColour::Green},
        {"0", "0", MeanDoseColour::Green},
    };
    for (const Case& c : cases) {
        RadionuclideTable table;
        table.setCell(6, 3, d("10000"));
        table.setCell(6, 7, d(c.dose));
        const RadionuclideMeanPage page = radionuclideMeanStep(table, Decimal());
        EXPECT_EQ(page.figure(6, functional), d(c.figure)) << c.dose;
        EXPECT_EQ(page.colour(6, functional), c.colour) << c.dose;
        EXPECT_EQ(page.anyRed, c.colour == MeanDoseColour::Red) << c.dose;
    }
}

TEST(RadionuclideMeans, TheThresholdColoursAndLeavingItsBoxSkipsTheThirtyRule)
{
    RadionuclideTable table;
    table.setCell(2, 4, d("100"));
    table.setCell(2, 8, d("3.5"));  // 35 mSv
    table.setCell(3, 3, d("100"));
    table.setCell(3, 7, d("1.2"));  // 12 mSv
    table.setCell(3, 5, d("100"));
    table.setCell(3, 9, d("0.5"));  // 5 mSv
    // A threshold of 10 adds to the fixed limit of 30: 35 and 12 are red, 5 stays green.
    RadionuclideMeanPage page = radionuclideMeanStep(table, d("10"));
    EXPECT_EQ(page.colour(2, scintigraphy), MeanDoseColour::Red);
    EXPECT_EQ(page.colour(3, functional), MeanDoseColour::Red);
    EXPECT_EQ(page.colour(3, 3), MeanDoseColour::Green);

    // Recolouring works on the figures already in the page and compares them with the threshold
    // alone. 35 is below 50 and turns green, although it exceeds 30. The anyRed flag keeps the
    // value of the last full step, so do not read it as a summary of the current colours.
    recolourByThreshold(page, d("50"));
    EXPECT_EQ(page.colour(2, scintigraphy), MeanDoseColour::Green);
    EXPECT_EQ(page.colour(3, functional), MeanDoseColour::Green);
    EXPECT_TRUE(page.anyRed);
    // A full step applies both limits again, and 35 is red by the thirty rule.
    EXPECT_EQ(radionuclideMeanStep(table, d("50")).colour(2, scintigraphy), MeanDoseColour::Red);

    const RadionuclideMeanPage low = radionuclideMeanStep(table, d("5"));
    EXPECT_EQ(low.colour(3, 3), MeanDoseColour::Red);  // exactly the threshold
    EXPECT_EQ(low.figure(3, allKinds), d("0"));  // column 06 not derived: kind 4 has no count
}

TEST(RadionuclideDoses, ComputedFromTypicalDosesOverwriteAllTwentySeven)
{
    RadionuclideTable table;
    TypicalDoses typical;
    // The dose is 0.001 × count × typical dose: 0.001 × 250 × 2 = 0.5, written to column 07 of the
    // same row.
    table.setCell(1, 3, d("250"));
    typical.setDose(1, functional, d("2"));
    table.setCell(9, 9, d("0.7"));  // no count: cleared
    table.setCell(9, 10, d("0.7"));  // derived cells stay
    take(computeDosesFromTypical(table, typical));
    EXPECT_EQ(table.cell(1, 7), d("0.5"));
    EXPECT_EQ(table.cell(9, 9), d("0"));
    EXPECT_EQ(table.cell(9, 10), d("0.7"));
}

using Bank = test::NewBank;

TEST(RadionuclideRecord, TypedTotalledAndDeletedForOrganisationAndRegion)
{
    const FormOwner organisation = FormOwner::organisation(u"2012"_s, u"77A01mp00005"_s);
    const FormOwner region = FormOwner::region(u"2012"_s, u"77005"_s);
    Bank bank;
    for (const FormOwner& owner : {organisation, region}) {
        take(createRadionuclideRecord(*bank.bank, owner));
        // Creating the record again must not add a second one; the one-line lists read from the
        // files below would show it.
        take(createRadionuclideRecord(*bank.bank, owner));
        take(storeRadionuclideCell(*bank.bank, owner, 1, 3, d("10")));
        take(storeRadionuclideCell(*bank.bank, owner, 1, 7, d("0.01")));
        take(storeRadionuclideCell(*bank.bank, owner, 2, 4, d("30")));
        take(storeRadionuclideCell(*bank.bank, owner, 2, 8, d("0.3")));
        // The totals are derived and stored in one call: 1000 × (0.01 + 0.3) / (10 + 30) = 7.75.
        const RadionuclideTable stored = take(storeRadionuclideTotals(*bank.bank, owner));
        EXPECT_EQ(stored.cell(10, 11), d("7.75"));
    }
    EXPECT_EQ(bank.records(u"Dos3_3"_s, u"year,cod,r01_06,r10_06,r10_10,r10_11,r05_03"_s),
        QStringList {u"2012|77A01mp00005|10|40|0.31|7.75|0"_s});
    EXPECT_EQ(bank.records(u"Dos3_3r"_s, u"year,cod,typ,r02_11,r10_11"_s), QStringList {u"2012|77005|1|10.0|7.75"_s});

    EXPECT_EQ(take(deleteEmptyRadionuclideRecord(*bank.bank, region)), std::nullopt);
    // The total is overwritten directly while the typed 10 and 30 stay. The deletion that follows
    // shows that the stored cell (10, 6) decides, with no new summing.
    take(storeRadionuclideCell(*bank.bank, region, 10, 6, d("0")));
    EXPECT_EQ(take(deleteEmptyRadionuclideRecord(*bank.bank, region)),
        (QStringList {u"Суммарное количество исследований равно 0."_s, QString(), u"Информация НЕ заведена!"_s}));
    EXPECT_FALSE(take(loadRadionuclideTable(*bank.bank, region)));
    // Both owners have the same year, so this checks that the deletion stayed with its own owner.
    EXPECT_TRUE(take(loadRadionuclideTable(*bank.bank, organisation)));
    EXPECT_TRUE(bank.records(u"Dos3_3r"_s, u"cod"_s).isEmpty());
}

TEST(RadionuclideRecord, DosesFromTheShippedTypicalDoses)
{
    const FormOwner organisation = FormOwner::organisation(u"2012"_s, u"77A01mp00005"_s);
    Bank bank;
    take(createRadionuclideRecord(*bank.bank, organisation));
    // A count of 1000 cancels the factor 0.001, so the stored dose must equal the typical dose
    // whatever value is shipped. Column 05 is kind 3, whose dose goes to column 09.
    take(storeRadionuclideCell(*bank.bank, organisation, 4, 5, d("1000")));
    const TypicalDoses typical = take(loadTypicalDoses(*bank.bank));
    const RadionuclideTable stored = take(storeDosesFromTypical(*bank.bank, organisation, typical));
    EXPECT_EQ(stored.cell(4, 9), typical.dose(4, 3));  // 0.001 × 1000 × typical
    // Storing the doses does not refresh row 10. A caller that needs current totals must store
    // them afterwards.
    EXPECT_EQ(stored.cell(10, 10), d("0"));  // no totals follow
}

TEST(RadionuclidePrint, OneRecordOfTheLastComputedFigures)
{
    Bank bank;
    RadionuclideTable table;
    table.setCell(1, 3, d("3"));
    table.setCell(1, 7, d("0.004"));  // 1.333…
    table.setCell(8, 5, d("2"));
    table.setCell(8, 9, d("0.0030005"));  // 1.50025
    take(deriveRadionuclideCountTotals(table));
    take(deriveRadionuclideDoseTotals(table));
    // The second pass must replace the record of the first: one line is expected at the end.
    for (int time = 0; time < 2; ++time) {
        take(fillRadionuclideMeanPrint(
            *bank.bank, u"2012"_s, u"Больница №1 "_s, radionuclideMeanStep(table, Decimal())));
    }
    // Row 10, all kinds: 1000 × 0.0070005 / 5 = 1.4001.
    EXPECT_EQ(bank.records(u"Sr_33"_s, u"year,s_name,r01_01,r01_04,r08_03,r10_01,r10_03,r10_04"_s),
        QStringList {u"2012|Больница №1|1.333|1.333|1.5|1.333|1.5|1.4"_s});
}

}  // namespace
}  // namespace voskel::tables
