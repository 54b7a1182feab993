// The consolidation of a region-year on real data folders, judged by dbfread
// against a hand calculation; its refusals, and what the region's outputs find
// in its records.
#include "data/layouts.h"
#include "dbf_support.h"
#include "platform/program_folder.h"
#include "region/consolidation.h"
#include "region/region_hub.h"
#include "workbench/form_print.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace voskel::region {
namespace {

using dbf::test::python;
using dbf::test::snapshot;
using dbf::test::take;
using workbench::ReferenceColumn;
using workbench::ReferenceRow;

// Region records are keyed by this five-character code, organisation records by twelve-character
// ones. `consolidate` below passes it as the owner of the region-year.
const QString installationCode = u"77005"_s;
const QString clinic = u"77001m000001"_s;
const QString hospital = u"77002m000001"_s;
const QString archivedCentre = u"77003m000001"_s;
// This organisation gets form records but no register row, and its records of 2015 carry the
// deletion mark. Its numbers are large (1000 examinations, dose 5), so counting them by mistake
// would show in the sums at once.
const QString deletedClinic = u"77004m000001"_s;

Decimal number(const char* text)
{
    // The figure goes from text straight to Decimal. No binary floating-point value comes between,
    // so 0.1234567 is compared and stored with exactly these digits.
    return Decimal::parse(text).value();
}

/// A new installation's bank, with records put in as another writer would put them.
struct Bank
{
    // The order of these three members matters: the program folder is prepared inside `root`, and
    // the bank is opened in that folder. They are destroyed in reverse order, so the bank goes
    // before the temporary folder under it.
    test::TempFolder root;
    ProgramFolder folder {test::prepareProgramFolder(root)};
    std::unique_ptr<dbf::Database> bank = take(dbf::Database::open(folder.dataFolder()));

    /// Appends a record with its key (`typ` where given) and the numbers named.
    void put(const QString& table, const QString& year, const QString& code, const QString& kind,
        const std::map<QByteArray, const char*>& numbers, bool deleted = false)
    {
        dbf::Table* records = take(bank->table(table));
        // One transaction covers the append, the key, the numbers and the deletion mark, and each
        // call commits its own record. The file order of records is therefore the order of the
        // `put` calls, which the expected lists of `onDisk` rely on.
        dbf::Transaction change(*bank);
        const dbf::Rec record = take(records->append());
        take(records->setText(record, take(records->requireField("year")), year));
        take(records->setText(record, take(records->requireField("cod")), code));
        // The Dos3_3 and Dos3_3r records are put with an empty kind. `typ` is then neither looked
        // up nor written, and `onDisk` prints an empty third part of the key.
        if (!kind.isEmpty()) {
            take(records->setText(record, take(records->requireField("typ")), kind));
        }
        for (const auto& [field, value] : numbers) {
            take(records->setNumber(record, take(records->requireField(field)), number(value)));
        }
        // A record marked deleted keeps its key and its numbers in the file. A sum that ignored
        // the mark would find them there.
        records->setDeleted(record, deleted);
        take(change.commit());
    }

    /// The register's row of an organisation-year.
    void enter(const QString& year, const QString& code, bool archived)
    {
        // Only the register is written here. Form records come from `put`, so a test can have
        // either without the other.
        dbf::Table* organisations = take(bank->table(u"All_Org2"_s));
        dbf::Transaction change(*bank);
        const dbf::Rec record = take(organisations->append());
        take(organisations->setText(record, take(organisations->requireField("year")), year));
        take(organisations->setText(record, take(organisations->requireField("cod")), code));
        take(organisations->setLogical(record, take(organisations->requireField("arch")), archived));
        take(change.commit());
    }

    [[nodiscard]] Result<> consolidate(const QString& year)
    {
        // The result is handed back unopened, because the refusal test has to read its error where
        // the others simply `take` it.
        return region::consolidate(*bank, tables::FormOwner::region(year, installationCode));
    }

    /// Each record of a table as dbfread reads it: "year|cod|typ|" and every
    /// number that is not 0, in file order, in plain decimal notation.
    [[nodiscard]] QStringList onDisk(const QString& table)
    {
        // The tables are closed first, so that the separate Python process reads finished files.
        // The bank object itself stays usable: the tests go on to consolidate again after this
        // call.
        bank->closeAll();
        // Iterating a dbfread table passes over records marked deleted, so they never reach the
        // output. `repr` gives the shortest digits of a float, `normalize` drops trailing zeros,
        // and the format 'f' undoes the exponent this can bring: 350.0 becomes 3.5E+2 and is
        // printed as 350.
        const auto output = python(uR"(
import sys, os, decimal, dbfread
folder, wanted = sys.argv[1:3]
name = next(f for f in os.listdir(folder) if f.lower() == wanted.lower() + '.dbf')
for r in dbfread.DBF(os.path.join(folder, name), encoding='cp1251', lowernames=True):
    key = '|'.join(str(r.get(k) or '').strip() for k in ('year', 'cod', 'typ'))
    cells = [k + '=' + format(decimal.Decimal(repr(v)).normalize(), 'f')
             for k, v in r.items() if isinstance(v, (int, float)) and not isinstance(v, bool) and v != 0]
    print(key + '|' + ' '.join(cells))
)"_s,
            {folder.dataFolder(), table});
        // EXPECT and not ASSERT, since ASSERT leaves by a bare `return`, which a function with a
        // return value does not allow.
        EXPECT_EQ(output.exitCode, 0) << output.err.toStdString();
        // Splitting without empty parts makes a table with no live records an empty list instead
        // of a list holding one empty string.
        return output.out.split(u'\n', Qt::SkipEmptyParts);
    }
};

using Files = std::map<QString, QByteArray>;

/// The files of a folder whose content differs from `before`, or that came or went.
QStringList changedFiles(const Files& before, const QString& folder)
{
    // Files are compared by content, so a file rewritten with the same bytes does not count as
    // changed.
    const Files after = snapshot(folder);
    QStringList changed;
    // This pass finds files that changed or vanished. A file that is new has no entry in `before`
    // and is left to the second pass.
    for (const auto& [name, content] : before) {
        const auto found = after.find(name);
        if (found == after.end() || found->second != content) {
            changed.append(name);
        }
    }
    for (const auto& [name, content] : after) {
        if (!before.contains(name)) {
            changed.append(name);
        }
    }
    return changed;
}

/// Three organisations of 2015 (one archived), a deleted record, a record of
/// 2014, and region records holding stale values from an earlier edit.
void putSmallBank(Bank& bank)
{
    bank.enter(u"2015"_s, clinic, false);
    bank.enter(u"2015"_s, hospital, false);
    // The archive mark must not keep an organisation out of the sums: the count of 400 expected in
    // pp1811 is 100 + 250 + 50, and the 50 come from this centre.
    bank.enter(u"2015"_s, archivedCentre, true);

    // Calculated doses. The centre's row 18 is stored without rows behind it: row 18 is summed as stored.
    bank.put(u"Dos3_1"_s, u"2015"_s, clinic, u"1"_s,
        {{"pp0111", "100"}, {"pp017", "100"}, {"pp018", "80"}, {"pp1811", "100"}, {"pp187", "100"}, {"pp188", "80"}});
    // The doses are chosen so that a lost last digit shows. In dd1811 the three organisations give
    // 0.1234567 + 0.2000001 + 0.0765432 = 0.4 exactly, and in dd187 0.1234567 + 0.2300001 +
    // 0.0765432 = 0.43.
    bank.put(u"Dos3_2"_s, u"2015"_s, clinic, u"1"_s,
        {{"dd0111", "0.1234567"}, {"dd017", "0.1234567"}, {"dd1811", "0.1234567"}, {"dd187", "0.1234567"},
            {"dd1911", "1.234567"}, {"dd197", "1.234567"}});
    bank.put(u"Dos3_1"_s, u"2015"_s, hospital, u"1"_s,
        {{"pp0111", "250"}, {"pp014", "2"}, {"pp017", "252"}, {"pp018", "200"}, {"pp1811", "250"}, {"pp184", "2"},
            {"pp187", "252"}, {"pp188", "200"}});
    // The stored means of row 19 are traps for a plain sum: dd1911 would become 1.234567 + 0.8 =
    // 2.034567, where the mean derived from the sums is 1.
    bank.put(u"Dos3_2"_s, u"2015"_s, hospital, u"1"_s,
        {{"dd0111", "0.2000001"}, {"dd014", "0.03"}, {"dd017", "0.2300001"}, {"dd1811", "0.2000001"}, {"dd184", "0.03"},
            {"dd187", "0.2300001"}, {"dd1911", "0.8"}, {"dd194", "15"}});
    bank.put(u"Dos3_1"_s, u"2015"_s, archivedCentre, u"1"_s, {{"pp1811", "50"}, {"pp187", "50"}, {"pp188", "40"}});
    bank.put(u"Dos3_2"_s, u"2015"_s, archivedCentre, u"1"_s, {{"dd1811", "0.0765432"}, {"dd187", "0.0765432"}});
    // If the deletion mark were ignored, pp1811 would come to 1400 instead of 400.
    bank.put(u"Dos3_1"_s, u"2015"_s, deletedClinic, u"1"_s, {{"pp1811", "1000"}, {"pp187", "1000"}}, true);
    bank.put(u"Dos3_2"_s, u"2015"_s, deletedClinic, u"1"_s, {{"dd1811", "5"}, {"dd187", "5"}}, true);
    // The same organisation and kind in another year. Were the year not compared, its 7 would make
    // pp1811 407.
    bank.put(u"Dos3_1"_s, u"2014"_s, clinic, u"1"_s, {{"pp1811", "7"}});

    // Measured doses.
    bank.put(u"Dos3_1"_s, u"2015"_s, clinic, u"2"_s, {{"pp1821", "2"}});
    bank.put(u"Dos3_2"_s, u"2015"_s, clinic, u"2"_s, {{"dd1821", "0.0006"}});
    bank.put(u"Dos3_1"_s, u"2015"_s, hospital, u"2"_s, {{"pp1821", "1"}});
    bank.put(u"Dos3_2"_s, u"2015"_s, hospital, u"2"_s, {{"dd1821", "0.0004"}});

    // Radionuclide examinations; row 02 has a dose without examinations.
    bank.put(u"Dos3_3"_s, u"2015"_s, clinic, {},
        {{"r01_03", "10"}, {"r01_06", "10"}, {"r01_07", "0.05"}, {"r01_10", "0.05"}, {"r01_11", "5"},
            {"r02_10", "0.01"}, {"r10_06", "10"}, {"r10_10", "0.06"}, {"r10_11", "6"}});
    // The hospital stores no mean in r10_11, the clinic stores 6. Adding the stored means would
    // leave 6, while the expected 4.7777778 can only come from the summed dose and count.
    bank.put(u"Dos3_3"_s, u"2015"_s, hospital, {},
        {{"r01_03", "5"}, {"r01_06", "5"}, {"r01_07", "0.025"}, {"r01_10", "0.025"}, {"r03_04", "3"}, {"r03_06", "3"},
            {"r03_08", "0.001"}, {"r03_10", "0.001"}, {"r10_06", "8"}, {"r10_10", "0.026"}});

    // What the region records held before: typed by hand, and a row 19 the editor once stored.
    bank.put(u"Dos3_1r"_s, u"2014"_s, installationCode, u"1"_s, {{"pp1811", "5"}});
    // The sums have nothing for pp0311, so this 999 tests that numbers left from before are
    // cleared and not merely overwritten where a sum exists.
    bank.put(u"Dos3_1r"_s, u"2015"_s, installationCode, u"1"_s, {{"pp0311", "999"}});
    // For 2015 the first region table holds only kind 1 and this one only kind 2. Consolidation
    // therefore has to reuse one record and add the other in both tables.
    bank.put(u"Dos3_2r"_s, u"2015"_s, installationCode, u"2"_s, {{"dd0111", "9.9"}, {"dd1921", "99"}});
}

TEST(Consolidation, SumsTheOrganisationsOfTheYearToTheLastDigitAndDerivesTheMeanDoses)
{
    Bank bank;
    putSmallBank(bank);
    take(bank.consolidate(u"2015"_s));

    // By hand: row 19 is 1000 × row-18 dose / row-18 count of the sums, never the sum of the rows 19:
    // 1000 × 0.4 / 400 = 1; 1000 × 0.03 / 2 = 15; 1000 × 0.43 / 402 = 1.0696517(41...);
    // 1000 × 0.001 / 3 = 0.3333333; radionuclides 1000 × 0.086 / 18 = 4.7777778 and 0 without examinations.
    const QStringList counts {
        u"2014|77005|1|pp1811=5"_s,
        u"2015|77005|1|pp0111=350 pp014=2 pp017=352 pp018=280 pp1811=400 pp184=2 pp187=402 pp188=320"_s,
        u"2015|77005|2|pp1821=3"_s,
    };
    // Kind 2 stands first because its record was already in the table, and the missing kind 1 is
    // appended after it. The old dd0111=9.9 is gone, and dd1921 is derived afresh from 0.001 and 3
    // in place of 99.
    const QStringList doses {
        u"2015|77005|2|dd1821=0.001 dd1921=0.3333333"_s,
        u"2015|77005|1|dd0111=0.3234568 dd014=0.03 dd017=0.3534568 dd1811=0.4 dd184=0.03 dd187=0.43 dd1911=1 "
        "dd194=15 dd197=1.0696517"_s,
    };
    // Row 02 has a dose of 0.01 but no examinations, so r02_11 stays 0 and is not printed. That
    // avoids a division by zero.
    const QStringList radionuclides {
        u"2015|77005||r01_03=15 r01_06=15 r01_07=0.075 r01_10=0.075 r01_11=5 r02_10=0.01 r03_04=3 r03_06=3 "
        "r03_08=0.001 r03_10=0.001 r03_11=0.3333333 r10_06=18 r10_10=0.086 r10_11=4.7777778"_s,
    };
    EXPECT_EQ(bank.onDisk(u"Dos3_1r"_s), counts);
    EXPECT_EQ(bank.onDisk(u"Dos3_2r"_s), doses);
    EXPECT_EQ(bank.onDisk(u"Dos3_3r"_s), radionuclides);

    // Again: the same records, and no second record of any key.
    const auto first = snapshot(bank.folder.dataFolder());
    // The second run starts from region records that already exist with all their values. Adding
    // the sums to them instead of replacing them would double every figure.
    take(bank.consolidate(u"2015"_s));
    EXPECT_EQ(bank.onDisk(u"Dos3_1r"_s), counts);
    EXPECT_EQ(bank.onDisk(u"Dos3_2r"_s), doses);
    EXPECT_EQ(bank.onDisk(u"Dos3_3r"_s), radionuclides);
    // Both snapshots come after an `onDisk` call, which has closed the tables. The comparison
    // covers the whole data folder, so a change in the organisations' own tables would be named
    // too.
    EXPECT_EQ(changedFiles(first, bank.folder.dataFolder()), QStringList());
}

TEST(Consolidation, AYearWithoutOrganisationRecordsGetsAllFiveRegionRecordsAtZero)
{
    Bank bank;
    putSmallBank(bank);
    // Nothing at all is stored for 2016, neither form records nor register rows. Consolidating
    // such a year is still no error.
    EXPECT_FALSE(take(hasGeneralisedForm(*bank.bank, tables::FormOwner::region(u"2016"_s, installationCode))));
    take(bank.consolidate(u"2016"_s));
    // The form now counts as present although all its numbers are 0: what is asked is whether a
    // record exists, not whether it holds a figure.
    EXPECT_TRUE(take(hasGeneralisedForm(*bank.bank, tables::FormOwner::region(u"2016"_s, installationCode))));
    // Nothing follows the last bar, since `onDisk` prints only numbers other than 0. There are two
    // kinds in each of the first two tables and one radionuclide record, five records in all.
    EXPECT_EQ(bank.onDisk(u"Dos3_1r"_s).filter(u"2016"_s), (QStringList {u"2016|77005|1|"_s, u"2016|77005|2|"_s}));
    EXPECT_EQ(bank.onDisk(u"Dos3_2r"_s).filter(u"2016"_s), (QStringList {u"2016|77005|1|"_s, u"2016|77005|2|"_s}));
    EXPECT_EQ(bank.onDisk(u"Dos3_3r"_s).filter(u"2016"_s), (QStringList {u"2016|77005||"_s}));
}

/// Dos3_3 made anew with nine decimals in r01_07, as another program's table may be.
void widenRadionuclideDoses(Bank& bank)
{
    // A copy of the program's layout, so widening the one field leaves the layout used elsewhere
    // as it is.
    dbf::Layout layout = data::findTable(u"Dos3_3"_s)->fields;
    for (dbf::Field& field : layout) {
        if (field.name == "r01_07") {
            field.decimals = 9;
        }
    }
    // Creating the table and putting it in place of Dos3_3 are one change. The region's table
    // Dos3_3r keeps its own layout, and this difference is what makes the sum too fine for it.
    dbf::Transaction change(*bank.bank);
    dbf::Table* wider = take(bank.bank->create(u"Dos3_3_wide"_s, layout));
    take(bank.bank->replace(u"Dos3_3"_s, *wider));
    take(change.commit());
}

TEST(Consolidation, ASumItsFieldCannotHoldIsRefusedAndNothingIsWritten)
{
    struct Case
    {
        const char* what;
        QString table;
        QByteArray field;
        const char* eachValue;  ///< the cell of each of two organisations
    };
    // Each cell fits its own table, and only the sum of two breaks the limit: 2 × 600000000000 has
    // thirteen digits, 2 × 6000000.0000001 = 12000000.0000002 has eight whole digits, and 2 ×
    // 0.000000011 = 0.000000022 needs nine decimals.
    const Case cases[] = {
        {"counts past twelve digits", u"Dos3_1"_s, "pp0111", "600000000000"},
        {"doses past seven whole digits", u"Dos3_2"_s, "dd1811", "6000000.0000001"},
        {"doses past seven decimals", u"Dos3_3"_s, "r01_07", "0.000000011"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        Bank bank;
        putSmallBank(bank);
        // The table has to be replaced before the two cells are put, since they need the nine
        // decimals.
        if (each.table == u"Dos3_3"_s) {
            widenRadionuclideDoses(bank);
        }
        const QString kind = each.table == u"Dos3_3"_s ? QString() : u"1"_s;
        // Neither code is entered in the register. The refusal is therefore also evidence that the
        // sums go by the form records and do not ask for a register row.
        for (const QString& code : {u"77006m000001"_s, u"77007m000001"_s}) {
            bank.put(each.table, u"2015"_s, code, kind, {{each.field, each.eachValue}});
        }
        // The message must name the region's table, whose field is too narrow, and not the
        // organisations' table, which holds its cells well enough.
        const QString regionTable = QDir::toNativeSeparators(take(bank.bank->table(each.table + u"r"_s))->path());
        const auto before = snapshot(bank.folder.dataFolder());

        const Result<> refused = bank.consolidate(u"2015"_s);
        // ASSERT, because the lines below read the error, which a successful result does not have.
        ASSERT_FALSE(refused) << "a sum that does not fit was written";
        EXPECT_TRUE(refused.error().message.contains(QString::fromLatin1(each.field)))
            << refused.error().message.toStdString();
        EXPECT_TRUE(refused.error().message.contains(regionTable)) << refused.error().message.toStdString();
        // Closed as in `onDisk`, so that finished files are compared. The unchanged folder shows
        // that region tables handled before the failing one were not written either.
        bank.bank->closeAll();
        EXPECT_EQ(changedFiles(before, bank.folder.dataFolder()), QStringList());
    }
}

TEST(RegionYear, TheOutputsAndTheDoseReferenceNeedACountOrARadionuclideRecord)
{
    Bank bank;
    const tables::FormOwner region = tables::FormOwner::region(u"2015"_s, installationCode);
    // A dose record alone, and the records of another installation, are no generalised form of this one.
    bank.put(u"Dos3_2r"_s, u"2015"_s, installationCode, u"1"_s, {{"dd187", "0.5"}});
    // Same year and kind but another installation's code. Were the code not compared, this count
    // would make the region-year look filled in.
    bank.put(u"Dos3_1r"_s, u"2015"_s, u"77006"_s, u"1"_s, {{"pp188", "9"}});
    bank.put(u"Dos3_3r"_s, u"2015"_s, u"77006"_s, {}, {{"r10_06", "9"}});
    EXPECT_FALSE(take(hasGeneralisedForm(*bank.bank, region)));
    EXPECT_FALSE(take(regionDoseReference(*bank.bank, region)).has_value());

    // One radionuclide record is enough: from here the reference exists, still without a count
    // record for this installation.
    bank.put(u"Dos3_3r"_s, u"2015"_s, installationCode, {}, {{"r10_06", "40"}, {"r10_10", "0.2"}});
    const auto reference = take(regionDoseReference(*bank.bank, region));
    // Stops here if the reference is missing, as reading an empty optional below would be
    // undefined.
    ASSERT_TRUE(reference.has_value());
    // The lone dose record's 0.5 counts in the total dose: 0.2 of 0.7 is 28.57 %, by Rnd_1 28.6.
    const std::pair<std::pair<ReferenceRow, ReferenceColumn>, const char*> figures[] = {
        {{ReferenceRow::Calculated, ReferenceColumn::CollectiveDose}, "0.5"},
        {{ReferenceRow::Radionuclide, ReferenceColumn::Procedures}, "40"},
        {{ReferenceRow::Radionuclide, ReferenceColumn::Examinations}, "40"},
        {{ReferenceRow::Radionuclide, ReferenceColumn::MeanPerExamination}, "5"},
        {{ReferenceRow::Radionuclide, ReferenceColumn::Share}, "28.6"},
        {{ReferenceRow::Total, ReferenceColumn::CollectiveDose}, "0.7"},
        {{ReferenceRow::Total, ReferenceColumn::MeanPerProcedure}, "17.5"},
    };
    // Means are 1000 × dose / count: 1000 × 0.2 / 40 = 5 for the radionuclides and 1000 × 0.7 / 40
    // = 17.5 in total. The 9 examinations of the other installation would have turned 40 into 49.
    for (const auto& [where, value] : figures) {
        EXPECT_EQ(reference->figure(where.first, where.second), number(value)) << value;
    }
    // The lines are compared exactly, with the empty middle line and the two blanks at the end.
    EXPECT_EQ(workbench::noFormDataMessage(region),
        (QStringList {u"2015 год."_s, QString(), u"В базе данных нет информации по дозам облучения!  "_s}));
}

}  // namespace
}  // namespace voskel::region
