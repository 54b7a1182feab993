// The region hub through its buttons on a consolidated region-year: the
// editors around the region's records, an archived year that changes nothing,
// the gate of the checks, the dose reference, the print rendered by
// LibreOffice, and the federal transfer file read back by 7za and dbfread.

#include "platform/report/report_library.h"
#include "region/consolidation.h"
#include "region/windows/region_hub_window.h"
#include "shell/service_tables.h"
#include "tables/derive.h"
#include "ui/report_viewer.h"
#include "windows/form_windows.h"

#include <QDir>
#include <QPushButton>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;
using namespace voskel;
using tables::DoseKind;

namespace {

// The region's own records carry this code together with the year, while the organisations whose
// forms are summed have longer codes such as 77001m000001.
const QString installationCode = u"77001"_s;
const QString regionName = u"Энская область"_s;
const QString calculatedCaption = u"&Рассчитанные дозы облучения пациентов"_s;
const QString measuredCaption = u"&Измеренные дозы облучения пациентов"_s;
const QString radionuclideCaption = u"Радио&нуклидные исследования"_s;
const QString referenceCaption = u"&Справка"_s;
const QString printCaption = u"П&ечать формы №3-ДОЗ"_s;
const QString checksCaption = u"&Файл   передачи   информации"_s;
const QString mainEditor = u"Форма №3-ДОЗ. Процедуры, исследования и дозы пациентов"_s;
const QString radionuclideEditor = u"Радионуклидные исследования и эффективные дозы"_s;
const QString checkWindow = u"Проверка ОБОБЩЕННОЙ формы №3-ДОЗ"_s;
// The lines of the notice that comes after the measured editor is left while its examinations
// total 0; the null string in the middle is a line of its own.
const QStringList emptyDeleted {
    u"Суммарное количество исследований равно 0."_s, QString(), u"Информация НЕ заведена!"_s};

// Figures come in as text, so 0.0151 reaches the table as that decimal and does not pass through a
// binary double.
Decimal number(const char* text)
{
    return Decimal::parse(text).value();
}

/// A main table typed into rows 01-17, its totals derived as the editor derives them.
tables::MainTable typed(std::initializer_list<std::tuple<int, int, const char*, const char*>> cells)
{
    // A cell gives its count to the procedure column and to the examinations of its row, so {1,
    // film, 300, 0.012} yields 300 procedures, 300 examinations and 0.012 man-Sv. Two cells of one
    // row would leave the later count as the examinations, not the sum; a caller whose
    // examinations differ sets them afterwards and derives the count totals again.
    tables::MainTable table;
    for (const auto& [row, column, count, dose] : cells) {
        table.setCount(row, column, number(count));
        table.setCount(row, tables::examinationsColumn, number(count));
        table.setDose(row, column, number(dose));
    }
    dbf::test::take(tables::deriveCountTotals(table));
    dbf::test::take(tables::deriveDoseTotals(table));
    return table;
}

/// The installation of region 77 with two organisations' forms of 2020,
/// consolidated. By hand the region holds: calculated row 01 fluorography 400
/// procedures and examinations with 0.0151 man-Sv, row 03 radiography 200
/// procedures, 150 examinations, 0.004 man-Sv; row 18 600 procedures, 550
/// examinations, 0.0191 man-Sv; row 19 means 0.03775, 0.02 and 0.0318333 mSv;
/// measured doses nowhere, so a pair of zeros; Table 3000 40 examinations
/// (10 functional of the lungs, 30 scintigraphies of the digestive tract),
/// 0.07 man-Sv, 1.75 mSv each.
struct RegionYear
{
    test::Installation bank;
    test::TempFolder scratch;
    QStringList reports;
    // Takes the place of the report viewer for the life of the fixture: a report is noted by its
    // file name and counts as opened. The lambda holds this, so a RegionYear has to stay where it
    // was built.
    ui::ReportOpener previousOpener = ui::setReportOpener([this](const QString& path) {
        reports.append(QFileInfo(path).fileName());
        return true;
    });

    RegionYear()
    {
        // The start-up of a registered installation.
        dbf::test::take(shell::storeRegistration(*bank.bank, {u"77"_s, u"01"_s, regionName, installationCode}));
        (void)dbf::test::take(shell::stampServiceTable(*bank.bank));
        // 300 film fluorographies with 0.012 man-Sv; with the hospital's 100 and 0.0031 they make
        // the region's 400 and 0.0151.
        tables::MainTable clinic = typed({{1, tables::fluorographyFilm, "300", "0.012"}});
        tables::MainTable hospital
            = typed({{1, tables::fluorographyFilm, "100", "0.0031"}, {3, tables::radiographyFilm, "200", "0.004"}});
        // typed() has set 200 examinations for row 03; lowering them to 150 makes the hospital's
        // total 250 instead of 300, and with the clinic's 300 the region reaches 550. The count
        // totals are therefore derived a second time. The dose totals can stay, since the doses
        // are unchanged and the means of row 19 divide by procedures: 19.1 mSv / 600 = 0.0318333.
        hospital.setCount(3, tables::examinationsColumn, number("150"));
        dbf::test::take(tables::deriveCountTotals(hospital));
        // The triples are row, column and value: columns 3 and 4 take the examinations, 7 and 8
        // the man-Sv that belong to them. The two organisations add up to 10 + 30 = 40
        // examinations and 0.01 + 0.06 = 0.07 man-Sv, a mean of 70 / 40 = 1.75 mSv.
        putOrganisation(u"77001m000001"_s, clinic, {{1, 3, "10"}, {1, 7, "0.01"}});
        putOrganisation(u"77002m000001"_s, hospital, {{4, 4, "30"}, {4, 8, "0.06"}});
        // Has to come after both organisations are stored, because the region's records are summed
        // from what the bank holds at this moment.
        dbf::test::take(region::consolidate(*bank.bank, region()));

        // The context is set as for a chosen year 2020 that may be edited and whose correction has
        // run; tests that need an archived year or a closed gate reset the two flags before they
        // open the hub.
        Context& context = bank.context;
        context.gcCodT = u"77"_s;
        context.name_ter = regionName;
        context.gcCodPr = installationCode;
        context.gnYearW = u"2020"_s;
        context.gcStrF = u"2020"_s + installationCode;
        context.glYearE = true;
        context.LcorInf = true;
        // Differs from the region's name, so a test can tell whether the hub has replaced it.
        context.sh_name = u"Поликлиника 1 "_s;
    }
    // The destructor's body runs before the members are destroyed, so the opener that writes into
    // the list of reports is gone before the list is.
    ~RegionYear() { ui::setReportOpener(previousOpener); }

    [[nodiscard]] tables::FormOwner region() const { return tables::FormOwner::region(u"2020"_s, installationCode); }

    // Stores one organisation's forms of 2020 for the consolidation to sum. The calculated pair is
    // created first, then filled inside a transaction that is committed before the radionuclide
    // record is made; the radionuclide cells are stored one by one and their totals last, so that
    // the totals cover them.
    void putOrganisation(const QString& code, const tables::MainTable& calculated,
        std::initializer_list<std::tuple<int, int, const char*>> radionuclides)
    {
        const tables::FormOwner owner = tables::FormOwner::organisation(u"2020"_s, code);
        (void)dbf::test::take(tables::createMissingPair(*bank.bank, owner, DoseKind::Calculated));
        dbf::Transaction change(*bank.bank);
        dbf::test::take(tables::putMainTable(*bank.bank, owner, DoseKind::Calculated, calculated));
        dbf::test::take(change.commit());
        dbf::test::take(tables::createRadionuclideRecord(*bank.bank, owner));
        for (const auto& [row, column, value] : radionuclides) {
            dbf::test::take(tables::storeRadionuclideCell(*bank.bank, owner, row, column, number(value)));
        }
        (void)dbf::test::take(tables::storeRadionuclideTotals(*bank.bank, owner));
    }

    /// The responsible organisation's card of the region-year.
    void fillCard()
    {
        // Year and code are those of the region's forms. The other fields come back in the text
        // that the print is checked for, with index, city, street and house making up the postal
        // address 123456, г. Энск, ул. Мира, 1.
        dbf::Table& cards = *dbf::test::take(bank.bank->table(u"Comm_SF3"_s));
        dbf::Transaction change(*bank.bank);
        const dbf::Rec card = dbf::test::take(cards.append());
        for (const auto& [field, value] : std::initializer_list<std::pair<const char*, QString>> {{"year", u"2020"_s},
                 {"cod", installationCode}, {"s_name", u"ФБУЗ «Центр гигиены»"_s}, {"region", regionName},
                 {"index", u"123456"_s}, {"city", u"г. Энск"_s}, {"street", u"ул. Мира"_s}, {"house", u"1"_s},
                 {"okpo", u"01234567"_s}, {"chief", u"Иванов Иван Иванович"_s}, {"post_ch", u"Главный врач"_s},
                 {"name3", u"Петрова Анна Сергеевна"_s}, {"e_mail", u"centr@example.ru"_s}}) {
            dbf::test::take(cards.setText(card, dbf::test::take(cards.requireField(field)), value));
        }
        dbf::test::take(change.commit());
    }

    /// The region's records of 2020 in a table as dbfread finds them in `folder`,
    /// one line per record: the fields asked for, joined by '|'.
    [[nodiscard]] QStringList records(const QString& folder, const QString& table, const QStringList& fields) const
    {
        // The table file is looked up without regard to case, so Dos3_1r and comm_SF3 are found
        // however the folder spells them. A float goes through repr into a Decimal, which drops
        // trailing zeros and is written without an exponent: 600.0 prints as 600 and 0.0191 as
        // 0.0191. dbfread passes over deleted records, so a deleted form is missing from the
        // result.
        const auto output = dbf::test::python(uR"(
import sys, os, decimal, dbfread
folder, wanted = sys.argv[1:3]
name = next(f for f in os.listdir(folder) if f.lower() == wanted.lower() + '.dbf')
def shown(v):
    return format(decimal.Decimal(repr(v)).normalize(), 'f') if isinstance(v, float) else str(v).strip()
for r in dbfread.DBF(os.path.join(folder, name), encoding='cp1251', lowernames=True):
    if r['year'] == '2020' and r['cod'] == '77001':
        print('|'.join(shown(r[f]) for f in sys.argv[3:]))
)"_s,
            QStringList {folder, table} + fields);
        EXPECT_EQ(output.exitCode, 0) << output.err.toStdString();
        // With no matching record the list is empty; it does not hold one empty line.
        return output.out.split(u'\n', Qt::SkipEmptyParts);
    }

    /// The text of the PDF that LibreOffice makes of a report of the data folder.
    [[nodiscard]] QString rendered(const QString& report) const
    {
        // A dummy member x is named inside the folder and chopped(2) cuts the /x off again, which
        // leaves the folder's own path.
        const QString outFolder = scratch.file(u"pdf/x"_s).chopped(2);
        // A profile folder of its own keeps the conversion apart from a LibreOffice that already
        // runs for the same user; with a shared profile the new process would hand its work over
        // to that one.
        const auto converted = test::run(u"soffice"_s,
            {u"-env:UserInstallation=file://"_s + scratch.file(u"lo/x"_s).chopped(2), u"--headless"_s,
                u"--convert-to"_s, u"pdf"_s, u"--outdir"_s, outFolder,
                QDir(bank.folder.dataFolder()).filePath(report)});
        EXPECT_EQ(converted.exitCode, 0) << converted.err.toStdString();
        // The converter names its output after the report: R_31r.rtf becomes R_31r.pdf.
        const QString pdf = QDir(outFolder).filePath(QFileInfo(report).completeBaseName() + u".pdf"_s);
        // The dash sends the text to standard output, and -layout keeps the figures of a table row
        // on one line with blanks of varying width between them, which is what line() is made to
        // match.
        return test::run(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s}).out;
    }
};

/// Runs the hub with `action` on it, then closes it by its exit button.
ui::ScriptStep onHub(const std::function<void(QDialog&)>& action)
{
    // The clicks that the action makes open further windows, and the steps listed after this one
    // answer them in the order of the clicks. The exit button comes last; it ends the hub and lets
    // the test go on to its checks on disk.
    return ui::expectWindow([action](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), u"Обобщенные данные по субъекту РФ"_s);
        action(window);
        test::button(window, test::workbenchExit)->click();
    });
}

void press(QDialog& window, const QString& caption)
{
    test::button(window, caption)->click();
}

/// An editor left through its mean-dose page and exit button, after `look`.
ui::ScriptStep expectEditorLeft(const QString& caption, const std::function<void(QDialog&)>& look = {})
{
    // The default look is an empty std::function, and calling one throws, hence the condition
    // before the call. The wait comes before any key is sent because an access key acts in the
    // active window.
    return ui::expectWindow([caption, look](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), caption);
        test::waitActive(window);
        if (look) {
            look(window);
        }
        test::pressAccessKey(window, u'с');
        test::button(window, test::exitCaption)->click();
    });
}

const QString hubCaption = u"Обобщенные данные по субъекту РФ"_s;

/// `step`, its message coming while the hub is hidden.
ui::ScriptStep whenHidden(ui::ScriptStep step)
{
    // The check is made at the moment of the message; made later, it could meet the hub already
    // shown again.
    return test::whenAsked(std::move(step), [] { EXPECT_FALSE(test::windowShown(hubCaption)); });
}

ui::ScriptStep expectCheckWindowClosed()
{
    // For tests that ask just whether the check window opens: it is closed without a press on its
    // buttons.
    return ui::expectWindow([](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), checkWindow);
        window.close();
    });
}

/// Words separated by blanks: each blank of `words` stands for any run of them.
QRegularExpression line(const QString& words)
{
    // escape() turns a blank into a backslash and a blank, and that pair is replaced by a pattern
    // for one or more white-space characters. So the words Всего 18 400 also match when the
    // columns stand far apart or the text wraps to the next line. The pattern is not anchored and
    // may match inside a longer line.
    return QRegularExpression(QRegularExpression::escape(words).replace(u"\\ "_s, u"\\s+"_s));
}

}  // namespace

// The measured button is pressed twice: the first press opens the consolidated pair of zeros, and
// leaving the editor deletes it; the second finds no pair and offers to make one. The offer is
// declined, so the region ends with its calculated record alone.
TEST(RegionHub, EditorsWorkOnTheRegionsRecordsAndAnEmptyMeasuredPairIsDeleted)
{
    RegionYear year;
    test::Dialogue dialogue({
        onHub([](QDialog& window) {
            press(window, calculatedCaption);
            press(window, measuredCaption);
            press(window, measuredCaption);
            press(window, radionuclideCaption);
        }),
        expectEditorLeft(mainEditor,
            [](QDialog& window) {
                EXPECT_EQ(test::control<QLineEdit>(window, u"Заголовок таблицы"_s)->text(),
                    u"2020 год.   Рассчитанные дозы и процедуры пациентов в субъекте РФ"_s);
                // First row of the first column: the clinic's 300 and the hospital's 100 film
                // fluorographies.
                EXPECT_EQ(test::columnTexts(*test::grid(window, u"Процедуры"_s), 0).first(), u"400"_s);
            }),
        // The consolidation made the measured pair of zeros: its editor deletes it,
        // by its examinations; the next press asks before making it again.
        expectEditorLeft(mainEditor,
            [](QDialog& window) {
                EXPECT_EQ(test::control<QLineEdit>(window, u"Заголовок таблицы"_s)->text(),
                    u"2020 год.   Измеренные дозы и процедуры пациентов в субъекте РФ"_s);
            }),
        // The hub hides for the editor and a message that ends its step, and asks over itself.
        whenHidden(ui::expectNotice(emptyDeleted)),
        test::whenAsked(ui::expectQuestion({u"В базе данных нет информации по измеренным дозам!"_s, QString(),
                                               u"Будете вводить данные?"_s},
                            false),
            [] { EXPECT_TRUE(test::windowShown(hubCaption)); }),
        whenHidden(
            ui::expectNotice({u"2020 год."_s, QString(), u"В базе данных нет информации по измеренным дозам!"_s})),
        expectEditorLeft(radionuclideEditor),
    });
    region::openRegionHub(year.bank.workspace);
    const QString data = year.bank.folder.dataFolder();
    // One line, of type 1: the measured record, type 2, is gone. The calculated one still holds
    // 600 procedures and 550 examinations, since its editor was opened and left without an entry.
    EXPECT_EQ(year.records(data, u"Dos3_1r"_s, {u"typ"_s, u"pp187"_s, u"pp188"_s}), QStringList {u"1|600|550"_s});
    EXPECT_EQ(year.records(data, u"Dos3_2r"_s, {u"typ"_s, u"dd187"_s}), QStringList {u"1|0.0191"_s});
    EXPECT_EQ(year.records(data, u"Dos3_3r"_s, {u"r10_06"_s, u"r10_10"_s}), QStringList {u"40|0.07"_s});
    EXPECT_EQ(year.bank.context.sh_name, regionName) << "the radionuclide editor's print bears the region's name";
}

// The refused entries must leave the consolidated figures on disk as they were: 400 procedures,
// 0.0151 man-Sv and 10 radionuclide examinations.
TEST(RegionHub, TheRegionsEditorsRefuseAFigureTooLongForItsCellInWords)
{
    RegionYear year;
    test::Dialogue dialogue({
        onHub([](QDialog& window) {
            press(window, calculatedCaption);
            press(window, radionuclideCaption);
        }),
        expectEditorLeft(mainEditor,
            [](QDialog& window) {
                // 13 digits, one more than the 12 that the field pp0111 holds.
                test::enterIntoCells(*test::grid(window, u"Процедуры"_s), {{0, 0, u"1234567890123"_s}});
                // Moves to the page with the doses, whose grid takes the next entry.
                test::pressAccessKey(window, u'д');
                test::enterIntoCells(*test::grid(window, u"Дозы"_s), {{0, 0, u"12345678"_s}});
            }),
        test::expectCountTooLong(),
        test::expectDoseTooLong(),
        expectEditorLeft(radionuclideEditor,
            [](QDialog& window) {
                test::enterIntoCells(*test::grid(window, u"Исследования"_s), {{0, 0, u"9876543210987"_s}});
            }),
        test::expectCountTooLong(),
    });
    region::openRegionHub(year.bank.workspace);
    const QString data = year.bank.folder.dataFolder();
    // The type 2 rows of zeros are still there, since this test does not open the measured editor,
    // which would have deleted them.
    EXPECT_EQ(year.records(data, u"Dos3_1r"_s, {u"typ"_s, u"pp0111"_s}), (QStringList {u"1|400"_s, u"2|0"_s}));
    EXPECT_EQ(year.records(data, u"Dos3_2r"_s, {u"typ"_s, u"dd0111"_s}), (QStringList {u"1|0.0151"_s, u"2|0"_s}));
    EXPECT_EQ(year.records(data, u"Dos3_3r"_s, {u"r01_03"_s}), QStringList {u"10"_s});
}

// The hub is opened twice, on the archived 2020 and then on 2019, which has no records. One
// snapshot of the data folder, taken before the first opening, serves both halves, so a change
// made by either would show.
TEST(RegionHub, ArchivedRegionYearIsOnlyLookedAtAndAYearWithoutRecordsSaysSoForEveryButton)
{
    RegionYear year;
    year.bank.context.glYearE = false;
    year.bank.context.LcorInf = false;
    const auto before = dbf::test::snapshot(year.bank.folder.dataFolder());
    test::Dialogue consolidated({
        onHub([](QDialog& window) {
            test::expectLegibleValue(test::control(window, u"Отчетный год"_s));
            press(window, calculatedCaption);
            // In an editable year, leaving this editor deletes the pair of zeros and says so; here
            // the script has no notice for it and the records stay.
            press(window, measuredCaption);
            press(window, radionuclideCaption);
        }),
        expectEditorLeft(mainEditor,
            [](QDialog& window) {
                EXPECT_FALSE(test::grid(window, u"Процедуры"_s)->cell(0, 0)->isEnabled());
                test::expectLegibleValue(test::control(window, u"Заголовок таблицы"_s));
            }),
        expectEditorLeft(mainEditor),
        expectEditorLeft(radionuclideEditor),
    });
    region::openRegionHub(year.bank.workspace);
    EXPECT_EQ(dbf::test::snapshot(year.bank.folder.dataFolder()), before) << "the pair of zeros stays too";

    year.bank.context.gnYearW = u"2019"_s;
    const QString nothing = u"В базе данных нет информации по дозам облучения!  "_s;
    test::Dialogue empty({
        onHub([](QDialog& window) {
            // For the first three messages the hub must be hidden and the wording differs by form;
            // the last three share one text.
            for (const QString& caption : {calculatedCaption, measuredCaption, radionuclideCaption, referenceCaption,
                     printCaption, checksCaption}) {
                press(window, caption);
            }
        }),
        whenHidden(
            ui::expectNotice({u"2019 год."_s, QString(), u"В базе данных нет информации по рассчитанным дозам!"_s})),
        whenHidden(
            ui::expectNotice({u"2019 год."_s, QString(), u"В базе данных нет информации по измеренным дозам!"_s})),
        whenHidden(ui::expectNotice(
            {u"2019 год."_s, QString(), u"В базе данных нет информации по радионуклидным исследованиям!"_s})),
        ui::expectNotice({u"2019 год."_s, QString(), nothing}),
        ui::expectNotice({u"2019 год."_s, QString(), nothing}),
        ui::expectNotice({u"2019 год."_s, QString(), nothing}),
    });
    region::openRegionHub(year.bank.workspace);
    EXPECT_EQ(dbf::test::snapshot(year.bank.folder.dataFolder()), before);
    EXPECT_TRUE(year.reports.isEmpty());
}

// An editable year without the correction gets the notice; an editable year with it and an
// archived year without it both get the check window.
TEST(RegionHub, ChecksOfAnEditableYearWaitForTheCorrectionAndThoseOfAnArchivedOneDoNot)
{
    struct Case
    {
        // The first flag goes into glYearE and the second into LcorInf, which together decide the
        // gate; the third is the expected outcome.
        bool editable;
        bool correctionRun;
        bool checksOpen;
    };
    for (const Case& wanted : {Case {true, false, false}, Case {true, true, true}, Case {false, false, true}}) {
        SCOPED_TRACE(wanted.editable ? "editable" : "archived");
        // A fresh fixture for the case, so its flags and records do not reach the next one.
        RegionYear year;
        year.bank.context.glYearE = wanted.editable;
        year.bank.context.LcorInf = wanted.correctionRun;
        test::Dialogue dialogue({
            onHub([](QDialog& window) { press(window, checksCaption); }),
            wanted.checksOpen ? expectCheckWindowClosed()
                              : ui::expectNotice({u"Необходимо провести \"Коррекцию информации в БД\"!"_s, QString(),
                                  u"Позиция <Сервис> в Главном меню"_s}),
        });
        region::openRegionHub(year.bank.workspace);
    }
}

TEST(RegionHub, DoseReferenceShowsTheFiguresOfTheRegionsRecords)
{
    // By hand: 0.0191 and 0.07 man-Sv of 0.0891 are 21.4 % and 78.6 %; means per
    // procedure 19.1 / 600, 70 / 40 and 89.1 / 640 mSv; per examination 19.1 / 550 and 89.1 / 590.
    RegionYear year;
    test::Dialogue dialogue({
        onHub([](QDialog& window) { press(window, referenceCaption); }),
        ui::expectWindow([](QDialog& window) {
            EXPECT_EQ(window.windowTitle(), u"Справка по дозам облучения пациентов в субъекте РФ"_s);
            const ui::NumberGrid* figures = test::grid(window, u"Справка"_s);
            // The rows are calculated, measured, radionuclide and total. 0.0191 / 0.0891 is 21.437
            // %, rounded to 21.4 and then shown with two decimals as 21.40, not 21.44. The
            // measured row, whose forms hold zeros, is blank, and the total has a dash in place of
            // a share.
            EXPECT_EQ(test::columnTexts(*figures, 1), (QStringList {u"21.40"_s, {}, u"78.60"_s, u"-"_s}));
            // The 600 procedures of the calculated form and the 40 examinations of Table 3000 make
            // 640.
            EXPECT_EQ(test::columnTexts(*figures, 2), (QStringList {u"600"_s, {}, u"40"_s, u"640"_s}));
            EXPECT_EQ(test::columnTexts(*figures, 4), (QStringList {u"0.032"_s, {}, u"1.750"_s, u"0.139"_s}));
            // Here the divisor is examinations: 19.1 / 550 = 0.0347 gives 0.035, and 89.1 / (550 +
            // 40) = 0.1510 gives 0.151. The radionuclide mean equals that of the column before
            // because both divide by 40.
            EXPECT_EQ(test::columnTexts(*figures, 5), (QStringList {u"0.035"_s, {}, u"1.750"_s, u"0.151"_s}));
            test::button(window, test::evenExit)->click();
        }),
    });
    region::openRegionHub(year.bank.workspace);
}

// The notice names the measured doses although they are zeros throughout, as the consolidation has
// made a record for them too.
TEST(RegionHub, PrintOfTheGeneralisedFormRendersTheRegionsFigures)
{
    RegionYear year;
    year.fillCard();
    test::Dialogue dialogue({
        onHub([](QDialog& window) { press(window, printCaption); }),
        ui::expectNotice({u"В базе данных есть информации по"_s, u"- по рассчетным дозам"_s, u"- по измеренным дозам"_s,
            u"- по радионуклидным дозам"_s}),
    });
    region::openRegionHub(year.bank.workspace);
    // The fixture's opener has noted the file instead of showing it. Without this one report there
    // is nothing to convert, so the test stops here if it is absent.
    ASSERT_EQ(year.reports, QStringList {u"R_31r.rtf"_s});

    const QString text = year.rendered(u"R_31r.rtf"_s);
    // The figures stand in the order of the printed columns: row 03 has 200 film radiographies,
    // 200 procedures in all and 150 examinations. Doses are printed with a comma and five
    // decimals, the means of row 19 with three, so 0.03775 becomes 0,038. In the line Всего 10 10
    // 30 40 the first 10 is the row number and the second the lung examinations.
    for (const QString& words : {u"В СУБЪЕКТЕ РОССИЙСКОЙ ФЕДЕРАЦИИ"_s, u"за 2020 год"_s,
             u"Субъект Российской Федерации Энская область"_s, u"ФБУЗ «Центр гигиены»"_s,
             u"Почтовый адрес 123456, г. Энск, ул. Мира, 1"_s, u"centr@example.ru"_s, u"01234567"_s,
             u"органы грудной клетки 01 400 400 400"_s, u"конечности 03 200 200 150"_s, u"Всего 18 400 200 600 550"_s,
             u"органы грудной клетки 01 0,01510 0,01510"_s, u"Всего 18 0,01510 0,00400 0,01910"_s,
             u"Средние индивидуальные дозы, мЗв 19 0,038 0,020 0,032"_s, u"Таблица 2000"_s,
             u"Легкие 01 10 10 0,01000 0,01000 1,000"_s, u"Всего 10 10 30 40 0,01000 0,06000 0,07000 1,750"_s,
             u"Главный врач"_s, u"Иванов Иван Иванович"_s, u"Петрова Анна Сергеевна"_s}) {
        EXPECT_TRUE(text.contains(line(words))) << words.toStdString() << "\n" << text.toStdString();
    }
}

// The hub is not used here: a record is written straight into Met_DsFT and the template is run on
// it. The test covers how the report shows a record, not how the figures of the record are worked
// out.
TEST(RegionHub, TerritoryPassportTemplateShowsTheTablesRecord)
{
    RegionYear year;
    {
        // The inner block ends the life of the transaction before the report is run on the table.
        dbf::Table& passport = *dbf::test::take(year.bank.bank->table(u"Met_DsFT"_s));
        dbf::Transaction change(*year.bank.bank);
        const dbf::Rec record = dbf::test::take(passport.append());
        dbf::test::take(passport.setText(record, dbf::test::take(passport.requireField("year")), u"2020"_s));
        dbf::test::take(passport.setText(record, dbf::test::take(passport.requireField("s_name")), regionName));
        for (const auto& [field, value] :
            std::initializer_list<std::pair<const char*, const char*>> {{"fpr_1", "400"}, {"fkd_1", "0.0151"},
                {"fsd_1", "0.038"}, {"sum_pr", "640"}, {"sum_dos", "0.0891"}, {"sum_sd", "0.139"}}) {
            dbf::test::take(passport.setNumber(record, dbf::test::take(passport.requireField(field)), number(value)));
        }
        dbf::test::take(change.commit());
    }
    // The run gives back the path of the report; rendered() looks in the data folder by itself, so
    // the file name is enough.
    const QString report = dbf::test::take(
        report::Runr(QDir(year.bank.folder.dataFolder()).filePath(u"F3_PspT.sab"_s), report::WriteReport));
    const QString text = year.rendered(QFileInfo(report).fileName());
    // Doses are rounded to three decimals for the print: 0.0151 to 0,015 and 0.0891 to 0,089.
    for (const QString& words : {u"ТАБЛИЦА ДЛЯ РАДИАЦИОННО-ГИГИЕНИЧЕСКОГО ПАСПОРТА ТЕРРИТОРИИ"_s, regionName,
             u"за 2020 год"_s, u"Флюорографические 400 0,015 0,038"_s, u"Итого: 640 0,089 0,139"_s}) {
        EXPECT_TRUE(text.contains(line(words))) << words.toStdString() << "\n" << text.toStdString();
    }
}

// The archive is made through the check window and read back by outside programs, so the files as
// written are tested, not the program's own reading of them.
TEST(RegionHub, FederalTransferFileCarriesTheRegionsTotals)
{
    RegionYear year;
    year.fillCard();
    // The notice shows the path with native separators, so the expected path needs them too.
    const QString archive = QDir::toNativeSeparators(QDir(year.bank.folder.archiveFolder()).filePath(u"Q7_77_20.7z"_s));
    test::Dialogue dialogue({
        onHub([](QDialog& window) { press(window, checksCaption); }),
        ui::expectWindow([](QDialog& window) {
            EXPECT_EQ(window.windowTitle(), checkWindow);
            // This click brings up the question and the notice that are listed after this step.
            QTest::mouseClick(
                test::control<QPushButton>(window, u"Создание файла передачи информации"_s), Qt::LeftButton);
            window.close();
        }),
        ui::expectQuestion({u"Перед  созданием  файла  передачи для  MOZ"_s,
                               u"ОБЯЗАТЕЛЬНО проведите проверку информации!"_s, u" "_s, u"Создать файл передачи?"_s},
            true),
        ui::expectNotice(
            {u"Файл передачи информации с полным именем:"_s, u" "_s, archive, u" "_s, u"успешно создан!"_s}),
    });
    region::openRegionHub(year.bank.workspace);

    const QString unpackedFolder = year.scratch.file(u"file/x"_s).chopped(2);
    // The command x keeps the folders stored in the archive, -y answers prompts with yes, and -o
    // has to be joined to its folder without a blank.
    const auto unpacked = test::run(u"7za"_s, {u"x"_s, u"-y"_s, u"-o"_s + unpackedFolder, archive});
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.err.toStdString();
    // The members lie under tmp/, as the writer made them.
    const QString extracted = QDir(unpackedFolder).filePath(u"tmp"_s);
    // Records of both types are sent. The measured one is still there with its zeros, as no editor
    // was opened to delete it.
    EXPECT_EQ(year.records(extracted, u"Dos3_1r"_s, {u"typ"_s, u"pp1811"_s, u"pp1821"_s, u"pp187"_s, u"pp188"_s}),
        (QStringList {u"1|400|200|600|550"_s, u"2|0|0|0|0"_s}));
    // Total dose first, then the means of row 19: 15.1 / 400 = 0.03775, 4 / 200 = 0.02 and 19.1 /
    // 600 = 0.0318333 mSv.
    EXPECT_EQ(year.records(extracted, u"Dos3_2r"_s, {u"typ"_s, u"dd187"_s, u"dd1911"_s, u"dd1921"_s, u"dd197"_s}),
        (QStringList {u"1|0.0191|0.03775|0.02|0.0318333"_s, u"2|0|0|0|0"_s}));
    EXPECT_EQ(year.records(extracted, u"Dos3_3r"_s, {u"r10_06"_s, u"r10_10"_s, u"r10_11"_s}),
        QStringList {u"40|0.07|1.75"_s});
    // The responsible organisation's card travels with the forms, found under the same year and
    // code.
    EXPECT_EQ(year.records(extracted, u"comm_SF3"_s, {u"s_name"_s, u"okpo"_s}),
        QStringList {u"ФБУЗ «Центр гигиены»|01234567"_s});
}
