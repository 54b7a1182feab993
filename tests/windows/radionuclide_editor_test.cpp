// The radionuclide-table editor through real keys on real data folders: figures on
// disk as each cell is left, totals as the pages change, the mean-dose page however
// it is reached, its boxes, colours and warning, the dose computation, read-only years.

#include "tables/windows/radionuclide_editor.h"
#include "windows/form_windows.h"

#include <QPushButton>
#include <QTabBar>

using namespace Qt::Literals::StringLiterals;
using namespace voskel;

namespace {

// The colour of a mean dose at or above the threshold in force; with no threshold typed, that is
// 30 mSv.
const QColor red(255, 0, 0);
// The colour of a mean dose below the threshold, and also of a cell in these rows that has no mean
// to show.
const QColor green(0, 128, 64);

// The colour is read from the palette of the cell and not from painted pixels. Rows and columns
// count from 0 here, while the editor's messages count rows from 01.
QColor textColour(const ui::NumberGrid& grid, int row, int column)
{
    return grid.cell(row, column)->palette().color(QPalette::Text);
}

/// The mismatch box of a count and its dose, as the editor words it.
ui::ScriptStep expectMismatch(const QString& countLine, const QString& doseLine)
{
    return ui::expectNotice({u"Несоответствие данных в ячейках:"_s, countLine, doseLine});
}

// Returns only after the editor has closed, so the Dialogue that works its windows must exist
// before the call. What a test reads from disk afterwards is the final state.
void open(test::Installation& bank)
{
    tables::showRadionuclideEditor(bank.workspace, bank.owner());
}

// The fields of this table are named by row and column: r01_03 is row 01, column 3, the first cell
// of the counts. Columns 3 to 5 hold counts and 6 their total, 7 to 9 hold doses and 10 their
// total, and column 11 is the mean over the totals. Row 10 sums the rows above it.
const QStringList radionuclideTables {u"Dos3_3"_s};

}  // namespace

// Walks the three pages in their order and reads the disk between them, while the editor is still
// open, so that what is written on leaving a cell is told apart from what is derived on leaving a
// page.
TEST(RadionuclideEditor, TypedFiguresAreOnDiskAndTotalsAndMeansFollowThePages)
{
    test::Installation bank;
    bank.choose(u"2015"_s, true).putRadionuclide({});
    const auto onDisk = [&](const QStringList& fields) { return bank.onDisk(radionuclideTables, {}, fields); };

    test::Dialogue dialogue({ui::expectWindow([&](QDialog& window) {
        test::waitActive(window);
        ui::NumberGrid* counts = test::grid(window, u"Исследования"_s);
        ui::NumberGrid* means = test::grid(window, u"Средние дозы"_s);
        QAbstractButton* exit = test::button(window, test::exitCaption);
        EXPECT_EQ(QApplication::focusWidget(), counts->cell(0, 0));
        EXPECT_FALSE(test::button(window, u"&Расчет доз"_s)->isVisible()) << "not from 2013 on";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(window.isVisible()) << "Esc does nothing in an editable year";
        // The way out stays closed until the mean-dose page has been opened, which the check
        // further down confirms.
        EXPECT_FALSE(exit->isEnabled());

        // An empty entry passes over a cell. A row has three cells to type into, so after 10 in
        // row 01 and two blanks, the 30 lands in the first cell of row 02.
        test::typeOnPad({u"10"_s, {}, {}, u"30"_s});
        EXPECT_EQ(onDisk({u"r01_03"_s, u"r02_03"_s, u"r01_06"_s}), u"r01_03=10 r02_03=30 r01_06=0"_s)
            << "typing alone derives nothing";

        // Leaving the page derives the totals: row 01 gives 10, the first column 10 + 30 = 40, and
        // the grand total 40.
        test::pressAccessKey(window, u'д');
        EXPECT_EQ(onDisk({u"r01_06"_s, u"r10_03"_s, u"r10_06"_s}), u"r01_06=10 r10_03=40 r10_06=40"_s);
        test::typeOnPad({u"0,25"_s, {}, {}, u"0.25"_s});
        EXPECT_EQ(onDisk({u"r01_07"_s, u"r02_07"_s}), u"r01_07=0.25 r02_07=0.25"_s) << "comma and point alike";

        // A mean in mSv is the dose in man-Sv times 1000 over the count: 0.25 * 1000 / 10 =
        // 25.000, 0.25 * 1000 / 30 = 8.333, and for the column 0.5 * 1000 / 40 = 12.500. Rows
        // without a count stay empty.
        test::pressAccessKey(window, u'с');
        EXPECT_EQ(test::columnTexts(*means, 0),
            (QStringList {u"25.000"_s, u"8.333"_s, {}, {}, {}, {}, {}, {}, {}, u"12.500"_s}));
        EXPECT_EQ(means->cell(9, 3)->text(), u"12.500"_s) << "the total dose over the total count";
        // No threshold is typed yet, and 25 lies below the 30 mSv that holds without one.
        EXPECT_EQ(textColour(*means, 0, 0), green);
        EXPECT_TRUE(exit->isEnabled());

        // The new threshold takes effect when Tab leaves its box: 25 turns red, while 8.333 stays
        // green below 10.
        test::pressAccessKey(window, u'з');
        test::type(QApplication::focusWidget(), u"10"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(textColour(*means, 0, 0), red) << "25 mSv reaches the threshold of 10";
        EXPECT_EQ(textColour(*means, 1, 0), green);
        // No warning is scripted for the exit: the means stay below 30 mSv, and the typed
        // threshold of 10 changes colours only.
        test::pressAccessKey(window, u'х');
    })});
    open(bank);
    // The means are stored too, with one decimal: 0.25 * 1000 / 10 gives 25.0 for row 01, and 0.5
    // * 1000 / 40 gives 12.5 for the totals.
    EXPECT_EQ(onDisk({u"r01_10"_s, u"r10_10"_s, u"r01_11"_s, u"r10_11"_s}),
        u"r01_10=0.25 r10_10=0.5 r01_11=25.0 r10_11=12.5"_s);
}

TEST(RadionuclideEditor, MeanPageReachedByKeyboardTellsMismatchesAndWarnsOfHighMeans)
{
    // Row 01 holds 12 functional examinations without a dose; row 02 one scintigraphy of 0.03 man-Sv.
    test::Installation bank;
    bank.choose(u"2015"_s, true).putRadionuclide({});
    // Every count above 0 with a dose of 0 gets its own box: the cell itself, its row total and
    // its column total. The grand total gets none, as it holds 12 + 1 = 13 examinations and 0.03
    // man-Sv. The warning of high means comes after all the mismatches.
    test::Dialogue dialogue({
        ui::expectWindow([&](QDialog& window) {
            test::waitActive(window);
            // The fifth entry falls into the middle cell of row 02, after the three cells of row
            // 01 and one blank. The dose below is placed the same way.
            test::typeOnPad({u"12"_s, {}, {}, {}, u"1"_s});
            test::pressAccessKey(window, u'д');
            test::typeOnPad({{}, {}, {}, {}, u"0.03"_s});
            test::pressAccessKey(window, u'с');
            // Reaching the page has opened and closed four boxes over the editor, so it must
            // become active again before it gets further keys.
            test::waitActive(window);
            ui::NumberGrid* means = test::grid(window, u"Средние дозы"_s);
            // 0.03 man-Sv over one examination is 0.03 * 1000 / 1 = 30 mSv, exactly the limit, so
            // the limit itself already counts as high.
            EXPECT_EQ(means->cell(1, 1)->text(), u"30.000"_s);
            EXPECT_EQ(textColour(*means, 1, 1), red) << "30 mSv is red without a threshold";
            // This cell has no examinations and so no mean, but it is green like a low one.
            EXPECT_EQ(textColour(*means, 0, 1), green);
            EXPECT_EQ(textColour(*means, 9, 1), QColor(0, 0, 0)) << "the row of column means is never coloured";
            test::pressAccessKey(window, u'х');
        }),
        expectMismatch(u"   ( 01,3) - 12 -исследования;"_s, u"   ( 01,7)- 0 -дозы."_s),
        expectMismatch(u"   ( 01,6) - 12 -исследования;"_s, u"   ( 01,10)- 0 -дозы."_s),
        expectMismatch(u"   ( 10,3) - 12 -исследования;"_s, u"   ( 10,7)- 0 -дозы."_s),
        test::expectHighMeanDoses(),
    });
    open(bank);
}

// The button for the computation is there for 2012, unlike for 2015. It asks first and then fills
// the doses from the typical ones.
TEST(RadionuclideEditor, DoseComputationOfOldYearsIsSeenOnTheMeanPageAtOnce)
{
    // 250 functional examinations of the lungs at the shipped typical dose of 2.4 mSv.
    test::Installation bank;
    bank.choose(u"2012"_s, true).putRadionuclide({});
    test::Dialogue dialogue({
        ui::expectWindow([&](QDialog& window) {
            test::waitActive(window);
            test::typeOnPad({u"250"_s});
            // 250 examinations at 2.4 mSv are 600 mSv, stored as 0.6 man-Sv. The mean page divides
            // back: 0.6 * 1000 / 250 = 2.400.
            test::button(window, u"&Расчет доз"_s)->click();
            test::pressAccessKey(window, u'с');
            ui::NumberGrid* means = test::grid(window, u"Средние дозы"_s);
            EXPECT_EQ(means->cell(0, 0)->text(), u"2.400"_s);
            EXPECT_EQ(means->cell(0, 3)->text(), u"2.400"_s) << "the dose totals were brought up to date first";
            EXPECT_EQ(means->cell(9, 3)->text(), u"2.400"_s);
            test::pressAccessKey(window, u'х');
        }),
        ui::expectQuestion({u"Провести расчет доз по таблицы средних доз?"_s}, true),
    });
    open(bank);
    // The computed dose and the grand total derived from it are both on disk after the editor has
    // closed.
    EXPECT_EQ(bank.onDisk(radionuclideTables, {}, {u"r01_07"_s, u"r10_10"_s}), u"r01_07=0.6 r10_10=0.6"_s);
}

// The year is first chosen as editable to store the figures and then again as read-only. The
// snapshot is taken after both, so it shows whatever the editor itself would write.
TEST(RadionuclideEditor, ReadOnlyYearShowsMeansAndColoursAndWritesNothing)
{
    test::Installation bank;
    // Decimal(4, 2) is 0.04. The count total in column 6 is stored but the dose total in column 10
    // is not, and that gives the one mismatch box expected: 1 examination against a dose of 0.
    bank.choose(u"2012"_s, true)
        .putRadionuclide({{"r01_03", Decimal::whole(1)}, {"r01_06", Decimal::whole(1)}, {"r01_07", Decimal(4, 2)}});
    bank.choose(u"2012"_s, false);
    const auto before = dbf::test::snapshot(bank.folder.dataFolder());
    test::Dialogue dialogue({
        ui::expectWindow([&](QDialog& window) {
            test::waitActive(window);
            ui::NumberGrid* counts = test::grid(window, u"Исследования"_s);
            EXPECT_FALSE(counts->cell(0, 0)->isEnabled());
            EXPECT_EQ(counts->cell(0, 0)->text(), u"1"_s);
            // The button for the totals must not exist at all, whereas the one for the computation
            // may exist as long as it is hidden.
            for (const QAbstractButton* button : window.findChildren<QPushButton*>()) {
                EXPECT_NE(button->text(), u"&Всего:"_s);
                EXPECT_FALSE(button->text() == u"&Расчет доз"_s && button->isVisible());
            }
            test::pressAccessKey(window, u'с');
            ui::NumberGrid* means = test::grid(window, u"Средние дозы"_s);
            // 0.04 * 1000 / 1 = 40 mSv, above the limit of 30. An editable year would open the
            // warning here, so its absence from the script is part of the check.
            EXPECT_EQ(means->cell(0, 0)->text(), u"40.000"_s);
            EXPECT_EQ(textColour(*means, 0, 0), red) << "the colours show, the warning does not";
            // Back on the page of the counts, Esc closes the window, which it does not do in an
            // editable year.
            test::pressAccessKey(window, u'и');
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }),
        // The stored totals lag behind the cells: a read-only year shows them as they are.
        expectMismatch(u"   ( 01,6) - 1 -исследования;"_s, u"   ( 01,10)- 0 -дозы."_s),
    });
    open(bank);
    EXPECT_EQ(dbf::test::snapshot(bank.folder.dataFolder()), before);
}

// Each computation of the page opens the same four mismatch boxes, so the boxes used up tell how
// often it ran: once for the access key and once for the click.
TEST(RadionuclideEditor, EachClickOnTheMeanPageComputesOnce)
{
    // 12 functional examinations of the lungs stored without a dose, their totals derived.
    test::Installation bank;
    bank.choose(u"2015"_s, true)
        .putRadionuclide({{"r01_03", Decimal::whole(12)}, {"r01_06", Decimal::whole(12)},
            {"r10_03", Decimal::whole(12)}, {"r10_06", Decimal::whole(12)}});
    const QList<ui::ScriptStep> computation {
        expectMismatch(u"   ( 01,3) - 12 -исследования;"_s, u"   ( 01,7)- 0 -дозы."_s),
        expectMismatch(u"   ( 01,6) - 12 -исследования;"_s, u"   ( 01,10)- 0 -дозы."_s),
        expectMismatch(u"   ( 10,3) - 12 -исследования;"_s, u"   ( 10,7)- 0 -дозы."_s),
        expectMismatch(u"   ( 10,6) - 12 -исследования;"_s, u"   ( 10,10)- 0 -дозы."_s),
    };
    // The window's step has to ask the dialogue it belongs to, which does not exist yet while its
    // steps are being written. The pointer is set before the editor opens and so before the step
    // runs.
    const test::Dialogue* script = nullptr;
    test::Dialogue dialogue(QList<ui::ScriptStep> {ui::expectWindow([&](QDialog& window) {
        test::waitActive(window);
        test::pressAccessKey(window, u'с');
        QLabel* lungs = nullptr;
        for (QLabel* label : test::grid(window, u"Средние дозы"_s)->findChildren<QLabel*>()) {
            // The row's label is found by its text; the click goes to a plain label, not to a cell
            // that could take the focus.
            lungs = label->text() == u"Легкие"_s ? label : lungs;
        }
        ASSERT_NE(lungs, nullptr);
        test::waitActive(window);
        // The editor must be active again after the first four boxes, or the click would come
        // while they still hold the input.
        QTest::mouseClick(lungs, Qt::LeftButton);
        // The script has this window and two sets of four boxes. A click that computed nothing
        // would leave four steps here.
        EXPECT_EQ(script->stepsLeft(), 0) << "the click computed the page once more, and only once";
        test::waitActive(window);
        test::pressAccessKey(window, u'х');
    })} + computation
        + computation);
    script = &dialogue;
    open(bank);
}

// If a click only placed the cursor, typing would add to the figure shown: 10 typed into the cell
// holding 4 would not give 10. The test runs for a year of each layout, on a fresh installation
// each time.
TEST(RadionuclideEditor, AClickIntoAnyCellSelectsItSoTypingReplacesTheFigureInBothLayouts)
{
    for (const QString& year : {u"2012"_s, u"2015"_s}) {
        test::Installation bank;
        bank.choose(year, true).putRadionuclide({{"r02_03", Decimal::whole(4)}});
        test::Dialogue dialogue({
            ui::expectWindow([&](QDialog& window) {
                test::waitActive(window);
                ui::NumberGrid* counts = test::grid(window, u"Исследования"_s);
                ui::NumberGrid* doses = test::grid(window, u"Дозы"_s);
                QTest::mouseClick(counts->cell(0, 0), Qt::LeftButton);  // it has the focus and shows its 0
                test::typeOnPad({u"12"_s});
                QTest::mouseClick(counts->cell(1, 0), Qt::LeftButton);  // holding 4
                test::typeOnPad({u"10"_s});
                QTest::mouseClick(counts->cell(2, 0), Qt::LeftButton);
                // A point in a count brings the notice about whole numbers, and the 1 typed before
                // it is not kept either: r03_03 is 0 at the end.
                QTest::keyClick(QApplication::focusWidget(), '1');
                QTest::keyClick(QApplication::focusWidget(), '.');
                test::pressAccessKey(window, u'д');
                QTest::mouseClick(doses->cell(0, 0), Qt::LeftButton);  // it has the focus and shows its 0
                test::typeOnPad({u"0.36"_s});
                QTest::mouseClick(doses->cell(1, 0), Qt::LeftButton);
                test::typeOnPad({u"0,5"_s});
                // The figures give 0.36 * 1000 / 12 = 30 and 0.5 * 1000 / 10 = 50 mSv, so the page
                // ends with a warning. Every count has its dose, so no mismatch comes before it.
                test::pressAccessKey(window, u'с');
                test::waitActive(window);
                test::pressAccessKey(window, u'х');
            }),
            ui::expectNotice({u"Количество - целое число: точка и запятая в нем не ставятся."_s}),
            test::expectHighMeanDoses(),  // 30 and 50 mSv
        });
        open(bank);
        EXPECT_EQ(
            bank.onDisk(radionuclideTables, {}, {u"r01_03"_s, u"r02_03"_s, u"r03_03"_s, u"r01_07"_s, u"r02_07"_s}),
            u"r01_03=12 r02_03=10 r03_03=0 r01_07=0.36 r02_07=0.5"_s)
            << year.toStdString();
    }
}

// Eight entries are refused, five counts and three doses, and the notices are scripted in the
// order of the entries. A refused entry leaves the cell as it was, which the figures on disk
// confirm.
TEST(RadionuclideEditor, AFigureTooLongForItsCellOrAPasteOfNoNumberIsRefusedInWordsInBothLayouts)
{
    using test::CellEntry;
    for (const QString& year : {u"2012"_s, u"2015"_s}) {
        test::Installation bank;
        // Decimal(5, 1) is 0.5. Row 02 starts with 10 examinations and 0.5 man-Sv and has to end
        // with them, since the only entry made there is refused.
        bank.choose(year, true).putRadionuclide({{"r02_03", Decimal::whole(10)}, {"r02_07", Decimal(5, 1)}});
        test::Dialogue dialogue({
            ui::expectWindow([&](QDialog& window) {
                test::waitActive(window);
                // Spaces around a pasted number are dropped, so " 12 " is stored as 12, but a
                // space inside it makes "1 000" no number. Length is checked for typed and pasted
                // figures alike.
                test::enterIntoCells(*test::grid(window, u"Исследования"_s),
                    {CellEntry {0, 0, u"9876543210987"_s}, CellEntry {0, 0, {}, u" 12 "_s},
                        CellEntry {2, 0, {}, u"12abc"_s}, CellEntry {2, 0, {}, u"1 000"_s},
                        CellEntry {2, 0, {}, u"abc"_s}, CellEntry {2, 0, {}, u"9876543210987"_s}});
                test::pressAccessKey(window, u'д');
                test::enterIntoCells(*test::grid(window, u"Дозы"_s),
                    {CellEntry {0, 0, u"0.36"_s}, CellEntry {2, 0, u"12345678"_s}, CellEntry {2, 0, u"1.23456789"_s},
                        CellEntry {1, 0, u"1"_s, {}, true}});
                test::pressAccessKey(window, u'с');
                test::waitActive(window);
                test::pressAccessKey(window, u'х');
            }),
            test::expectCountTooLong(), test::expectPastedNoNumber(u"12abc"_s), test::expectPastedNoNumber(u"1 000"_s),
            test::expectPastedNoNumber(u"abc"_s), test::expectCountTooLong(), test::expectDoseTooLong(),
            test::expectDoseTooLong(), test::expectDoseTooLong(),
            test::expectHighMeanDoses(),  // 30 and 50 mSv
        });
        open(bank);
        // Row 01 keeps its two good entries, 12 and 0.36. Row 03 got only refused ones and stays
        // at 0 in both columns.
        EXPECT_EQ(bank.onDisk(radionuclideTables, {},
                      {u"r01_03"_s, u"r02_03"_s, u"r03_03"_s, u"r01_07"_s, u"r02_07"_s, u"r03_07"_s}),
            u"r01_03=12 r02_03=10 r03_03=0 r01_07=0.36 r02_07=0.5 r03_07=0.0"_s)
            << year.toStdString();
    }
}

// The colours have two sources: computing the page applies the 30 mSv rule, and leaving the
// threshold box applies the threshold in it. The same mean of 35 mSv changes colour with whichever
// came last.
TEST(RadionuclideEditor, LeavingTheThresholdUnchangedColoursTheFiguresByItAgain)
{
    // One functional examination of the lungs of 0.035 man-Sv: 35 mSv, red by the 30 mSv rule.
    test::Installation bank;
    // Decimal(35, 3) is 0.035. The dose totals are not stored, yet no mismatch is scripted,
    // because an editable year derives them before the means are computed.
    bank.choose(u"2015"_s, true)
        .putRadionuclide({{"r01_03", Decimal::whole(1)}, {"r01_06", Decimal::whole(1)}, {"r10_03", Decimal::whole(1)},
            {"r10_06", Decimal::whole(1)}, {"r01_07", Decimal(35, 3)}});
    test::Dialogue dialogue({
        ui::expectWindow([&](QDialog& window) {
            test::waitActive(window);
            test::pressAccessKey(window, u'с');
            test::waitActive(window);
            ui::NumberGrid* means = test::grid(window, u"Средние дозы"_s);
            EXPECT_EQ(textColour(*means, 0, 0), red);
            test::pressAccessKey(window, u'з');
            test::type(QApplication::focusWidget(), u"50"_s);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(textColour(*means, 0, 0), green) << "below the threshold typed";
            QTabBar* tabs = window.findChild<QTabBar*>();
            // Index 2 is the third tab, the mean-dose page already shown. Clicking it computes the
            // page again and brings the second of the three warnings.
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
            test::waitActive(window);
            EXPECT_EQ(textColour(*means, 0, 0), red) << "the computation applies the 30 mSv rule";
            test::pressAccessKey(window, u'з');
            // Nothing is typed between entering the box and leaving it. The 50 from before still
            // stands there and is applied again, so 35 turns green.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(textColour(*means, 0, 0), green) << "the threshold left as it was";
            test::pressAccessKey(window, u'з');
            test::type(QApplication::focusWidget(), u"40"_s);
            // The box still holds the focus with 40 typed when the computation opens the third
            // warning over it. Had that counted as leaving the box, 35 would be green below 40.
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
            test::waitActive(window);
            EXPECT_EQ(textColour(*means, 0, 0), red) << "the warning over the box is no leaving of it";
            test::pressAccessKey(window, u'х');
        }),
        test::expectHighMeanDoses(),
        test::expectHighMeanDoses(),
        test::expectHighMeanDoses(),
    });
    open(bank);
}

// Ctrl+Tab and Ctrl+PageDown both lead from the doses to the mean page, and each arrival computes
// it and warns. The focus has to come out right although the warning took it in between.
TEST(RadionuclideEditor, CtrlTabPastTheWarningOfTheMeanPageLeavesTheFocusOnThePrintButton)
{
    // One functional examination of the lungs of 0.035 man-Sv: the mean page warns of 35 mSv.
    test::Installation bank;
    bank.choose(u"2015"_s, true)
        .putRadionuclide({{"r01_03", Decimal::whole(1)}, {"r01_06", Decimal::whole(1)}, {"r10_03", Decimal::whole(1)},
            {"r10_06", Decimal::whole(1)}, {"r01_07", Decimal(35, 3)}});
    // The warning is closed by the mouse, not by a key. The same step stands twice in the script,
    // once for each arrival on the mean page.
    const ui::ScriptStep closedByClick = ui::expectWindow([](QDialog& warning) {
        EXPECT_EQ(warning.windowTitle(), u"Предупреждение"_s);
        test::waitActive(warning);
        QTest::mouseClick(test::button(warning, test::workbenchExit), Qt::LeftButton);
    });
    test::Dialogue dialogue({
        ui::expectWindow([&](QDialog& window) {
            test::waitActive(window);
            test::pressAccessKey(window, u'д');
            QTest::keyClick(test::focused(window), Qt::Key_Tab, Qt::ControlModifier);
            test::waitActive(window);
            EXPECT_EQ(QApplication::focusWidget(), test::button(window, u"&Печать"_s));
            // Going back to the doses computes no means, so no warning comes between the two
            // scripted ones.
            QTest::keyClick(test::focused(window), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
            test::waitActive(window);
            EXPECT_EQ(QApplication::focusWidget(), test::grid(window, u"Дозы"_s)->cell(0, 0)) << "and back";
            // The second way forward must bring its own warning, which uses up the last step of
            // the script before the exit.
            QTest::keyClick(test::focused(window), Qt::Key_PageDown, Qt::ControlModifier);
            test::waitActive(window);
            test::pressAccessKey(window, u'х');
        }),
        closedByClick,
        closedByClick,
    });
    open(bank);
}
