// The workbench of an organisation-year through its buttons: the record pairs made,
// kept and deleted around the editors, the messages of each step, the passport's
// worked example in both layouts, the dose reference, the print, and an archived
// form that every window only looks at.

#include "ui/report_viewer.h"
#include "windows/form_windows.h"
#include "workbench/windows/workbench_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;
using namespace voskel;
using tables::DoseKind;

namespace {

// Opens the workbench on a temporary installation and checks which windows and messages follow
// each press, what is left in the tables and which print is opened. A test chooses a year as
// editable or read-only, puts in the records it needs, lists the expected steps in their order and
// then calls openWorkbench, during which the script runs. The workbench's own step stands first in
// the script, since its action presses the buttons that bring up the others, and it ends last,
// with the exit button.
const QString calculatedCaption = u"Рассчитанные дозы &облучения пациентов"_s;
const QString measuredCaption = u"Измеренные дозы &облучения пациентов"_s;
const QString radionuclideCaption = u"Радионуклидные &исследования"_s;

/// An editor left through its mean-dose page and exit button.
ui::ScriptStep expectEditorLeft(const QString& caption)
{
    return ui::expectWindow([caption](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), caption);
        test::waitActive(window);
        // The key is the Cyrillic "с", not the Latin letter that looks like it. An access key
        // needs an active window, hence the wait before it.
        test::pressAccessKey(window, u'с');
        test::button(window, test::exitCaption)->click();
    });
}

// Calculated and measured doses open under this same title, so only the order of the steps tells
// which of the two a step belongs to.
const QString mainEditor = u"Форма №3-ДОЗ. Процедуры, исследования и дозы пациентов"_s;
const QString radionuclideEditor = u"Радионуклидные исследования и эффективные дозы"_s;
// The lines of the notice that follows an editor left without any examinations; the middle one is
// blank. The records made for that editor are deleted again.
const QStringList emptyDeleted {
    u"Суммарное количество исследований равно 0."_s, QString(), u"Информация НЕ заведена!"_s};

/// Runs the workbench with `action` on it, then closes it by its exit button.
ui::ScriptStep onWorkbench(const std::function<void(QDialog&)>& action)
{
    // The action is captured by copy, because the step is run long after this function has
    // returned.
    return ui::expectWindow([action](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), u"Заполнение отчетной формы №3-ДОЗ"_s);
        action(window);
        // Pressed after the action, when each window that the action's presses opened has been
        // dealt with.
        test::button(window, test::workbenchExit)->click();
    });
}

const QString workbenchCaption = u"Заполнение отчетной формы №3-ДОЗ"_s;

/// `step`, its message coming over the workbench.
ui::ScriptStep whenShown(ui::ScriptStep step)
{
    // The check runs at the moment the message is asked. After openWorkbench has returned the
    // workbench is gone in any case, and it could no longer be seen whether the message lay over
    // it.
    return test::whenAsked(std::move(step), [] { EXPECT_TRUE(test::windowShown(workbenchCaption)); });
}

/// `step`, its message coming while the workbench is hidden.
ui::ScriptStep whenHidden(ui::ScriptStep step)
{
    return test::whenAsked(std::move(step), [] { EXPECT_FALSE(test::windowShown(workbenchCaption)); });
}

void press(QDialog& window, const QString& caption)
{
    test::button(window, caption)->click();
}

/// Records every report opened instead of the word processor.
struct OpenedReports
{
    QStringList paths;
    // Installing the recorder returns the opener it replaces, which is kept for the destructor.
    // The lambda holds this, so the object must stay where it is while it is installed. Member
    // order matters too: paths is declared first and so exists before the recorder can be called.
    ui::ReportOpener previous = ui::setReportOpener([this](const QString& path) {
        // Only the file name is kept, so the expected values do not depend on the temporary
        // folder.
        paths.append(QFileInfo(path).fileName());
        // Reports success, as if the document had been opened.
        return true;
    });
    // Without this the opener would go on pointing to a destroyed object.
    ~OpenedReports() { ui::setReportOpener(previous); }
};

/// Row 18 of both main tables and the radionuclide totals of the passport's worked example.
void putWorkedExample(test::Installation& bank)
{
    // The second argument of Decimal is the number of decimal places: Decimal(23, 4) is 0.0023 and
    // Decimal(1, 2) is 0.01. Several doses have four places on purpose, so that the three places
    // shown in the passport involve rounding.
    bank.putPair(DoseKind::Calculated,
        {{"pp1811", Decimal::whole(300)}, {"pp1812", Decimal::whole(100)}, {"pp1821", Decimal::whole(200)},
            {"pp183", Decimal::whole(10)}, {"pp184", Decimal::whole(50)}, {"pp185", Decimal::whole(5)},
            {"pp186", Decimal::whole(15)}, {"dd1811", Decimal(1, 2)}, {"dd1812", Decimal(23, 4)},
            {"dd1821", Decimal(4, 3)}, {"dd183", Decimal(301, 4)}, {"dd184", Decimal(25, 2)}, {"dd185", Decimal(1, 1)},
            {"dd186", Decimal(104, 4)}});
    bank.putPair(DoseKind::Measured,
        {{"pp1811", Decimal::whole(100)}, {"pp184", Decimal::whole(50)}, {"dd1811", Decimal(28, 4)},
            {"dd184", Decimal(2449, 4)}});
    bank.putRadionuclide({{"r10_06", Decimal::whole(20)}, {"r10_10", Decimal(7, 2)}});
}

}  // namespace

TEST(Workbench, EditableYearMakesThePairsAroundTheEditorsAndDeletesWhatStaysEmpty)
{
    test::Installation bank;
    bank.choose(u"2015"_s, true);
    test::Dialogue dialogue({
        onWorkbench([](QDialog& window) {
            press(window, calculatedCaption);
            // The first round ended with its empty pair deleted, so this press has to make the
            // pair anew. The advice to fill the patients' form first is not repeated.
            press(window, calculatedCaption);
            // The measured doses are declined in the script, so no editor opens for them and a
            // notice follows. The radionuclide examinations are accepted, and their editor opens.
            press(window, u"- И&ЗМЕРЕНИЯ"_s);
            press(window, measuredCaption);
            press(window, u"- РА&ДИОНУКЛИД"_s);
            press(window, radionuclideCaption);
        }),
        // The workbench comes back only once the message of a deleted pair is answered;
        // the messages of a step without an editor come over it.
        whenShown(ui::expectNotice({u"Предварительно рекомендуется заполнить форму \"Пациенты\"!"_s})),
        expectEditorLeft(mainEditor),
        whenHidden(ui::expectNotice(emptyDeleted)),
        expectEditorLeft(mainEditor),
        whenHidden(ui::expectNotice(emptyDeleted)),
        whenShown(ui::expectQuestion(
            {u"Информации об измеренных дозах облучения в базе НЕТ."_s, u"Вносить данные в текущем сеансе?"_s}, false)),
        whenShown(ui::expectNotice({u"Информации по данному вопросу в базе данных НЕТ."_s})),
        whenShown(ui::expectQuestion(
            {u"Информации о радионуклидных исследованиях в базе НЕТ."_s, u"Вносить данные в текущем сеансе?"_s}, true)),
        expectEditorLeft(radionuclideEditor),
        whenHidden(ui::expectNotice(emptyDeleted)),
    });
    workbench::openWorkbench(bank.workspace);
    // A dash stands for a record that is not there, so none of the three tables has kept one.
    EXPECT_EQ(bank.onDisk({u"Dos3_1"_s, u"Dos3_2"_s, u"Dos3_3"_s}, u"1"_s, {u"pp188"_s, u"dd187"_s, u"r10_06"_s}),
        u"pp188=- dd187=- r10_06=-"_s)
        << "nothing is left behind";
}

TEST(Workbench, MeasuredPairWithProceduresStaysAndTheRadionuclideRecordWithExaminations)
{
    test::Installation bank;
    // Four procedures with a dose but no examinations. The sum of procedures alone is enough to
    // keep the pair, as pp187=4 beside pp188=0 shows at the end.
    bank.choose(u"2015"_s, true)
        .putPair(DoseKind::Measured, {{"pp0111", Decimal::whole(4)}, {"dd0111", Decimal(4, 3)}});
    // Two examinations without a dose in row 01, column 3. They are carried into the sum in column
    // 6 and into the totals of row 10, so this one figure brings up four notices: (01,3), (01,6),
    // (10,3) and (10,6).
    bank.putRadionuclide({{"r01_03", Decimal::whole(2)}});
    test::Dialogue dialogue({
        onWorkbench([](QDialog& window) {
            press(window, measuredCaption);
            press(window, radionuclideCaption);
        }),
        // Procedures without examinations: the editor warns as it opens and as its counts are left.
        test::expectProceduresDisagree(),
        expectEditorLeft(mainEditor),
        test::expectProceduresDisagree(),
        expectEditorLeft(radionuclideEditor),
        ui::expectNotice(
            {u"Несоответствие данных в ячейках:"_s, u"   ( 01,3) - 2 -исследования;"_s, u"   ( 01,7)- 0 -дозы."_s}),
        ui::expectNotice(
            {u"Несоответствие данных в ячейках:"_s, u"   ( 01,6) - 2 -исследования;"_s, u"   ( 01,10)- 0 -дозы."_s}),
        ui::expectNotice(
            {u"Несоответствие данных в ячейках:"_s, u"   ( 10,3) - 2 -исследования;"_s, u"   ( 10,7)- 0 -дозы."_s}),
        ui::expectNotice(
            {u"Несоответствие данных в ячейках:"_s, u"   ( 10,6) - 2 -исследования;"_s, u"   ( 10,10)- 0 -дозы."_s}),
    });
    workbench::openWorkbench(bank.workspace);
    EXPECT_EQ(bank.onDisk({u"Dos3_1"_s}, u"2"_s, {u"pp187"_s, u"pp188"_s}), u"pp187=4 pp188=0"_s);
    EXPECT_EQ(bank.onDisk({u"Dos3_3"_s}, {}, {u"r10_06"_s}), u"r10_06=2"_s);
}

TEST(Workbench, ReadOnlyYearWithoutRecordsSaysSoAndMakesNothing)
{
    test::Installation bank;
    bank.choose(u"2012"_s, false);
    // Taken over the whole data folder, so a record made and left behind by any of the three
    // presses would show.
    const auto before = dbf::test::snapshot(bank.folder.dataFolder());
    test::Dialogue dialogue({
        onWorkbench([](QDialog& window) {
            // In a read-only year each press brings one notice and nothing else; the question
            // whether to enter data belongs to editable years.
            press(window, calculatedCaption);
            press(window, measuredCaption);
            press(window, radionuclideCaption);
        }),
        ui::expectNotice({u"Информации по данному вопросу в базе данных нет!"_s}),
        ui::expectNotice({u"Информации по данному вопросу в базе данных НЕТ."_s}),
        ui::expectNotice({u"Информации по данному вопросу в базе данных НЕТ."_s}),
    });
    workbench::openWorkbench(bank.workspace);
    EXPECT_EQ(dbf::test::snapshot(bank.folder.dataFolder()), before);
}

TEST(Workbench, ArchivedFormIsShownByEveryWindowAndLeftByteForByte)
{
    test::Installation bank;
    // The year is editable while the records are put in and is chosen again as read-only
    // afterwards. The copy for the comparison is taken after that, so it holds the form just as
    // the windows find it.
    bank.choose(u"2012"_s, true);
    putWorkedExample(bank);
    bank.putPair(DoseKind::Calculated, {{"pp0111", Decimal::whole(10)}, {"dd0111", Decimal(5, 3)}});
    bank.putPatients({{"pp0111", Decimal::whole(10)}, {"is011", Decimal::whole(10)}});
    bank.choose(u"2012"_s, false);
    const auto before = bank.formTables();
    OpenedReports reports;
    // Makes the action that only leaves a window. The caption is copied into it, since the action
    // outlives this call.
    const auto leave = [](const QString& exitCaption) {
        return [exitCaption](QDialog& window) {
            test::waitActive(window);
            test::button(window, exitCaption)->click();
        };
    };
    test::Dialogue dialogue({
        onWorkbench([](QDialog& window) {
            press(window, u"&П  а  ц  и  е  н  т  ы"_s);
            press(window, calculatedCaption);
            press(window, measuredCaption);
            press(window, radionuclideCaption);
            press(window, u"&Справка"_s);
            // The only step this press needs is the notice that lists the parts with data; the
            // print itself is seen in reports as R_31.rtf.
            press(window, u"П&ечать формы №3-ДОЗ"_s);
            press(window, u"&Таблица в РГ-паспорте"_s);
        }),
        ui::expectWindow([](QDialog& window) {
            // An archived figure is still displayed, but its cell takes no input.
            EXPECT_FALSE(test::grid(window, u"ФГ"_s)->cell(0, 0)->isEnabled());
            EXPECT_EQ(test::grid(window, u"ФГ"_s)->cell(0, 0)->text(), u"10"_s);
            test::button(window, test::patientsExit)->click();
        }),
        ui::expectWindow([](QDialog& window) {
            test::waitActive(window);
            // This editor is written out instead of using expectEditorLeft because the cell has to
            // be checked before the page is changed.
            EXPECT_FALSE(test::grid(window, u"Процедуры"_s)->cell(0, 0)->isEnabled());
            test::pressAccessKey(window, u'с');
            test::button(window, test::exitCaption)->click();
        }),
        expectEditorLeft(mainEditor),
        expectEditorLeft(radionuclideEditor),
        ui::expectWindow(leave(test::evenExit)),
        ui::expectNotice({u"В базе данных есть информации по"_s, u"- по рассчетным дозам"_s, u"- по измеренным дозам"_s,
            u"- по радионуклидным дозам"_s}),
        ui::expectWindow(leave(test::workbenchExit)),
    });
    workbench::openWorkbench(bank.workspace);
    // Compares the form's tables and not the whole folder, as this test also prints.
    EXPECT_EQ(bank.formTables(), before);
    EXPECT_EQ(reports.paths, QStringList {u"R_31.rtf"_s});
}

TEST(Workbench, PassportShowsTheWorkedExampleInBothLayoutsAndPrintsIt)
{
    struct Case
    {
        // The year selects the layout: 2021 has seven rows, with pp185 and pp186 joined into 5 +
        // 15 = 20 procedures, while 2022 shows them as two rows, 5 and 15.
        QString year;
        QStringList procedures, doses, means;
        QString report;
    };
    for (const Case& wanted :
        {
            // The first row adds both kinds: 300 + 100 calculated and 100 measured procedures make
            // 500, and 0.0100 + 0.0023 + 0.0028 = 0.0151 is shown as 0.015. The total dose is the
            // sum of the doses shown: 0.015 + 0.004 + 0.030 + 0.495 + 0.070 + 0.110 = 0.724.
            Case {u"2021"_s, {u"500"_s, u"200"_s, u"10"_s, u"100"_s, u"20"_s, u"20"_s, u"850"_s},
                {u"0.015"_s, u"0.004"_s, u"0.030"_s, u"0.495"_s, u"0.070"_s, u"0.110"_s, u"0.724"_s},
                {u"0.030"_s, u"0.020"_s, u"3.000"_s, u"4.950"_s, u"3.500"_s, u"5.500"_s, u"0.852"_s}, u"F3_PspO.rtf"_s},
            // The special examinations stand between the radionuclide ones and the others, as printed.
            Case {u"2022"_s, {u"500"_s, u"200"_s, u"10"_s, u"100"_s, u"20"_s, u"5"_s, u"15"_s, u"850"_s},
                {u"0.015"_s, u"0.004"_s, u"0.030"_s, u"0.495"_s, u"0.070"_s, u"0.100"_s, u"0.010"_s, u"0.724"_s},
                {u"0.030"_s, u"0.020"_s, u"3.000"_s, u"4.950"_s, u"3.500"_s, u"20.000"_s, u"0.667"_s, u"0.852"_s},
                u"F3_PspO_2021.rtf"_s},
        }) {
        test::Installation bank;
        bank.choose(wanted.year, true);
        putWorkedExample(bank);
        OpenedReports reports;
        test::Dialogue dialogue({
            onWorkbench([](QDialog& window) { press(window, u"&Таблица в РГ-паспорте"_s); }),
            ui::expectWindow([&](QDialog& window) {
                const ui::NumberGrid* table = test::grid(window, u"Таблица для РГ-паспорта"_s);
                EXPECT_EQ(test::columnTexts(*table, 0), wanted.procedures) << wanted.year.toStdString();
                EXPECT_EQ(test::columnTexts(*table, 1), wanted.doses);
                // The mean is a thousand times the dose shown, divided by the procedures. In the
                // third row 0.0301 is first rounded to 0.030, and 0.030 * 1000 / 10 gives 3.000;
                // the unrounded dose would give 3.010.
                EXPECT_EQ(test::columnTexts(*table, 2), wanted.means);
                EXPECT_EQ(test::columnTexts(*table, 3).first(), u"20.0000000"_s);
                EXPECT_EQ(test::columnTexts(*table, 3)[4], QString()) << "radionuclide examinations have no share";
                // The share is that of measured procedures: 100 of 500 is 20 percent in the first
                // row. In the total the 20 radionuclide examinations are left out of the 850, so
                // 100 + 50 measured ones are divided by 830, which gives 18.0722892 percent.
                EXPECT_EQ(test::columnTexts(*table, 3).last(), u"18.0722892"_s);
                // The rows' heading stands in the line of headings, the titles right beside the figures.
                const auto label = [&](const QString& text) {
                    for (QLabel* candidate : table->findChildren<QLabel*>()) {
                        if (candidate->text() == text) {
                            return candidate;
                        }
                    }
                    ADD_FAILURE() << "no label " << text.toStdString();
                    // The cast gives both returns the type QLabel*; a bare nullptr would make the
                    // lambda's return type ambiguous.
                    return static_cast<QLabel*>(nullptr);
                };
                const QLabel* heading = label(u"Виды медицинских\nисследований"_s);
                const QLabel* firstHeading = label(u"Количество\nпроцедур,\nединиц"_s);
                const QLabel* firstTitle = label(u"Флюорографические"_s);
                // A label that was not found has come back as null, so the test must not go on to
                // its geometry.
                ASSERT_TRUE(heading && firstHeading && firstTitle);
                EXPECT_EQ(heading->y(), firstHeading->y());
                // QRect::right() is the last column inside the rectangle, so right() equal to x()
                // - 1 means that the two touch with neither a gap nor an overlap.
                EXPECT_EQ(heading->geometry().right(), firstHeading->x() - 1);
                EXPECT_EQ(firstTitle->geometry().right(), table->cell(0, 0)->x() - 1);
                test::button(window, u"&П е ч а т ь"_s)->click();
                // The passport window is left by the same caption as the workbench; the window
                // handed to the step decides which of them is closed.
                test::button(window, test::workbenchExit)->click();
            }),
        });
        workbench::openWorkbench(bank.workspace);
        // Each layout has a report file of its own, and printing opens exactly that one.
        EXPECT_EQ(reports.paths, QStringList {wanted.report});
    }
}

TEST(Workbench, DoseReferenceShowsSharesAndMeansOfTheStoredTotals)
{
    test::Installation bank;
    bank.choose(u"2015"_s, true);
    // Procedures, 1000 of them, and examinations, 800, are put in for the calculated kind only;
    // the measured kind has just a dose of 2.
    bank.putPair(DoseKind::Calculated,
        {{"pp187", Decimal::whole(1000)}, {"pp188", Decimal::whole(800)}, {"dd187", Decimal::whole(1)}});
    bank.putPair(DoseKind::Measured, {{"dd187", Decimal::whole(2)}});
    test::Dialogue dialogue({
        onWorkbench([](QDialog& window) { press(window, u"&Справка"_s); }),
        ui::expectWindow([](QDialog& window) {
            EXPECT_EQ(window.windowTitle(), u"Справка по дозам облучения пациентов в организации"_s);
            const ui::NumberGrid* figures = test::grid(window, u"Справка"_s);
            // The doses 1 and 2 are 33.3 and 66.7 percent of their sum 3: rounded to one place but
            // written with two.
            EXPECT_EQ(test::columnTexts(*figures, 1), (QStringList {u"33.30"_s, u"66.70"_s, {}, u"-"_s}));
            // Per procedure: 1 * 1000 / 1000 = 1.000 for the calculated doses and 3 * 1000 / 1000
            // = 3.000 for both together. The measured row has no procedures to divide by and stays
            // empty.
            EXPECT_EQ(test::columnTexts(*figures, 4), (QStringList {u"1.000"_s, {}, {}, u"3.000"_s}));
            // The same doses per examination: 1 * 1000 / 800 = 1.250 and 3 * 1000 / 800 = 3.750.
            EXPECT_EQ(test::columnTexts(*figures, 5), (QStringList {u"1.250"_s, {}, {}, u"3.750"_s}));
            test::button(window, test::evenExit)->click();
        }),
    });
    workbench::openWorkbench(bank.workspace);
}

TEST(Workbench, EveryWindowShowsTheWholeHeaderLineOfTheLongestName)
{
    test::Installation bank;
    bank.choose(u"2022"_s, true);
    // Sixty times a wide letter, so that a header field that is too narrow cuts the line.
    const QString longest = QString(60, u'Ш');
    // The header comes from two sources. The patients' window shows the short name followed by the
    // year after a single blank, while the other windows show name_W1 with its six blanks, so both
    // have to be set.
    bank.context.sh_name = longest + u" "_s;
    bank.context.name_W1 = longest + u"      2022 год"_s;
    const auto expectWhole = [](QDialog& window, const QString& expected) {
        test::waitActive(window);
        const auto* header = test::control<QLineEdit>(window, u"Организация и год"_s);
        EXPECT_EQ(header->text(), expected) << window.windowTitle().toStdString();
        // The room inside the frame must be at least as wide as the text in the field's own font;
        // comparing the text alone would not notice a line cut off on the screen.
        EXPECT_GE(header->contentsRect().width(), header->fontMetrics().horizontalAdvance(expected))
            << window.windowTitle().toStdString();
    };
    const auto leaveWhole = [&](const QString& expected, const QString& exitCaption) {
        // The two strings are copied into the step because it runs after leaveWhole has returned;
        // expectWhole may be held by reference, as it lives until the end of the test.
        return ui::expectWindow([&, expected, exitCaption](QDialog& window) {
            expectWhole(window, expected);
            test::button(window, exitCaption)->click();
        });
    };
    test::Dialogue dialogue({
        onWorkbench([&](QDialog& window) {
            expectWhole(window, bank.context.name_W1);
            press(window, u"&П  а  ц  и  е  н  т  ы"_s);
            press(window, u"&Справка"_s);
            press(window, u"&Таблица в РГ-паспорте"_s);
        }),
        leaveWhole(longest + u" 2022 год"_s, test::patientsExit),
        leaveWhole(bank.context.name_W1, test::evenExit),
        leaveWhole(bank.context.name_W1, test::workbenchExit),
    });
    workbench::openWorkbench(bank.workspace);
}

TEST(Workbench, EachWindowSpellsItsOwnExitCaption)
{
    for (const QString& year : {u"2012"_s, u"2022"_s}) {
        test::Installation bank;
        bank.choose(year, true);
        QStringList seen;
        const auto leaveByExit = [&seen](QDialog& window) {
            test::waitActive(window);
            // Found by its plain name and not by its caption, since the spelling of the caption is
            // what is being collected.
            auto* exit = test::control<QAbstractButton>(window, u"Выход"_s);
            ASSERT_TRUE(exit);
            // Noted before the click, which closes the window.
            seen.append(window.windowTitle() + u": "_s + exit->text());
            QTest::mouseClick(exit, Qt::LeftButton);
        };
        test::Dialogue dialogue({
            ui::expectWindow([&](QDialog& window) {
                press(window, u"&П  а  ц  и  е  н  т  ы"_s);
                press(window, u"&Справка"_s);
                press(window, u"&Таблица в РГ-паспорте"_s);
                // The workbench leaves only after the three windows it opened, so it comes last in
                // seen although its step is the first of the script.
                leaveByExit(window);
            }),
            ui::expectWindow(leaveByExit),
            ui::expectWindow(leaveByExit),
            ui::expectWindow(leaveByExit),
        });
        workbench::openWorkbench(bank.workspace);
        // The captions differ only in their blanks, so the exact text is compared, and it has to
        // be the same for both years.
        EXPECT_EQ(seen,
            (QStringList {
                u"Количество процедур и исследований: В    ы   &х    о    д"_s,
                u"Справка по дозам облучения пациентов в организации: В   ы   &х   о   д"_s,
                u"Таблица для радиационно-гигиенического паспорта организации: В    ы    &х    о   д"_s,
                u"Заполнение отчетной формы №3-ДОЗ: В    ы    &х    о   д"_s,
            }))
            << year.toStdString();
    }
}
