// The mean-dose page of the main table: texts, mismatch messages, colours
// against the reference mean doses, worked out by hand.
#include "dbf_support.h"
#include "tables/derive.h"
#include "tables/mean_doses.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace voskel::tables {
namespace {

using dbf::test::take;

// The parse result is dereferenced without a check, so pass only literals that Decimal::parse
// accepts.
Decimal d(const char* text)
{
    return *Decimal::parse(text);
}

TEST(MeanDoseText, EightCharactersWithThreeDecimalsOrFewerWhenWide)
{
    struct Case
    {
        const char* count;
        const char* dose;
        QString text;
    };
    // The mean is 1000 × dose / count: 0.0015 over 3 gives 0.5. The text is eight characters wide,
    // and decimals give way to digits: 12345.6789 would need nine places with three decimals, so
    // it becomes 12345.68, and 12345678 keeps none. A zero or negative count gives eight blanks,
    // not a zero.
    const Case cases[] = {
        {"25", "0", u"   0.000"_s}, {"3", "0.0015", u"   0.500"_s},
        {"1", "0.0010005", u"   1.001"_s},  // 1.0005: the half goes up
        {"1", "-0.0010005", u"  -1.001"_s}, {"0", "0.3", u"        "_s}, {"-4", "0.3", u"        "_s},
        {"1", "12.3456789", u"12345.68"_s},  // three decimals would need nine places
        {"1", "123.4567", u"123456.7"_s}, {"1", "12345.678", u"12345678"_s},
        {"1", "123456.7", u"123456700"_s},  // too large for the text: shown in full
    };
    for (const Case& c : cases) {
        EXPECT_EQ(meanDoseText(d(c.count), d(c.dose)), c.text) << c.count << " / " << c.dose;
    }
    // The way back from text to number takes a point or a comma as the decimal sign. A blank cell
    // and a null string both read as zero, so a cell without a count cannot be told from a zero
    // mean here.
    EXPECT_EQ(meanDoseValue(u"   0.500"_s), d("0.5"));
    EXPECT_EQ(meanDoseValue(u"   0,500"_s), d("0.5"));
    EXPECT_EQ(meanDoseValue(u"        "_s), d("0"));
    EXPECT_EQ(meanDoseValue(QString()), d("0"));
}

TEST(MeanDoseStep, OneMessagePerMismatchedCellInLoopOrderAndNoneForRow18)
{
    MainTable table;
    table.setCount(1, fluorographyFilm, d("25"));  // count without dose
    // With a dose but no count there is nothing to divide by: the cell gets a message and its text
    // stays blank, while a count without a dose shows 0.000.
    table.setDose(3, otherMethods, d("0.005"));  // dose without count
    table.setCount(16, radiographyDigital, d("4"));  // a hidden row is checked too
    // The mismatch is judged on the exact value. This dose is not zero, so it is reported,
    // although the message, with five decimals, writes it as 0.00000.
    table.setDose(17, computedTomography, d("0.0000001"));
    table.setCount(totalRow, fluoroscopy, d("25"));  // row 18: text, no message
    table.setCount(9, fluoroscopy, d("10"));  // agreeing cell
    table.setDose(9, fluoroscopy, d("0.05"));
    const MeanDosePage page = meanDoseStep(table, ReferenceDoses());

    // An assertion that stops the test, because the lines below index the list. The order is by
    // rising row: 1, 3, 16, 17.
    ASSERT_EQ(page.mismatches.size(), 4U);
    EXPECT_EQ(page.mismatches[0],
        (QStringList {u"Несоответствие данных в ячейках:"_s, QString(),
            u"Процедуры ( 01, 3) - 25 -количество процедур;"_s, u"Дозы          ( 01, 3) - 0 -величина дозы."_s}));
    EXPECT_EQ(page.mismatches[1],
        (QStringList {u"Несоответствие данных в ячейках:"_s, QString(),
            u"Процедуры ( 03,10) - 0 -количество процедур;"_s, u"Дозы          ( 03,10) - 0.00500 -величина дозы."_s}));
    EXPECT_EQ(page.mismatches[2][2], u"Процедуры ( 16, 6) - 4 -количество процедур;"_s);
    EXPECT_EQ(page.mismatches[3][3], u"Дозы          ( 17, 8) - 0.00000 -величина дозы."_s);

    EXPECT_EQ(page.text(totalRow, fluoroscopy), u"   0.000"_s);
    EXPECT_EQ(page.text(9, fluoroscopy), u"   5.000"_s);
    EXPECT_EQ(page.text(3, otherMethods), u"        "_s);
    EXPECT_EQ(page.text(1, fluorographyFilm), u"   0.000"_s);
}

TEST(MeanDoseStep, ColoursAgainstThreeTimesTheReferenceAndThirtyMillisievert)
{
    struct Case
    {
        const char* dose;  // over 1000 procedures: the mean in mSv is the dose × 1
        const char* reference;
        MeanDoseColour colour;
    };
    // A mean is red from three times its reference or from 30 mSv, whichever is reached first: 30
    // against a reference of 20 is far below 60 and still red. Without a reference a mean under 30
    // is ordinary, not green. The comparison uses the rounded figure, so 1.4995 counts as 1.500.
    const Case cases[] = {
        {"1.5", "0.5", MeanDoseColour::Red},  // exactly 3 × the reference
        {"1.499", "0.5", MeanDoseColour::Green},
        {"1.4995", "0.5", MeanDoseColour::Red},  // shown as 1.500
        {"29.999", "0", MeanDoseColour::Ordinary},
        {"30", "0", MeanDoseColour::Red},  // exactly 30 mSv
        {"30", "20", MeanDoseColour::Red},
        {"0", "0.5", MeanDoseColour::Green},
    };
    for (const Case& c : cases) {
        MainTable table;
        ReferenceDoses reference;
        table.setCount(5, computedTomography, d("1000"));
        table.setDose(5, computedTomography, d(c.dose));
        reference.setDose(5, computedTomography, d(c.reference));
        const MeanDosePage page = meanDoseStep(table, reference);
        EXPECT_EQ(page.colour(5, computedTomography), c.colour) << c.dose << " against " << c.reference;
        // Just one cell is filled in this table, so the page's flag must agree with that cell's
        // colour.
        EXPECT_EQ(page.anyRed, c.colour == MeanDoseColour::Red) << c.dose;
        EXPECT_EQ(warnsOfHighMeanDoses(page, true), page.anyRed);
        // The second argument can silence the warning even when the page has red cells.
        EXPECT_FALSE(warnsOfHighMeanDoses(page, false));
    }
}

TEST(MeanDoseStep, EveryRunColoursAnewAndRow18IsNeverColoured)
{
    MainTable table;
    table.setCount(12, otherMethods, d("1"));
    table.setDose(12, otherMethods, d("0.031"));  // 31 mSv
    table.setCount(totalRow, otherMethods, d("1"));
    table.setDose(totalRow, otherMethods, d("0.031"));
    EXPECT_EQ(meanDoseStep(table, ReferenceDoses()).colour(12, otherMethods), MeanDoseColour::Red);

    table.setDose(12, otherMethods, d("0.0299"));
    // The colours belong to the page returned, not to the table, so the earlier red does not
    // linger: 1000 × 0.0299 / 1 is 29.9, just under the limit.
    const MeanDosePage again = meanDoseStep(table, ReferenceDoses());
    EXPECT_EQ(again.colour(12, otherMethods), MeanDoseColour::Ordinary);
    EXPECT_FALSE(again.anyRed);  // row 18 still holds 31 mSv
}

TEST(MeanDoseStep, Row18ShowsTheColumnMeansOfTheDerivedTotals)
{
    MainTable table;
    table.setCount(1, radiographyFilm, d("100"));
    table.setDose(1, radiographyFilm, d("0.02"));
    table.setCount(3, radiographyFilm, d("300"));
    table.setDose(3, radiographyFilm, d("0.01"));
    table.setCount(2, radiographyFilm, d("50"));  // of-which: left out of row 18
    table.setDose(2, radiographyFilm, d("0.5"));
    take(deriveCountTotals(table));
    take(deriveDoseTotals(table));
    const MeanDosePage page = meanDoseStep(table, ReferenceDoses());
    EXPECT_EQ(page.text(totalRow, radiographyFilm), u"   0.075"_s);  // 1000 × 0.03 / 400
    // Row 2 still has its own mean, 1000 × 0.5 / 50. Had it entered row 18, the total there would
    // have been 0.53 over 450, about 1.178 instead of 0.075.
    EXPECT_EQ(page.text(2, radiographyFilm), u"  10.000"_s);
}

}  // namespace
}  // namespace voskel::tables
