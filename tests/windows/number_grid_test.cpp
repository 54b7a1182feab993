// The number grid through real keys: typing from the number pad, the way Enter,
// Tab and the arrows go, storing before a button acts, blank zeros, read only.

#include "ui/number_grid.h"
#include "windows/dialogue.h"

#include <QClipboard>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace voskel;

namespace {

// One call of the grid's store. Equality lets a test compare the whole list of calls, order
// included, and the stream operator lets a failed comparison print it, as in "0,1=0.25".
struct Stored
{
    int row;
    int column;
    QString value;
    friend bool operator==(const Stored&, const Stored&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Stored& s)
    {
        return out << s.row << "," << s.column << "=" << s.value.toStdString();
    }
};

/// A window holding a grid of three rows: counts, a dose column with two decimals and
/// a total column; row 1 lacks its dose cell and row 2 is the totals row.
class GridWindow
{
public:
    // Wires the grid to the recording store and to a button that notes how much was stored when it
    // was clicked. It ends with the focus on the button, so each test enters the grid by its own
    // means.
    GridWindow()
    {
        ui::GridShape shape;
        shape.name = u"Пробная"_s;
        // The first two columns share the heading "Количество", which makes it a group over both.
        // The two numbers are the characters a field holds and its decimals: 6 and 2 leave three
        // digits before the point.
        shape.columns = {
            {{u"Количество"_s, u"пленочн."_s}, u"3"_s, {}, 6, 0},
            {{u"Количество"_s, u"цифровые"_s}, u"4"_s, {}, 6, 2},
            {{u"Всего"_s}, u"5"_s, {}, 6, 0, true},
        };
        shape.rows = {{u"01"_s, u"первая"_s}, {u"02"_s, u"вторая"_s}, {u"03"_s, u"Всего:"_s, {}, true}};
        // Leaves three typeable cells: (0, 0), (0, 1) and (1, 0). Row 1 has no dose cell, and row
        // 2 and column 2 only show figures. The tests that walk the grid count on exactly this
        // layout.
        shape.kind = [](int row, int column) {
            if (row == 1 && column == 1) {
                return ui::CellKind::Absent;
            }
            return row == 2 || column == 2 ? ui::CellKind::Shown : ui::CellKind::Typeable;
        };
        grid = new ui::NumberGrid(shape, &window);
        // Records the call before it answers, so a refused value is in `stored` too. Values are
        // written with two decimals whatever the column has: a count of 12 is recorded as "12.00".
        grid->setStore([this](int row, int column, Decimal value) -> Result<> {
            stored.append({row, column, value.toQString(2)});
            return refusal ? fail(*refusal) : ok();
        });
        button = new QPushButton(u"&Готово"_s, &window);
        QObject::connect(button, &QPushButton::clicked, [this] { seenAtClick = stored.size(); });
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        layout->addWidget(button);
        window.show();
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // window has to be active before the tests ask for the focus or send keys to it.
        test::waitActive(window);
        button->setFocus();
    }

    [[nodiscard]] QWidget* focus() const { return QApplication::focusWidget(); }
    [[nodiscard]] ui::NumberCell* at(int row, int column) const { return grid->cell(row, column); }

    // The store appends here through the captured `this`, also while the cells are being
    // destroyed. Members are destroyed in reverse order, so this list and `refusal` have to stay
    // declared above `window`.
    QList<Stored> stored;
    // While set, the store answers each value with this text as its error; empty means that values
    // are accepted.
    std::optional<QString> refusal;
    // The size of `stored` when the button was last clicked; -1 until the first click, which tells
    // "not clicked" from "clicked with nothing stored".
    qsizetype seenAtClick = -1;
    QWidget window;  // destroyed first: its cells store what they hold as they go
    // Owned by `window` as its children, like the button, so neither is deleted here.
    ui::NumberGrid* grid = nullptr;
    QPushButton* button = nullptr;
};

// Types the keys and then the pad's own Enter, Key_Enter rather than Key_Return. The focused
// widget is looked up anew for each key, so successive calls follow the focus from cell to cell.
// Keys have to be Latin-1 characters, since toLatin1() turns others into 0.
void typeOnPad(const QString& keys)
{
    for (const QChar key : keys) {
        QTest::keyClick(QApplication::focusWidget(), key.toLatin1(), Qt::KeypadModifier);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
}

}  // namespace

TEST(NumberGrid, TakesAWholeTableFromTheNumberPadWithCommaOrPoint)
{
    GridWindow form;
    // Enter takes the focus from (0, 0) to (0, 1), then to (1, 0), and from there back to (0, 0).
    // The three values before the check use up this round, and the two after it start a second
    // one.
    form.grid->focusFirstCell();
    typeOnPad(u"12"_s);
    typeOnPad(u"0,25"_s);
    typeOnPad(u"7"_s);  // row 1 has no dose cell: Enter went on to the row's count
    EXPECT_EQ(form.focus(), form.at(0, 0)) << "Enter from the last typeable cell goes back to the first";
    typeOnPad(u"12"_s);  // the same value again stores nothing
    // The point gives the same number as the comma did in the first round, so nothing is stored
    // and the list stays at three entries.
    typeOnPad(u"0.25"_s);
    const QList<Stored> expected {{0, 0, u"12.00"_s}, {0, 1, u"0.25"_s}, {1, 0, u"7.00"_s}};
    EXPECT_EQ(form.stored, expected);
    // A Decimal is built from its digits and the count of decimals: 25 with 2 is 0.25.
    EXPECT_EQ(form.grid->value(0, 1), Decimal(25, 2));
    EXPECT_EQ(form.at(0, 1)->text(), u"0.25"_s);
}

TEST(NumberGrid, TabAndArrowsGoOverTypeableCellsOnly)
{
    GridWindow form;
    form.grid->focusFirstCell();
    struct Move
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget* to;
    };
    // Each move starts where the one before it ended, so the order matters. Tab runs through the
    // typeable cells and then leaves the grid, while an arrow with no typeable cell in its
    // direction leaves the focus where it is.
    const QList<Move> moves {
        {Qt::Key_Tab, Qt::NoModifier, form.at(0, 1)},
        {Qt::Key_Tab, Qt::NoModifier, form.at(1, 0)},
        {Qt::Key_Tab, Qt::NoModifier, form.button},  // Tab leaves the grid after its last cell
        {Qt::Key_Backtab, Qt::ShiftModifier, form.at(1, 0)},
        {Qt::Key_Up, Qt::NoModifier, form.at(0, 0)},
        {Qt::Key_Up, Qt::NoModifier, form.at(0, 0)},
        {Qt::Key_Right, Qt::NoModifier, form.at(0, 1)},
        {Qt::Key_Right, Qt::NoModifier, form.at(0, 1)},  // the total takes no focus
        {Qt::Key_Down, Qt::NoModifier, form.at(0, 1)},  // nothing typeable below
        {Qt::Key_Left, Qt::KeypadModifier, form.at(0, 0)},
        {Qt::Key_Down, Qt::KeypadModifier, form.at(1, 0)},
    };
    for (const Move& move : moves) {
        QTest::keyClick(form.focus(), move.key, move.modifiers);
        EXPECT_EQ(form.focus(), move.to) << "after key " << move.key;
    }
}

TEST(NumberGrid, ShowsZeroBlankUntilEnteredAndTypingReplacesTheValue)
{
    GridWindow form;
    form.grid->setValue(0, 1, Decimal(150, 2));
    // A zero set explicitly is as blank as the untouched cell (0, 0), and this holds in a totals
    // row that can't be typed in.
    form.grid->setValue(2, 0, Decimal::whole(0));
    EXPECT_EQ(form.at(0, 0)->text(), QString());
    EXPECT_EQ(form.at(2, 0)->text(), QString());
    EXPECT_EQ(form.at(0, 1)->text(), u"1.50"_s);

    // On entry the blank cell turns into a selected "0", so the first digit typed replaces it.
    // Leaving it untouched stores nothing, which is why the list below holds the dose alone.
    form.grid->focusFirstCell();
    EXPECT_EQ(form.at(0, 0)->text(), u"0"_s);
    EXPECT_EQ(form.at(0, 0)->selectedText(), u"0"_s);
    QTest::keyClick(form.focus(), Qt::Key_Tab);
    EXPECT_EQ(form.at(0, 0)->text(), QString()) << "left with 0, the cell is blank again";
    EXPECT_EQ(form.at(0, 1)->selectedText(), u"1.50"_s);
    // The selected 1.50 is replaced by 3. Enter then moves the focus on to the next cell, so the
    // click that follows comes into the dose cell from outside.
    QTest::keyClicks(form.focus(), u"3"_s);
    QTest::keyClick(form.focus(), Qt::Key_Return);
    EXPECT_EQ(form.stored, (QList<Stored> {{0, 1, u"3.00"_s}}));

    QTest::mouseClick(form.at(0, 1), Qt::LeftButton);
    EXPECT_EQ(form.at(0, 1)->selectedText(), u"3.00"_s) << "a click into a cell selects its content too";
}

TEST(NumberGrid, TakesOnlyWhatItsFieldHolds)
{
    struct Case
    {
        int column;
        QString keys;
        QString shown;
    };
    // A key that makes no figure is dropped; one that makes a figure too long is refused in words (below).
    const QList<Case> cases {
        {0, u"12a3"_s, u"123"_s},
        {0, u"1 2"_s, u"12"_s},
        {0, u"-5"_s, u"-5"_s},
        {1, u"1,,2"_s, u"1,2"_s},
    };
    GridWindow form;
    for (const Case& c : cases) {
        // Leaving for the button makes the next setFocus() a fresh entry that selects the cell's
        // content. Without it the second case's "1 2" would be typed after the "123" of the first.
        form.button->setFocus();
        form.at(0, c.column)->setFocus();
        QTest::keyClicks(form.focus(), c.keys);
        EXPECT_EQ(form.at(0, c.column)->text(), c.shown) << c.keys.toStdString();
    }
}

TEST(NumberGrid, AFigureTooLongForItsFieldIsRefusedAndTheMessageSaysHowManyDigitsItTakes)
{
    // Six characters: a count of six digits; a dose with two decimals, three digits before the point.
    const QStringList countRoom {u"Количество не помещается в ячейку: в ней не более 6 цифр."_s};
    // Six characters less two decimals and the point leave three digits before the point.
    const QStringList doseRoom {
        u"Число не помещается в ячейку: до точки в ней не более 3 цифр, после точки - не более 2 цифр."_s};
    struct Case
    {
        int column;
        QString keys;
        QStringList told;
    };
    // Each case overflows at its last key, so no key follows the message. "-123456" is seven
    // characters with its minus, one more than the field holds, and gets a second line saying so;
    // "1,234" fails at its third decimal.
    const QList<Case> cases {
        {0, u"1234567"_s, countRoom},
        {0, u"-123456"_s, countRoom + QStringList {u"Минус занимает место одной цифры до точки."_s}},
        {1, u"1234"_s, doseRoom},
        {1, u"1,234"_s, doseRoom},
        {1, u"123.456"_s, doseRoom},
    };
    for (const Case& c : cases) {
        GridWindow form;
        // An old value to fall back on. The click selects it, so the keys below start a new figure
        // in place of the 8.
        form.grid->setValue(0, c.column, Decimal::whole(8));
        test::Dialogue dialogue({ui::expectNotice(c.told)});
        QTest::mouseClick(form.at(0, c.column), Qt::LeftButton);
        for (const QChar key : c.keys) {
            QTest::keyClick(form.focus(), key.toLatin1(), Qt::KeypadModifier);
        }
        // Checked before Return is pressed: the message has to come from the key that overflows,
        // not from leaving the cell.
        EXPECT_EQ(dialogue.stepsLeft(), 0) << c.keys.toStdString() << ": told at the key";
        EXPECT_EQ(form.grid->value(0, c.column), Decimal::whole(8));
        QTest::keyClick(form.focus(), Qt::Key_Return);
        EXPECT_TRUE(form.stored.isEmpty()) << c.keys.toStdString() << ": the old value stays";
    }
    // A dose showing all its decimals takes no digit after them: End and 1 are refused, and a
    // digit typed over the selection still replaces the figure.
    GridWindow form;
    // End drops the selection and puts the cursor after 0.50, where a 1 would make 0.501. After
    // the refusal the next 1 gives 1.00, which shows that the figure is selected again.
    form.grid->setValue(0, 1, Decimal(50, 2));
    test::Dialogue dialogue({ui::expectNotice(doseRoom)});
    QTest::mouseClick(form.at(0, 1), Qt::LeftButton);
    QTest::keyClick(form.focus(), Qt::Key_End);
    QTest::keyClick(form.focus(), '1');
    EXPECT_EQ(form.at(0, 1)->text(), u"0.50"_s);
    QTest::keyClick(form.focus(), '1');
    QTest::keyClick(form.focus(), Qt::Key_Return);
    EXPECT_EQ(form.stored, (QList<Stored> {{0, 1, u"1.00"_s}}));
}

TEST(NumberGrid, APasteOrADropTakesANumberWithBlanksAroundItAndSaysWhyItRefusesAnyOther)
{
    struct Case
    {
        QString pasted;
        QStringList told;  ///< empty: taken
        QString stored {};
    };
    // Blanks, tabs and line ends around a number are dropped; a blank inside makes it no number. "
    // 1234567 " is a number once trimmed, so its message is about the room in the cell.
    const QList<Case> cases {
        {u" 12 "_s, {}, u"12.00"_s},
        {u"\t5\n"_s, {}, u"5.00"_s},
        {u"12abc"_s, {u"Вставленный текст - не число: \"12abc\"."_s}},
        {u"1 000"_s, {u"Вставленный текст - не число: \"1 000\"."_s, u"Пробелы внутри числа не ставятся."_s}},
        {u"abc"_s, {u"Вставленный текст - не число: \"abc\"."_s}},
        {u" 1234567 "_s, {u"Количество не помещается в ячейку: в ней не более 6 цифр."_s}},
    };
    const auto paste = [](ui::NumberCell* cell, const QString& text) {
        QApplication::clipboard()->setText(text);
        // The click selects the old 8, so the paste replaces it.
        QTest::mouseClick(cell, Qt::LeftButton);
        QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier);
    };
    const auto drop = [](ui::NumberCell* cell, const QString& text) {
        QMimeData data;
        data.setText(text);
        const QPoint at = cell->rect().center();
        // The drag enters the cell before the drop, the order in which Qt delivers a real one.
        // Both events only point to `data`, which is enough because sendEvent() returns after they
        // are handled.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cell, &enter);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cell, &dropped);
    };
    // The two lambdas have different types; wrapped in std::function they become one type and can
    // share a list.
    for (const auto& [way, put] :
        {std::pair {"a paste", std::function(paste)}, std::pair {"a drop", std::function(drop)}}) {
        for (const Case& c : cases) {
            // A drop goes in where it lands, so it lands in an empty cell.
            GridWindow form;
            // `way` is a plain character pointer, so it is compared as a string_view, by its text
            // and not by its address.
            form.grid->setValue(0, 0, way == std::string_view("a paste") ? Decimal::whole(8) : Decimal());
            QList<ui::ScriptStep> steps;
            if (!c.told.isEmpty()) {
                steps.append(ui::expectNotice(c.told));
            }
            test::Dialogue dialogue(steps);
            put(form.at(0, 0), c.pasted);
            // The message need not be up when the event returns, so the event loop runs until the
            // script is used up, for two seconds at most. With no step expected, the wait ends at
            // once.
            EXPECT_TRUE(QTest::qWaitFor([&] { return dialogue.stepsLeft() == 0; }, 2000)) << way << ": no message";
            // Makes sure that Return goes to this cell whichever way the text came in.
            form.at(0, 0)->setFocus();
            QTest::keyClick(form.focus(), Qt::Key_Return);
            const QList<Stored> expected = c.stored.isEmpty() ? QList<Stored>() : QList<Stored> {{0, 0, c.stored}};
            EXPECT_EQ(form.stored, expected) << way << " of " << c.pasted.toStdString();
        }
    }
}

TEST(NumberGrid, EveryCellShowsTheWidestFigureOfItsFieldWhole)
{
    // A count of twelve digits and a dose of seven before the point and seven after,
    // in an ordinary row and in a bold row of totals.
    ui::GridShape shape;
    shape.name = u"Широкая"_s;
    // The dose takes 15 characters: seven digits, the point and seven more digits.
    shape.columns = {{{u"Количество"_s}, u"3"_s, {}, 12, 0}, {{u"Доза"_s}, u"4"_s, {}, 15, 7}};
    shape.rows = {{u"01"_s, u"первая"_s}, {u"02"_s, u"Всего:"_s, {}, true}};
    shape.kind = [](int, int) { return ui::CellKind::Typeable; };
    QWidget window;
    auto* grid = new ui::NumberGrid(shape, &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    for (int row = 0; row < 2; ++row) {
        // Fills each field to its last character, so a cell that shows these figures whole has
        // room for the others of the same length.
        grid->setValue(row, 0, Decimal::whole(888888888888));
        grid->setValue(row, 1, *Decimal::parse("8888888.8888888"));
    }
    window.show();
    test::waitActive(window);
    // As narrow as the grid lets it be, as in an editor that the screen holds in.
    window.resize(window.minimumSizeHint());
    // Lets the layout apply the new size before the cells are measured.
    QTest::qWait(50);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            EXPECT_TRUE(test::showsWhole(*grid->cell(row, column)))
                << grid->cell(row, column)->text().toStdString() << " in a box of " << grid->cell(row, column)->width();
        }
    }
}

TEST(NumberGrid, EveryClickSelectsTheWholeContentSoTypingReplacesIt)
{
    // The figures stand at the right of their cells: a click in the middle lands left of
    // them, where typed digits would join them.
    struct Case
    {
        const char* what;
        int column;
        Decimal held;
        // What is done to the cell once it has the focus and before the keys are typed.
        std::function<void(ui::NumberCell*)> reach;
        QString keys;
        QString stored;
    };
    const auto click = [](ui::NumberCell* cell) { QTest::mouseClick(cell, Qt::LeftButton); };
    // The middle of a cell lies left of its figure. If a click on a focused zero dropped the
    // selection, 1234 would land before the 0 and be stored as 12340.
    const QList<Case> cases {
        {"a click on a count that has the focus", 0, Decimal(), click, u"1234"_s, u"1234.00"_s},
        {"a click on a dose that has the focus", 1, Decimal(), click, u"0.36"_s, u"0.36"_s},
        {"a click on a figure that has the focus", 0, Decimal::whole(12), click, u"5"_s, u"5.00"_s},
        {"a double click", 1, Decimal(150, 2), [](ui::NumberCell* cell) { QTest::mouseDClick(cell, Qt::LeftButton); },
            u"2"_s, u"2.00"_s},
        {"Home in a zero", 0, Decimal(), [](ui::NumberCell* cell) { QTest::keyClick(cell, Qt::Key_Home); }, u"25"_s,
            u"25.00"_s},
    };
    for (const Case& c : cases) {
        GridWindow form;
        form.grid->setValue(0, c.column, c.held);
        // The cell gets the focus first, so the click reaches a cell that already has it, which is
        // another case than a click that brings the focus.
        form.at(0, c.column)->setFocus(Qt::TabFocusReason);
        c.reach(form.at(0, c.column));
        QTest::keyClicks(form.focus(), c.keys);
        QTest::keyClick(form.focus(), Qt::Key_Return);
        EXPECT_EQ(form.stored, (QList<Stored> {{0, c.column, c.stored}})) << c.what;
    }
}

TEST(NumberGrid, ACountRefusesAPointOrACommaAndSaysSo)
{
    // Four rounds: point and comma, each from the main keys and from the number pad.
    for (const Qt::KeyboardModifier pad : {Qt::NoModifier, Qt::KeypadModifier}) {
        for (const char point : {'.', ','}) {
            GridWindow form;
            form.grid->setValue(0, 0, Decimal::whole(8));
            test::Dialogue dialogue(
                {ui::expectNotice({u"Количество - целое число: точка и запятая в нем не ставятся."_s})});
            form.grid->focusFirstCell();
            // The 1 replaces the selected 8, and the refused point then brings the 8 back,
            // selected. The typed digit goes too, so storeTyping() has nothing to store and
            // answers true.
            QTest::keyClick(form.focus(), '1', pad);
            QTest::keyClick(form.focus(), point, pad);
            EXPECT_EQ(form.at(0, 0)->text(), u"8"_s) << "the count keeps its value";
            EXPECT_EQ(form.at(0, 0)->selectedText(), u"8"_s);
            EXPECT_TRUE(form.grid->storeTyping());
            EXPECT_TRUE(form.stored.isEmpty()) << point;
        }
    }
}

TEST(NumberGrid, ACountRefusesAPastedFractionAndSaysSo)
{
    struct Case
    {
        const char* what;
        QString typed;
        QString pasted;
        QKeyCombination paste;
    };
    // In the last case the paste has to be judged together with what is already typed: 3 and .5
    // would make 3.5.
    const QList<Case> cases {
        {"Ctrl+V", {}, u"1.5"_s, Qt::ControlModifier | Qt::Key_V},
        {"Shift+Insert", {}, u"1,5"_s, Qt::ShiftModifier | Qt::Key_Insert},
        {"a point pasted after typed digits", u"3"_s, u".5"_s, Qt::ControlModifier | Qt::Key_V},
    };
    for (const Case& c : cases) {
        GridWindow form;
        form.grid->setValue(0, 0, Decimal::whole(8));
        test::Dialogue dialogue(
            {ui::expectNotice({u"Количество - целое число: точка и запятая в нем не ставятся."_s})});
        QApplication::clipboard()->setText(c.pasted);
        QTest::mouseClick(form.at(0, 0), Qt::LeftButton);
        QTest::keyClicks(form.focus(), c.typed);
        QTest::keyClick(form.focus(), c.paste.key(), c.paste.keyboardModifiers());
        // The message of a paste may come from the event loop after the key has returned, so it is
        // waited for.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialogue.stepsLeft() == 0; })) << c.what << ": no message";
        EXPECT_EQ(form.at(0, 0)->text(), u"8"_s) << c.what << ": the count keeps its value";
        QTest::keyClick(form.focus(), Qt::Key_Return);
        EXPECT_TRUE(form.stored.isEmpty()) << c.what;
    }
    // A dose takes the same paste.
    GridWindow form;
    // The same text fits a column with decimals: no message is scripted, and 1.5 is stored as
    // 1.50.
    QApplication::clipboard()->setText(u"1.5"_s);
    QTest::mouseClick(form.at(0, 1), Qt::LeftButton);
    QTest::keyClick(form.focus(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(form.focus(), Qt::Key_Return);
    EXPECT_EQ(form.stored, (QList<Stored> {{0, 1, u"1.50"_s}}));
}

TEST(NumberGrid, StoresTheCellBeingTypedInBeforeAButtonActs)
{
    GridWindow form;
    form.grid->focusFirstCell();
    QTest::keyClicks(form.focus(), u"4"_s);
    // The key is given as the code of the capital Cyrillic letter with the text beside it, as the
    // char form of keyClick can't carry it.
    QTest::sendKeyEvent(QTest::Click, form.focus(), Qt::Key(u'Г'), u"г"_s, Qt::AltModifier);  // "&Готово"
    // A button set off by its access key is released a moment later by a timer, so the click has
    // to be waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.seenAtClick >= 0; })) << "the access key clicks its button";
    // One value was in the list when the click arrived: the 4 was stored first, although the cell
    // had been left neither by Enter nor by Tab.
    EXPECT_EQ(form.seenAtClick, 1);

    form.at(0, 1)->setFocus();
    QTest::keyClicks(form.focus(), u"2"_s);
    QTest::mouseClick(form.button, Qt::LeftButton);
    EXPECT_EQ(form.seenAtClick, 2);

    form.at(1, 0)->setFocus();
    QTest::keyClicks(form.focus(), u"9"_s);
    // Stores without moving the focus. The second call also answers true, and the list below still
    // has a single entry for this cell.
    EXPECT_TRUE(form.grid->storeTyping());
    EXPECT_TRUE(form.grid->storeTyping()) << "a second call finds nothing typed";
    const QList<Stored> expected {{0, 0, u"4.00"_s}, {0, 1, u"2.00"_s}, {1, 0, u"9.00"_s}};
    EXPECT_EQ(form.stored, expected);
}

TEST(NumberGrid, ARefusedValueIsToldAndTheCellKeepsItsValue)
{
    GridWindow form;
    form.grid->setValue(0, 0, Decimal::whole(8));
    // Makes the store fail from here on. The message is expected to carry this text as its second
    // line, and storeTyping() answers false so that its caller can tell the refusal.
    form.refusal = u"Ошибка записи в файл /tmp/d/Dos3_1.dbf"_s;
    test::Dialogue dialogue({ui::expectNotice({u"Число не записано в таблицу."_s, *form.refusal})});
    form.grid->focusFirstCell();
    QTest::keyClicks(form.focus(), u"5"_s);
    EXPECT_FALSE(form.grid->storeTyping());
    EXPECT_EQ(form.grid->value(0, 0), Decimal::whole(8));
    EXPECT_EQ(form.at(0, 0)->text(), u"8"_s);
}

TEST(NumberGrid, ReadOnlyTakesNoFocusAndNoInput)
{
    GridWindow form;
    form.grid->setValue(0, 0, Decimal::whole(3));
    form.grid->setReadOnly(true);
    form.button->setFocus();
    // No cell takes the focus, so it stays on the button.
    form.grid->focusFirstCell();
    EXPECT_EQ(form.focus(), form.button);
    // The keys are sent straight to the cell, since the focus can't be brought there.
    QTest::keyClicks(form.at(0, 0), u"7"_s);
    EXPECT_EQ(form.at(0, 0)->text(), u"3"_s);
    EXPECT_FALSE(form.at(0, 0)->isEnabled());
    EXPECT_TRUE(form.grid->storeTyping());
    EXPECT_TRUE(form.stored.isEmpty());
}

TEST(NumberGrid, GroupHeadingSpansItsColumnsAndTheLastHeadingReachesTheNumbers)
{
    GridWindow form;
    // Finds a heading by its text. A missing one is recorded as a failure and yields a null
    // rectangle, because the ASSERT macros can't be used in a function that returns a value.
    const auto label = [&](const QString& text) {
        for (QLabel* candidate : form.grid->findChildren<QLabel*>()) {
            if (candidate->text() == text) {
                return candidate->geometry();
            }
        }
        ADD_FAILURE() << "no heading " << text.toStdString();
        return QRect();
    };
    const QRect group = label(u"Количество"_s);
    const QRect film = label(u"пленочн."_s);
    const QRect digital = label(u"цифровые"_s);
    const QRect total = label(u"Всего"_s);
    EXPECT_EQ(group.left(), form.at(0, 0)->geometry().left());
    EXPECT_EQ(group.right(), form.at(0, 1)->geometry().right());
    // QRect::bottom() is the last pixel row inside the rectangle, so +1 means directly below, with
    // no gap and no overlap.
    EXPECT_EQ(film.top(), group.bottom() + 1);
    // "Всего" has no group over it: it starts level with the group heading and ends level with the
    // lower headings, covering both rows.
    EXPECT_EQ(total.top(), group.top());
    EXPECT_EQ(total.bottom(), digital.bottom());
}
