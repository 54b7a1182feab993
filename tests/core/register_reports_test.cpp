// The register's reports on a real data folder: the scratch tables' figures
// against a hand calculation, read by dbfread, and the five templates
// rendered by LibreOffice.
#include "data/layouts.h"
#include "dbf_support.h"
#include "platform/program_folder.h"
#include "platform/report/report_library.h"
#include "register/register_reports.h"
#include "support/rendered_text.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <variant>

using namespace Qt::Literals::StringLiterals;

namespace voskel::register_ {
namespace {

using voskel::test::line;
using voskel::test::renderedText;

using dbf::test::python;
using dbf::test::take;

using FieldValue = std::variant<QString, Decimal>;
using Record = std::vector<std::pair<QByteArray, FieldValue>>;

// The text must be a valid decimal, because the result is used without a check. Starting from text
// keeps a value such as 0.0105 exact, which a double could not.
Decimal n(const char* text)
{
    return *Decimal::parse(text);
}

const QString Year = u"2023"_s;
const QString Region = u"Энская область"_s;
// Three organisations: A without a district, B in district А, C in district АБ.
const QString A = u"7710Amp00005"_s;
// Codes and districts both run A, B, C, while the short names run the other way: Амбулатория,
// Больница, Поликлиника 1. The tests can so tell a list by district from one by name.
const QString B = u"7710Bmp00005"_s;
const QString C = u"7710Cmp00005"_s;

/// A new installation whose bank holds the three organisations' general data and forms.
struct RegisterBank
{
    // The order of these three members matters. Each is built from the one before, and they are
    // destroyed in reverse, so the bank goes before the folder its files lie in.
    test::TempFolder root;
    ProgramFolder folder {test::prepareProgramFolder(root)};
    std::unique_ptr<dbf::Database> bank = take(dbf::Database::open(folder.dataFolder()));

    RegisterBank()
    {
        // One transaction covers all the rows below. add() opens none itself and relies on this
        // one.
        dbf::Transaction change(*bank);
        const auto key = [](const QString& year, const QString& code) {
            return Record {{"year", year}, {"cod", code}};
        };
        // Takes the key by value and puts the further fields behind it, so each row starts with
        // its year and code.
        const auto with = [](Record record, const Record& more) {
            record.insert(record.end(), more.begin(), more.end());
            return record;
        };
        // The contacts are mixed on purpose: A has a phone for the chief and none for name3, B the
        // reverse, and C has neither person. The names list must add ", тел." only where there is
        // a number, and drop the blanks around A's.
        add(u"Comm_Q7"_s,
            with(key(Year, A),
                {{"s_name", u"Поликлиника 1"_s}, {"chief", u"Иванов Иван Иванович"_s},
                    {"phone", u" 8 (495) 100-00-01 "_s}, {"name3", u"Петрова Анна Сергеевна"_s}}));
        add(u"Comm_Q7"_s,
            with(key(Year, B),
                {{"s_name", u"Больница"_s}, {"district", u"А"_s}, {"chief", u"Сидоров Петр Ильич"_s},
                    {"name3", u"Кузнецова Ольга Павловна"_s}, {"phone3", u"22-33-44"_s}}));
        add(u"Comm_Q7"_s, with(key(Year, C), {{"s_name", u"Амбулатория"_s}, {"district", u"АБ"_s}}));
        // Last year's row and records of A must stay out of this year's reports.
        add(u"Comm_Q7"_s, with(key(u"2022"_s, A), {{"s_name", u"Аптека прошлого года"_s}}));
        // 5000 is far above the true figures, so a record of the wrong year would show at once in
        // A's row and in the total.
        add(u"Dos3_1"_s, with(key(u"2022"_s, A), {{"typ", u"1"_s}, {"pp1811", n("5000")}}));

        // A: both dose kinds and a radionuclide record. Row 01 is no part of the figures.
        add(u"Dos3_1"_s,
            with(key(Year, A),
                {{"typ", u"1"_s}, {"pp0111", n("999")}, {"pp1811", n("100")}, {"pp1821", n("40")}, {"pp1822", n("10")},
                    {"pp183", n("5")}, {"pp184", n("20")}, {"pp185", n("2")}, {"pp186", n("3")}}));
        // dd187 is the sum of the doses that count: 0.05 + 0.02 + 0.0105 + 0.015 + 0.1 + 0.004 +
        // 0.0021 = 0.2016. Change one of them and dd187 must change too, or the figures by kind of
        // examination and by table no longer agree.
        add(u"Dos3_2"_s,
            with(key(Year, A),
                {{"typ", u"1"_s}, {"dd0111", n("9.9")}, {"dd1811", n("0.05")}, {"dd1821", n("0.02")},
                    {"dd1822", n("0.0105")}, {"dd183", n("0.015")}, {"dd184", n("0.1")}, {"dd185", n("0.004")},
                    {"dd186", n("0.0021")}, {"dd187", n("0.2016")}}));
        // The second kind of dose has the same 100 procedures as the first, so the share of this
        // kind in the first column is 100 of 200, or 50 per cent.
        add(u"Dos3_1"_s, with(key(Year, A), {{"typ", u"2"_s}, {"pp1811", n("100")}}));
        add(u"Dos3_2"_s, with(key(Year, A), {{"typ", u"2"_s}, {"dd1811", n("0.03")}, {"dd187", n("0.03")}}));
        // These two go to the fifth column: 4 procedures and a dose of 0.012 give a mean of 3.
        add(u"Dos3_3"_s, with(key(Year, A), {{"r10_06", n("4")}, {"r10_10", n("0.012")}}));

        // B: calculated doses only; fluoroscopy's mean 4.5 / 8 = 0.5625 rounds up to 0.563, and a
        // dose of computed tomography without procedures has no mean.
        add(u"Dos3_1"_s, with(key(Year, B), {{"typ", u"1"_s}, {"pp1812", n("30")}, {"pp183", n("8")}}));
        add(u"Dos3_2"_s,
            with(key(Year, B),
                {{"typ", u"1"_s}, {"dd1812", n("0.0012")}, {"dd183", n("0.0045")}, {"dd184", n("0.002")},
                    {"dd187", n("0.0077")}}));

        // C: measured doses only.
        add(u"Dos3_1"_s, with(key(Year, C), {{"typ", u"2"_s}, {"pp1821", n("10")}}));
        add(u"Dos3_2"_s, with(key(Year, C), {{"typ", u"2"_s}, {"dd1821", n("0.01")}, {"dd187", n("0.01")}}));
        take(change.commit());
    }

    // Appends one row within the caller's transaction. A field's setter follows from the
    // alternative held: a QString is stored as text, a Decimal as a number. A number given as text
    // would take the wrong path.
    void add(const QString& name, const Record& values)
    {
        dbf::Table& table = *take(bank->table(name));
        const dbf::Rec record = take(table.append());
        for (const auto& [field, value] : values) {
            const int column = take(table.requireField(field));
            if (const auto* text = std::get_if<QString>(&value)) {
                take(table.setText(record, column, *text));
            } else {
                take(table.setNumber(record, column, std::get<Decimal>(value)));
            }
        }
    }

    [[nodiscard]] QString path(const QString& name) const { return QDir(folder.dataFolder()).filePath(name); }
};

/// The records of a scratch table as dbfread gives them, one line each, numbers
/// as stored without trailing zeros and blank numbers empty.
QString readWithDbfread(const QString& path, const QString& fields)
{
    // dbfread would turn numbers into int or float and hide how they were stored, so the parser
    // returns the text itself. Zeros are cut only behind a decimal point: "0.400" becomes "0.4"
    // but "200" stays "200". A blank number comes out empty and so differs from a stored 0.
    const auto output = python(uR"(
import sys, dbfread
class StoredText(dbfread.FieldParser):
    def parseN(self, field, data):
        text = data.strip().decode()
        return text.rstrip('0').rstrip('.') if '.' in text else text
for r in dbfread.DBF(sys.argv[1], encoding='cp1251', lowernames=True, parserclass=StoredText):
    print('|'.join(str(r[f]).strip() for f in sys.argv[2].split(',')))
)"_s,
        {path, fields});
    EXPECT_EQ(output.exitCode, 0) << output.err.toStdString();
    // Trimming drops the line end after the last record, which would otherwise give callers that
    // split the text an empty line too many.
    return output.out.trimmed();
}

// The order here is the order of the columns in the expected rows; a field moved here must be
// moved there as well.
const QString FigureFields = u"num,d_s,fpr_1,fpr_2,fpr_3,fpr_4,fpr_5,fpr_6,fkd_1,fkd_2,fkd_3,fkd_4,fkd_5,fkd_6,"
                             u"fsd_1,fsd_2,fsd_3,fsd_4,fsd_5,fsd_6,sum_pr,sum_dos,sum_sd,"
                             u"pr_1,pr_2,pr_3,pr_4,pr_5,pr_6,pr_7,fsd11,fsd21,fsd31,fsd41"_s;

TEST(RegisterReports, DoseFiguresOfThreeOrganisationsMatchAHandCalculation)
{
    RegisterBank bank;
    int lastCount = 0;
    // The organisations are passed as C, B, A, against the order by district, so that the
    // numbering in met_repw cannot come from the order of the list.
    take(fillDoseFigures(*bank.bank, Year, Region, {C, B, A}, [&](int read) { lastCount = read; }));
    // The callback receives the count read so far; its last call must give the full number.
    EXPECT_EQ(lastCount, 3);

    // Numbered by district, rows without one first; the total's means come from its sums, unrounded.
    const QStringList expected {
        //   procedures 1-6  | collective doses 1-6 | means 1-6 | sum_pr, sum_dos, sum_sd | shares 1-7 | tables
        u"1|Поликлиника 1|200|50|5|20|4|5|0.08|0.0305|0.015|0.1|0.012|0.0061|0.4|0.61|3|5|3|1.22|284|0.2436|0.8577465|"
        u"50|0|0|0|0|0|35.7142857|0.2016|0.03|0.012|0.2436"_s,
        u"2|А ; Больница|30|0|8|0|0|0|0.0012|0|0.0045|0.002|0|0|0.04|0|0.563|0|0|0|38|0.0077|0.2026316|"
        u"0|0|0|0|0|0|0|0.0077|0|0|0.0077"_s,
        u"3|АБ ; Амбулатория|0|10|0|0|0|0|0|0.01|0|0|0|0|0|1|0|0|0|0|10|0.01|1|0|100|0|0|0|0|100|0|0.01|0|0.01"_s,
        u"0|Всего по субъекту РФ|230|60|13|20|4|5|0.0812|0.0405|0.0195|0.102|0.012|0.0061|0.3530435|0.675|1.5|5.1|3|"
        u"1.22|332|0.2613|0.7870482||||||||0.2093|0.04|0.012|0.2613"_s,
    };
    // For A, the first column has 100 + 100 = 200 procedures and a dose of 0.05 + 0.03 = 0.08, and
    // 0.08 × 1000 / 200 gives the mean 0.4. Its last share is 100 / 280 = 35.7142857 per cent: the
    // 4 radionuclide procedures are left out of the 284. The total divides sums, as in 0.0195 ×
    // 1000 / 13 = 1.5, so B's rounded 0.563 plays no part in it.
    EXPECT_EQ(readWithDbfread(bank.path(u"met_repw.dbf"_s), FigureFields).split(u'\n'), expected);
    // met_rep3 keeps the list's order; the total leaves the organisation's own fields empty.
    EXPECT_EQ(readWithDbfread(bank.path(u"met_rep3.dbf"_s), u"year,cod,distr,s_name"_s),
        u"2023|7710Cmp00005|АБ|Амбулатория\n2023|7710Bmp00005|А|Больница\n2023|7710Amp00005||Поликлиника 1"_s);
    // The total is the last row of met_repw.
    EXPECT_EQ(readWithDbfread(bank.path(u"met_repw.dbf"_s), u"year,cod,distr,s_name"_s).split(u'\n').last(), u"|||"_s);
    EXPECT_EQ(readWithDbfread(bank.path(u"wrk01.dbf"_s), u"year,s_name,txt1"_s), u"2023|Энская область|"_s);
}

TEST(RegisterReports, DoseFiguresCoverTheOrganisationsShownAndTheNamesListTheWholeYear)
{
    RegisterBank bank;
    // A search that shows B and A alone; an organisation without general data
    // or forms contributes nothing and prints without a name.
    const QString unknown = u"7710Zmp00005"_s;
    // The unknown code stands between the two known ones, so it would be noticed if it ended the
    // run early or shifted the figures of the next organisation.
    take(fillDoseFigures(*bank.bank, Year, Region, {B, unknown, A}, [](int) {}));
    // The unknown organisation has neither district nor name and so sorts first. The total is that
    // of the two others: 284 + 38 = 322 and 0.2436 + 0.0077 = 0.2513.
    EXPECT_EQ(readWithDbfread(bank.path(u"met_repw.dbf"_s), u"num,d_s,sum_pr,sum_dos"_s),
        u"1||0|0\n2|Поликлиника 1|284|0.2436\n3|А ; Больница|38|0.0077\n0|Всего по субъекту РФ|322|0.2513"_s);

    // The names list keeps wrk01's other fields; it has every organisation of the year in name order.
    {
        // The block ends this transaction before fillNamesList works on the same table.
        dbf::Transaction change(*bank.bank);
        dbf::Table& header = *take(bank.bank->table(u"wrk01"_s));
        // A year that is plainly wrong shows that the header is written anew, while txt1, set
        // beside it, must come through unchanged.
        take(header.setText(0, take(header.requireField("year")), u"1999"_s));
        take(header.setText(0, take(header.requireField("txt1")), u"Заголовок проверки"_s));
        take(change.commit());
    }
    int lastCount = 0;
    // The result is 3 although the figures above covered only two known organisations: the names
    // list goes by the year and not by the rows on view.
    EXPECT_EQ(take(fillNamesList(*bank.bank, Year, Region, [&](int read) { lastCount = read; })), 3);
    EXPECT_EQ(lastCount, 3);
    // "Аптека прошлого года" would stand second by name if the row of 2022 were let in.
    EXPECT_EQ(readWithDbfread(bank.path(u"Org2_p.dbf"_s), u"num,n_1,n_2,n_3"_s),
        u"1|Амбулатория||\n"
        u"2|Больница|Сидоров Петр Ильич|Кузнецова Ольга Павловна, тел. 22-33-44\n"
        u"3|Поликлиника 1|Иванов Иван Иванович, тел. 8 (495) 100-00-01|Петрова Анна Сергеевна"_s);
    // The year has gone from 1999 back to 2023 and the typed heading is still there.
    EXPECT_EQ(
        readWithDbfread(bank.path(u"wrk01.dbf"_s), u"year,s_name,txt1"_s), u"2023|Энская область|Заголовок проверки"_s);
}

TEST(RegisterReports, DoseFiguresOfThousandsOfOrganisationsAreWrittenWholeInBothOrders)
{
    // 2,500 organisations without general data or forms, shown around C, B and
    // A: they have no district and no name, so they come first in met_repw in
    // the list's order, and add nothing to the total of the three.
    RegisterBank bank;
    QStringList unknown;
    for (int i = 0; i < 2500; ++i) {
        // The number is written in base 36 with three digits, so 0 gives 77000mp00009 and 2499
        // gives 771xfmp00009. The codes are distinct, as long as the real ones, and cannot meet A,
        // B or C, which end in 5.
        unknown.append(u"77%1mp00009"_s.arg(i, 3, 36, QChar(u'0')));
    }
    // C stands in the middle and B and A at the end, so a block of rows lost or swapped anywhere
    // in the list would break the comparison.
    const QStringList listed = unknown.mid(0, 1250) + QStringList {C} + unknown.mid(1250) + QStringList {B, A};
    take(fillDoseFigures(*bank.bank, Year, Region, {listed.begin(), listed.end()}, [](int) {}));

    // met_rep3 holds just the organisations, in the order passed; an extra row for the total would
    // make the lists differ.
    EXPECT_EQ(readWithDbfread(bank.path(u"met_rep3.dbf"_s), u"cod"_s).split(u'\n'), listed);
    QStringList numbered;
    for (int i = 0; i < 2500; ++i) {
        // Organisations that tie on district and name keep the order of the list, so the numbers
        // follow unknown from 1 to 2500.
        numbered.append(u"%1|%2||0|0"_s.arg(i + 1).arg(unknown[i]));
    }
    // The three known ones follow in order of district, and the total closes the table with number
    // 0 and no code.
    numbered.append({u"2501|7710Amp00005|Поликлиника 1|284|0.2436"_s, u"2502|7710Bmp00005|А ; Больница|38|0.0077"_s,
        u"2503|7710Cmp00005|АБ ; Амбулатория|10|0.01"_s, u"0||Всего по субъекту РФ|332|0.2613"_s});
    EXPECT_EQ(readWithDbfread(bank.path(u"met_repw.dbf"_s), u"num,cod,d_s,sum_pr,sum_dos"_s).split(u'\n'), numbered);
}

// ---- the templates, rendered by LibreOffice ----

TEST(RegisterReports, FiveReportsRenderedByLibreOfficeShowTheHandCalculatedFigures)
{
    RegisterBank bank;
    // The figures must be in the scratch tables before the four reports are printed, because
    // printRegisterReport is given only the bank and a report's name.
    take(fillDoseFigures(*bank.bank, Year, Region, {C, B, A}, [](int) {}));
    QStringList reports;
    for (const QString& name : {u"Rep3_01"_s, u"Rep3_02"_s, u"Rep3_03"_s, u"Rep3_04"_s}) {
        const QString report = take(printRegisterReport(*bank.bank, name));
        // The report is written to the data folder under its own name, and the path comes back in
        // the platform's notation.
        EXPECT_EQ(report, nativePath(bank.path(name + u".rtf"_s)));
        reports.append(report);
    }
    // Org4_rp prints the names list, which has to be filled first; the dose figures do not supply
    // it.
    take(fillNamesList(*bank.bank, Year, Region, [](int) {}));
    reports.append(take(printRegisterReport(*bank.bank, u"Org4_rp"_s)));

    const test::TempFolder scratch;
    // The texts are looked up by report name without folder or extension, as in
    // text.at("Rep3_01").
    const std::map<QString, QString> text = renderedText(reports, scratch);
    // The templates print the stored figures rounded and with a decimal comma: 0.8577465 becomes
    // 0,858 and 35.7142857 becomes 35,7. Zeros are left blank, so B's row in Rep3_01 reads 30 8 38
    // with nothing for its empty columns.
    const std::vector<std::pair<QString, QStringList>> expected {
        {u"Rep3_01"_s,
            {u"КОЛИЧЕСТВО ПРОЦЕДУР ПО ВИДАМ МЕДИЦИНСКИХ ИССЛЕДОВАНИЙ"_s, u"за 2023 год"_s, u"Энская область"_s,
                u"1 Поликлиника 1 200 50,0 50 5 20 4 5 284 35,7"_s, u"2 А ; Больница 30 8 38"_s,
                u"3 АБ ; Амбулатория 10 100,0 10 100,0"_s, u"Всего по субъекту РФ 230 60 13 20 4 5 332"_s}},
        {u"Rep3_02"_s,
            {u"КОЛЛЕКТИВНАЯ ДОЗА ОБЛУЧЕНИЯ ПАЦИЕНТОВ ПО ВИДАМ МЕДИЦИНСКИХ ИССЛЕДОВАНИЙ"_s, u"за 2023 год"_s,
                u"1 Поликлиника 1 0,08000 0,03050 0,01500 0,10000 0,01200 0,00610 0,24360"_s,
                u"2 А ; Больница 0,00120 0,00450 0,00200 0,00770"_s,
                u"Всего по субъекту РФ 0,08120 0,04050 0,01950 0,10200 0,01200 0,00610 0,26130"_s}},
        {u"Rep3_03"_s,
            {u"СРЕДНИЕ ЭФФЕКТИВНЫЕ ДОЗЫ ОБЛУЧЕНИЯ ПАЦИЕНТОВ ЗА ОДНУ ПРОЦЕДУРУ"_s,
                u"1 Поликлиника 1 0,400 0,610 3,000 5,000 3,000 1,220 0,858"_s, u"2 А ; Больница 0,040 0,563 0,203"_s,
                u"Всего по субъекту РФ 0,353 0,675 1,500 5,100 3,000 1,220 0,787"_s}},
        {u"Rep3_04"_s,
            {u"ПО ТАБЛИЦАМ ФОРМЫ № 3-ДОЗ"_s, u"1 Поликлиника 1 0,20160 0,03000 0,01200 0,24360"_s,
                u"3 АБ ; Амбулатория 0,01000 0,01000"_s, u"Всего по субъекту РФ 0,20930 0,04000 0,01200 0,26130"_s}},
        {u"Org4_rp"_s,
            {u"СПИСОК МЕДИЦИНСКИХ ОРГАНИЗАЦИЙ"_s, u"за 2023 год"_s, u"1 Амбулатория"_s,
                u"2 Больница Сидоров Петр Ильич"_s, u"Кузнецова Ольга Павловна, тел."_s,
                u"Иванов Иван Иванович, тел."_s, u"3 Поликлиника 1 Петрова Анна Сергеевна"_s}},
    };
    for (const auto& [report, lines] : expected) {
        // at() throws for a report that was not rendered, so a missing one cannot pass unnoticed.
        const QString& pdf = text.at(report);
        for (const QString& words : lines) {
            // The pattern may match anywhere in the text, so each entry is looked for by itself
            // and the order of the entries is not checked.
            EXPECT_TRUE(line(words).match(pdf).hasMatch())
                << report.toStdString() << ": " << words.toStdString() << "\n"
                << pdf.toStdString();
        }
    }
}

TEST(RegisterReports, DeveloperTemplatesListTheCatalogueAndTheRadionuclideCodes)
{
    const test::TempFolder root;
    // Cutting the last two characters, "/x", leaves the path of the wrk folder itself.
    const QString developerFolder = root.file(u"wrk/x"_s).chopped(2);
    for (const QString& name : {u"wrk_pr7.sab"_s, u"wrk_pr1.sab"_s}) {
        // copy fails if the source is missing or the target already exists. The test stops here
        // then, since the reports below have no template to work from.
        ASSERT_TRUE(QFile::copy(QStringLiteral(VOSKEL_TEST_DATA "/../../resources/templates/wrk/") + name,
            QDir(developerFolder).filePath(name)));
    }
    {
        // The inner block commits the rows and then lets go of the database before the reports are
        // run on the same folder.
        auto tables = take(dbf::Database::openScratch(developerFolder));
        dbf::Transaction change(*tables);
        // The fields come from the program's own layouts and not from a list made up here, so a
        // layout that no longer fits its template shows up in this test.
        dbf::Table& catalogue = *take(tables->create(u"f_f"_s, data::findDeveloperTable(u"f_f")->fields));
        dbf::Table& codes = *take(tables->create(u"f_f1"_s, data::findDeveloperTable(u"f_f1")->fields));
        const dbf::Rec file = take(catalogue.append());
        take(catalogue.setText(file, take(catalogue.requireField("nom")), u"01"_s));
        take(catalogue.setText(file, take(catalogue.requireField("file_n")), u"All_Org2"_s));
        take(catalogue.setText(file, take(catalogue.requireField("file_e")), u"dbf"_s));
        // One logical field is true and the other false, so the "Да Нет" expected below also shows
        // that the two columns are not swapped.
        take(catalogue.setLogical(file, take(catalogue.requireField("del")), true));
        take(catalogue.setLogical(file, take(catalogue.requireField("copy")), false));
        const dbf::Rec code = take(codes.append());
        take(codes.setText(code, take(codes.requireField("cod")), A));
        take(codes.setText(code, take(codes.requireField("s_name")), u"Поликлиника 1"_s));
        take(change.commit());
    }

    // The templates were copied beside the tables, so each report runs in the folder that holds
    // its data.
    const QStringList reports {take(report::Runr(QDir(developerFolder).filePath(u"wrk_pr7.sab"_s), 1)),
        take(report::Runr(QDir(developerFolder).filePath(u"wrk_pr1.sab"_s), 1))};
    const test::TempFolder scratch;
    const std::map<QString, QString> text = renderedText(reports, scratch);
    // The catalogue row is expected as one line, with the logical values printed as words.
    EXPECT_TRUE(line(u"01 All_Org2 dbf Да Нет"_s).match(text.at(u"wrk_pr7"_s)).hasMatch())
        << text.at(u"wrk_pr7"_s).toStdString();
    EXPECT_TRUE(line(u"7710Amp00005 Поликлиника 1"_s).match(text.at(u"wrk_pr1"_s)).hasMatch())
        << text.at(u"wrk_pr1"_s).toStdString();
}

}  // namespace
}  // namespace voskel::register_
