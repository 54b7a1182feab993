// The main table's record pairs, reference doses and print of mean doses on
// real data folders, for an organisation and for the region.
#include "dbf_support.h"
#include "support/installation.h"
#include "tables/derive.h"
#include "tables/main_table_records.h"
#include "tables/mean_doses.h"
#include "tables/radionuclide_table.h"
#include "tables/reference_correction.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace voskel::tables {
namespace {

using dbf::test::snapshot;
using dbf::test::take;

Decimal d(const char* text)
{
    return *Decimal::parse(text);
}

// The two kinds of owner keep their records in different tables and use codes of different length,
// twelve characters here and five below. Most tests run the same steps for both.
const FormOwner organisation = FormOwner::organisation(u"2022"_s, u"77A01mp00005"_s);
const FormOwner region = FormOwner::region(u"2022"_s, u"77005"_s);

/// A new installation's bank, with its tables judged by dbfread.
struct Bank : test::NewBank
{

    /// Sets one number in the first record of a reference table.
    void setReference(const QString& name, const QByteArray& field, Decimal value)
    {
        // Record 0 is the first one in the file, so the table must already hold a record. The
        // change goes through a transaction and is committed before the tests load the reference
        // doses.
        dbf::Table* table = take(bank->table(name));
        dbf::Transaction change(*bank);
        take(table->setNumber(0, take(table->requireField(field)), value));
        take(change.commit());
    }
};

TEST(MainTablePairs, CreatedZeroedUnderTheirOwnKeyForOrganisationAndRegion)
{
    Bank bank;
    // The result tells whether anything was created: true the first time, false when the pair is
    // already there. The kind is part of the key, so the measured pair is created beside the
    // calculated one.
    EXPECT_TRUE(take(createMissingPair(*bank.bank, organisation, DoseKind::Calculated)));
    EXPECT_FALSE(take(createMissingPair(*bank.bank, organisation, DoseKind::Calculated)));
    EXPECT_TRUE(take(createMissingPair(*bank.bank, organisation, DoseKind::Measured)));
    EXPECT_TRUE(take(createMissingPair(*bank.bank, region, DoseKind::Calculated)));

    take(storeCount(*bank.bank, organisation, DoseKind::Calculated, 1, fluorographyFilm, d("7")));
    take(storeCount(*bank.bank, region, DoseKind::Calculated, 1, fluorographyFilm, d("9")));
    // The measured pair still holds 0 although 7 was just stored in the calculated pair of the
    // same owner and year, and the region's 9 lands in its own table.
    EXPECT_EQ(take(loadMainTable(*bank.bank, organisation, DoseKind::Measured))->count(1, fluorographyFilm), d("0"));
    EXPECT_EQ(take(loadMainTable(*bank.bank, region, DoseKind::Calculated))->count(1, fluorographyFilm), d("9"));
    // Codes are compared over their whole length.
    EXPECT_FALSE(
        take(loadMainTable(*bank.bank, FormOwner::organisation(u"2022"_s, u"77A01mp0000"_s), DoseKind::Calculated)));
    EXPECT_FALSE(take(loadMainTable(*bank.bank, FormOwner::region(u"2022"_s, u"7700"_s), DoseKind::Calculated)));
    EXPECT_FALSE(take(loadMainTable(*bank.bank, FormOwner::region(u"2021"_s, u"77005"_s), DoseKind::Calculated)));

    // Typ 1 is the calculated pair and typ 2 the measured one. New records hold zeros, not empty
    // fields, and the two lines show that the refused second creation added nothing.
    EXPECT_EQ(bank.records(u"Dos3_1"_s, u"year,cod,typ,pp0111,pp188"_s),
        (QStringList {u"2022|77A01mp00005|1|7|0"_s, u"2022|77A01mp00005|2|0|0"_s}));
    EXPECT_EQ(bank.records(u"Dos3_2"_s, u"year,cod,typ,dd197"_s),
        (QStringList {u"2022|77A01mp00005|1|0.0"_s, u"2022|77A01mp00005|2|0.0"_s}));
    EXPECT_EQ(bank.records(u"Dos3_1r"_s, u"year,cod,typ,pp0111"_s), QStringList {u"2022|77005|1|9"_s});
    EXPECT_EQ(bank.records(u"Dos3_2r"_s, u"year,cod,typ"_s), QStringList {u"2022|77005|1"_s});
}

TEST(MainTablePairs, TotalsStoredAtExitAreWhatAnOutsideReaderSees)
{
    for (const FormOwner& owner : {organisation, region}) {
        Bank bank;
        take(createMissingPair(*bank.bank, owner, DoseKind::Calculated));
        // Count and dose are stored cell by cell, and each store leaves the totals alone until
        // storeAllTotals runs.
        const auto store = [&](int row, int column, const char* count, const char* dose) {
            take(storeCount(*bank.bank, owner, DoseKind::Calculated, row, column, d(count)));
            take(storeDose(*bank.bank, owner, DoseKind::Calculated, row, column, d(dose)));
        };
        store(1, fluorographyDigital, "200", "0.01");
        store(2, fluorographyDigital, "150", "0.0075");  // of-which
        store(3, radiographyFilm, "50", "0.0025");
        // Examinations have a count and no dose, so they go past the helper. Their total is 190 +
        // 40 = 230, the last value of the count line below.
        take(storeCount(*bank.bank, owner, DoseKind::Calculated, 1, examinationsColumn, d("190")));
        take(storeCount(*bank.bank, owner, DoseKind::Calculated, 3, examinationsColumn, d("40")));
        const MainTable stored = take(storeAllTotals(*bank.bank, owner, DoseKind::Calculated));
        // Row 2 is a part of row 1 and is left out: 200 + 50, not 200 + 150 + 50.
        EXPECT_EQ(stored.count(totalRow, rowTotalColumn), d("250"));

        EXPECT_EQ(bank.records(owner.countTable(), u"pp017,pp027,pp037,pp1812,pp1821,pp187,pp188"_s),
            QStringList {u"200|150|50|200|50|250|230"_s});
        // 1000 × 0.01 / 200 = 0.05; 1000 × 0.0025 / 50 = 0.05; 1000 × 0.0125 / 250 = 0.05.
        EXPECT_EQ(bank.records(owner.doseTable(), u"dd027,dd187,dd1912,dd1921,dd197,dd193"_s),
            QStringList {u"0.0075|0.0125|0.05|0.05|0.05|0.0"_s});
    }
}

TEST(MainTablePairs, AValueThatDoesNotFitIsRefusedAndNothingChanges)
{
    Bank bank;
    take(createMissingPair(*bank.bank, organisation, DoseKind::Calculated));
    // Twelve digits still fit a count field, so both stores succeed. Their sum, 1999999999998, has
    // thirteen and cannot be stored as the column total.
    take(storeCount(*bank.bank, organisation, DoseKind::Calculated, 1, fluoroscopy, d("999999999999")));
    take(storeCount(*bank.bank, organisation, DoseKind::Calculated, 3, fluoroscopy, d("999999999999")));
    // The bank is closed before each snapshot, so the files are compared with nothing held open.
    bank.bank->closeAll();
    const auto before = snapshot(bank.folder.dataFolder());

    // The result is kept instead of being unwrapped, because the failure itself is under test. Its
    // message has to name the field that overflowed and the folder, so that the user can find the
    // place.
    const Result<MainTable> totals = storeCountTotals(*bank.bank, organisation, DoseKind::Calculated);
    ASSERT_FALSE(totals);
    EXPECT_TRUE(totals.error().message.contains(u"pp183"_s, Qt::CaseInsensitive))
        << totals.error().message.toStdString();
    EXPECT_TRUE(totals.error().message.contains(QDir::toNativeSeparators(bank.folder.dataFolder())));
    EXPECT_FALSE(storeCount(*bank.bank, organisation, DoseKind::Calculated, 4, fluoroscopy, d("1000000000000")));
    // The value would fit; this store fails because the organisation has no measured pair. Storing
    // does not create one.
    EXPECT_FALSE(storeDose(*bank.bank, organisation, DoseKind::Measured, 4, fluoroscopy, d("1")));
    bank.bank->closeAll();
    EXPECT_EQ(snapshot(bank.folder.dataFolder()), before);
}

TEST(MainTablePairs, DeletedAfterTheEditorWhenTheDecidingTotalIsNotPositive)
{
    const QStringList examinations {
        u"Суммарное количество исследований равно 0."_s, QString(), u"Информация НЕ заведена!"_s};
    const QStringList procedures {u"Суммарное количество процедур равно 0."_s, QString(), u"Информация НЕ заведена!"_s};
    struct Case
    {
        FormOwner owner;
        DoseKind kind;
        const char* procedures;
        const char* examinations;
        std::optional<QStringList> message;
    };
    // The examinations total decides in every case but one: an organisation's measured pair is
    // judged by its procedures. So 0 procedures with 3 examinations deletes that pair, while 5
    // with 0 keeps it. No message means that nothing was deleted.
    const Case cases[] = {
        {organisation, DoseKind::Calculated, "5", "0", examinations},
        {organisation, DoseKind::Calculated, "5", "3", std::nullopt},
        {organisation, DoseKind::Measured, "5", "0", std::nullopt},
        {organisation, DoseKind::Measured, "0", "3", procedures},
        {region, DoseKind::Measured, "5", "0", examinations},
        {region, DoseKind::Calculated, "0", "0", examinations},
    };
    for (const Case& c : cases) {
        Bank bank;
        take(createMissingPair(*bank.bank, c.owner, c.kind));
        // The totals are written directly with no entered cells behind them, so the test depends
        // on the stored totals being read and not derived anew.
        take(storeCount(*bank.bank, c.owner, c.kind, totalRow, rowTotalColumn, d(c.procedures)));
        take(storeCount(*bank.bank, c.owner, c.kind, totalRow, examinationsColumn, d(c.examinations)));
        EXPECT_EQ(take(deleteEmptyPair(*bank.bank, c.owner, c.kind)), c.message)
            << c.owner.code.toStdString() << ' ' << c.procedures << '/' << c.examinations;
        const PairRecords left = take(findPair(*bank.bank, c.owner, c.kind));
        // Count and dose records go together; neither may be left without the other.
        EXPECT_EQ(left.count.has_value(), !c.message.has_value());
        EXPECT_EQ(left.dose.has_value(), !c.message.has_value());
        EXPECT_EQ(bank.records(c.owner.countTable(), u"typ"_s).size(), c.message ? 0 : 1);
        EXPECT_EQ(bank.records(c.owner.doseTable(), u"typ"_s).size(), c.message ? 0 : 1);
    }
}

TEST(MainTablePairs, AMeasuredCountRecordGetsItsMissingDoseRecordAlone)
{
    Bank bank;
    // Without a count record there is nothing to complete, and the call succeeds without creating
    // anything.
    take(createMissingDoseRecord(*bank.bank, organisation, DoseKind::Measured));
    EXPECT_FALSE(take(findPair(*bank.bank, organisation, DoseKind::Measured)).dose);  // no count record: nothing

    take(createMissingPair(*bank.bank, organisation, DoseKind::Measured));
    {
        dbf::Table* doses = take(bank.bank->table(organisation.doseTable()));
        dbf::Transaction change(*bank.bank);
        // Marking the dose record deleted leaves a lone count record, the state the rest of the
        // test needs. The block ends the transaction before the next store.
        doses->setDeleted(*take(findPair(*bank.bank, organisation, DoseKind::Measured)).dose, true);
        take(change.commit());
    }
    take(storeCount(*bank.bank, organisation, DoseKind::Measured, 4, fluoroscopy, d("3")));
    const MainTable withoutDoses = *take(loadMainTable(*bank.bank, organisation, DoseKind::Measured));
    EXPECT_EQ(withoutDoses.count(4, fluoroscopy), d("3"));
    // A pair without its dose record still loads, with its doses read as zero.
    EXPECT_EQ(withoutDoses.dose(meanDoseRow, rowTotalColumn), d("0"));

    take(createMissingDoseRecord(*bank.bank, organisation, DoseKind::Measured));
    // The count record keeps its 3 and is not doubled; the dose table gains one zeroed record of
    // the same typ.
    EXPECT_EQ(bank.records(organisation.countTable(), u"typ,pp043"_s), QStringList {u"2|3"_s});
    EXPECT_EQ(bank.records(organisation.doseTable(), u"typ,dd043"_s), QStringList {u"2|0.0"_s});
}

TEST(ReferenceDoses, EachLayoutReadsItsOwnTable)
{
    Bank bank;
    // The same field gets different values in the two tables, so reading the wrong table would
    // show at once.
    bank.setReference(u"S_Dos"_s, "sd_1021", d("0.25"));
    bank.setReference(u"S_Dosn"_s, "sd_1021", d("0.35"));
    bank.setReference(u"S_Dos"_s, "sd_1751", d("12.5"));
    const ReferenceDoses old = take(loadReferenceDoses(*bank.bank, FormLayout::Old));
    const ReferenceDoses current = take(loadReferenceDoses(*bank.bank, FormLayout::New));
    EXPECT_EQ(old.dose(10, radiographyFilm), d("0.25"));
    EXPECT_EQ(current.dose(10, radiographyFilm), d("0.35"));
    EXPECT_EQ(old.angiographicExamination, d("12.5"));
    EXPECT_EQ(current.angiographicExamination, d("0"));
}

TEST(ReferenceCorrection, OnTheStoredPairLeavesTheTotalsUntilTheyAreDerived)
{
    for (const FormOwner& owner : {organisation, region}) {
        Bank bank;
        take(createMissingPair(*bank.bank, owner, DoseKind::Calculated));
        // With 200 procedures and a reference of 0.05 the corrected dose is 0.05 × 200 / 1000 =
        // 0.01, in place of the 1 stored next.
        take(storeCount(*bank.bank, owner, DoseKind::Calculated, 1, fluorographyDigital, d("200")));
        take(storeDose(*bank.bank, owner, DoseKind::Calculated, 1, fluorographyDigital, d("1")));
        // This cell has a dose but no count. It keeps its 0.5 in spite of the reference of 9,
        // because a product with zero would wipe out the dose.
        take(storeDose(*bank.bank, owner, DoseKind::Calculated, 17, computedTomography, d("0.5")));
        // The totals are stored before the correction, so the old 1.0 and 1.5 must still be there
        // after it. Whoever corrects doses has to derive the totals again.
        take(storeDoseTotals(*bank.bank, owner, DoseKind::Calculated));
        ReferenceDoses reference;
        reference.setDose(1, fluorographyDigital, d("0.05"));
        reference.setDose(17, computedTomography, d("9"));
        take(storeDosesCorrectedByReference(*bank.bank, owner, reference));
        EXPECT_EQ(bank.records(owner.doseTable(), u"dd0112,dd174,dd017,dd187"_s), QStringList {u"0.01|0.5|1.0|1.5"_s});
    }
    Bank bank;
    // Without a stored pair the correction fails instead of creating one.
    EXPECT_FALSE(storeDosesCorrectedByReference(*bank.bank, organisation, ReferenceDoses()));
}

TEST(MeanDosePrint, WritesExactlyEighteenRowsOfWhatPage3Shows)
{
    Bank bank;
    {
        dbf::Table* print = take(bank.bank->table(u"dos3_r2"_s));
        dbf::Transaction change(*bank.bank);
        // One row more than the print needs, all with old text. An old row that survived would
        // show in the count of 18 or in the texts below.
        for (int row = 0; row < 19; ++row) {
            take(print->setText(take(print->append()), take(print->requireField("Ftxt")), u"прежняя"_s));
        }
        take(change.commit());
    }
    MainTable table;
    table.setCount(9, fluorographyFilm, d("3"));
    table.setDose(9, fluorographyFilm, d("0.004"));  // 1.333…, shown and printed as 1.333
    table.setCount(16, fluoroscopy, d("2"));  // a hidden cell is printed too
    table.setDose(16, fluoroscopy, d("0.001"));
    take(deriveCountTotals(table));
    take(deriveDoseTotals(table));
    take(fillMeanDosePrint(*bank.bank, FormLayout::New, meanDoseStep(table, ReferenceDoses())));

    // dd_09 stays empty: only the prints of the whole form fill it.
    const QStringList rows = bank.records(u"dos3_r2"_s, u"fnom,ftxt,dd_01,dd_05,dd_08,dd_09"_s);
    ASSERT_EQ(rows.size(), 18);
    EXPECT_EQ(rows[0], u"01|органы грудной клетки|0.0|0.0|0.0|None"_s);
    EXPECT_EQ(rows[8], u"09|органы брюшной полости|1.333|0.0|0.0|None"_s);
    EXPECT_EQ(rows[12], u"13|зубы|0.0|0.0|0.0|None"_s);
    // Row 16 prints its mean, 1000 × 0.001 / 2 = 0.5, yet the same column of row 18 is zero,
    // because row 16 is a part of another row and does not enter the total.
    EXPECT_EQ(rows[15], u"16|в т.ч. за счет профилактических процедур|0.0|0.5|0.0|None"_s);
    EXPECT_EQ(rows[17], u"18|Средние по столбцу|1.333|0.0|0.0|None"_s);

    // An empty page still prints its 18 rows, with zeros. The second fill uses the other layout,
    // which has its own row names, and it replaces the first.
    take(fillMeanDosePrint(*bank.bank, FormLayout::Old, MeanDosePage()));  // before any mean-dose step
    const QStringList old = bank.records(u"dos3_r2"_s, u"fnom,ftxt,dd_01"_s);
    ASSERT_EQ(old.size(), 18);
    EXPECT_EQ(old[8], u"09|Органов пищеварения|0.0"_s);
    EXPECT_EQ(old[12], u"13|Челюстно-лицевая область, в т.ч. зубы|0.0"_s);
    EXPECT_EQ(meanDosePrintTemplate(DoseKind::Calculated), u"sR_31r"_s);
    EXPECT_EQ(meanDosePrintTemplate(DoseKind::Measured), u"sR_31i"_s);
}

TEST(MeanDosePage, ReachedInAnEditableYearItShowsTheDosesJustTyped)
{
    Bank bank;
    take(createMissingPair(*bank.bank, organisation, DoseKind::Calculated));
    take(storeCount(*bank.bank, organisation, DoseKind::Calculated, 1, fluoroscopy, d("40")));
    // Row 18 now has its count of 40, while its dose total is still zero.
    take(storeCountTotals(*bank.bank, organisation, DoseKind::Calculated));
    // Page 1 straight to page 3: the dose typed has not reached row 18 yet.
    take(storeDose(*bank.bank, organisation, DoseKind::Calculated, 1, fluoroscopy, d("0.2")));
    bank.bank->closeAll();
    const auto before = snapshot(bank.folder.dataFolder());

    const MeanDosePage readOnly
        = take(reachMeanDosePage(*bank.bank, organisation, DoseKind::Calculated, ReferenceDoses(), false));
    EXPECT_EQ(readOnly.text(1, fluoroscopy), u"   5.000"_s);
    EXPECT_EQ(readOnly.text(totalRow, fluoroscopy), u"   0.000"_s);  // the stored, stale total
    bank.bank->closeAll();
    EXPECT_EQ(snapshot(bank.folder.dataFolder()), before);

    const MeanDosePage editable
        = take(reachMeanDosePage(*bank.bank, organisation, DoseKind::Calculated, ReferenceDoses(), true));
    EXPECT_EQ(editable.text(totalRow, fluoroscopy), u"   5.000"_s);
    EXPECT_EQ(bank.records(u"Dos3_2"_s, u"dd183,dd193"_s), QStringList {u"0.2|5.0"_s});

    // Without a pair the page cannot be reached, and asking in an editable year does not create
    // one.
    EXPECT_FALSE(reachMeanDosePage(*bank.bank, region, DoseKind::Calculated, ReferenceDoses(), false));
    EXPECT_FALSE(reachMeanDosePage(*bank.bank, region, DoseKind::Calculated, ReferenceDoses(), true));
}

TEST(ArchivedForm, LookingAtItsTablesLeavesEveryFileByteForByte)
{
    Bank bank;
    take(createMissingPair(*bank.bank, organisation, DoseKind::Calculated));
    take(storeCount(*bank.bank, organisation, DoseKind::Calculated, 1, fluorographyFilm, d("5")));
    take(createRadionuclideRecord(*bank.bank, organisation));
    take(storeRadionuclideCell(*bank.bank, organisation, 1, 3, d("12")));
    bank.bank->closeAll();
    const auto before = snapshot(bank.folder.dataFolder());

    const MainTable table = *take(loadMainTable(*bank.bank, organisation, DoseKind::Calculated));
    const MeanDosePage page = meanDoseStep(table, take(loadReferenceDoses(*bank.bank, FormLayout::New)));
    // The stored count of 5 has no dose. Row 18 never yields a message, so there is one.
    EXPECT_EQ(page.mismatches.size(), 1U);
    EXPECT_EQ(checkProceduresAgainstExaminations(table).anyWrong(), false);  // stored totals are still 0
    const RadionuclideTable radionuclides = *take(loadRadionuclideTable(*bank.bank, organisation));
    // One message because the stored totals are still zero; derived totals would add three more
    // for the same count.
    EXPECT_EQ(radionuclideMeanStep(radionuclides, Decimal()).mismatches.size(), 1U);
    bank.bank->closeAll();
    EXPECT_EQ(snapshot(bank.folder.dataFolder()), before);
}

}  // namespace
}  // namespace voskel::tables
