// The prints of the form on a real data folder: the scratch tables against a
// hand calculation, read by dbfread, and every template rendered by
// LibreOffice and read back from the PDF.
#include "support/rendered_text.h"
#include "tables/derive.h"
#include "tables/mean_dose_print.h"
#include "workbench/dose_reference.h"
#include "workbench/form_print.h"
#include "workbench_support.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace voskel::workbench {
namespace {

using voskel::test::line;
using voskel::test::renderedText;

using tables::DoseKind;
using tables::FormOwner;
using test::Bank;
using test::number;
using test::take;

using Fields = std::vector<std::pair<QByteArray, QString>>;
using Cells = std::initializer_list<std::tuple<int, int, const char*>>;

// The year picks the form layout. 2023 prints with the R_31n family of templates, while the cases
// below that reuse these codes with 2012 print with R_31. Moving this constant to another layout's
// year would change the expected template names, row titles and addresses.
const QString Year = u"2023"_s;
// Two organisations with separate codes, so that one can be printed after the other and leftovers
// of the first print become visible. The names tell which doses each one stores in most tests; the
// radionuclide table is stored under Calculated as well.
const FormOwner Calculated = FormOwner::organisation(Year, u"7710Amp00005"_s);
const FormOwner Measured = FormOwner::organisation(Year, u"7710Bmp00005"_s);
const FormOwner Region = FormOwner::region(Year, u"77001"_s);

/// A main table of counts and doses typed into rows 01-17, totals derived as
/// the editor derives them at its exit.
tables::MainTable typed(Cells counts, Cells doses)
{
    tables::MainTable table;
    for (const auto& [row, column, value] : counts) {
        table.setCount(row, column, number(value));
    }
    for (const auto& [row, column, value] : doses) {
        table.setDose(row, column, number(value));
    }
    // Totals are derived only after all cells are in, because row 18 and the total column are sums
    // of them. With the chest and limbs cells, 300 + 200 gives 500; the 100 of row 02 is a part of
    // row 01 and is not added again.
    take(tables::deriveCountTotals(table));
    take(tables::deriveDoseTotals(table));
    return table;
}

/// Fluorography 300 (of them 100 preventive, row 02) and radiography 200 with
/// their doses. By hand: row 18 counts 300, 200, total 500, examinations 450;
/// doses 0.012, 0.004, 0.016; row 19 means 0.04, 0.02 and 0.032 mSv.
tables::MainTable chestAndLimbs()
{
    using namespace tables;
    // The means of row 19 follow as 1000 × dose / count: 1000 × 0.012 / 300 = 0.04, 1000 × 0.004 /
    // 200 = 0.02 and, for the total column, 1000 × 0.016 / 500 = 0.032. Row 02 gets no
    // examinations, which is why its last printed column is 0.
    return typed({{1, fluorographyFilm, "300"}, {2, fluorographyFilm, "100"}, {1, examinationsColumn, "300"},
                     {3, radiographyFilm, "200"}, {3, examinationsColumn, "150"}},
        {{1, fluorographyFilm, "0.012"}, {2, fluorographyFilm, "0.004"}, {3, radiographyFilm, "0.004"}});
}

/// Computed tomography 40 with 0.2 man-Sv in row 12: mean 5 mSv.
tables::MainTable headScans()
{
    using namespace tables;
    return typed({{12, computedTomography, "40"}, {12, examinationsColumn, "40"}}, {{12, computedTomography, "0.2"}});
}

// Appends one record to a bank table inside its own transaction. Values are set as text whatever
// the field's type, and the commit comes last, so it covers the new record together with all its
// fields.
void addRecord(Bank& bank, const QString& name, const Fields& values)
{
    dbf::Transaction change(*bank.bank);
    dbf::Table& table = *take(bank.bank->table(name));
    const dbf::Rec record = take(table.append());
    for (const auto& [field, value] : values) {
        take(table.setText(record, take(table.requireField(field)), value));
    }
    take(change.commit());
}

/// General data of an organisation with every header field filled.
void addGeneralData(Bank& bank, const FormOwner& organisation, const QString& shortName)
{
    // The blanks around the postal index are deliberate: the printed address must begin with
    // "123456" and no blank. The year comes from the owner, so the same helper serves both the
    // 2023 and the 2012 forms.
    addRecord(bank, u"Comm_Q7"_s,
        {{"year", organisation.year}, {"cod", organisation.code}, {"name", u"ГБУЗ «Городская больница № 1»"_s},
            {"s_name", shortName}, {"index", u" 123456 "_s}, {"region", u"Энская область"_s}, {"city", u"г. Энск"_s},
            {"street", u"ул. Мира"_s}, {"house", u"1"_s}, {"okpo", u"01234567"_s}, {"okdp", u"8511"_s},
            {"okato", u"45286"_s}, {"okogu", u"2300229"_s}, {"okopf", u"75203"_s}, {"okfc", u"13"_s},
            {"post_ch", u"Главный врач"_s}, {"chief", u"Иванов Иван Иванович"_s}, {"post3", u"Рентгенолаборант"_s},
            {"name3", u"Петрова Анна Сергеевна"_s}, {"phone3", u"8 (800) 100-20-30"_s},
            {"e_mail3", u"petrova@example.ru"_s}, {"e_mail", u"office@example.ru"_s}});
}

/// Table 3000 with ten functional examinations of the lungs and 0.01 man-Sv.
void addLungScans(Bank& bank, const FormOwner& owner)
{
    // The record is created first, before the transaction that stores the cells is opened;
    // putRadionuclideTable then writes into the record of this owner.
    take(tables::createRadionuclideRecord(*bank.bank, owner));
    tables::RadionuclideTable table;
    // Row 1 gets 10 examinations in column 3 and 0.01 man-Sv in column 7. The derived totals carry
    // them to row 10, and the printed mean is 1000 × 0.01 / 10 = 1 mSv, which the tests find in
    // r01_11.
    table.setCell(1, 3, number("10"));
    table.setCell(1, 7, number("0.01"));
    take(tables::deriveRadionuclideCountTotals(table));
    take(tables::deriveRadionuclideDoseTotals(table));
    dbf::Transaction change(*bank.bank);
    take(tables::putRadionuclideTable(*bank.bank, owner, table));
    take(change.commit());
}

/// A table's records as dbfread reads them, with the fields of `fields` joined by "|".
QStringList records(const Bank& bank, const QString& table, const QStringList& fields)
{
    QStringList lines;
    for (const auto& record : bank.readWithDbfread(table)) {
        QStringList values;
        for (const QString& field : fields) {
            // Field names are looked up in lower case, so callers may spell them as the tables do.
            // A misspelt field makes at() throw instead of giving an empty value.
            QString value = record.at(field.toLower());
            // Trailing zeros are cut only from numbers with a decimal point: "0.0400" becomes
            // "0.04" and "5.000" becomes "5". Without the test for the point, the count "300"
            // would shrink to "3"; without the parse, a text that merely ends in zeros after a
            // point could be cut too.
            if (Decimal::parse(value) && value.contains(u'.')) {
                value.remove(QRegularExpression(u"\\.?0+$"_s));
            }
            values.append(value);
        }
        lines.append(values.join(u'|'));
    }
    return lines;
}

// Prints one organisation, then another with different contents, and checks the scratch tables
// after the second print. The order matters: the first print fills the measured tables, which the
// second has no data for and must empty.
TEST(WorkbenchFormPrint, OrganisationFormFillsItsSixTablesAndLeavesNothingOfTheLastPrint)
{
    Bank bank;
    addGeneralData(bank, Calculated, u"Больница № 1"_s);
    bank.putMainTable(Calculated, DoseKind::Calculated, chestAndLimbs());
    addLungScans(bank, Calculated);
    bank.putMainTable(Measured, DoseKind::Measured, headScans());
    // A dose record without its count record does not make calculated doses exist.
    addRecord(bank, u"Dos3_2"_s, {{"year", Year}, {"cod", Measured.code}, {"typ", u"1"_s}});

    const FormContents measuredOnly = take(findFormContents(*bank.bank, Measured));
    EXPECT_FALSE(measuredOnly.calculated);
    EXPECT_TRUE(measuredOnly.measured);
    take(fillFormPrint(*bank.bank, Measured, measuredOnly));
    // Makes sure the first print really left 18 measured rows; otherwise the later check that the
    // table is empty would prove nothing.
    ASSERT_EQ(records(bank, u"dos3_r1i"_s, {u"Fnom"_s}).size(), 18U);

    const auto bankFiles = [&] {
        // The tables are closed before the files are read, so the snapshot compares what is on
        // disk and not what an open table may still hold. The calls that follow open the tables
        // they need again.
        bank.bank->closeAll();
        std::map<QString, QByteArray> files = dbf::test::snapshot(bank.folder.dataFolder());
        // The prefix comparison is case-sensitive. It keeps the bank's own Dos3_ and Comm_ files,
        // while a scratch table with a lower-case dos3_ name falls out, since a print is expected
        // to change those.
        std::erase_if(files,
            [](const auto& file) { return !file.first.startsWith(u"Dos3_"_s) && !file.first.startsWith(u"Comm_"_s); });
        return files;
    };
    // Taken after the first print, so the comparison covers the second print alone. The size check
    // below guards against a filter that matches nothing and would make two empty maps equal.
    const std::map<QString, QByteArray> before = bankFiles();
    ASSERT_EQ(before.size(), 8U) << "Comm_Q7, Comm_SF3 and the six form tables";
    const FormContents contents = take(findFormContents(*bank.bank, Calculated));
    take(fillFormPrint(*bank.bank, Calculated, contents));
    EXPECT_EQ(bankFiles(), before) << "the print only reads the bank";
    // The region, post_ch and e_mail columns must be blank here although the general data fills
    // all three: an organisation's form prints the person who filled it in, with phone3 and
    // e_mail3, and carries the region inside the address.
    EXPECT_EQ(records(bank, u"dos3_0p"_s,
                  {u"name"_s, u"s_name"_s, u"adres"_s, u"okpo"_s, u"okfc"_s, u"chief"_s, u"post3"_s, u"name3"_s,
                      u"phone3"_s, u"e_mail3"_s, u"region"_s, u"post_ch"_s, u"e_mail"_s, u"year"_s}),
        QStringList {u"ГБУЗ «Городская больница № 1»|Больница № 1|123456, Энская область, г. Энск, ул. Мира, 1|"
                     u"01234567|13|Иванов Иван Иванович|Рентгенолаборант|Петрова Анна Сергеевна|8 (800) 100-20-30|"
                     u"petrova@example.ru||||2023"_s});

    const QStringList counts
        = records(bank, u"dos3_r1"_s, {u"Ftxt"_s, u"Fnom"_s, u"pp_01"_s, u"pp_03"_s, u"pp_09"_s, u"pp_10"_s});
    ASSERT_EQ(counts.size(), 18);
    // The columns after the row number are film fluorography, film radiography, the total and the
    // examinations. Untouched rows, such as row 08 below, still appear and show zeros, so the
    // table has its 18 rows whatever was typed.
    EXPECT_EQ(counts[0], u"органы грудной клетки|01|300|0|300|300"_s);
    EXPECT_EQ(counts[1], u"в т.ч. за счет профилактических процедур|02|100|0|100|0"_s);
    EXPECT_EQ(counts[7], u"Ребра и грудина|08|0|0|0|0"_s);
    EXPECT_EQ(counts[16], u"лрочие|17|0|0|0|0"_s);
    EXPECT_EQ(counts[17], u"Всего|18|300|200|500|450"_s);

    const QStringList doses = records(bank, u"dos3_r2"_s, {u"Ftxt"_s, u"Fnom"_s, u"dd_01"_s, u"dd_03"_s, u"dd_09"_s});
    // One row more than the counts: the dose table ends with row 19, the mean individual doses,
    // which has no counterpart among the counts.
    ASSERT_EQ(doses.size(), 19);
    EXPECT_EQ(doses[2], u"конечности|03|0|0.004|0.004"_s);
    EXPECT_EQ(doses[17], u"Всего|18|0.012|0.004|0.016"_s);
    EXPECT_EQ(doses[18], u"Средние индивидуальные дозы, мЗв|19|0.04|0.02|0.032"_s);

    // The measured print of the other organisation is gone.
    EXPECT_TRUE(records(bank, u"dos3_r1i"_s, {u"Fnom"_s}).isEmpty());
    EXPECT_TRUE(records(bank, u"dos3_r2i"_s, {u"Fnom"_s}).isEmpty());
    // Row 1 shows the 10 examinations, 0.01 man-Sv and the mean of 1 mSv; r10_06 and r10_10 show
    // the count and the dose again in the total row 10.
    EXPECT_EQ(records(bank, u"dos3_q7"_s, {u"r01_03"_s, u"r01_07"_s, u"r01_11"_s, u"r10_06"_s, u"r10_10"_s}),
        QStringList {u"10|0.01|1|10|0.01"_s});
}

// Needs no bank: the notice and the template name are worked out from the owner and the three
// flags alone, so each case gives the flags directly.
TEST(WorkbenchFormPrint, NoticeAndTemplateFollowWhatExists)
{
    const FormOwner old = FormOwner::organisation(u"2012"_s, Calculated.code);
    const FormOwner oldRegion = FormOwner::region(u"2012"_s, Region.code);
    const QStringList noData {u"В базе данных нет информации по дозам облучения"_s};
    // The region's notice differs from the organisation's in more than the year: it has an empty
    // second line, an exclamation mark and two trailing blanks. The comparison is exact, so an
    // editor that strips blanks inside the literal would break the test.
    const QStringList regionNoData {u"2023 год."_s, QString(), u"В базе данных нет информации по дозам облучения!  "_s};
    const QString has = u"В базе данных есть информации по"_s;
    const QString calculated = u"- по рассчетным дозам"_s;
    const QString measured = u"- по измеренным дозам"_s;
    const QString radionuclide = u"- по радионуклидным дозам"_s;
    struct Case
    {
        FormOwner owner;
        FormContents contents;
        QStringList notice;
        QString templateName;
    };
    // The flags stand in the order calculated, measured, radionuclide. When data exists the notice
    // has four lines, and a missing kind leaves its line empty instead of closing the gap. For a
    // 2023 organisation only calculated doses give R_31nc, only measured give R_31ni, and both or
    // neither give R_31n; radionuclide data does not change the choice. The 2012 owners, region
    // included, get R_31.
    const std::vector<Case> cases {
        {Calculated, {}, noData, {}},
        {Region, {}, regionNoData, {}},
        {Calculated, {false, false, true}, {has, {}, {}, radionuclide}, u"R_31n"_s},
        {old, {false, false, true}, {has, {}, {}, radionuclide}, u"R_31"_s},
        {Calculated, {true, false, false}, {has, calculated, {}, {}}, u"R_31nc"_s},
        {Calculated, {true, false, true}, {has, calculated, {}, radionuclide}, u"R_31nc"_s},
        {Calculated, {false, true, false}, {has, {}, measured, {}}, u"R_31ni"_s},
        {Calculated, {true, true, false}, {has, calculated, measured, {}}, u"R_31n"_s},
        {old, {true, false, false}, {has, calculated, {}, {}}, u"R_31"_s},
        {Region, {false, true, false}, {has, {}, measured, {}}, u"R_31r"_s},
        {oldRegion, {false, true, false}, {has, {}, measured, {}}, u"R_31"_s},
    };
    for (const Case& c : cases) {
        // Labels a failure with the year, the code and the flags as digits, for example "2023
        // 7710Amp00005 101" for calculated and radionuclide doses.
        const QString which = c.owner.year + u' ' + c.owner.code + u' ' + QString::number(c.contents.calculated)
            + QString::number(c.contents.measured) + QString::number(c.contents.radionuclide);
        EXPECT_EQ(formPrintNotice(c.owner, c.contents), c.notice) << which.toStdString();
        // The first two cases have no contents and therefore no template; their empty name is a
        // placeholder that is not compared.
        if (c.contents.any()) {
            EXPECT_EQ(formPrintTemplate(c.owner, c.contents), c.templateName) << which.toStdString();
        }
    }
}

TEST(WorkbenchFormPrint, AddressJoinsTheFilledPartsAndEndsWithTheHouse)
{
    // The parts are trimmed, and those left empty are dropped with their separator, so the third
    // case skips both the blank part and the empty one. The separator after the last filled part
    // stays even when there is no house, giving "г. Энск, ", but if all parts and the house are
    // empty the result is empty too.
    const std::vector<std::tuple<QStringList, QString, QString>> cases {
        {{{}, {}, {}, u"г. Энск"_s, {}}, u"5"_s, u"г. Энск, 5"_s},
        {{{}, {}, {}, u"г. Энск"_s, {}}, {}, u"г. Энск, "_s},
        {{u" 123456 "_s, u"   "_s, u"Район"_s, {}, u"ул. Мира"_s}, u" 1а "_s, u"123456, Район, ул. Мира, 1а"_s},
        {{{}, {}, {}, {}, {}}, {}, QString()},
    };
    for (const auto& [parts, house, address] : cases) {
        EXPECT_EQ(joinedAddress(parts, house), address);
    }
}

TEST(WorkbenchFormPrint, RegionFormTakesTheResponsibleOrganisationAndItsLayoutsAddress)
{
    Bank bank;
    // Both years run in the same bank, so the second pass also shows that the header and the
    // tables of the first are replaced: each comparison expects a single header record.
    for (const QString& year : {u"2012"_s, u"2015"_s}) {
        // Both a full and a short name are stored, to show that the region's form prints only the
        // short one and leaves the name column blank. No street or house is given, so the address
        // ends in a comma.
        addRecord(bank, u"Comm_SF3"_s,
            {{"year", year}, {"cod", Region.code}, {"s_name", u"ФБУЗ «Центр гигиены»"_s}, {"name", u"Полное имя"_s},
                {"index", u"123456"_s}, {"region", u"Энская область"_s}, {"city", u"г. Энск"_s},
                {"post_ch", u"Главный врач"_s}, {"chief", u"Сидоров П. И."_s}, {"e_mail", u"center@example.ru"_s},
                {"okpo", u"7654321"_s}});
        const FormOwner region = FormOwner::region(year, Region.code);
        bank.putMainTable(region, DoseKind::Measured, headScans());
        const FormContents contents = take(findFormContents(*bank.bank, region));
        EXPECT_EQ(formPrintNotice(region, contents),
            (QStringList {u"В базе данных есть информации по"_s, {}, u"- по измеренным дозам"_s, {}}));
        take(fillFormPrint(*bank.bank, region, contents));

        // A character field keeps no trailing blank.
        const QString address = year == u"2012"_s ? u"123456, Энская область, г. Энск,"_s : u"123456, г. Энск,"_s;
        EXPECT_EQ(records(bank, u"dos3_0p"_s,
                      {u"name"_s, u"s_name"_s, u"region"_s, u"adres"_s, u"okpo"_s, u"post_ch"_s, u"chief"_s,
                          u"e_mail"_s, u"e_mail3"_s, u"year"_s}),
            QStringList {u"|ФБУЗ «Центр гигиены»|Энская область|"_s + address
                + u"|7654321|Главный врач|Сидоров П. И.|center@example.ru||"_s + year})
            << year.toStdString();
        EXPECT_TRUE(records(bank, u"dos3_r1"_s, {u"Fnom"_s}).isEmpty());
        const QStringList counts = records(bank, u"dos3_r1i"_s, {u"Ftxt"_s, u"pp_06"_s});
        ASSERT_EQ(counts.size(), 18);
        // Index 11 is row 12, where the scans were typed. The count is the same for both years,
        // but the row's title follows the layout.
        EXPECT_EQ(counts[11], (year == u"2012"_s ? u"Череп|40"_s : u"череп, челюстно-лицевая область|40"_s));
        // The last record is row 19, the mean: 1000 × 0.2 / 40 = 5 mSv.
        EXPECT_EQ(records(bank, u"dos3_r2i"_s, {u"dd_06"_s}).last(), u"5"_s);
    }
}

TEST(WorkbenchFormPrint, DoseReferenceHeaderIsTheOrganisationsGeneralDataOrTheRegionsName)
{
    Bank bank;
    addGeneralData(bank, Calculated, u"Больница № 1"_s);
    bank.putMainTable(Calculated, DoseKind::Calculated, chestAndLimbs());
    addLungScans(bank, Calculated);
    const DoseReference reference = take(computeDoseReference(*bank.bank, Calculated));
    // The region name passed here must be ignored for an organisation, whose region comes from its
    // general data. The argument's text differs from the stored region, so taking the wrong source
    // would show in the header.
    take(fillDoseReferencePrint(*bank.bank, Calculated, reference, u"Энская область (не читается)"_s));

    EXPECT_EQ(records(bank, u"dos3_0p"_s, {u"name"_s, u"region"_s, u"post_ch"_s, u"e_mail"_s, u"adres"_s, u"year"_s}),
        QStringList {u"ГБУЗ «Городская больница № 1»|Энская область|Главный врач|office@example.ru||2023"_s});
    // By hand: doses 0.016 + 0.01 = 0.026 man-Sv; shares 61.538 and 38.462 % by Rnd_1; 500 + 10
    // procedures, 450 + 10 examinations; means 1000 × dose / count to three places.
    EXPECT_EQ(
        records(bank, u"rep_1"_s,
            {u"fsd11"_s, u"fsd12"_s, u"fsd13"_s, u"fsd14"_s, u"fsd15"_s, u"fsd16"_s, u"fsd21"_s, u"fsd31"_s, u"fsd32"_s,
                u"fsd33"_s, u"fsd34"_s, u"fsd35"_s, u"fsd41"_s, u"fsd43"_s, u"fsd44"_s, u"fsd45"_s, u"fsd46"_s}),
        QStringList {u"0.016|61.5|500|450|0.032|0.036|0|0.01|38.5|10|10|1|0.026|510|460|0.051|0.057"_s});

    // The organisation's figures are reused because only the header is checked. For a region the
    // passed name does appear, and the blank name column shows that nothing of the organisation's
    // header stayed behind.
    take(fillDoseReferencePrint(*bank.bank, Region, reference, u"Энская область"_s));
    EXPECT_EQ(records(bank, u"dos3_0p"_s, {u"name"_s, u"s_name"_s, u"region"_s, u"chief"_s, u"year"_s}),
        QStringList {u"||Энская область||2023"_s});
}

TEST(WorkbenchFormPrint, MeanDosePrintLeavesExactlyItsEighteenRows)
{
    Bank bank;
    bank.putMainTable(Calculated, DoseKind::Calculated, chestAndLimbs());
    // The form is printed first because it fills the same dos3_r2 table with 19 rows. The mean
    // dose print writes 18, so a row left over from the form would show up in the size.
    take(fillFormPrint(*bank.bank, Calculated, take(findFormContents(*bank.bank, Calculated))));
    ASSERT_EQ(records(bank, u"dos3_r2"_s, {u"Fnom"_s}).size(), 19U);

    const tables::MeanDosePage page = tables::meanDoseStep(chestAndLimbs(), tables::ReferenceDoses {});
    // The kind chooses the template, here sR_31i for measured doses, while the figures come from
    // the page alone; that is why a page built from a calculated table can be used.
    const QString report = take(tables::printMeanDoses(*bank.bank, tables::FormLayout::New, DoseKind::Measured, page));
    EXPECT_TRUE(report.endsWith(u"sR_31i.rtf"_s)) << report.toStdString();
    const QStringList means = records(bank, u"dos3_r2"_s, {u"Ftxt"_s, u"Fnom"_s, u"dd_01"_s, u"dd_03"_s});
    ASSERT_EQ(means.size(), 18);
    EXPECT_EQ(means[0], u"органы грудной клетки|01|0.04|0"_s);
    // Row 18 holds the mean of the whole column, 1000 × 0.012 / 300 = 0.04 and 1000 × 0.004 / 200
    // = 0.02, not the sum of the rows above it.
    EXPECT_EQ(means[17], u"Средние по столбцу|18|0.04|0.02"_s);
}

// ---- the templates, rendered by LibreOffice ----

TEST(WorkbenchFormPrint, EveryTemplateRenderedByLibreOfficeShowsTheFigures)
{
    Bank bank;
    const FormOwner both = FormOwner::organisation(Year, u"7710Cmp00005"_s);
    const FormOwner oldLayout = FormOwner::organisation(u"2012"_s, Calculated.code);
    // The 2012 owner shares its code with Calculated, so their records are told apart by the year
    // alone.
    for (const FormOwner& owner : {Calculated, both, oldLayout}) {
        addGeneralData(bank, owner, u"Больница № 1"_s);
        bank.putMainTable(owner, DoseKind::Calculated, chestAndLimbs());
        addLungScans(bank, owner);
    }
    // Measured gets no general data on purpose; its printed form must then show no organisation
    // name, which the absent word "ГБУЗ" checks below.
    bank.putMainTable(Measured, DoseKind::Measured, headScans());
    bank.putMainTable(both, DoseKind::Measured, headScans());

    QStringList reports;
    for (const FormOwner& owner : {Calculated, Measured, both, oldLayout}) {
        // The four owners lead to four different templates: R_31nc, R_31ni, R_31n and R_31. All
        // reports are rendered together after the last print, so each must keep its own figures
        // even though later prints refill the scratch tables.
        reports.append(take(printForm(*bank.bank, owner, take(findFormContents(*bank.bank, owner)))));
    }
    const tables::MeanDosePage means = tables::meanDoseStep(chestAndLimbs(), tables::ReferenceDoses {});
    for (const DoseKind kind : {DoseKind::Calculated, DoseKind::Measured}) {
        reports.append(take(tables::printMeanDoses(*bank.bank, tables::FormLayout::New, kind, means)));
    }
    // The table was stored by addLungScans above; without that record the optional would be empty
    // and value() would throw.
    const tables::RadionuclideTable lungs = take(tables::loadRadionuclideTable(*bank.bank, Calculated)).value();
    reports.append(take(tables::printRadionuclideMeans(
        *bank.bank, Year, u"Больница № 1 "_s, tables::radionuclideMeanStep(lungs, Decimal()))));
    const DoseReference reference = take(computeDoseReference(*bank.bank, Calculated));
    reports.append(take(printDoseReference(*bank.bank, Calculated, reference, QString())));

    // The worked example of the passport in both layouts.
    for (const QString& year : {u"2021"_s, u"2022"_s}) {
        const FormOwner passportOwner = FormOwner::organisation(year, u"7710Emp00005"_s);
        tables::MainTable calculated;
        tables::MainTable measured;
        for (const auto& [column, count, dose] :
            std::initializer_list<std::tuple<int, const char*, const char*>> {{tables::fluorographyFilm, "300", "0.01"},
                {tables::fluorographyDigital, "100", "0.0023"}, {tables::radiographyFilm, "200", "0.004"},
                {tables::fluoroscopy, "10", "0.0301"}, {tables::computedTomography, "50", "0.25"},
                {tables::specialExaminations, "5", "0.1"}, {tables::otherMethods, "15", "0.0104"}}) {
            // Typed straight into row 18 with no totals derived, because the passport reads only
            // that row. The calculated counts add up to 680, the measured ones to 150, and with 20
            // radionuclide examinations the passport total is 850.
            calculated.setCount(tables::totalRow, column, number(count));
            calculated.setDose(tables::totalRow, column, number(dose));
        }
        measured.setCount(tables::totalRow, tables::fluorographyFilm, number("100"));
        measured.setDose(tables::totalRow, tables::fluorographyFilm, number("0.0028"));
        measured.setCount(tables::totalRow, tables::computedTomography, number("50"));
        measured.setDose(tables::totalRow, tables::computedTomography, number("0.2449"));
        bank.putMainTable(passportOwner, DoseKind::Calculated, calculated);
        bank.putMainTable(passportOwner, DoseKind::Measured, measured);
        bank.putRadionuclideTotals(passportOwner, "20", "0.07");
        // The figures must be computed before printing: printPassport receives only the layout and
        // the short name, and prints the record this call has stored. The blank at the end of the
        // name is gone when the field is read back.
        const PassportFigures figures = take(computePassportFigures(*bank.bank, passportOwner));
        reports.append(take(printPassport(*bank.bank, figures.layout, u"Поликлиника № 5 "_s)));
        EXPECT_EQ(records(bank, passportTableName(figures.layout), {u"s_name"_s, u"year"_s, u"sum_pr"_s}),
            QStringList {u"Поликлиника № 5|"_s + year + u"|850"_s});
    }

    const voskel::test::TempFolder scratch;
    const std::map<QString, QString> text = renderedText(reports, scratch);
    // Expected words are in the form the reader sees: decimal commas and a fixed number of places,
    // five for collective doses and three for means, so 0.01 in the table reads "0,01000" on the
    // page.
    const QStringList title {u"ФЕДЕРАЛЬНОЕ СТАТИСТИЧЕСКОЕ НАБЛЮДЕНИЕ"_s, u"Форма № 3-ДОЗ"_s,
        u"ГБУЗ «Городская больница № 1»"_s, u"123456, Энская область, г. Энск, ул. Мира, 1"_s,
        u"01234567 8511 45286 2300229 75203 13"_s, u"Таблица 3000"_s, u"Легкие 01 10 10 0,01000 0,01000 1,000"_s,
        u"Всего 10 10 10 0,01000 0,01000 1,000"_s, u"Иванов Иван Иванович"_s, u"Петрова Анна Сергеевна"_s,
        u"(подпись)"_s};
    const QStringList calculatedTables {u"Таблица 1000"_s, u"органы грудной клетки 01 300 300 300"_s,
        u"Всего 18 300 200 500 450"_s, u"Таблица 1100"_s, u"конечности 03 0,00400 0,00400"_s,
        u"Всего 18 0,01200 0,00400 0,01600"_s, u"Средние индивидуальные дозы, мЗв 19 0,040 0,020 0,032"_s};
    const QStringList measuredTables {u"Таблица 2000"_s, u"череп, челюстно-лицевая область 12 40 40 40"_s,
        u"Таблица 2100"_s, u"череп, челюстно-лицевая область 12 0,20000 0,20000"_s,
        u"Средние индивидуальные дозы, мЗв 19 5,000 5,000"_s};
    const QStringList passport {u"ТАБЛИЦА ДЛЯ РАДИАЦИОННО-ГИГИЕНИЧЕСКОГО ПАСПОРТА ОРГАНИЗАЦИИ"_s, u"Поликлиника № 5"_s,
        u"Флюорографические 500 0,015 0,030 20,0"_s, u"Рентгенографические 200 0,004 0,020"_s,
        u"Рентгеноскопические 10 0,030 3,000"_s, u"Компьютерная томография 100 0,495 4,950 50,0"_s,
        u"Радионуклидные 20 0,070 3,500"_s, u"Итого: 850 0,724 0,852 18,1"_s};
    // Each entry holds the report's name, the lines that must be present and the words that must
    // be absent. The absent words catch a template printing a section that has no data; F3_PspO
    // must not name special examinations because its layout adds them to the others, 5 + 15 = 20.
    const std::vector<std::tuple<QString, QStringList, QStringList>> expected {
        {u"R_31nc"_s, title + calculatedTables + QStringList {u"за 2023 год"_s}, {u"Таблица 2000"_s}},
        {u"R_31ni"_s, measuredTables, {u"Таблица 1000"_s, u"ГБУЗ"_s}},
        {u"R_31n"_s, title + calculatedTables + measuredTables, {}},
        {u"R_31"_s,
            QStringList {
                u"за 2012 год"_s, u"Органы грудной клетки 01 300 300 300"_s, u"Конечности 03"_s, u"Прочие 17"_s}
                + title,
            {u"Таблица 2000"_s}},
        {u"sR_31r"_s,
            {u"по рассчитанным дозам"_s, u"органы грудной клетки 01 0,040"_s, u"конечности 03 0,020"_s,
                u"Средние по столбцу 18 0,040 0,020"_s},
            {}},
        {u"sR_31i"_s, {u"по измеренным дозам"_s, u"Средние по столбцу 18 0,040 0,020"_s}, {}},
        {u"sr_33"_s,
            {u"ЗА ОДНО РАДИОНУКЛИДНОЕ ИССЛЕДОВАНИЕ"_s, u"Больница № 1"_s, u"за 2023 год"_s, u"Легкие 01 1,000 1,000"_s,
                u"Средняя доза по столбцу 10 1,000 1,000"_s},
            {}},
        {u"Rep_1"_s,
            {u"СПРАВКА ПО ДОЗАМ ОБЛУЧЕНИЯ ПАЦИЕНТОВ"_s, u"ГБУЗ «Городская больница № 1»"_s, u"Энская область"_s,
                u"за 2023 год"_s,
                // A row's title wraps in its cell as the fonts at hand have it; its figures stay on one line.
                u"Рассчитанная"_s, u"0,01600 61,50 500 450 0,032 0,036"_s, u"Радионукл. исслед."_s,
                u"0,01000 38,50 10 10 1,000 1,000"_s, u"Итого 0,02600 510 460 0,051 0,057"_s},
            {}},
        {u"F3_PspO"_s, passport + QStringList {u"за 2021 год"_s, u"Прочие 20 0,110 5,500"_s},
            {u"Специальные исследования"_s}},
        {u"F3_PspO_2021"_s,
            passport
                + QStringList {u"за 2022 год"_s, u"Специальные исследования 5 0,100 20,000"_s,
                    u"Прочие 15 0,010 0,667"_s},
            {}},
    };
    for (const auto& [report, present, absent] : expected) {
        // A report that was not rendered makes at() throw, so a missing PDF cannot pass unnoticed.
        // Present lines go through a pattern, while absent words are searched as plain text
        // anywhere in the document.
        const QString& pdf = text.at(report);
        for (const QString& words : present) {
            EXPECT_TRUE(line(words).match(pdf).hasMatch())
                << report.toStdString() << ": " << words.toStdString() << "\n"
                << pdf.toStdString();
        }
        for (const QString& words : absent) {
            EXPECT_FALSE(pdf.contains(words)) << report.toStdString() << ": " << words.toStdString();
        }
    }
}

}  // namespace
}  // namespace voskel::workbench
