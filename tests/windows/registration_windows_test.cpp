// Reg_St1 and Reg_St2: choosing the region from SRF and typing the department.

#include "shell/windows/registration_windows.h"
#include "windows/dialogue.h"

#include <QTableWidget>

using namespace Qt::Literals::StringLiterals;
using namespace voskel;

namespace {

// Drives the region chooser and the department prompt through scripted dialogues and checks what
// each call returns. A test builds its test::Dialogue first, because the step's action has to work
// the window while the call under test is still waiting for it. The region test expects a row of
// this list or no choice at all; the department tests pass a code and a name of their own.
const std::vector<shell::FederationSubject> regions {
    {u"01"_s, u"Адыгея"_s},
    {u"77"_s, u"Москва"_s},
    {u"78"_s, u"Санкт-Петербург <b>"_s},
};

}  // namespace

TEST(RegionChoiceWindow, ConfirmsTheCurrentRowOrCancels)
{
    struct Case
    {
        const char* how;
        ui::WindowAction action;
        // An index into regions; nullopt stands for a cancelled choice, after which no subject may
        // come back.
        std::optional<int> row;
    };
    const QList<Case> cases {
        {"Enter on the first row", test::typeAndPress(QString(), Qt::Key_Return), 0},
        {"two rows down, Enter",
            [](QDialog& window) {
                auto* grid = window.findChild<QTableWidget*>();
                EXPECT_EQ(grid->currentColumn(), 1) << "the focus starts in the name column";
                // Two steps down from row 0 reach row 2, the last one, whose name holds markup
                // characters that must come back unchanged.
                QTest::keyClick(grid, Qt::Key_Down);
                QTest::keyClick(grid, Qt::Key_Down);
                QTest::keyClick(grid, Qt::Key_Escape);  // no way out but the buttons
                EXPECT_TRUE(window.isVisible());
                QTest::keyClick(grid, Qt::Key_Return);
            },
            2},
        {"a row down, Подтвердить",
            [](QDialog& window) {
                QTest::keyClick(window.findChild<QTableWidget*>(), Qt::Key_Down);
                test::button(window, u"Подтвердить"_s)->click();
            },
            1},
        {"cancel",
            [](QDialog& window) {
                QTest::keyClick(window.findChild<QTableWidget*>(), Qt::Key_Down);
                test::button(window, u"Отменить выбор субъекта РФ и выйти из программы"_s)->click();
            },
            std::nullopt},
        {"close box",
            [](QDialog& window) {
                // Closing is refused and leaves the current row alone, so confirming afterwards
                // still gives row 0.
                window.close();
                EXPECT_TRUE(window.isVisible());
                test::button(window, u"Подтвердить"_s)->click();
            },
            0},
    };
    for (const Case& c : cases) {
        test::Dialogue dialogue({ui::expectWindow(c.action)});
        const std::optional<shell::FederationSubject> chosen = shell::chooseRegion(regions);
        // Stops the test on a mismatch, so *c.row below is read only when the case has a row.
        ASSERT_EQ(chosen.has_value(), c.row.has_value()) << c.how;
        if (chosen) {
            EXPECT_EQ(chosen->code, regions[*c.row].code) << c.how;
            EXPECT_EQ(chosen->name, regions[*c.row].name) << c.how;
        }
    }
}

TEST(DepartmentWindow, BringsTheTypedNumberIntoZeroToNinetyNine)
{
    // 150 is brought down to 99 and -3 up to 0, 5 and 99 pass as they are, and with nothing typed
    // the answer is 0.
    for (const auto& [typed, department] : {std::pair {u"150"_s, 99}, std::pair {u"-3"_s, 0}, std::pair {u"5"_s, 5},
             std::pair {u"99"_s, 99}, std::pair {QString(), 0}}) {
        // The init capture gives the step its own copy of the structured binding.
        test::Dialogue dialogue({ui::expectWindow([typed = typed](QDialog& window) {
            EXPECT_EQ(test::control<QLineEdit>(window, u"Код Региона"_s)->text(), u"77"_s);
            EXPECT_EQ(test::control<QLineEdit>(window, u"Субъект РФ"_s)->text(), u"Москва"_s);
            QWidget* spinner = test::focused(window);
            EXPECT_EQ(spinner->accessibleName(), u"Номер отделения KVL в субъекте РФ"_s);
            // Selects what the spinner holds, so that the typed number replaces it instead of
            // joining it.
            QTest::keyClick(spinner, Qt::Key_A, Qt::ControlModifier);
            test::type(spinner, typed);
            QTest::keyClick(spinner, Qt::Key_Escape);  // no way out but the button
            QTest::keyClick(spinner, Qt::Key_Return);
        })});
        EXPECT_EQ(shell::askDepartment(u"77"_s, u"Москва"_s), department) << typed.toStdString();
    }
}

TEST(DepartmentWindow, ArrowsStopAtTheEnds)
{
    test::Dialogue dialogue({ui::expectWindow([](QDialog& window) {
        QWidget* spinner = test::focused(window);
        // The spinner starts at 0 and this key must do nothing: two steps up then give 2. Going to
        // -1, or round to 99, would end in 1.
        QTest::keyClick(spinner, Qt::Key_Down);
        QTest::keyClick(spinner, Qt::Key_Up);
        QTest::keyClick(spinner, Qt::Key_Up);
        test::button(window, u"П о д т в е р д и т ь"_s)->click();
    })});
    EXPECT_EQ(shell::askDepartment(u"77"_s, u"Москва"_s), 2);
}
