// The main-table editor through real keys on real data folders: counts and doses
// on disk as each cell is left, totals as the pages change, the mean-dose step
// however page 3 is reached, the warnings, the correction, read-only years.

#include "core/dbf_support.h"
#include "support/installation.h"
#include "tables/main_table_records.h"
#include "tables/windows/main_table_editor.h"
#include "ui/number_grid.h"
#include "windows/dialogue.h"
#include "windows/form_windows.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace voskel;
using dbf::test::take;

namespace {

const QString organisationCode = u"77001m000003"_s;
const QString exitCaption = u"В ы &х о д"_s;

/// A new installation with its bank open, and pairs put into it as another writer would.
struct Installation : test::NewWorkspace
{
    tables::FormOwner owner(const QString& year) const
    {
        return tables::FormOwner::organisation(year, organisationCode);
    }

    /// Makes the pair and stores counts ("pp" fields) and doses ("dd" fields) as given.
    void putPair(const QString& year, tables::DoseKind kind, const std::map<QByteArray, Decimal>& cells)
    {
        take(tables::createMissingPair(*bank, owner(year), kind));
        for (const auto& [field, value] : cells) {
            const int row = field.mid(2, 2).toInt();
            const QByteArray code = field.mid(4);
            int column = 0;
            while (QByteArray(tables::columnCodes[static_cast<std::size_t>(column)]) != code) {
                ++column;
            }
            if (field.startsWith("pp")) {
                take(tables::storeCount(*bank, owner(year), kind, row, column, value));
            } else {
                take(tables::storeDose(*bank, owner(year), kind, row, column, value));
            }
        }
    }

    /// Fields of the pair's records as the outside reader finds them on disk: "pp0111=10 dd0111=0.25".
    QString onDisk(const QString& year, tables::DoseKind kind, const QStringList& fields) const
    {
        const QString script = uR"(
import sys, os, dbfread
folder, year, code, kind = sys.argv[1:5]
found = {}
for wanted in ('dos3_1.dbf', 'dos3_2.dbf'):
    name = next(f for f in os.listdir(folder) if f.lower() == wanted)
    for record in dbfread.DBF(os.path.join(folder, name)):
        record = {k.lower(): v for k, v in record.items()}
        if record['year'] == year and record['cod'] == code and record['typ'] == kind:
            found.update(record)
print(' '.join('%s=%s' % (f, found[f]) for f in sys.argv[5:]))
)"_s;
        const test::ProcessOutput output = dbf::test::python(
            script, QStringList {folder.dataFolder(), year, organisationCode, tables::doseKindCode(kind)} + fields);
        EXPECT_EQ(output.exitCode, 0) << output.err.toStdString();
        return output.out.trimmed();
    }

    void open(const QString& year, tables::DoseKind kind, bool editable)
    {
        context.gnYearW = year;
        context.glYearE = editable;
        tables::showMainTableEditor(workspace, owner(year), kind);
    }
};

ui::NumberGrid* page(QDialog& window, const QString& name)
{
    return test::control<ui::NumberGrid>(window, name);
}

void typeOnPad(const QString& keys)
{

    for (const QChar key : keys) {
        QTest::keyClick(QApplication::focusWidget(), key.toLatin1(), Qt::KeypadModifier);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
}

/// Presses Alt with a Cyrillic access key in the window, active again after a warning over it.
void pressAccessKey(QDialog& window, QChar letter)
{
    test::waitActive(window);
    QTest::sendKeyEvent(
        QTest::Click, test::focused(window), Qt::Key(letter.toUpper().unicode()), QString(letter), Qt::AltModifier);
}

/// The warning window with its two lines, closed by its exit button.
ui::ScriptStep expectWarning(const QString& firstLine, const QString& secondLine)
{
    return ui::expectWindow([firstLine, secondLine](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), u"Предупреждение"_s);
        QStringList texts;
        for (const QLabel* label : window.findChildren<QLabel*>()) {
            texts.append(label->text());
        }
        EXPECT_EQ(texts, (QStringList {u"Внимание!"_s, firstLine, secondLine}));
        test::button(window, test::workbenchExit)->click();
    });
}

ui::ScriptStep expectHighMeanDoses()
{
    return expectWarning(
        u"Выделенные красным цветом величины средних доз могут быть завышены!"_s, u"Проверьте исходные данные."_s);
}

ui::ScriptStep expectProceduresDisagree()
{
    return expectWarning(u"Несоответствие количества процедур и исследований!"_s, u"Поля выделены красным цветом!"_s);
}

QColor background(const ui::NumberGrid& grid, int row, int column)
{
    return grid.cell(row, column)->palette().color(QPalette::Base);
}

}  // namespace

TEST(MainTableEditor, TypedFiguresAreOnDiskAsEachCellIsLeftAndTotalsFollowThePages)
{
    Installation bank;
    const QString year = u"2015"_s;
    bank.putPair(year, tables::DoseKind::Calculated, {});
    const auto onDisk
        = [&](const QStringList& fields) { return bank.onDisk(year, tables::DoseKind::Calculated, fields); };

    test::Dialogue dialogue({
        ui::expectWindow([&](QDialog& window) {
            test::waitActive(window);
            ui::NumberGrid* counts = page(window, u"Процедуры"_s);
            ui::NumberGrid* doses = page(window, u"Дозы"_s);
            ui::NumberGrid* means = page(window, u"Средние дозы"_s);
            QAbstractButton* exit = test::button(window, exitCaption);
            QAbstractButton* correction = test::button(window, u"&Корекция доз"_s);
            EXPECT_EQ(QApplication::focusWidget(), counts->cell(0, 0));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_TRUE(window.isVisible()) << "Esc does nothing here";
            EXPECT_FALSE(exit->isEnabled());

            typeOnPad(u"10"_s);
            for (int method = 1; method < 8; ++method) {
                typeOnPad(QString());
            }
            EXPECT_EQ(QApplication::focusWidget(), counts->cell(0, 9)) << "the row total takes no focus";
            typeOnPad(u"8"_s);
            EXPECT_EQ(
                onDisk({u"pp0111"_s, u"pp018"_s, u"pp017"_s, u"pp1811"_s}), u"pp0111=10 pp018=8 pp017=0 pp1811=0"_s);
            EXPECT_EQ(counts->cell(0, 8)->text(), QString()) << "no total follows a single cell";

            pressAccessKey(window, u'д');
            EXPECT_EQ(QApplication::focusWidget(), doses->cell(0, 0));
            EXPECT_TRUE(correction->isVisible());
            typeOnPad(u"0,25"_s);
            typeOnPad(u"0.25"_s);
            EXPECT_EQ(onDisk({u"pp017"_s, u"pp187"_s, u"pp188"_s, u"dd0111"_s, u"dd0112"_s}),
                u"pp017=10 pp187=10 pp188=8 dd0111=0.25 dd0112=0.25"_s);
            EXPECT_FALSE(exit->isEnabled());

            pressAccessKey(window, u'с');
            EXPECT_EQ(means->cell(0, 0)->text(), u"  25.000"_s);
            EXPECT_EQ(means->cell(0, 0)->palette().color(QPalette::Text), QColor(255, 0, 0));
            EXPECT_EQ(means->cell(17, 0)->text(), u"  25.000"_s);
            EXPECT_FALSE(correction->isVisible());
            EXPECT_TRUE(exit->isEnabled());
            pressAccessKey(window, u'х');
        }),
        ui::expectNotice({u"Несоответствие данных в ячейках:"_s, QString(),
            u"Процедуры ( 01, 4) - 0 -количество процедур;"_s, u"Дозы          ( 01, 4) - 0.25000 -величина дозы."_s}),
        expectHighMeanDoses(),
    });
    bank.open(year, tables::DoseKind::Calculated, true);
    EXPECT_EQ(
        onDisk({u"dd017"_s, u"dd187"_s, u"dd1911"_s, u"dd1912"_s}), u"dd017=0.5 dd187=0.5 dd1911=25.0 dd1912=0.0"_s);
}

TEST(MainTableEditor, PageThreeReachedByKeyboardShowsMeansOfCurrentDoseTotalsOnce)
{
    // The pair as a transfer left it: the row-18 dose still 0 beside a dose of 0.25 in row 01.
    Installation bank;
    const QString year = u"2012"_s;
    bank.putPair(year, tables::DoseKind::Calculated,
        {{"pp0111", Decimal::whole(10)}, {"pp018", Decimal::whole(10)}, {"dd0111", Decimal(25, 2)}});
    test::Dialogue dialogue({
        ui::expectWindow([&](QDialog& window) {
            test::waitActive(window);
            pressAccessKey(window, u'с');  // straight from page 1, which leaves the doses' totals alone
            ui::NumberGrid* means = page(window, u"Средние дозы"_s);
            EXPECT_EQ(means->cell(0, 0)->text(), u"  25.000"_s);
            EXPECT_EQ(means->cell(17, 0)->text(), u"  25.000"_s);
            pressAccessKey(window, u'х');
        }),
        expectHighMeanDoses(),
    });
    bank.open(year, tables::DoseKind::Calculated, true);
}

TEST(MainTableEditor, ReadOnlyYearShowsWhatIsStoredAndLeavesTheFilesAsTheyWere)
{
    Installation bank;
    const QString year = u"2012"_s;
    bank.putPair(year, tables::DoseKind::Calculated,
        {{"pp0111", Decimal::whole(10)}, {"pp017", Decimal::whole(99)}, {"pp038", Decimal::whole(3)},
            {"dd0111", Decimal(25, 2)}});
    const auto before = dbf::test::snapshot(bank.folder.dataFolder());
    test::Dialogue dialogue({ui::expectWindow([&](QDialog& window) {
        test::waitActive(window);
        ui::NumberGrid* counts = page(window, u"Процедуры"_s);
        EXPECT_FALSE(counts->cell(0, 0)->isEnabled());
        EXPECT_EQ(counts->cell(0, 8)->text(), u"99"_s) << "the stored total, though the cells disagree";
        EXPECT_EQ(background(*counts, 2, 9), QColor(240, 240, 240)) << "no check paints a read-only year";
        for (const QPushButton* button : window.findChildren<QPushButton*>()) {
            EXPECT_NE(button->text(), u"&Всего:"_s);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_FALSE(test::button(window, u"&Корекция доз"_s)->isVisible());
        EXPECT_FALSE(page(window, u"Дозы"_s)->cell(0, 0)->isEnabled());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        ui::NumberGrid* means = page(window, u"Средние дозы"_s);
        EXPECT_EQ(means->cell(0, 0)->text(), u"  25.000"_s);
        EXPECT_EQ(means->cell(0, 0)->palette().color(QPalette::Text), QColor(255, 0, 0)) << "red, without the warning";
        pressAccessKey(window, u'х');
    })});
    bank.open(year, tables::DoseKind::Calculated, false);
    EXPECT_EQ(dbf::test::snapshot(bank.folder.dataFolder()), before);
}

TEST(MainTableEditor, ADoseThatHoldsNoNumberKeepsTheEditorClosedAndTheMessageSaysWhere)
{
    Installation bank;
    const QString year = u"2012"_s;
    bank.putPair(year, tables::DoseKind::Calculated, {{"pp0111", Decimal::whole(10)}, {"dd0111", Decimal(25, 2)}});
    dbf::Table& doses = *take(bank.bank->table(u"Dos3_2"_s));
    {
        dbf::Transaction change(*bank.bank);
        take(doses.setRaw(0, take(doses.requireField("dd0111")), QByteArray("1.2.3").rightJustified(15)));
        take(change.commit());
    }
    const auto before = dbf::test::snapshot(bank.folder.dataFolder());
    test::Dialogue dialogue({ui::expectNotice({u"Таблица процедур и доз не прочитана."_s,
        u"Таблица %1 повреждена: поле dd0111 записи 1 (организация 77001m000003, 2012 год) хранит «1.2.3», а не "
        u"число."_s.arg(QDir::toNativeSeparators(doses.path()))})});
    bank.open(year, tables::DoseKind::Calculated, true);
    bank.bank->closeAll();
    EXPECT_EQ(dbf::test::snapshot(bank.folder.dataFolder()), before);
}

TEST(MainTableEditor, WrongRowsAreRedAndWarnedOfAtOpeningAndOnLeavingTheCounts)
{
    Installation bank;
    const QString year = u"2015"_s;
    bank.putPair(year, tables::DoseKind::Measured,
        {{"pp0111", Decimal::whole(5)}, {"pp018", Decimal::whole(5)}, {"pp038", Decimal::whole(3)}});
    test::Dialogue dialogue({
        expectProceduresDisagree(),
        ui::expectWindow([&](QDialog& window) {
            test::waitActive(window);
            ui::NumberGrid* counts = page(window, u"Процедуры"_s);
            EXPECT_EQ(background(*counts, 2, 8), QColor(255, 0, 0));
            EXPECT_EQ(background(*counts, 2, 9), QColor(255, 0, 0));
            EXPECT_EQ(background(*counts, 0, 8), QColor(192, 192, 192));
            EXPECT_EQ(background(*counts, 0, 9), QColor(255, 255, 255));
            counts->cell(2, 9)->setFocus();
            typeOnPad(u"0"_s);
            QTest::mouseClick(test::button(window, u"&Всего:"_s), Qt::LeftButton);
            EXPECT_EQ(background(*counts, 2, 9), QColor(255, 255, 255)) << "the totals button checks again";
            counts->cell(2, 9)->setFocus();
            typeOnPad(u"4"_s);
            pressAccessKey(window, u'д');  // leaving the counts checks them
            EXPECT_FALSE(test::button(window, u"&Корекция доз"_s)->isVisible()) << "measured doses have no correction";
            pressAccessKey(window, u'с');
            pressAccessKey(window, u'х');
        }),
        expectProceduresDisagree(),
        ui::expectNotice({u"Несоответствие данных в ячейках:"_s, QString(),
            u"Процедуры ( 01, 3) - 5 -количество процедур;"_s, u"Дозы          ( 01, 3) - 0 -величина дозы."_s}),
    });
    bank.open(year, tables::DoseKind::Measured, true);
}

TEST(MainTableEditor, CorrectionReplacesTheDosesOfItsCellsOnlyAfterYes)
{
    Installation bank;
    const QString year = u"2015"_s;
    bank.putPair(year, tables::DoseKind::Calculated,
        {{"pp0112", Decimal::whole(200)}, {"pp018", Decimal::whole(200)}, {"dd0112", Decimal(5, 1)},
            {"pp174", Decimal::whole(1)}, {"pp178", Decimal::whole(1)}, {"dd174", Decimal(3, 3)}});
    const QStringList question {u"Провести коррекцию доз по таблицам средних доз?"_s};
    for (const bool yes : {false, true}) {
        const test::Dialogue* script = nullptr;
        QList<ui::ScriptStep> steps {
            ui::expectWindow([&](QDialog& window) {
                test::waitActive(window);
                pressAccessKey(window, u'д');
                pressAccessKey(window, u'к');
                EXPECT_TRUE(QTest::qWaitFor([&] { return script->stepsLeft() == (yes ? 0 : 1); }))
                    << "the button clicks";
                ui::NumberGrid* doses = page(window, u"Дозы"_s);
                EXPECT_EQ(doses->cell(0, 1)->text(), yes ? u"0.0100000"_s : u"0.5000000"_s);
                EXPECT_EQ(doses->cell(16, 5)->text(), u"0.0030000"_s) << "CT of row 17 keeps its dose";
                EXPECT_EQ(doses->cell(0, 8)->text(), u"0.5000000"_s) << "the total waits for the page to be left";
                pressAccessKey(window, u'с');
                pressAccessKey(window, u'х');
            }),
            ui::expectQuestion(question, yes),
        };
        if (!yes) {
            steps.append(expectHighMeanDoses());  // 2.5 mSv against a reference of 0.05
        }
        test::Dialogue dialogue(steps);
        script = &dialogue;
        bank.open(year, tables::DoseKind::Calculated, true);
        const QString stored = bank.onDisk(year, tables::DoseKind::Calculated, {u"dd0112"_s, u"dd017"_s});
        EXPECT_EQ(stored, yes ? u"dd0112=0.01 dd017=0.01"_s : u"dd0112=0.5 dd017=0.5"_s);
    }
}

TEST(MainTableEditor, EachClickOnPageThreeOrItsTabRunsTheMeanDoseStepOnce)
{
    // 25 procedures without a dose: each run of the step tells of the cell once.
    Installation bank;
    const QString year = u"2015"_s;
    bank.putPair(year, tables::DoseKind::Calculated, {{"pp0111", Decimal::whole(25)}, {"pp018", Decimal::whole(25)}});
    const ui::ScriptStep mismatch = ui::expectNotice({u"Несоответствие данных в ячейках:"_s, QString(),
        u"Процедуры ( 01, 3) - 25 -количество процедур;"_s, u"Дозы          ( 01, 3) - 0 -величина дозы."_s});
    const test::Dialogue* script = nullptr;
    test::Dialogue dialogue({
        ui::expectWindow([&](QDialog& window) {
            test::waitActive(window);
            QTabBar* tabs = window.findChild<QTabBar*>();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
            EXPECT_EQ(script->stepsLeft(), 2) << "the click on the tab ran the step once";
            ui::NumberGrid* means = page(window, u"Средние дозы"_s);
            QLabel* title = nullptr;
            for (QLabel* label : means->findChildren<QLabel*>()) {
                title = label->text() == u"органы грудной клетки"_s ? label : title;
            }
            ASSERT_NE(title, nullptr);
            for (QWidget* place : {static_cast<QWidget*>(title), static_cast<QWidget*>(means->cell(0, 0))}) {
                const int before = script->stepsLeft();
                test::waitActive(window);
                QTest::mouseClick(place, Qt::LeftButton);
                EXPECT_EQ(script->stepsLeft(), before - 1) << "one message per click";
            }
            pressAccessKey(window, u'х');
        }),
        mismatch,
        mismatch,
        mismatch,
    });
    script = &dialogue;
    bank.open(year, tables::DoseKind::Calculated, true);
}

TEST(MainTableEditor, AClickIntoAnyCellSelectsItSoTypingReplacesTheFigureInBothLayouts)
{
    const QString countIsWhole = u"Количество - целое число: точка и запятая в нем не ставятся."_s;
    for (const QString& year : {u"2012"_s, u"2015"_s}) {
        Installation bank;
        bank.putPair(year, tables::DoseKind::Calculated, {{"pp0112", Decimal::whole(7)}, {"pp018", Decimal::whole(7)}});
        test::Dialogue dialogue({
            ui::expectWindow([&](QDialog& window) {
                test::waitActive(window);
                ui::NumberGrid* counts = page(window, u"Процедуры"_s);
                ui::NumberGrid* doses = page(window, u"Дозы"_s);
                QTest::mouseClick(counts->cell(0, 0), Qt::LeftButton);  // it has the focus and shows its 0
                typeOnPad(u"25"_s);
                QTest::mouseClick(counts->cell(0, 1), Qt::LeftButton);  // the next cell, holding 7
                typeOnPad(u"3"_s);
                QTest::mouseClick(counts->cell(0, 2), Qt::LeftButton);
                QTest::keyClick(QApplication::focusWidget(), '1', Qt::KeypadModifier);
                QTest::keyClick(QApplication::focusWidget(), ',', Qt::KeypadModifier);
                test::waitActive(window);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
                pressAccessKey(window, u'д');
                QTest::mouseClick(doses->cell(0, 0), Qt::LeftButton);  // it has the focus and shows 0.0000000
                typeOnPad(u"0.36"_s);
                QTest::mouseClick(doses->cell(0, 1), Qt::LeftButton);
                typeOnPad(u"0,5"_s);
                pressAccessKey(window, u'с');
                pressAccessKey(window, u'х');
            }),
            ui::expectNotice({countIsWhole}),
            expectHighMeanDoses(),  // 0.5 man-Sv over 3 procedures
        });
        bank.open(year, tables::DoseKind::Calculated, true);
        EXPECT_EQ(bank.onDisk(year, tables::DoseKind::Calculated,
                      {u"pp0111"_s, u"pp0112"_s, u"pp0121"_s, u"dd0111"_s, u"dd0112"_s}),
            u"pp0111=25 pp0112=3 pp0121=0 dd0111=0.36 dd0112=0.5"_s)
            << year.toStdString();
    }
}

TEST(MainTableEditor, AFigureTooLongForItsCellOrAPasteOfNoNumberIsRefusedInWordsInBothLayouts)
{
    using test::CellEntry;
    for (const QString& year : {u"2012"_s, u"2015"_s}) {
        Installation bank;
        bank.putPair(year, tables::DoseKind::Calculated,
            {{"pp1311", Decimal::whole(200)}, {"pp138", Decimal::whole(5)}, {"pp0121", Decimal::whole(1)},
                {"pp018", Decimal::whole(1)}, {"dd0121", Decimal(5, 1)}});
        test::Dialogue dialogue({
            ui::expectWindow([&](QDialog& window) {
                test::waitActive(window);
                // Row 13: column 3, the next one and the examinations.
                test::enterIntoCells(*page(window, u"Процедуры"_s),
                    {CellEntry {12, 0, u"1234567890123"_s}, CellEntry {12, 9, {}, u" 12 "_s},
                        CellEntry {12, 1, {}, u"12abc"_s}, CellEntry {12, 1, {}, u"1 000"_s},
                        CellEntry {12, 1, {}, u"abc"_s}, CellEntry {12, 1, {}, u"1234567890123"_s}});
                pressAccessKey(window, u'д');
                test::enterIntoCells(*page(window, u"Дозы"_s),
                    {CellEntry {0, 0, u"12345678"_s}, CellEntry {0, 1, u"1.23456789"_s},
                        CellEntry {0, 2, u"1"_s, {}, true}, CellEntry {12, 0, u"1234567.1234567"_s}});
                pressAccessKey(window, u'с');
                pressAccessKey(window, u'х');
            }),
            test::expectCountTooLong(), test::expectPastedNoNumber(u"12abc"_s), test::expectPastedNoNumber(u"1 000"_s),
            test::expectPastedNoNumber(u"abc"_s), test::expectCountTooLong(), test::expectDoseTooLong(),
            test::expectDoseTooLong(), test::expectDoseTooLong(),
            expectHighMeanDoses(),  // 0.5 man-Sv over 1 procedure
        });
        bank.open(year, tables::DoseKind::Calculated, true);
        EXPECT_EQ(bank.onDisk(year, tables::DoseKind::Calculated,
                      {u"pp1311"_s, u"pp1312"_s, u"pp138"_s, u"dd0111"_s, u"dd0112"_s, u"dd0121"_s, u"dd1311"_s}),
            u"pp1311=200 pp1312=0 pp138=12 dd0111=0.0 dd0112=0.0 dd0121=0.5 dd1311=1234567.1234567"_s)
            << year.toStdString();
    }
}

TEST(MainTableEditor, OnAScreenNarrowerThanItsCellsThePagesScrollSidewaysAndFollowTheFocus)
{
    Installation bank;
    const QString year = u"2015"_s;
    bank.putPair(year, tables::DoseKind::Calculated, {});
    test::Dialogue dialogue({ui::expectWindow([&](QDialog& window) {
        test::waitActive(window);
        ui::NumberGrid* counts = page(window, u"Процедуры"_s);
        ASSERT_GT(counts->minimumSizeHint().width(), window.screen()->availableGeometry().width())
            << "the cells of whole figures are wider than the test's screen";
        EXPECT_LE(window.frameGeometry().width(), window.screen()->availableGeometry().width());
        for (const int column : {9, 0}) {  // the examinations at the far right, then back
            counts->cell(0, column)->setFocus();
            QApplication::processEvents();
            EXPECT_EQ(counts->cell(0, column)->visibleRegion().boundingRect().size(), counts->cell(0, column)->size())
                << "column " << column << " is in view";
        }
        window.reject();
    })});
    bank.open(year, tables::DoseKind::Calculated, true);
}

TEST(MainTableEditor, AfterTheProceduresWarningTheNextPageHasTheFocusInItsFirstCell)
{
    // Row 01 holds 5 procedures without examinations: leaving page 1 warns each time.
    Installation bank;
    const QString year = u"2015"_s;
    bank.putPair(year, tables::DoseKind::Calculated, {{"pp0111", Decimal::whole(5)}});
    struct Way
    {
        const char* what;
        std::function<void(QDialog& window)> turn;
        QString typed;
        QString stored;
    };
    const auto keys = [](Qt::Key key) {
        return [key](QDialog& window) { QTest::keyClick(test::focused(window), key, Qt::ControlModifier); };
    };
    const QList<Way> ways {
        {"a click on the tab",
            [](QDialog& window) {
                QTabBar* tabs = window.findChild<QTabBar*>();
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
            },
            u"0.5"_s, u"dd0111=0.5"_s},
        {"the access key", [](QDialog& window) { pressAccessKey(window, u'д'); }, u"0.25"_s, u"dd0111=0.25"_s},
        {"Ctrl+Tab", keys(Qt::Key_Tab), u"0.125"_s, u"dd0111=0.125"_s},
        {"Ctrl+PgDn", keys(Qt::Key_PageDown), u"0,75"_s, u"dd0111=0.75"_s},
    };
    // The warning stands over the page left, with its red cells, and is closed as a user
    // closes it, once it is in front.
    const ui::NumberGrid* counts = nullptr;
    const ui::ScriptStep closedInFront = ui::expectWindow([&counts](QDialog& warning) {
        EXPECT_EQ(warning.windowTitle(), u"Предупреждение"_s);
        EXPECT_TRUE(counts->cell(0, 9)->isVisible()) << "the red examinations cell can be seen";
        test::waitActive(warning);
        QTest::mouseClick(test::button(warning, test::workbenchExit), Qt::LeftButton);
    });
    QList<ui::ScriptStep> steps {
        expectProceduresDisagree(), ui::expectWindow([&](QDialog& window) {
            ui::NumberGrid* doses = page(window, u"Дозы"_s);
            counts = page(window, u"Процедуры"_s);
            for (const Way& way : ways) {
                pressAccessKey(window, u'п');
                way.turn(window);
                test::waitActive(window);
                EXPECT_EQ(QApplication::focusWidget(), doses->cell(0, 0)) << way.what;
                typeOnPad(way.typed);
                EXPECT_EQ(bank.onDisk(year, tables::DoseKind::Calculated, {u"dd0111"_s}), way.stored) << way.what;
            }
            pressAccessKey(window, u'с');
            pressAccessKey(window, u'х');
        })};
    for (qsizetype turn = 0; turn < ways.size(); ++turn) {
        steps.append(closedInFront);
    }
    steps.append(expectHighMeanDoses());  // 0.75 man-Sv over 5 procedures
    test::Dialogue dialogue(steps);
    bank.open(year, tables::DoseKind::Calculated, true);
}
