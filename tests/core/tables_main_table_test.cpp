// The main table's cells, derived totals, procedures check and the correction
// of doses by reference mean doses, worked out by hand.
#include "dbf_support.h"
#include "tables/derive.h"
#include "tables/main_table.h"
#include "tables/reference_correction.h"
#include "tables/row_titles.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace voskel::tables {
namespace {

using dbf::test::take;

// The parse result is dereferenced without a test, so callers must pass only well-formed decimal
// literals.
Decimal d(const char* text)
{
    return *Decimal::parse(text);
}

// A name is a prefix, the row padded to two digits, then the column's own code. Row 1 with code 4
// gives pp014, and row 10 with code 11 gives pp1011. The code in a field name is separate from the
// printed column number: fluorographyFilm is 11 in the name but 3 on paper.
TEST(MainTableCells, FieldNamesComposeRowAndColumnCodes)
{
    EXPECT_EQ(countField(10, fluorographyFilm), "pp1011");
    EXPECT_EQ(countField(1, computedTomography), "pp014");
    EXPECT_EQ(countField(totalRow, examinationsColumn), "pp188");
    EXPECT_EQ(doseField(meanDoseRow, rowTotalColumn), "dd197");
    EXPECT_EQ(referenceField(10, radiographyFilm), "sd_1021");
    EXPECT_EQ(printedColumn(fluorographyFilm), 3);
    EXPECT_EQ(printedColumn(examinationsColumn), 12);
}

TEST(MainTableCells, StatesFollowThePaperForm)
{
    struct Case
    {
        int row;
        int column;
        CellState state;
    };
    // The state depends on row and column together. Examinations are typed in body rows such as 2
    // and 16 but derived in row 18, while the row total is derived even in a body row.
    const Case cases[] = {
        {1, fluoroscopy, CellState::Typeable},
        {2, radiographyDigital, CellState::Typeable},
        {2, fluoroscopy, CellState::Hidden},
        {2, otherMethods, CellState::Hidden},
        {2, examinationsColumn, CellState::Typeable},
        {15, fluorographyFilm, CellState::Hidden},
        {15, radiographyFilm, CellState::Typeable},
        {16, computedTomography, CellState::Hidden},
        {16, examinationsColumn, CellState::Typeable},
        {17, specialExaminations, CellState::Typeable},
        {5, rowTotalColumn, CellState::Derived},
        {totalRow, fluorographyFilm, CellState::Derived},
        {totalRow, examinationsColumn, CellState::Derived},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cellState(c.row, c.column), c.state) << "row " << c.row << " column " << c.column;
    }
}

// Rows 02 and 16 repeat part of the rows above them, so adding them to row 18 would count the same
// procedures twice. They still need a row total of their own.
TEST(MainTableTotals, OfWhichRowsKeepTheirOwnTotalsButStayOutOfRow18)
{
    MainTable table;
    table.setCount(1, fluorographyFilm, d("100"));
    table.setCount(1, radiographyDigital, d("20"));
    // Examinations stand outside the row total: row 01 sums to 100 + 20 = 120, not 230.
    table.setCount(1, examinationsColumn, d("110"));
    table.setCount(2, fluorographyFilm, d("60"));  // part of row 01
    table.setCount(2, examinationsColumn, d("60"));
    table.setCount(15, radiographyFilm, d("7"));
    table.setCount(15, fluoroscopy, d("3"));  // a hidden cell still counts
    table.setCount(15, examinationsColumn, d("9"));
    table.setCount(16, radiographyFilm, d("5"));  // part of row 15
    table.setCount(17, otherMethods, d("4"));
    table.setCount(17, examinationsColumn, d("4"));
    take(deriveCountTotals(table));

    EXPECT_EQ(table.count(1, rowTotalColumn), d("120"));
    EXPECT_EQ(table.count(2, rowTotalColumn), d("60"));
    EXPECT_EQ(table.count(15, rowTotalColumn), d("10"));
    EXPECT_EQ(table.count(16, rowTotalColumn), d("5"));
    // Row 02's 60 is left out, otherwise this would be 160; likewise radiographyFilm below stays 7
    // rather than 12.
    EXPECT_EQ(table.count(totalRow, fluorographyFilm), d("100"));
    EXPECT_EQ(table.count(totalRow, radiographyFilm), d("7"));
    EXPECT_EQ(table.count(totalRow, fluoroscopy), d("3"));
    EXPECT_EQ(table.count(totalRow, rowTotalColumn), d("134"));  // 120 + 10 + 4
    EXPECT_EQ(table.count(totalRow, examinationsColumn), d("123"));  // 110 + 9 + 4
}

// Row 19 is 1000 times the row-18 dose divided by the row-18 count, taken column by column.
TEST(MainTableTotals, Row19IsTheMeanDosePerProcedureOfEachColumn)
{
    MainTable table;
    table.setCount(1, fluorographyDigital, d("200"));
    table.setCount(3, fluorographyDigital, d("50"));
    table.setCount(2, fluorographyDigital, d("999"));  // of-which: not in the divisor
    table.setDose(1, fluorographyDigital, d("0.01"));
    table.setDose(3, fluorographyDigital, d("0.0025"));
    table.setDose(2, fluorographyDigital, d("5"));  // nor in the dividend
    table.setDose(4, computedTomography, d("0.3"));  // a dose without a count
    take(deriveCountTotals(table));
    // Counts are totalled before doses because row 19 divides by the row-18 counts.
    take(deriveDoseTotals(table));

    EXPECT_EQ(table.dose(totalRow, fluorographyDigital), d("0.0125"));
    // As with counts, an of-which row gets its own dose total although row 18 skips it.
    EXPECT_EQ(table.dose(2, rowTotalColumn), d("5"));
    EXPECT_EQ(table.dose(totalRow, rowTotalColumn), d("0.3125"));
    // 1000 × 0.0125 / 250 = 0.05 mSv; 1000 × 0.3125 / 250 = 1.25 mSv.
    EXPECT_EQ(table.dose(meanDoseRow, fluorographyDigital), d("0.05"));
    // The overall mean divides the whole dose by all procedures; it is not an average of the
    // column means. The 0.3 typed without a count therefore still raises it, from 0.05 to 1.25.
    EXPECT_EQ(table.dose(meanDoseRow, rowTotalColumn), d("1.25"));
    // A row-18 count of 0 never divides.
    EXPECT_EQ(table.dose(totalRow, computedTomography), d("0.3"));
    EXPECT_EQ(table.dose(meanDoseRow, computedTomography), d("0"));
}

// The three means cover the rounding cases: one falls below the half, one lands exactly on it and
// one lies just above. Rounding halves to even would turn the second into 0, and truncation would
// turn both the second and the third into 0.
TEST(MainTableTotals, Row19RoundsHalfAwayFromZeroAtSevenDecimals)
{
    MainTable table;
    table.setCount(1, fluoroscopy, d("3"));
    table.setDose(1, fluoroscopy, d("0.0000001"));
    table.setCount(3, radiographyFilm, d("2000"));
    table.setDose(3, radiographyFilm, d("0.0000001"));
    take(deriveCountTotals(table));
    take(deriveDoseTotals(table));
    EXPECT_EQ(table.dose(meanDoseRow, fluoroscopy), d("0.0000333"));  // 0.0000333…
    EXPECT_EQ(table.dose(meanDoseRow, radiographyFilm), d("0.0000001"));  // 0.00000005: the half goes up
    EXPECT_EQ(table.dose(meanDoseRow, rowTotalColumn), d("0.0000001"));  // 0.0002 / 2003 = 0.0000000998…
}

TEST(ProceduresCheck, ARowIsRightWhenBothAreZeroOrExaminationsDoNotPassProcedures)
{
    struct Case
    {
        const char* procedures;
        const char* examinations;
        bool right;
    };
    // The pairs 5 / 0 and -2 / -3 show that comparing the two numbers is not enough: examinations
    // are not greater in either, yet both are wrong. Zero is accepted only when both sides are
    // zero.
    const Case cases[] = {{"5", "5", true}, {"5", "6", false}, {"0", "3", false}, {"5", "0", false}, {"0", "0", true},
        {"5", "1", true}, {"-2", "-3", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(proceduresMatchExaminations(d(c.procedures), d(c.examinations)), c.right)
            << c.procedures << " / " << c.examinations;
    }
}

// The check does not add up the method cells itself, so totals must be derived before it runs.
// Here that step is left out on purpose: row 9 has 5 procedures typed and 5 examinations, but its
// stored total is still 0, which makes it wrong.
TEST(ProceduresCheck, ReadsTheStoredRowTotalsAndIgnoresRow18)
{
    MainTable table;
    table.setCount(4, rowTotalColumn, d("5"));
    table.setCount(4, examinationsColumn, d("6"));
    table.setCount(9, fluoroscopy, d("5"));  // no stored total yet: P is 0
    table.setCount(9, examinationsColumn, d("5"));
    table.setCount(totalRow, examinationsColumn, d("40"));
    const ProcedureCheck check = checkProceduresAgainstExaminations(table);
    for (int row = 1; row <= lastBodyRow; ++row) {
        // Rows count from 1 and wrongRows from 0, so row 4 is element 3.
        EXPECT_EQ(check.wrongRows[static_cast<std::size_t>(row - 1)], row == 4 || row == 9) << "row " << row;
    }
    EXPECT_TRUE(check.anyWrong());
    // An empty table passes because each row compares zero with zero.
    EXPECT_FALSE(checkProceduresAgainstExaminations(MainTable()).anyWrong());
}

// A corrected dose is 0.001 × count × reference dose, whatever was typed before; other cells keep
// their dose.
TEST(ReferenceCorrection, RewritesTheSixtyOneCellsAndNothingElse)
{
    // Pinning the number of corrected cells makes an accidental widening or narrowing of the set
    // fail, even for cells not sampled below.
    int corrected = 0;
    for (int row = 1; row <= lastBodyRow; ++row) {
        for (int column = 0; column < methodColumnCount; ++column) {
            corrected += isCorrectedByReference(row, column) ? 1 : 0;
        }
    }
    EXPECT_EQ(corrected, 61);

    MainTable table;
    ReferenceDoses reference;
    // With the same inputs everywhere, a corrected cell turns into 0.02 and an untouched one stays
    // 9, so the result alone tells which happened.
    for (int row = 1; row <= lastBodyRow; ++row) {
        for (int column = 0; column < methodColumnCount; ++column) {
            table.setCount(row, column, d("10"));
            table.setDose(row, column, d("9"));
            reference.setDose(row, column, d("2"));
        }
    }
    table.setCount(1, fluorographyDigital, d("200"));
    reference.setDose(1, fluorographyDigital, d("0.05"));
    table.setCount(6, radiographyFilm, d("0"));  // a count of 0 clears the dose
    // This value matches no sum of the cells, so any recomputation would show. Code that needs
    // current totals has to derive them again after the correction.
    table.setDose(1, rowTotalColumn, d("123"));
    take(correctDosesByReference(table, reference));

    EXPECT_EQ(table.dose(1, fluorographyDigital), d("0.01"));
    EXPECT_EQ(table.dose(6, radiographyFilm), d("0"));
    // The samples lie on both sides of the boundary. Computed tomography is corrected in rows 5
    // and 13 but kept in 8 and 17, so neither a whole row nor a whole column decides.
    const struct
    {
        int row;
        int column;
        const char* dose;
    } cells[] = {
        {5, computedTomography, "0.02"},  // typed dose replaced: 0.001 × 10 × 2
        {2, fluorographyFilm, "0.02"}, {16, radiographyDigital, "0.02"}, {11, fluoroscopy, "0.02"},
        {13, computedTomography, "0.02"}, {17, computedTomography, "9"},  // kept
        {8, computedTomography, "9"}, {9, fluorographyFilm, "9"}, {17, radiographyFilm, "9"}, {3, fluoroscopy, "9"},
        {1, specialExaminations, "9"}, {1, otherMethods, "9"},
        {1, rowTotalColumn, "123"},  // totals are not recomputed here
    };
    for (const auto& cell : cells) {
        EXPECT_EQ(table.dose(cell.row, cell.column), d(cell.dose)) << "row " << cell.row << " column " << cell.column;
    }
}

// The same row number can mean different things in the two layouts, so a title or hint must be
// looked up with its layout. The ЧЛО hint sits on row 13 in the old one and on row 12 in the new.
TEST(RowTitles, LayoutsDifferWhereThePaperFormsDo)
{
    EXPECT_EQ(screenRowTitle(FormLayout::Old, 9), u"Брюшная полость"_s);
    EXPECT_EQ(screenRowTitle(FormLayout::New, 9), u"орг. брюшной полости"_s);
    EXPECT_EQ(screenRowTitle(FormLayout::New, 18), u"Всего:"_s);
    EXPECT_EQ(screenRowHint(FormLayout::Old, 13), u"ЧЛО - челюстно-лицевая область"_s);
    // Qt treats a null and an empty QString as equal, so either passes as no hint.
    EXPECT_EQ(screenRowHint(FormLayout::New, 13), QString());
    EXPECT_EQ(screenRowHint(FormLayout::New, 12), u"ЧЛО - челюстно-лицевая область"_s);
    // Printed texts are separate from screen titles: old row 9 reads differently here than on
    // screen.
    EXPECT_EQ(meanDosePrintRowText(FormLayout::Old, 9), u"Органов пищеварения"_s);
    EXPECT_EQ(meanDosePrintRowText(FormLayout::New, 13), u"зубы"_s);
    EXPECT_EQ(meanDosePrintRowText(FormLayout::Old, 13), u"Челюстно-лицевая область, в т.ч. зубы"_s);
    EXPECT_EQ(meanDosePrintRowText(FormLayout::New, 18), u"Средние по столбцу"_s);
    // These two values fix the switch: 2012 is the last with the old layout and 2013 the first
    // with the new.
    EXPECT_EQ(formLayoutOf(u"2012"_s), FormLayout::Old);
    EXPECT_EQ(formLayoutOf(u"2013"_s), FormLayout::New);
}

}  // namespace
}  // namespace voskel::tables
