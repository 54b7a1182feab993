// The settings window: setting, repeating, removing and cancelling the login
// password, and setting the administrator password.

#include "shell/program_settings.h"
#include "shell/windows/settings_window.h"
#include "windows/dialogue.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;
using namespace voskel;

namespace {

/// The settings kept in memory; the passwords in plain text so that a test can read them.
class FakeSettings : public shell::ProgramSettings
{
public:
    // Empty means that no login password is set; a test may fill it beforehand to start with one.
    QString login;
    QString administrator;
    // Counts the calls of keepFlags, which tells leaving by the exit button (1) from leaving by
    // Esc (0).
    int flagsKept = 0;

    bool hasLoginPassword() const override { return !login.isEmpty(); }
    Result<> setLoginPassword(const QString& password) override
    {
        // Kept exactly as handed over, so when " abc " ends up here as "abc", it was the window
        // that trimmed it.
        login = password;
        return ok();
    }
    Result<> clearLoginPassword() override
    {
        login.clear();
        return ok();
    }
    bool hasAdministratorPassword() const override { return !administrator.isEmpty(); }
    bool matchesAdministratorPassword(const QString& entry) const override
    {
        // Only the entry is trimmed, and the case of letters counts. Without the first condition
        // an empty entry would match while no password is set, since both strings would be empty.
        return hasAdministratorPassword() && entry.trimmed() == administrator;
    }
    Result<> setAdministratorPassword(const QString& password) override
    {
        administrator = password;
        return ok();
    }
    Result<> keepFlags() override
    {
        ++flagsKept;
        return ok();
    }
};

/// The settings window shown and active, with its controls at hand.
struct SettingsScreen
{
    // The settings are not owned: a test declares them before the screen so that they outlive the
    // window.
    explicit SettingsScreen(FakeSettings& settings)
        : window(settings)
    {
        window.show();
        // hasFocus() is true only in an active window, so the focus checks of the tests depend on
        // this wait.
        test::waitActive(window);
    }

    QAbstractButton* button(const QString& caption) { return test::button(window, caption); }
    // Looked up again at each call, and also while the entry is hidden, since tests ask a hidden
    // one for isVisible().
    QLineEdit* first() { return test::control<QLineEdit>(window, u"Введите пароль"_s); }
    QLineEdit* second() { return test::control<QLineEdit>(window, u"Повторите пароль"_s); }
    // True if any one of the three controls is visible, so EXPECT_FALSE(entering()) demands that
    // both entries and "Отмена" are hidden.
    bool entering() { return first()->isVisible() || second()->isVisible() || button(u"Отмена"_s)->isVisible(); }

    /// Clicks "Пароль", types both entries, each closed by Enter.
    void typeNewPassword(const QString& password, const QString& repeat)
    {
        // Works only while "Пароль" is enabled, that is, when no other entry is under way.
        QTest::mouseClick(button(u"Пароль"_s), Qt::LeftButton);
        test::type(first(), password);
        QTest::keyClick(first(), Qt::Key_Return);
        test::type(second(), repeat);
        // This Return checks the repeat. When the two entries differ the refusal notice comes up
        // here, so the caller must have a Dialogue with that notice in place.
        QTest::keyClick(second(), Qt::Key_Return);
    }

    shell::SettingsWindow window;
};

}  // namespace

TEST(SettingsWindow, StoresAPasswordRepeatedAlike)
{
    // The second case has different blanks around the same word: " abc " and "abc  " both come
    // down to "abc", so outer blanks neither make the entries differ nor get stored.
    for (const auto& [typed, repeat, stored] : {
             std::tuple {u"abc"_s, u"abc"_s, u"abc"_s},
             std::tuple {u" abc "_s, u"abc  "_s, u"abc"_s},
         }) {
        FakeSettings settings;
        SettingsScreen screen(settings);
        EXPECT_FALSE(screen.button(u"Снять пароль"_s)->isVisible());
        EXPECT_FALSE(screen.entering());

        QTest::mouseClick(screen.button(u"Пароль"_s), Qt::LeftButton);
        // Starting an entry locks the button that started it, and the repeat stays hidden until
        // the first entry has been left.
        EXPECT_FALSE(screen.button(u"Пароль"_s)->isEnabled());
        EXPECT_TRUE(screen.first()->hasFocus());
        EXPECT_FALSE(screen.second()->isVisible());
        test::type(screen.first(), typed);
        QTest::keyClick(screen.first(), Qt::Key_Return);
        EXPECT_TRUE(screen.second()->hasFocus());
        test::type(screen.second(), repeat);
        // Typing a matching repeat is not enough; the store button appears only once Return has
        // had the repeat checked.
        EXPECT_FALSE(screen.button(u"Ввод пароля"_s)->isVisible());
        QTest::keyClick(screen.second(), Qt::Key_Return);
        ASSERT_TRUE(screen.button(u"Ввод пароля"_s)->isVisible());
        EXPECT_TRUE(settings.login.isEmpty()) << "stored before its button was pressed";

        QTest::mouseClick(screen.button(u"Ввод пароля"_s), Qt::LeftButton);
        EXPECT_EQ(settings.login, stored);
        EXPECT_TRUE(screen.button(u"Пароль"_s)->isEnabled());
        // A password is set now, so removing it is offered, and the window is back in its idle
        // state otherwise.
        EXPECT_TRUE(screen.button(u"Снять пароль"_s)->isVisible());
        EXPECT_FALSE(screen.button(u"Ввод пароля"_s)->isVisible());
        EXPECT_FALSE(screen.entering());
    }
}

TEST(SettingsWindow, ARepeatThatDiffersSaysSoAndWaitsForAnother)
{
    // Three ways to differ from "abc": another last letter, another case, and a shorter beginning
    // of the same word. Each must be refused, so the comparison takes the whole text and respects
    // case.
    for (const QString& repeat : {u"abd"_s, u"ABC"_s, u"ab"_s}) {
        FakeSettings settings;
        SettingsScreen screen(settings);
        {
            // The script ends with this block, because the matching repeat further down must not
            // raise a notice.
            test::Dialogue dialogue({ui::expectNotice({u"Нет совпадения!"_s})});
            screen.typeNewPassword(u"abc"_s, repeat);
        }
        // The refused repeat is emptied and keeps the focus, so the next try can be typed at once.
        // The first entry is kept: "abc" typed only here is enough for a match.
        EXPECT_EQ(screen.second()->text(), QString());
        EXPECT_TRUE(screen.second()->hasFocus());
        EXPECT_FALSE(screen.button(u"Ввод пароля"_s)->isVisible());

        test::type(screen.second(), u"abc"_s);
        QTest::keyClick(screen.second(), Qt::Key_Return);
        QTest::mouseClick(screen.button(u"Ввод пароля"_s), Qt::LeftButton);
        EXPECT_EQ(settings.login, u"abc"_s) << repeat.toStdString();
    }
}

TEST(SettingsWindow, AChangedFirstEntryNeedsItsRepeatAgain)
{
    FakeSettings settings;
    SettingsScreen screen(settings);
    screen.typeNewPassword(u"abc"_s, u"abc"_s);
    ASSERT_TRUE(screen.button(u"Ввод пароля"_s)->isVisible());
    screen.first()->setFocus();
    // Changes the first entry after the match was found, so that match no longer holds. Leaving
    // the entry withdraws the store button and leads back to the repeat.
    QTest::keyClick(screen.first(), Qt::Key_Backspace);
    QTest::keyClick(screen.first(), Qt::Key_Tab);
    EXPECT_FALSE(screen.button(u"Ввод пароля"_s)->isVisible());
    EXPECT_TRUE(screen.second()->hasFocus());
}

TEST(SettingsWindow, EntriesTakeEightCharactersAndLeaveByTab)
{
    FakeSettings settings;
    SettingsScreen screen(settings);
    QTest::mouseClick(screen.button(u"Пароль"_s), Qt::LeftButton);
    // The ninth character is dropped: "123456789" leaves "12345678" in the entry, and the same
    // limit holds for the repeat.
    test::type(screen.first(), u"123456789"_s);
    EXPECT_EQ(screen.first()->text(), u"12345678"_s);
    QTest::keyClick(screen.first(), Qt::Key_Tab);
    EXPECT_TRUE(screen.second()->hasFocus());
    test::type(screen.second(), u"123456789"_s);
    EXPECT_EQ(screen.second()->text(), u"12345678"_s);
}

TEST(SettingsWindow, TabFromTheRepeatChecksItAndGoesToTheStoreButton)
{
    FakeSettings settings;
    SettingsScreen screen(settings);
    QTest::mouseClick(screen.button(u"Пароль"_s), Qt::LeftButton);
    test::type(screen.first(), u"abc"_s);
    QTest::keyClick(screen.first(), Qt::Key_Tab);
    test::type(screen.second(), u"abc"_s);
    // Tab checks the repeat just as Return does. The store button becomes visible only through
    // this check, and the focus has to go to it all the same.
    QTest::keyClick(screen.second(), Qt::Key_Tab);
    ASSERT_TRUE(screen.button(u"Ввод пароля"_s)->isVisible());
    EXPECT_TRUE(screen.button(u"Ввод пароля"_s)->hasFocus());
    // Return on the focused button presses it, so the password can be stored without the mouse.
    QTest::keyClick(screen.button(u"Ввод пароля"_s), Qt::Key_Return);
    EXPECT_EQ(settings.login, u"abc"_s);

    QTest::mouseClick(screen.button(u"Пароль"_s), Qt::LeftButton);
    test::type(screen.first(), u"abc"_s);
    QTest::keyClick(screen.first(), Qt::Key_Tab);
    // The second round repeats wrongly over a password already stored: the focus must stay in the
    // repeat, and "abc" must stay in the settings.
    test::type(screen.second(), u"abd"_s);
    {
        test::Dialogue dialogue({ui::expectNotice({u"Нет совпадения!"_s})});
        QTest::keyClick(screen.second(), Qt::Key_Tab);
    }
    EXPECT_TRUE(screen.second()->hasFocus());
    EXPECT_EQ(settings.login, u"abc"_s);
}

TEST(SettingsWindow, LeavingAnEntryUntouchedChecksItAsWell)
{
    FakeSettings settings;
    SettingsScreen screen(settings);
    QTest::mouseClick(screen.button(u"Пароль"_s), Qt::LeftButton);
    ASSERT_TRUE(screen.first()->hasFocus());
    // Nothing was typed, yet leaving counts as a finished, empty entry: it hides itself and no
    // repeat is offered.
    QTest::keyClick(screen.first(), Qt::Key_Tab);
    EXPECT_FALSE(screen.first()->isVisible());
    EXPECT_FALSE(screen.second()->isVisible());
    EXPECT_FALSE(screen.button(u"Пароль"_s)->isEnabled());

    // Needed before the next try, because "Пароль" stays disabled until the entry is cancelled.
    QTest::mouseClick(screen.button(u"Отмена"_s), Qt::LeftButton);
    QTest::mouseClick(screen.button(u"Пароль"_s), Qt::LeftButton);
    test::type(screen.first(), u"abc"_s);
    QTest::keyClick(screen.first(), Qt::Key_Tab);
    ASSERT_TRUE(screen.second()->hasFocus());
    // Left empty, and left again once the refusal has emptied it.
    for (int leaving = 0; leaving < 2; ++leaving) {
        // Each round has a script of its own, so each leaving must bring its own notice. In the
        // second round the text has not changed since the refusal, and a check made only on a
        // change would stay silent.
        test::Dialogue dialogue({ui::expectNotice({u"Нет совпадения!"_s})});
        QTest::keyClick(screen.second(), Qt::Key_Tab);
        EXPECT_TRUE(screen.second()->hasFocus()) << leaving;
        EXPECT_FALSE(screen.button(u"Ввод пароля"_s)->isVisible()) << leaving;
    }
}

TEST(SettingsWindow, CancelGoesBackToIdleWithoutCheckingTheRepeat)
{
    FakeSettings settings;
    SettingsScreen screen(settings);
    QTest::mouseClick(screen.button(u"Пароль"_s), Qt::LeftButton);
    test::type(screen.first(), u"abc"_s);
    QTest::keyClick(screen.first(), Qt::Key_Return);
    ASSERT_TRUE(screen.second()->hasFocus());
    {
        // The script is empty. The click takes place while the focus is in an empty repeat that
        // differs from "abc", and cancelling must not treat that as an entry to be checked.
        test::Dialogue noMessage;
        QTest::mouseClick(screen.button(u"Отмена"_s), Qt::LeftButton);
    }
    EXPECT_FALSE(screen.entering());
    EXPECT_FALSE(screen.button(u"Ввод пароля"_s)->isVisible());
    EXPECT_TRUE(screen.button(u"Пароль"_s)->isEnabled());
    EXPECT_TRUE(settings.login.isEmpty());

    // An empty first entry hides itself while "Пароль" stays disabled until "Отмена".
    QTest::mouseClick(screen.button(u"Пароль"_s), Qt::LeftButton);
    // Nothing of the cancelled "abc" may be left when a new entry starts.
    EXPECT_EQ(screen.first()->text(), QString());
    // Three blanks are trimmed to nothing and so count as an empty entry.
    test::type(screen.first(), u"   "_s);
    QTest::keyClick(screen.first(), Qt::Key_Return);
    EXPECT_FALSE(screen.first()->isVisible());
    EXPECT_FALSE(screen.second()->isVisible());
    EXPECT_FALSE(screen.button(u"Пароль"_s)->isEnabled());
    QTest::mouseClick(screen.button(u"Отмена"_s), Qt::LeftButton);
    EXPECT_TRUE(screen.button(u"Пароль"_s)->isEnabled());
    EXPECT_FALSE(screen.entering());
}

TEST(SettingsWindow, RemovePasswordIsShownOnlyWhileOneIsSet)
{
    FakeSettings settings;
    // Set before the window is made, so the window opens with a password present and offers its
    // removal at once.
    settings.login = u"old"_s;
    SettingsScreen screen(settings);
    ASSERT_TRUE(screen.button(u"Снять пароль"_s)->isVisible());
    QTest::mouseClick(screen.button(u"Снять пароль"_s), Qt::LeftButton);
    EXPECT_TRUE(settings.login.isEmpty());
    EXPECT_FALSE(screen.button(u"Снять пароль"_s)->isVisible());
    EXPECT_TRUE(screen.button(u"Пароль"_s)->isEnabled());
}

TEST(SettingsWindow, ExitKeepsTheFlagsAndEscOnlyCloses)
{
    // The password is stored before leaving in both rounds. It must survive either way out,
    // because it is written when its own button is pressed; only keeping the flags depends on the
    // exit button.
    for (const bool byExitButton : {true, false}) {
        FakeSettings settings;
        SettingsScreen screen(settings);
        screen.typeNewPassword(u"abc"_s, u"abc"_s);
        QTest::mouseClick(screen.button(u"Ввод пароля"_s), Qt::LeftButton);
        if (byExitButton) {
            // Its access key, the Cyrillic "х".
            QTest::sendKeyEvent(
                QTest::Click, test::focused(screen.window), Qt::Key(QChar(u'Х').unicode()), u"х"_s, Qt::AltModifier);
            // An access key clicks its button the way a user would see it pressed, a moment later.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !screen.window.isVisible(); }));
        } else {
            // Esc closes the window at once, so no wait is needed here, unlike after the access
            // key.
            QTest::keyClick(test::focused(screen.window), Qt::Key_Escape);
        }
        EXPECT_FALSE(screen.window.isVisible());
        EXPECT_EQ(settings.flagsKept, byExitButton ? 1 : 0);
        EXPECT_EQ(settings.login, u"abc"_s);
    }
}

TEST(SettingsWindow, SetsTheAdministratorPasswordTypedTwice)
{
    FakeSettings settings;
    SettingsScreen screen(settings);
    // Makes the step for one password prompt. The prompts share a window title, so the label is
    // what tells the present, the new and the repeated password apart. Both strings are captured
    // by copy because the step runs after this lambda has returned.
    const auto newPassword = [](const QString& prompt, const QString& typed) {
        return ui::expectWindow([prompt, typed](QDialog& window) {
            EXPECT_EQ(window.windowTitle(), u"Ввод пароля администратора"_s);
            EXPECT_EQ(window.findChild<QLabel*>()->text(), prompt);
            test::typeAndPress(typed)(window);
        });
    };
    {
        // No administrator password is set yet, so the first question is already the new one. The
        // blanks around " Админ 1 " are dropped before it is compared and stored, while the blank
        // inside stays.
        test::Dialogue dialogue({
            newPassword(u"Введите новый пароль администратора"_s, u" Админ 1 "_s),
            newPassword(u"Повторите новый пароль администратора"_s, u"Админ 1"_s),
        });
        QTest::mouseClick(screen.button(u"Пароль администратора"_s), Qt::LeftButton);
    }
    EXPECT_EQ(settings.administrator, u"Админ 1"_s);

    // Now that one is set, the present one is asked first.
    {
        // "Админ" is only the beginning of the present password. The refusal ends the attempt, and
        // no new password is asked for.
        test::Dialogue dialogue({
            newPassword(u"Введите пароль"_s, u"Админ"_s),
            ui::expectNotice({u"Неверный пароль! В доступе отказано!"_s}),
        });
        QTest::mouseClick(screen.button(u"Пароль администратора"_s), Qt::LeftButton);
    }
    {
        // The present password is right, but "new" and "New" differ in case, so the old password
        // stays in force.
        test::Dialogue dialogue({
            newPassword(u"Введите пароль"_s, u"Админ 1"_s),
            newPassword(u"Введите новый пароль администратора"_s, u"new"_s),
            newPassword(u"Повторите новый пароль администратора"_s, u"New"_s),
            ui::expectNotice({u"Нет совпадения!"_s}),
        });
        QTest::mouseClick(screen.button(u"Пароль администратора"_s), Qt::LeftButton);
    }
    EXPECT_EQ(settings.administrator, u"Админ 1"_s);
    {
        // With the present password right and both new entries alike, the new password replaces
        // the old one.
        test::Dialogue dialogue({
            newPassword(u"Введите пароль"_s, u"Админ 1"_s),
            newPassword(u"Введите новый пароль администратора"_s, u"new"_s),
            newPassword(u"Повторите новый пароль администратора"_s, u"new"_s),
        });
        QTest::mouseClick(screen.button(u"Пароль администратора"_s), Qt::LeftButton);
    }
    EXPECT_EQ(settings.administrator, u"new"_s);
    // None of these steps may touch the login password, which is kept apart.
    EXPECT_TRUE(settings.login.isEmpty());
}
