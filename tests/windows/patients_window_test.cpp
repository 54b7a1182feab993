// The patients table through real keys: a whole table typed from the number pad in
// both layouts becomes the right counts and doses of the calculated main table, the
// check of procedures against examinations, Esc, the question before a transfer
// that would wipe figures, and read-only years.

#include "windows/form_windows.h"
#include "workbench/windows/patients_window.h"

#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

using namespace Qt::Literals::StringLiterals;
using namespace voskel;
using tables::DoseKind;

namespace {

// The main table is spread over these two; onDisk gives the fields of both as one text of
// name=value pairs, in the order asked.
const QStringList mainTables {u"Dos3_1"_s, u"Dos3_2"_s};
const QString calculated = u"1"_s;

// Control comes back once the patients window has closed, so a caller queues its Dialogue first
// and reads the disk afterwards.
void open(test::Installation& bank)
{
    bank.context.n_form = bank.context.sh_name + bank.context.gnYearW + u" год"_s;
    workbench::showPatientsTable(bank.workspace, bank.owner());
}

// This is the colour held in the palette of the box, not a pixel from the screen, so it can also
// be read while the page of that box is hidden.
QColor background(const ui::NumberGrid& grid, int row, int column)
{
    return grid.cell(row, column)->palette().color(QPalette::Base);
}

}  // namespace

// Each box is left with Enter, so the place of a number in the sequence decides which field it
// lands in; an empty text or a skip passes a box unfilled. Row 01 of ФГ gets 120 procedures and
// 110 examinations and no warning is queued: more procedures than examinations is in order.
TEST(PatientsWindow, OldLayoutTypedFromTheNumberPadBecomesCountsAndDoses)
{
    test::Installation bank;
    bank.choose(u"2012"_s, true);
    test::Dialogue dialogue({ui::expectWindow([&](QDialog& window) {
        test::waitActive(window);
        const auto* tabs = test::control<QTabWidget>(window, u"Методы"_s);
        EXPECT_EQ(QApplication::focusWidget(), test::grid(window, u"ФГ"_s)->cell(0, 0));
        // ФГ: film, digital and examinations of rows 01-08; Enter on the last box turns the page.
        test::typeOnPad({u"100"_s, u"20"_s, u"110"_s, u"40"_s, {}, u"40"_s});
        // Two rows of three boxes are filled above. The other six rows take 6 × 3 = 18 presses,
        // the last of which opens РГ.
        test::typeOnPad(test::skip(18));
        EXPECT_EQ(tabs->currentIndex(), 1);
        // РГ, rows 01-16.
        test::typeOnPad({u"10"_s, u"5"_s, u"15"_s});
        // Rows 02-14 are 13 × 3 boxes and one more press passes the film box of row 15. The first
        // 4 that follows is therefore pp1522 and the second the examinations in pp158; three
        // presses then finish row 16.
        test::typeOnPad(test::skip(13 * 3 + 1));
        test::typeOnPad({u"4"_s, u"4"_s});
        test::typeOnPad(test::skip(3));
        // РС, КТ and СИ: one box per method row.
        test::typeOnPad({u"3"_s, u"2"_s, {}, {}});
        // КТ has nine boxes: 5 and 7 land in pp014 and pp034, and seven presses finish the page.
        test::typeOnPad({u"5"_s, u"7"_s});
        test::typeOnPad(test::skip(7));
        EXPECT_EQ(tabs->currentIndex(), 4);
        test::typeOnPad({u"2"_s, u"3"_s});
        EXPECT_EQ(test::grid(window, u"СИ"_s)->cell(3, 0)->text(), QString()) << "the total waits for its moment";
        // The click adds up the boxes above, 2 + 3 = 5, the same sum that pp175 holds after the
        // transfer.
        test::button(window, u"&Всего:"_s)->click();
        EXPECT_EQ(test::grid(window, u"СИ"_s)->cell(3, 0)->text(), u"5"_s);
        test::pressAccessKey(window, u'ф');
        EXPECT_EQ(test::columnTexts(*test::grid(window, u"ФГ"_s), 0),
            (QStringList {u"100"_s, u"40"_s, {}, {}, {}, {}, {}, {}, u"100"_s}))
            << "row 02 is left out of the total";
        test::pressAccessKey(window, u'х');
    })});
    open(bank);

    // Hand calculation with the shipped S_Dos: 0.001 × count × reference mean dose.
    EXPECT_EQ(bank.onDisk(mainTables, calculated,
                  {u"pp0111"_s, u"pp0112"_s, u"pp0211"_s, u"pp0121"_s, u"pp0122"_s, u"pp1522"_s, u"pp013"_s, u"pp093"_s,
                      u"pp014"_s, u"pp034"_s, u"pp175"_s}),
        u"pp0111=100 pp0112=20 pp0211=40 pp0121=10 pp0122=5 pp1522=4 pp013=3 pp093=2 pp014=5 pp034=7 pp175=5"_s);
    // pp018 adds examinations, 110 + 15 + 3 + 5 = 133, where a РС or КТ count serves as both;
    // pp017 adds procedures, 100 + 20 + 10 + 5 + 3 + 5 = 143. Row 18 leaves out row 02: pp187 =
    // 143 + 7 + 2 + 4 + 5 = 161 and pp188 = 133 + 7 + 2 + 4 + 5 = 151.
    EXPECT_EQ(bank.onDisk(mainTables, calculated,
                  {u"pp018"_s, u"pp028"_s, u"pp038"_s, u"pp098"_s, u"pp158"_s, u"pp178"_s, u"pp017"_s, u"pp187"_s,
                      u"pp188"_s, u"pp1811"_s}),
        u"pp018=133 pp028=40 pp038=7 pp098=2 pp158=4 pp178=5 pp017=143 pp187=161 pp188=151 pp1811=100"_s);
    // For film in row 01 the formula gives 0.001 × 100 × 0.5 = 0.05, for digital 0.001 × 20 × 0.05
    // = 0.001. A count does not always bring a dose: dd034 is 0.0 for 7 procedures.
    EXPECT_EQ(bank.onDisk(mainTables, calculated,
                  {u"dd0111"_s, u"dd0112"_s, u"dd0211"_s, u"dd0121"_s, u"dd1522"_s, u"dd093"_s, u"dd014"_s, u"dd034"_s,
                      u"dd175"_s}),
        u"dd0111=0.05 dd0112=0.001 dd0211=0.02 dd0121=0.0002 dd1522=0.00084 dd093=0.012 dd014=0.035 dd034=0.0 "
        u"dd175=0.059"_s);
    // dd187 = 0.0863 + 0.012 + 0.00084 + 0.059 = 0.15814, again without the 0.02 of row 02. dd1911
    // is the mean for the film column: 1000 × 0.05 / 100 = 0.5.
    EXPECT_EQ(bank.onDisk(mainTables, calculated, {u"dd017"_s, u"dd1811"_s, u"dd185"_s, u"dd187"_s, u"dd1911"_s}),
        u"dd017=0.0863 dd1811=0.05 dd185=0.059 dd187=0.15814 dd1911=0.5"_s);
}

TEST(PatientsWindow, NewLayoutTypedFromTheNumberPadKeepsWhatItDoesNotCarry)
{
    // Fluoroscopy typed into the main table beforehand: the new layout carries no column 3.
    test::Installation bank;
    // Decimal takes the digits and then the number of decimal places, so Decimal(1, 1) is 0.1.
    bank.choose(u"2015"_s, true)
        .putPair(DoseKind::Calculated, {{"pp013", Decimal::whole(9)}, {"dd013", Decimal(1, 1)}});
    test::Dialogue dialogue({ui::expectWindow([&](QDialog& window) {
        test::waitActive(window);
        EXPECT_EQ(test::control<QTabWidget>(window, u"Методы"_s)->count(), 3);
        // Seven presses pass rows 01 and 02 and the film box of row 03, so the two sixes become
        // pp0312 and pp038.
        test::typeOnPad(test::skip(7));
        test::typeOnPad({u"6"_s, u"6"_s});
        test::typeOnPad(test::skip(15));
        // Twelve whole rows and the film box of row 13 are passed, which makes the fifties that
        // row's digital procedures and examinations. Nine presses then finish rows 14-16.
        test::typeOnPad(test::skip(12 * 3 + 1));
        test::typeOnPad({u"50"_s, u"50"_s});
        test::typeOnPad(test::skip(9));
        test::typeOnPad(test::skip(7));
        test::typeOnPad({u"3"_s, u"10"_s});
        test::pressAccessKey(window, u'х');
    })});
    open(bank);

    // pp138 collects 50 from РГ and 10 from КТ. pp013 and dd013 must come through the transfer
    // unchanged.
    EXPECT_EQ(bank.onDisk(mainTables, calculated,
                  {u"pp0312"_s, u"pp038"_s, u"pp1322"_s, u"pp124"_s, u"pp134"_s, u"pp138"_s, u"pp013"_s, u"dd013"_s}),
        u"pp0312=6 pp038=6 pp1322=50 pp124=3 pp134=10 pp138=60 pp013=9 dd013=0.1"_s);
    // The fluoroscopy that was kept still counts in the totals: pp187 = 9 + 6 + 3 + 60 = 78, while
    // pp188 = 6 + 3 + 60 = 69 because the 9 came without examinations. dd187 = 0.1 + 0.00006 +
    // 0.00025 + 0.006 + 0.0018 = 0.10811.
    EXPECT_EQ(bank.onDisk(mainTables, calculated,
                  {u"dd0312"_s, u"dd1322"_s, u"dd124"_s, u"dd134"_s, u"pp017"_s, u"pp187"_s, u"pp188"_s, u"dd187"_s}),
        u"dd0312=6e-05 dd1322=0.00025 dd124=0.006 dd134=0.0018 pp017=9 pp187=78 pp188=69 dd187=0.10811"_s);
}

TEST(PatientsWindow, WrongRowsTurnRedAndWarnOnceAndEscLeavesWithoutTheTransfer)
{
    test::Installation bank;
    bank.choose(u"2015"_s, true);
    test::Dialogue dialogue({
        ui::expectWindow([&](QDialog& window) {
            test::waitActive(window);
            ui::NumberGrid* page = test::grid(window, u"ФГ"_s);
            // Row 01: 10 procedures, 12 examinations; row 02: examinations without procedures.
            test::typeOnPad({u"10"_s, {}, u"12"_s, {}, {}, u"3"_s, u"3"_s, u"2"_s, u"5"_s});
            // Leaving the page runs the check. Its warning takes the activation away, so the
            // window has to be active again before more keys are sent.
            test::pressAccessKey(window, u'р');
            test::waitActive(window);
            // Column 2 is the sum of film and digital, column 3 the examinations. Row 01 fails
            // because 12 examinations exceed 10 procedures; both boxes turn red.
            EXPECT_EQ(background(*page, 0, 2), QColor(255, 0, 0));
            EXPECT_EQ(background(*page, 0, 3), QColor(255, 0, 0));
            EXPECT_EQ(background(*page, 1, 3), QColor(255, 0, 0));
            EXPECT_EQ(background(*page, 2, 2), QColor(192, 192, 192)) << "5 procedures, 5 examinations";
            EXPECT_EQ(background(*page, 2, 3), QColor(255, 255, 255));
            EXPECT_EQ(page->cell(0, 2)->text(), u"10"_s);
            // This lands in the first box of РГ, which has no examinations. Still, only one
            // warning is queued, so Esc must leave without checking this page.
            test::typeOnPad({u"7"_s});
            QTest::keyClick(test::focused(window), Qt::Key_Escape);
        }),
        test::expectProceduresDisagree(),
    });
    open(bank);
    EXPECT_EQ(bank.onDisk({u"Pat_2"_s}, {}, {u"pp0111"_s, u"is011"_s, u"is021"_s, u"pp0121"_s}),
        u"pp0111=10 is011=12 is021=3 pp0121=7"_s)
        << "what was typed stays, the last box too";
    EXPECT_EQ(bank.onDisk(mainTables, calculated, {u"pp0111"_s, u"pp018"_s}), u"pp0111=0 pp018=0"_s)
        << "the pair is made on opening; Esc carries nothing over";
}

TEST(PatientsWindow, EmptyPatientsTableAsksBeforeItWipesTheMainTable)
{
    struct Case
    {
        bool answer;
        QString expected;
    };
    for (const Case& wanted :
        {Case {false, u"pp0111=10 dd0111=0.005 pp187=10"_s}, Case {true, u"pp0111=0 dd0111=0.0 pp187=0"_s}}) {
        // Each answer gets an installation of its own, so the zeros written in one pass cannot
        // reach the other.
        test::Installation bank;
        // Only the main table is filled, with a dose that fits its count: 0.001 × 10 × 0.5 =
        // 0.005, written Decimal(5, 3). The patients table gets nothing, which is what brings up
        // the question.
        bank.choose(u"2015"_s, true)
            .putPair(DoseKind::Calculated,
                {{"pp0111", Decimal::whole(10)}, {"dd0111", Decimal(5, 3)}, {"pp187", Decimal::whole(10)}});
        test::Dialogue dialogue({
            ui::expectWindow([&](QDialog& window) {
                test::waitActive(window);
                test::pressAccessKey(window, u'х');
            }),
            ui::expectQuestion({u"В форме \"Пациенты\" все количества равны 0."_s,
                                   u"Перенос заменит нулями рассчитанные дозы и процедуры"_s,
                                   u"в таблицах 1000 и 1100."_s, QString(), u"Переносить данные формы \"Пациенты\"?"_s},
                wanted.answer),
        });
        open(bank);
        EXPECT_EQ(bank.onDisk(mainTables, calculated, {u"pp0111"_s, u"dd0111"_s, u"pp187"_s}), wanted.expected);
    }
}

TEST(PatientsWindow, ReadOnlyYearShowsTheCountsAndWritesNothing)
{
    test::Installation bank;
    // The counts go in while the year is open for writing; only then is it chosen again as
    // read-only. With 12 examinations to 10 procedures the check has something to find.
    bank.choose(u"2012"_s, true).putPatients({{"pp0111", Decimal::whole(10)}, {"is011", Decimal::whole(12)}});
    bank.choose(u"2012"_s, false);
    // Taken after the counts are in place, so a difference at the end can come only from the
    // window: neither opening it nor closing it with х may change the data folder.
    const auto before = dbf::test::snapshot(bank.folder.dataFolder());
    test::Dialogue dialogue({
        ui::expectWindow([&](QDialog& window) {
            test::waitActive(window);
            ui::NumberGrid* page = test::grid(window, u"ФГ"_s);
            EXPECT_FALSE(page->cell(0, 0)->isEnabled());
            EXPECT_EQ(page->cell(0, 0)->text(), u"10"_s);
            EXPECT_EQ(page->cell(8, 0)->text(), u"10"_s) << "the totals are shown";
            for (const QAbstractButton* button : window.findChildren<QPushButton*>()) {
                EXPECT_NE(button->text(), u"&Всего"_s);
            }
            test::pressAccessKey(window, u'р');
            test::waitActive(window);
            EXPECT_EQ(background(*page, 0, 3), QColor(255, 0, 0)) << "the check runs in a read-only year too";
            test::pressAccessKey(window, u'х');
        }),
        test::expectProceduresDisagree(),
    });
    open(bank);
    EXPECT_EQ(dbf::test::snapshot(bank.folder.dataFolder()), before);
}

TEST(PatientsWindow, AClickIntoAnyBoxSelectsItSoTypingReplacesTheCountInBothLayouts)
{
    for (const QString& year : {u"2012"_s, u"2015"_s}) {
        test::Installation bank;
        bank.choose(year, true).putPatients({{"is011", Decimal::whole(9)}});
        test::Dialogue dialogue({
            ui::expectWindow([&](QDialog& window) {
                test::waitActive(window);
                ui::NumberGrid* page = test::grid(window, u"ФГ"_s);
                // The focus does not move here, so the click itself has to select the text;
                // otherwise the new digits would join the 0.
                QTest::mouseClick(page->cell(0, 0), Qt::LeftButton);  // it has the focus and shows its 0
                test::typeOnPad({u"1234"_s});
                QTest::mouseClick(page->cell(0, 3), Qt::LeftButton);  // holding 9
                test::typeOnPad({u"1000"_s});
                QTest::mouseClick(page->cell(0, 1), Qt::LeftButton);
                // No Enter follows the 1, so the comma arrives while the box is still being
                // edited. The refusal costs the whole entry: pp0112 is expected to be 0, not 1.
                QTest::keyClick(QApplication::focusWidget(), '1');
                QTest::keyClick(QApplication::focusWidget(), ',');
                test::pressAccessKey(window, u'х');
            }),
            ui::expectNotice({u"Количество - целое число: точка и запятая в нем не ставятся."_s}),
        });
        open(bank);
        EXPECT_EQ(
            bank.onDisk({u"Pat_2"_s}, {}, {u"pp0111"_s, u"pp0112"_s, u"is011"_s}), u"pp0111=1234 pp0112=0 is011=1000"_s)
            << year.toStdString();
    }
}

TEST(PatientsWindow, ACountTooLongForItsBoxOrAPasteOfNoNumberIsRefusedInWordsInBothLayouts)
{
    using test::CellEntry;
    for (const QString& year : {u"2012"_s, u"2015"_s}) {
        test::Installation bank;
        bank.choose(year, true).putPatients({{"pp0112", Decimal::whole(4)}, {"is011", Decimal::whole(4)}});
        test::Dialogue dialogue({
            ui::expectWindow([&](QDialog& window) {
                test::waitActive(window);
                // A CellEntry holds row, column, text to type and text to paste. The paste of 12
                // with spaces around it is accepted without a notice, but a space inside, as in 1
                // 000, is refused. The four refused pastes leave the 4 in column 1 alone, and the
                // notices below follow the order of the refused entries.
                test::enterIntoCells(*test::grid(window, u"ФГ"_s),
                    {CellEntry {0, 0, u"1234567890123"_s}, CellEntry {0, 0, {}, u" 12 "_s},
                        CellEntry {0, 1, {}, u"12abc"_s}, CellEntry {0, 1, {}, u"1 000"_s},
                        CellEntry {0, 1, {}, u"abc"_s}, CellEntry {0, 1, {}, u"1234567890123"_s},
                        CellEntry {0, 3, u"16"_s}});
                test::pressAccessKey(window, u'х');
            }),
            test::expectCountTooLong(),
            test::expectPastedNoNumber(u"12abc"_s),
            test::expectPastedNoNumber(u"1 000"_s),
            test::expectPastedNoNumber(u"abc"_s),
            test::expectCountTooLong(),
        });
        open(bank);
        EXPECT_EQ(
            bank.onDisk({u"Pat_2"_s}, {}, {u"pp0111"_s, u"pp0112"_s, u"is011"_s}), u"pp0111=12 pp0112=4 is011=16"_s)
            << year.toStdString();
    }
}

TEST(PatientsWindow, EscDoesNotCloseThePageWarningWhoseExitButtonHasTheFocusInBothLayouts)
{
    for (const QString& year : {u"2012"_s, u"2015"_s}) {
        // Row 01 of ФГ: 10 procedures without examinations.
        test::Installation bank;
        bank.choose(year, true).putPatients({{"pp0111", Decimal::whole(10)}});
        test::Dialogue dialogue({
            ui::expectWindow([&](QDialog& window) {
                test::waitActive(window);
                test::pressAccessKey(window, u'р');
                test::waitActive(window);
                test::pressAccessKey(window, u'х');
            }),
            ui::expectWindow([](QDialog& warning) {
                EXPECT_EQ(warning.windowTitle(), u"Предупреждение"_s);
                test::waitActive(warning);
                EXPECT_EQ(QApplication::focusWidget(), test::button(warning, test::workbenchExit));
                QTest::keyClick(test::focused(warning), Qt::Key_Escape);
                EXPECT_TRUE(warning.isVisible()) << "Esc does nothing";
                // close() gives true only when the window lets itself be closed, so ignoring Esc
                // must not block this way out as well.
                EXPECT_TRUE(warning.close()) << "the close box closes it";
            }),
        });
        open(bank);
        // If the warning never opened, its step and the checks inside it would simply not run; the
        // count of steps left reveals that.
        EXPECT_EQ(dialogue.stepsLeft(), 0) << year.toStdString();
    }
}

TEST(PatientsWindow, TheWarningOfAPageLeftStandsOverThatPage)
{
    // Row 01 of ФГ: 10 procedures without examinations; then 3 on РГ, also without.
    test::Installation bank;
    bank.choose(u"2015"_s, true).putPatients({{"pp0111", Decimal::whole(10)}});
    const QWidget* patients = nullptr;
    // The steps are built while patients is still null, so it is captured by reference and read
    // when a warning opens. The page names are copied, since the parameters are gone by then.
    const auto over = [&](const QString& left, const QString& picked) {
        return ui::expectWindow([&patients, left, picked](QDialog& warning) {
            EXPECT_EQ(warning.windowTitle(), u"Предупреждение"_s);
            // A box on a page behind another one is not visible, so these two checks tell which
            // page is in front while the warning stands.
            EXPECT_TRUE(test::grid(*patients, left)->cell(0, 3)->isVisible()) << "the red box can be seen";
            EXPECT_FALSE(test::grid(*patients, picked)->isVisible());
            test::button(warning, test::workbenchExit)->click();
        });
    };
    test::Dialogue dialogue({
        ui::expectWindow([&](QDialog& window) {
            patients = &window;
            test::waitActive(window);
            QTabBar* tabs = window.findChild<QTabBar*>();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
            test::waitActive(window);
            EXPECT_EQ(tabs->currentIndex(), 1) << "then the page picked comes forward";
            EXPECT_EQ(QApplication::focusWidget(), test::grid(window, u"РГ"_s)->cell(0, 0));
            // This makes РГ wrong as well, so that leaving it with ф warns in its turn.
            test::typeOnPad({u"3"_s});
            test::pressAccessKey(window, u'ф');
            test::waitActive(window);
            EXPECT_EQ(tabs->currentIndex(), 0);
            // Row 01 of ФГ is still wrong, and leaving the page a second time must warn again;
            // this is the third warning in the list.
            QTest::keyClick(test::focused(window), Qt::Key_Tab, Qt::ControlModifier);
            test::waitActive(window);
            EXPECT_EQ(QApplication::focusWidget(), test::grid(window, u"РГ"_s)->cell(0, 0)) << "after Ctrl+Tab too";
            // The box holding 3 is selected when its page comes forward, so 4 replaces it and
            // pp0121 ends as 4 rather than a mix of both digits.
            test::typeOnPad({u"4"_s});
            // No fourth warning is queued: closing with х does not check the page in front,
            // although its 4 procedures have no examinations.
            test::pressAccessKey(window, u'х');
        }),
        over(u"ФГ"_s, u"РГ"_s),
        over(u"РГ"_s, u"ФГ"_s),
        over(u"ФГ"_s, u"РГ"_s),
    });
    open(bank);
    EXPECT_EQ(bank.onDisk({u"Pat_2"_s}, {}, {u"pp0121"_s}), u"pp0121=4"_s);
}
