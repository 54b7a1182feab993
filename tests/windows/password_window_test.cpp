// The password window: Enter gives back what was typed, Esc and the close box an
// empty entry; the entry shows stars and no insertion point.

#include "shell/windows/password_windows.h"
#include "ui/password_window.h"
#include "ui/wait_window.h"
#include "windows/dialogue.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStyle>

using namespace Qt::Literals::StringLiterals;
using namespace voskel;

// askPassword returns only after its window has closed, so the action that answers it is queued in
// a Dialogue before the call.
TEST(PasswordWindow, GivesBackTheTextOnEnterAndAnEmptyEntryOtherwise)
{
    struct Case
    {
        const char* how;
        ui::WindowAction action;
        QString entry;
    };
    // The spaces and the capital in the first entry show that the text comes back untrimmed and
    // unaltered. Esc and the close box come after abc was typed, so an empty result there means
    // that typed text was dropped. A null QString equals an empty one, so the comparison accepts
    // either.
    const QList<Case> cases {
        {"Enter", test::typeAndPress(u" Секрет1 "_s, Qt::Key_Return), u" Секрет1 "_s},
        {"keypad Enter", test::typeAndPress(u"abc"_s, Qt::Key_Enter), u"abc"_s},
        {"Esc", test::typeAndPress(u"abc"_s, Qt::Key_Escape), QString()},
        {"close box",
            [](QDialog& window) {
                test::type(test::focused(window), u"abc"_s);
                window.close();
            },
            QString()},
        {"Enter on nothing typed", test::typeAndPress(QString()), QString()},
    };
    for (const Case& c : cases) {
        test::Dialogue dialogue({ui::expectWindow(c.action)});
        EXPECT_EQ(ui::askPassword(u"Ввод пароля администратора"_s, u"Введите пароль"_s), c.entry) << c.how;
    }
}

TEST(PasswordWindow, ShowsStarsWithoutAnInsertionPoint)
{
    test::Dialogue dialogue({ui::expectWindow([](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), u"Ввод пароля для входа в программу"_s);
        auto* prompt = window.findChild<QLabel*>();
        ASSERT_TRUE(prompt);
        EXPECT_EQ(prompt->text(), u"Введите текущий пароль"_s);
        // Nothing is clicked first: the window itself has to put the focus into the entry. The
        // cast gives null if another kind of widget holds it.
        auto* entry = qobject_cast<QLineEdit*>(test::focused(window));
        ASSERT_TRUE(entry);
        test::type(entry, u"пароль"_s);
        EXPECT_EQ(entry->displayText(), u"******"_s);
        // The entry's own style is asked, so a change made for this one widget is seen.
        EXPECT_EQ(entry->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, entry), 0);
        QTest::keyClick(entry, Qt::Key_Return);
    })});
    EXPECT_EQ(shell::askLoginPassword(), u"пароль"_s);
}

TEST(PasswordWindow, EachWindowStartsEmpty)
{
    // Windows are answered in the order of this list, one for each call below.
    test::Dialogue dialogue({
        ui::expectWindow(test::typeAndPress(u"first"_s)),
        ui::expectWindow([](QDialog& window) {
            // Read before any key is pressed, so text left over from the first window would show
            // here.
            EXPECT_EQ(qobject_cast<QLineEdit*>(test::focused(window))->text(), QString());
            EXPECT_EQ(window.windowTitle(), u"Ввод пароля администратора"_s);
            QTest::keyClick(test::focused(window), Qt::Key_Escape);
        }),
    });
    EXPECT_EQ(shell::askAdministratorPassword(), u"first"_s);
    EXPECT_EQ(shell::askAdministratorPassword(), QString());
}

TEST(PasswordWindow, NarrowWindowsAreWideEnoughForTheirWholeCaption)
{
    ui::PasswordWindow login(u"Ввод пароля для входа в программу"_s, u"Введите текущий пароль"_s);
    ui::WaitWindow check(u"Проверка целостности информации в программе VOSKEL"_s, u"Пожалуйста,   подождите!"_s);
    // The element type is spelled out because the two addresses have different pointer types, from
    // which no common one is deduced.
    for (QDialog* window : std::initializer_list<QDialog*> {&login, &check}) {
        window->show();
        QFont titleFont = window->font();
        titleFont.setBold(true);
        const QFontMetrics title(titleFont);
        // Besides the caption the title bar holds the window menu and three boxes.
        EXPECT_GE(window->width(), title.horizontalAdvance(window->windowTitle()) + title.height() * 4)
            << window->windowTitle().toStdString();
        window->hide();
    }
}
