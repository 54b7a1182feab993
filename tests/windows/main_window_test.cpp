// The main window's menu bar: every pad, entry, separator and message; what a failed
// integrity check leaves; which action each entry runs; the desktop's close request.

#include "shell/windows/main_window.h"
#include "windows/dialogue.h"

#include <QCloseEvent>
#include <QFontInfo>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

using namespace Qt::Literals::StringLiterals;
using namespace voskel;

namespace {

/// One pad as the user sees it: "-" for a separator, else the entry and its message.
struct ExpectedPad
{
    // Held with its `&` mark, since `QAction::text()` returns the mark as part of the text.
    QString title;
    // Compared with the pad's status tip.
    QString message;
    // Entries in menu order, each as its text and status tip; separators take a place of their
    // own, so their number and position are checked too.
    QList<std::pair<QString, QString>> items;
};

// Stands for a separator on both sides of the comparison: the table lists it, and the test puts it
// in for each real separator, whose own text and status tip therefore don't matter.
const std::pair<QString, QString> separator {u"-"_s, QString()};

// The texts are compared character for character, trailing blanks included, and two separators in
// a row count as two items. A change to the wording or order of the menu has to be made here as
// well.
QList<ExpectedPad> expectedPads()
{
    return {
        {u"&Сервис"_s, u"Архивация данных и их восстановление, выход из приложения"_s,
            {separator, {u"Создание резервной копии базы данных"_s, u"Создание резервной копии баз данных"_s},
                separator,
                {u"Восстановление данных из резервной копии БД"_s, u"Извлечение информации из резерной копии "_s},
                separator, separator,
                {u"Коррекция информации в базе данных"_s, u"Проверка и коррекция информации в базе данных"_s},
                separator, separator,
                {u"Задать вопрос по программе"_s, u"Как правильно сформулировать вопрос разработчикам программы"_s},
                separator, separator, {u"Выход"_s, u"Выход из приложения"_s}, separator}},
        {u"&Отчеты KVL"_s, u"Работа на уровне KVL Российской Федерации"_s,
            {separator, {u"Отчеты по форме №3-ДОЗ для KVL"_s, u"Отчеты по формы №3-ДОЗ для KVL Российской Федерации"_s},
                separator}},
        {u"Ор&ганизация"_s, u"Работа с формами №3 организаций"_s,
            {separator,
                {u"Работа с формами №3-ДОЗ"_s,
                    u"Работа (просмотр, редакция, печать и т.д.) с формами №3-ДОЗ организаций"_s},
                separator, separator,
                {u"Ввод новой организации в KVL"_s, u"Заведение новой организации с клавиатуры"_s}, separator}},
        {u"&Ввод"_s, u"Ввод и тестирование информации по форме №3-ДОЗорганизаций"_s,
            {separator,
                {u"Тест/Прием информации в KVL"_s,
                    u"Тестирование/Прием входной информации по формам №3-ДОЗ в электронном виде"_s},
                separator}},
        {u"Спр&авка"_s, u"Вывод справочной информации по работе с программой"_s,
            {separator, {u"O программе"_s, u"Информация о приложении"_s}, separator, separator,
                {u"Замена регистрации"_s, u"Замена номеров района и организации"_s}, separator, separator,
                {u"Настройка программы"_s, u"Ввод пароля и автосохранения по выходу из программы"_s}, separator}},
    };
}

/// Actions that each write their entry's name into `ran`.
shell::MenuActions recordingActions(QStringList& ran)
{
    // The returned action holds `ran` by reference and its name by copy. It may outlive this
    // function but not the caller's list, which is why the tests declare `ran` before the window:
    // the window is then destroyed first.
    const auto record = [&ran](const QString& name) { return [&ran, name] { ran.append(name); }; };
    shell::MenuActions actions;
    actions.makeBackup = record(u"makeBackup"_s);
    actions.restoreBackup = record(u"restoreBackup"_s);
    actions.correctDatabase = record(u"correctDatabase"_s);
    actions.askQuestion = record(u"askQuestion"_s);
    actions.exit = record(u"exit"_s);
    actions.regionReports = record(u"regionReports"_s);
    actions.organisationForms = record(u"organisationForms"_s);
    actions.newOrganisation = record(u"newOrganisation"_s);
    actions.transferFiles = record(u"transferFiles"_s);
    actions.about = record(u"about"_s);
    actions.changeRegistration = record(u"changeRegistration"_s);
    actions.programSettings = record(u"programSettings"_s);
    return actions;
}

// Looks through the pads in order and returns the first entry whose text matches exactly. Tests
// can thus name an entry without knowing its pad or position.
QAction* entry(shell::MainWindow& window, const QString& text)
{
    // Each action on the bar is taken to have a menu; a plain action there would give a null
    // `menu()`.
    for (QAction* pad : window.menuBar()->actions()) {
        for (QAction* item : pad->menu()->actions()) {
            if (item->text() == text) {
                return item;
            }
        }
    }
    // The fatal gtest assertions work only in functions that return void, so the failure is added
    // without stopping and null is returned.
    ADD_FAILURE() << "no entry " << text.toStdString();
    return nullptr;
}

}  // namespace

TEST(MainWindow, MenuBarHasEveryPadEntrySeparatorAndMessage)
{
    QStringList ran;
    // The second argument tells whether the integrity check failed; with `false` and all actions
    // given, nothing is switched off.
    shell::MainWindow window(recordingActions(ran), false);
    EXPECT_EQ(window.windowTitle(),
        u"VOSKEL (Региональный Банк Данных по дозам медицинского облучения /Форма "
        u"№3-ДОЗ/)  версия 6.43  от   31.01.2022"_s);

    const QList<QAction*> pads = window.menuBar()->actions();
    const QList<ExpectedPad> expected = expectedPads();
    // Must stop the test on a difference, because the loop uses one index for both lists.
    ASSERT_EQ(pads.size(), expected.size());
    for (qsizetype p = 0; p < pads.size(); ++p) {
        EXPECT_EQ(pads[p]->text(), expected[p].title);
        EXPECT_EQ(pads[p]->statusTip(), expected[p].message);
        QList<std::pair<QString, QString>> items;
        for (QAction* item : pads[p]->menu()->actions()) {
            // A separator becomes the shared marker, and anything else its text and message, which
            // gives a list of the same form as the expected one.
            items.append(item->isSeparator() ? separator : std::pair {item->text(), item->statusTip()});
        }
        // Comparing whole lists also catches a missing, extra or moved item.
        EXPECT_EQ(items, expected[p].items) << expected[p].title.toStdString();

        // `QFontInfo` describes the font actually found on the machine, not the one asked for, so
        // the family may be any of the three names accepted below.
        const QFontInfo font(pads[p]->menu()->font());
        EXPECT_TRUE(font.bold());
        EXPECT_EQ(font.pointSize(), 14);
        EXPECT_TRUE(
            QStringList({u"Times New Roman"_s, u"Liberation Serif"_s, u"DejaVu Serif"_s}).contains(font.family()))
            << font.family().toStdString();
    }
    // The Latin and Cyrillic letters look alike but are different characters. `entry()` has
    // already matched the literal written here, so this check guards that literal against being
    // retyped with the other letter.
    EXPECT_EQ(entry(window, u"O программе"_s)->text().front(), QChar(u'O')) << "the Latin letter O";
}

TEST(MainWindow, EveryPadHasAnAccessKeyOfItsOwn)
{
    QStringList ran;
    shell::MainWindow window(recordingActions(ran), false);
    QSet<QString> keys;
    for (QAction* pad : window.menuBar()->actions()) {
        const QString text = pad->text();
        // A title without a mark gives -1, and `mid(0, 1)` would then quietly take its first
        // letter as the key; hence the assertion that follows.
        const qsizetype mark = text.indexOf(u'&');
        ASSERT_GE(mark, 0) << text.toStdString();
        // For "Ор&ганизация" the mark is at 2, so the key is the letter at 3, "г". Lower case
        // makes "В" and "в" count as the same key.
        const QString key = text.mid(mark + 1, 1).toLower();
        EXPECT_FALSE(keys.contains(key)) << text.toStdString();
        keys.insert(key);
    }
}

TEST(MainWindow, AFailedIntegrityCheckLeavesOnlyRestoreQuestionAboutAndExit)
{
    // In menu order, each pad ahead of its entries, because the loop below collects them that way.
    // The three pads left without a usable entry are missing altogether.
    const QStringList availableAfterFailure {u"&Сервис"_s, u"Восстановление данных из резервной копии БД"_s,
        u"Задать вопрос по программе"_s, u"Выход"_s, u"Спр&авка"_s, u"O программе"_s};
    // The run without a failure shows that the disabled entries come from the failed check and not
    // from the way the window is built.
    for (const bool failed : {false, true}) {
        QStringList ran;
        shell::MainWindow window(recordingActions(ran), failed);
        QStringList available;
        int entries = 0;
        for (QAction* pad : window.menuBar()->actions()) {
            if (pad->isEnabled()) {
                available.append(pad->text());
            }
            for (QAction* item : pad->menu()->actions()) {
                if (!item->isSeparator()) {
                    ++entries;
                    // An entry counts as available only if its pad can be opened too.
                    if (item->isEnabled() && pad->isEnabled()) {
                        available.append(item->text());
                    }
                }
            }
        }
        // Five, one, two, one and three entries in the five pads; disabled ones are counted, so a
        // failed check may switch entries off but not remove them.
        EXPECT_EQ(entries, 12);
        if (failed) {
            EXPECT_EQ(available, availableAfterFailure);
        } else {
            // The list holds pad titles as well as entries, hence 17 with everything enabled.
            EXPECT_EQ(available.size(), 5 + 12);
        }
        // A disabled pad disables its entries as well, and they stay disabled.
        EXPECT_EQ(entry(window, u"Отчеты по форме №3-ДОЗ для KVL"_s)->isEnabled(), !failed);
    }
}

TEST(MainWindow, EachEntryRunsItsOwnActionAndAnEntryWithoutOneIsDisabled)
{
    const QList<std::pair<QString, QString>> entries {
        {u"Создание резервной копии базы данных"_s, u"makeBackup"_s},
        {u"Восстановление данных из резервной копии БД"_s, u"restoreBackup"_s},
        {u"Коррекция информации в базе данных"_s, u"correctDatabase"_s},
        {u"Задать вопрос по программе"_s, u"askQuestion"_s},
        {u"Выход"_s, u"exit"_s},
        {u"Отчеты по форме №3-ДОЗ для KVL"_s, u"regionReports"_s},
        {u"Работа с формами №3-ДОЗ"_s, u"organisationForms"_s},
        {u"Ввод новой организации в KVL"_s, u"newOrganisation"_s},
        {u"Тест/Прием информации в KVL"_s, u"transferFiles"_s},
        {u"O программе"_s, u"about"_s},
        {u"Замена регистрации"_s, u"changeRegistration"_s},
        {u"Настройка программы"_s, u"programSettings"_s},
    };
    QStringList ran;
    shell::MainWindow window(recordingActions(ran), false);
    for (const auto& [text, action] : entries) {
        // Emptied before each trigger, so the comparison fails if the entry runs nothing, runs
        // another action or runs its own twice.
        ran.clear();
        entry(window, text)->trigger();
        EXPECT_EQ(ran, QStringList {action}) << text.toStdString();
    }

    // All other actions stay unset. The body of `exit` can be empty, since only its presence
    // decides whether the entry is enabled.
    shell::MenuActions onlyExit;
    onlyExit.exit = [] {};
    // Built as after a passed integrity check, so a missing action is the only reason left for an
    // entry to be disabled.
    shell::MainWindow bare(onlyExit, false);
    for (const auto& [text, action] : entries) {
        EXPECT_EQ(entry(bare, text)->isEnabled(), action == u"exit"_s) << text.toStdString();
    }
}

TEST(MainWindow, TheDesktopsCloseRequestRunsTheExitOnce)
{
    QStringList ran;
    shell::MainWindow window(recordingActions(ran), false);
    window.show();
    // A new event starts out accepted, so finding it not accepted afterwards shows that the window
    // itself turned the request down and left the closing to the exit action.
    QCloseEvent request;
    // `sendEvent` delivers at once and returns after handling, so the event can live on the stack
    // and its state can be read on the next line.
    QApplication::sendEvent(&window, &request);
    EXPECT_FALSE(request.isAccepted());
    EXPECT_EQ(ran, QStringList {u"exit"_s});

    // The exit closes the windows on its way out: no second exit.
    entry(window, u"Выход"_s)->trigger();
    // Once the exit has run, a close is let through. The list still holds the single "exit" from
    // the request, so neither the trigger nor this close added another.
    EXPECT_TRUE(window.close());
    EXPECT_EQ(ran, QStringList {u"exit"_s});
}
