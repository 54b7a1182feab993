// The about box, the question window and the restore window.

#include "shell/windows/information_windows.h"
#include "shell/windows/restore_window.h"
#include "windows/dialogue.h"

#include <QTabWidget>

using namespace Qt::Literals::StringLiterals;
using namespace voskel;

TEST(AboutWindow, ShowsTheRegionAndRegistrationNumberOnTheFirstOfFivePages)
{
    test::Dialogue dialogue({ui::expectWindow([](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), u"Справка"_s);
        auto* tabs = window.findChild<QTabWidget*>();
        ASSERT_TRUE(tabs);
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i) {
            titles.append(tabs->tabText(i));
        }
        EXPECT_EQ(titles.size(), 5);
        EXPECT_EQ(titles.first(), u"О программе"_s);
        EXPECT_EQ(titles.last(), u"Литература"_s);
        EXPECT_EQ(test::control<QLineEdit>(window, u"Регистрационный номер"_s)->text(), u"78---005"_s);
        QLineEdit* region = test::control<QLineEdit>(window, u"Субъект РФ"_s);
        EXPECT_EQ(region->text(), u"Санкт-Петербург"_s);
        EXPECT_TRUE(region->isReadOnly());
        QTest::keyClick(test::focused(window), Qt::Key_Escape);
    })});
    shell::showAbout(u"Санкт-Петербург"_s, u"78005"_s);
}

TEST(QuestionWindow, ClosesByItsExitButtonOrEsc)
{
    for (const bool byButton : {true, false}) {
        test::Dialogue dialogue({ui::expectWindow([byButton](QDialog& window) {
            EXPECT_EQ(window.windowTitle(), u"Как правильно задать вопрос разработчикам программы"_s);
            if (byButton) {
                test::button(window, u"В ы &х о д"_s)->click();
            } else {
                QTest::keyClick(test::focused(window), Qt::Key_Escape);
            }
        })});
        shell::showQuestionWindow();
    }
}

TEST(RestoreWindow, ItsButtonHidesTheWindowWhileTheRestoreRuns)
{
    struct Case
    {
        const char* how;
        ui::WindowAction action;
        bool restores;
    };
    const QList<Case> cases {
        {"restore button",
            [](QDialog& window) { test::button(window, u"Восстановление данных из резервной копии"_s)->click(); },
            true},
        {"exit button", [](QDialog& window) { test::button(window, u"В ы &х о д"_s)->click(); }, false},
        {"Esc", [](QDialog& window) { QTest::keyClick(test::focused(window), Qt::Key_Escape); }, false},
    };
    for (const Case& c : cases) {
        int restores = 0;
        std::optional<bool> windowShownDuringRestore;
        test::Dialogue dialogue({ui::expectWindow(c.action)});
        shell::showRestoreWindow([&] {
            ++restores;
            windowShownDuringRestore = false;
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->windowTitle() == u"Восстановление данных из резервной копии базы данных (БД)"_s) {
                    windowShownDuringRestore = *windowShownDuringRestore || window->isVisible();
                }
            }
        });
        EXPECT_EQ(restores, c.restores ? 1 : 0) << c.how;
        EXPECT_EQ(windowShownDuringRestore, c.restores ? std::optional(false) : std::nullopt) << c.how;
    }
}
