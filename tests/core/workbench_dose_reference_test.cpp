// The dose reference of an owner-year from the stored totals of its form.
#include "data/layouts.h"
#include "workbench/dose_reference.h"
#include "workbench_support.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace voskel::workbench {
namespace {

using tables::DoseKind;
using tables::FormOwner;
using test::Bank;
using test::number;
using test::take;
using Row = ReferenceRow;
using Column = ReferenceColumn;

/// Stored totals from the figures the reference reads: dd187, pp187 and
/// pp188 of both dose kinds, r10_10 and r10_06.
StoredTotals totalsOf(const char* calculatedDose, const char* calculatedProcedures, const char* calculatedExaminations,
    const char* measuredDose, const char* radionuclideDose, const char* radionuclideExaminations)
{
    // Index 0 holds the calculated kind and index 1 the measured one. Measured counts have no
    // parameter, so counts[1] stays as StoredTotals initialises it.
    StoredTotals totals;
    totals.doses[0][tables::rowTotalColumn] = number(calculatedDose);
    totals.counts[0][tables::rowTotalColumn] = number(calculatedProcedures);
    totals.counts[0][tables::examinationsColumn] = number(calculatedExaminations);
    totals.doses[1][tables::rowTotalColumn] = number(measuredDose);
    totals.radionuclideDose = number(radionuclideDose);
    totals.radionuclideExaminations = number(radionuclideExaminations);
    return totals;
}

// The six figures run in column order: dose, share in percent, procedures, examinations, mean per
// procedure and mean per examination, both means being a thousand times the dose over the count.
void expectRow(const DoseReference& reference, Row row, std::array<const char*, 6> figures)
{
    for (int column = 1; column <= 6; ++column) {
        // Columns count from 1 and the array from 0. The label joins row and column, so row 1,
        // column 2 fails as sd12.
        EXPECT_EQ(reference.figure(row, static_cast<Column>(column)), number(figures[column - 1]))
            << "sd" << static_cast<int>(row) << column;
    }
}

TEST(DoseReference, SharesOfTheTotalDoseAndMeansPerProcedureAndExamination)
{
    // Shares keep three significant digits, not a fixed number of decimals: of a total of 100,
    // 9.876 becomes 9.88 while 90.124 becomes 90.1. With no dose at all every share is 0 instead
    // of a division by zero, even where procedures were counted.
    const struct
    {
        StoredTotals totals;
        std::array<const char*, 3> shares;
    } shareCases[] = {
        {totalsOf("1", "0", "0", "2", "0", "0"), {"33.3", "66.7", "0"}},
        {totalsOf("9.876", "0", "0", "90.124", "0", "0"), {"9.88", "90.1", "0"}},
        {totalsOf("10.04", "0", "0", "89.96", "0", "0"), {"10", "90", "0"}},
        {totalsOf("0", "5", "5", "0", "0", "0"), {"0", "0", "0"}},
    };
    for (const auto& c : shareCases) {
        const DoseReference reference = take(doseReferenceOf(c.totals));
        EXPECT_EQ(reference.figure(Row::Calculated, Column::Share), number(c.shares[0]));
        EXPECT_EQ(reference.figure(Row::Measured, Column::Share), number(c.shares[1]));
        EXPECT_EQ(reference.figure(Row::Radionuclide, Column::Share), number(c.shares[2]));
        // The total row carries no share: it reads 0 and not the 100 that the other rows add up
        // to.
        EXPECT_EQ(reference.figure(Row::Total, Column::Share), number("0"));
    }

    // The single radionuclide count serves as both procedures and examinations, so both means are
    // 0.2 / 40 × 1000 = 5.
    const DoseReference radionuclideOnly = take(doseReferenceOf(totalsOf("0", "0", "0", "0", "0.2", "40")));
    expectRow(radionuclideOnly, Row::Radionuclide, {"0.2", "100", "40", "40", "5", "5"});
    expectRow(radionuclideOnly, Row::Total, {"0.2", "0", "40", "40", "5", "5"});

    // A dose without procedures has no mean.
    const DoseReference doseOnly = take(doseReferenceOf(totalsOf("0.3", "0", "0", "0", "0", "0")));
    expectRow(doseOnly, Row::Calculated, {"0.3", "100", "0", "0", "0", "0"});
}

TEST(DoseReference, ItsTwentyThreeFiguresAreTheFieldsOfThePrintTable)
{
    QList<QByteArray> figures;
    for (int row = 1; row <= 4; ++row) {
        for (int column = 1; column <= 6; ++column) {
            // The grid has 4 × 6 = 24 places but 23 figures, so the place without a figure must be
            // skipped before its field name is asked for.
            if (hasReferenceFigure(static_cast<Row>(row), static_cast<Column>(column))) {
                figures.push_back(referenceFigureField(static_cast<Row>(row), static_cast<Column>(column)));
            }
        }
    }
    QList<QByteArray> fields;
    for (const dbf::Field& field : data::findTable(u"rep_1"_s)->fields) {
        fields.push_back(field.name);
    }
    // Sorting both lists makes the order of the table's fields irrelevant, while a missing, extra
    // or repeated name still fails the comparison.
    std::sort(figures.begin(), figures.end());
    std::sort(fields.begin(), fields.end());
    EXPECT_EQ(figures.size(), 23);
    EXPECT_EQ(figures, fields);
}

TEST(DoseReference, ReadsEachRecordOnItsOwnForAnOrganisationOrTheRegionAndWritesNothing)
{
    Bank bank;
    const FormOwner organisation = FormOwner::organisation(u"2021"_s, u"770a1mp00005"_s);
    tables::MainTable calculated;
    calculated.setCount(tables::totalRow, tables::rowTotalColumn, number("388"));
    calculated.setCount(tables::totalRow, tables::examinationsColumn, number("313"));
    calculated.setDose(tables::totalRow, tables::rowTotalColumn, number("0.5355"));
    calculated.setDose(1, tables::rowTotalColumn, number("7"));  // only row 18 is read
    bank.putMainTable(organisation, DoseKind::Calculated, calculated);
    // Measured doses whose count record is gone: the dose still counts.
    tables::MainTable measured;
    // The 50 procedures are stored so that the deletion below has something to hide: the measured
    // row must then show 0 procedures, not 50.
    measured.setCount(tables::totalRow, tables::rowTotalColumn, number("50"));
    measured.setDose(tables::totalRow, tables::rowTotalColumn, number("0.1"));
    bank.putMainTable(organisation, DoseKind::Measured, measured);
    {
        // Only the count record of the pair is marked deleted; its dose record stays. The scope
        // ends the transaction before the tables are closed.
        const tables::PairRecords pair = take(tables::findPair(*bank.bank, organisation, DoseKind::Measured));
        dbf::Table* counts = take(bank.bank->table(u"Dos3_1"_s));
        dbf::Transaction change(*bank.bank);
        counts->setDeleted(pair.count.value(), true);
        take(change.commit());
    }
    // The count comes first here and the dose second, the reverse of totalsOf.
    bank.putRadionuclideTotals(organisation, "20", "0.07");
    // The region's records under the installation code alone.
    const FormOwner region = FormOwner::region(u"2021"_s, u"77005"_s);
    tables::MainTable regional;
    regional.setCount(tables::totalRow, tables::rowTotalColumn, number("4"));
    regional.setCount(tables::totalRow, tables::examinationsColumn, number("3"));
    regional.setDose(tables::totalRow, tables::rowTotalColumn, number("1"));
    bank.putMainTable(region, DoseKind::Calculated, regional);
    // Tables are closed before each snapshot, so both compare the files with nothing held open,
    // and the computation has to open its tables itself.
    bank.bank->closeAll();
    const auto before = dbf::test::snapshot(bank.folder.dataFolder());

    const DoseReference reference = take(computeDoseReference(*bank.bank, organisation));
    // The total dose is 0.5355 + 0.1 + 0.07 = 0.7055, so this share is 0.5355 / 0.7055 = 75.9 %.
    // Means are rounded to three decimals: 535.5 / 388 gives 1.380 and 535.5 / 313 gives 1.711.
    expectRow(reference, Row::Calculated, {"0.5355", "75.9", "388", "313", "1.380", "1.711"});
    expectRow(reference, Row::Measured, {"0.1", "14.2", "0", "0", "0", "0"});
    expectRow(reference, Row::Radionuclide, {"0.07", "9.92", "20", "20", "3.5", "3.5"});
    // The measured dose enters the total means although it brings no procedures: 705.5 / 408 =
    // 1.729 and 705.5 / 333 = 2.119.
    expectRow(reference, Row::Total, {"0.7055", "0", "408", "333", "1.729", "2.119"});

    // The region has no measured or radionuclide records. Their absence is not an error but counts
    // as zero, so the total repeats the calculated row apart from the share.
    const DoseReference regionReference = take(computeDoseReference(*bank.bank, region));
    expectRow(regionReference, Row::Calculated, {"1", "100", "4", "3", "250", "333.333"});
    expectRow(regionReference, Row::Total, {"1", "0", "4", "3", "250", "333.333"});

    bank.bank->closeAll();
    EXPECT_EQ(dbf::test::snapshot(bank.folder.dataFolder()), before);
}

}  // namespace
}  // namespace voskel::workbench
