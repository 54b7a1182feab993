// The program wired as main.cpp starts it, tried as a new user would: the
// first registration, a login password, a backup, the exit through the daily
// archive, a lost table, the narrowed menu, the restore, and a whole start.

#include "dbf_support.h"
#include "platform/archiver.h"
#include "program.h"
#include "shell/backup.h"
#include "shell/passwords.h"
#include "shell/windows/main_window.h"
#include "windows/program_driving.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QTableWidget>
#include <QTimer>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace voskel;

namespace {

using test::menuEntry;
using test::runChoosing;

// The password is captured by value because the step runs long after this function has returned.
// The window must be active before the focused box is looked up, since the keys go to whichever
// box holds the focus.
ui::ScriptStep typeLoginPassword(const QString& password)
{
    return ui::expectWindow([password](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), u"Ввод пароля для входа в программу"_s);
        test::waitActive(window);
        test::type(test::focused(window), password);
        QTest::keyClick(test::focused(window), Qt::Key_Return);
    });
}

/// The restore window's button, its question answered yes, and the notice of success.
QList<ui::ScriptStep> restoreFromTheBackup(
    const QStringList& notice = {u"Восстановление информации УСПЕШНО проведено!"_s})
{
    // The steps come as a list so that a test can put its own before or after them. The default
    // notice is the plain success; a test whose restore leaves something behind passes the longer
    // text.
    return {
        ui::expectWindow([](QDialog& window) {
            EXPECT_EQ(window.windowTitle(), u"Восстановление данных из резервной копии базы данных (БД)"_s);
            test::click(window, u"Восстановление данных из резервной копии"_s);
        }),
        ui::expectQuestion({u"Восстановить базу данных из резервной копии?"_s, u" "_s,
                               u"Текущая информация при этом будет УТЕРЕНА!"_s},
            true),
        ui::expectNotice(notice),
    };
}

// The day's archive is named by year, month and day in two digits each, so on 5 March 2024 the
// notice names 240305.7z in the archive folder.
QStringList dailyArchiveNotice(const ProgramFolder& folder)
{
    const QString daily = QDir(folder.archiveFolder()).filePath(QDate::currentDate().toString(u"yyMMdd"_s) + u".7z"_s);
    return {u"Создана резервная копия базы данных с именем:  "_s + nativePath(daily), QString(),
        u"            Программа закончила работу!"_s};
}

// Three programs run one after another on the same folder, each in its own scope, so only what is
// on disk passes between them: the registration, the password and the backup from the first, then
// the table the second brings back.
TEST(ProgramWalk, RegistersBacksUpAndComesBackFromALostTable)
{
    test::TempFolder root;
    const ProgramFolder folder(test::prepareProgramFolder(root));
    const QString backup = nativePath(QDir(folder.archiveFolder()).filePath(u"Arch_Q7.7z"_s));

    {
        // The first two windows answer the registration during start(). The settings window, the
        // backup's question and notice, and the exit's notice then follow in the order of the
        // entries chosen below.
        test::Dialogue dialogue({
            ui::expectWindow([](QDialog& window) {
                EXPECT_EQ(window.windowTitle(), u"Регистрация программы (1-й этап)"_s);
                auto* grid = window.findChild<QTableWidget*>();
                test::type(grid, u"Москва"_s);
                // Typing the name moves the grid's current row. The code in its first column is
                // checked before Return accepts the row, so a search that stopped elsewhere shows
                // here and not later as a wrong registration.
                EXPECT_EQ(grid->item(grid->currentRow(), 0)->text(), u"77"_s);
                QTest::keyClick(grid, Qt::Key_Return);
            }),
            ui::expectWindow(test::typeAndPress(u"5"_s)),
            ui::expectWindow([](QDialog& window) {
                EXPECT_EQ(window.windowTitle(), u"Настройка программы"_s);
                test::waitActive(window);
                test::button(window, u"Пароль"_s)->click();
                // The focus is checked before each box is typed into, so the loop also proves that
                // the button puts the user into the first box and that Return there leads to the
                // second.
                for (const QString& entry : {u"Введите пароль"_s, u"Повторите пароль"_s}) {
                    auto* box = test::control<QLineEdit>(window, entry);
                    EXPECT_TRUE(box->hasFocus()) << entry.toStdString();
                    test::type(box, u"abc"_s);
                    QTest::keyClick(box, Qt::Key_Return);
                }
                test::button(window, u"Ввод пароля"_s)->click();
                test::button(window, u"В ы &х о д"_s)->click();
            }),
            ui::expectQuestion({u"Создать резервную копию базы данных?"_s}, true),
            ui::expectNotice(
                {u"Резервная копия базы данных с полным именем:"_s, u" "_s, backup, u" "_s, u"успешно создана!"_s}),
            ui::expectNotice(dailyArchiveNotice(folder)),
        });
        Program program(folder);
        ASSERT_TRUE(program.start());
        // The code joins the region 77 and the department 5 written with three digits: 77 and 005
        // give 77005.
        EXPECT_EQ(program.context().gcCodPr, u"77005"_s);
        EXPECT_EQ(program.context().name_ter, u"Москва"_s);
        EXPECT_FALSE(program.context().gM11);
        // The password is set before the backup is made, so the archive already holds it. The last
        // start of this test depends on that, because it asks for "abc" in a restored bank.
        runChoosing(program, {u"Настройка программы"_s, u"Создание резервной копии базы данных"_s, u"Выход"_s});
    }
    EXPECT_TRUE(QFile::exists(backup));
    {
        auto bank = dbf::test::take(dbf::Database::open(folder.dataFolder()));
        // The stored value is compared through matchesPassword and not directly with "abc"; a
        // failure prints what is stored.
        EXPECT_TRUE(shell::matchesPassword(u"abc"_s, dbf::test::take(shell::storedLoginPassword(*bank))))
            << dbf::test::take(shell::storedLoginPassword(*bank)).toStdString();
    }
    // The exit must leave no index files behind in the data folder.
    EXPECT_TRUE(QDir(folder.dataFolder()).entryList({u"*.idx"_s}).isEmpty());

    // A table lost: the next start asks for the password, names the loss and narrows the menu.
    const QString lost = QDir(folder.dataFolder()).filePath(u"Pat_2.dbf"_s);
    ASSERT_TRUE(QFile::remove(lost));
    {
        // The loss is told before the password is asked, and the password is still asked with a
        // table missing. The restore's steps come last, as its entry is chosen only once the start
        // has succeeded.
        test::Dialogue dialogue(QList<ui::ScriptStep> {
                                    ui::expectNotice({u"Нарушена целостность базы данных !"_s, QString(),
                                        u"Отсутствует файл: "_s + nativePath(lost), QString(),
                                        u"Необходимо провести операцию ВОССТАНОВЛЕНИЯ"_s}),
                                    typeLoginPassword(u"abc"_s),
                                }
            + restoreFromTheBackup());
        Program program(folder);
        ASSERT_TRUE(program.start());
        // A loss does not fail the start: start() gives true and gM11 tells that the menu is
        // narrowed.
        EXPECT_TRUE(program.context().gM11);
        // The entries in the second list are checked to be disabled before the restore is
        // triggered. No exit is chosen, so the restore itself has to end the event loop, and after
        // it the narrowed program gives no notice of a daily archive.
        runChoosing(program, {u"Восстановление данных из резервной копии БД"_s},
            {u"Создание резервной копии базы данных"_s, u"Настройка программы"_s});
    }
    // The restore has brought the lost table back from the backup of the first run.
    EXPECT_TRUE(QFile::exists(lost));

    // Whole again: the password is asked, nothing is missing, the exit writes the day's archive.
    {
        // No notice of a loss stands before the password this time, which shows that the restored
        // folder passes the integrity check.
        test::Dialogue dialogue({typeLoginPassword(u"abc"_s), ui::expectNotice(dailyArchiveNotice(folder))});
        Program program(folder);
        ASSERT_TRUE(program.start());
        EXPECT_FALSE(program.context().gM11);
        runChoosing(program, {u"Выход"_s});
    }
}

// Three starts on one folder without a registration: the first only leaves, the second restores,
// the third registers. No password is ever set, so no login step is scripted.
TEST(ProgramWalk, ANewInstallationThatLostTheListOfRegionsIsOfferedTheRestore)
{
    test::TempFolder root;
    const ProgramFolder folder(test::prepareProgramFolder(root));
    // The backup is made directly, without a program, while the list of regions is still in the
    // folder. The archive therefore holds the table that the restore has to bring back.
    ASSERT_TRUE(shell::makeBackup(folder, dbf::test::take(Archiver::find(folder.root()))));
    const QString lost = QDir(folder.dataFolder()).filePath(u"SRF.dbf"_s);
    ASSERT_TRUE(QFile::remove(lost));

    // Not registered yet, and the regions to register with are gone: the narrowed menu all the same,
    // at this start and at the next, which restores.
    const ui::ScriptStep integrityNotice = ui::expectNotice({u"Нарушена целостность базы данных !"_s, QString(),
        u"Отсутствует файл: "_s + nativePath(lost), QString(), u"Необходимо провести операцию ВОССТАНОВЛЕНИЯ"_s});
    {
        // Besides the notice of the loss nothing may open: no registration window at the start and
        // no daily archive at the exit, though the exit entry itself stays enabled.
        test::Dialogue dialogue({integrityNotice});
        Program program(folder);
        ASSERT_TRUE(program.start());
        EXPECT_TRUE(program.context().gM11);
        runChoosing(program, {u"Выход"_s}, {u"Создание резервной копии базы данных"_s, u"Настройка программы"_s});
    }
    {
        // The first start changed nothing about the loss, so the same notice comes again, followed
        // at once by the restore's own steps.
        test::Dialogue dialogue(QList<ui::ScriptStep> {integrityNotice} + restoreFromTheBackup());
        Program program(folder);
        ASSERT_TRUE(program.start());
        runChoosing(program, {u"Восстановление данных из резервной копии БД"_s});
    }
    EXPECT_TRUE(QFile::exists(lost));

    // Whole again: the registration is asked, and the exit writes the day's archive.
    QList<ui::ScriptStep> steps = test::registrationAsMoscowDepartment5();
    steps.append(ui::expectNotice(dailyArchiveNotice(folder)));
    test::Dialogue dialogue(steps);
    Program program(folder);
    ASSERT_TRUE(program.start());
    EXPECT_FALSE(program.context().gM11);
    EXPECT_EQ(program.context().gcCodPr, u"77005"_s);
    runChoosing(program, {u"Выход"_s});
}

// The bank is whole here, so the menu is not narrowed and the restore, although no exit is chosen,
// ends with the notice of the daily archive.
TEST(ProgramWalk, TheRestoreNamesWhatItCouldNotCarryOverAndEndsThroughTheDailyArchive)
{
    test::TempFolder root;
    const ProgramFolder folder(test::prepareProgramFolder(root));
    ASSERT_TRUE(shell::makeBackup(folder, dbf::test::take(Archiver::find(folder.root()))));
    const QString pipe = QDir(folder.dataFolder()).filePath(u"pipe"_s);
    // The pipe is made after the backup, so the archive does not hold it and only the data folder
    // has it when the restore begins. Its name goes through encodeName because mkfifo takes a path
    // in bytes.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    QList<ui::ScriptStep> steps = test::registrationAsMoscowDepartment5();
    // The longer notice still reports success and then names the full path of the pipe, which is
    // neither a file, a folder nor a link.
    steps.append(restoreFromTheBackup({u"Восстановление информации УСПЕШНО проведено!"_s, u" "_s,
        u"Не перенесены в восстановленную папку (это не файлы, не папки и не ссылки):"_s, nativePath(pipe)}));
    steps.append(ui::expectNotice(dailyArchiveNotice(folder)));
    test::Dialogue dialogue(steps);
    Program program(folder);
    ASSERT_TRUE(program.start());
    runChoosing(program, {u"Восстановление данных из резервной копии БД"_s});
    // The notice told the truth: the pipe is gone from the data folder after the restore.
    EXPECT_FALSE(QFileInfo::exists(pipe));
}

// Two reasons for start() to give false: a password that differs in one capital letter, and a
// folder whose lock is already held.
TEST(ProgramWalk, AWrongPasswordAndASecondCopyEndTheStart)
{
    test::TempFolder root;
    const ProgramFolder folder(test::prepareProgramFolder(root));
    {
        auto bank = dbf::test::take(dbf::Database::open(folder.dataFolder()));
        auto serv = dbf::test::take(bank->table(u"serv"_s));
        dbf::Transaction change(*bank);
        const dbf::Rec record = dbf::test::take(serv->append());
        // The password is written straight into the field of a new record in serv. No registration
        // is stored, yet no registration window is scripted below: the password is asked first,
        // and its refusal ends the start.
        dbf::test::take(serv->setText(record, *serv->fieldIndex("p_word"), u"abc"_s));
        dbf::test::take(change.commit());
    }
    {
        test::Dialogue dialogue(
            {typeLoginPassword(u"Abc"_s), ui::expectNotice({u"Неверный пароль! В доступе отказано!"_s})});
        Program program(folder);
        EXPECT_FALSE(program.start());
    }
    // The lock is taken only after the first program is gone, since holding it earlier would stop
    // that start before its password window. It stays held to the end of the test.
    auto held = ProgramFolderLock::take(folder);
    ASSERT_TRUE(held.has_value());
    {
        Program program(folder);
        // A further attempt on the held lock fails, and its message is exactly what the second
        // copy has to show the user.
        test::Dialogue dialogue({ui::expectNotice({ProgramFolderLock::take(folder).error().message})});
        EXPECT_FALSE(program.start());
    }
}

TEST(ProgramWalk, TheTableUpgradeAtStartRunsBehindTheWaitNotice)
{
    test::TempFolder root;
    const ProgramFolder folder(test::prepareProgramFolder(root));
    const QString data = folder.dataFolder();
    // The presence of CommsF3n.dbf is what sets off the upgrade at the start. A copy of the
    // folder's own Comm_SF3.dbf serves as its content.
    ASSERT_TRUE(QFile::copy(*findFile(data, u"Comm_SF3.dbf"_s), QDir(data).filePath(u"CommsF3n.dbf"_s)));
    {
        auto bank = dbf::test::take(dbf::Database::open(data));
        auto serv = dbf::test::take(bank->table(u"serv"_s));
        dbf::Transaction change(*bank);
        const dbf::Rec record = dbf::test::take(serv->append());
        dbf::test::take(serv->setText(record, *serv->fieldIndex("p_word"), u"abc"_s));
        dbf::test::take(change.commit());
    }
    // The upgrade reports its success before the password is asked. The wrong password "x" then
    // ends the start, so neither a registration nor a menu needs a script.
    test::Dialogue dialogue({ui::expectNotice({u"Обновление информационных файлов успешно завершено!"_s}),
        typeLoginPassword(u"x"_s), ui::expectNotice({u"Неверный пароль! В доступе отказано!"_s})});
    // The recorder has to exist before start(), because both wait notices come and go within it.
    const test::NoticesShown notices;
    Program program(folder);
    EXPECT_FALSE(program.start());
    // The order counts: the upgrade runs first, and the integrity check then sees the tables it
    // left.
    EXPECT_EQ(notices.captions,
        (QStringList {
            u"Обновление информационных файлов VOSKEL"_s, u"Проверка целостности информации в программе VOSKEL"_s}));
    // The upgrade uses the file up, so the next start would not find it again.
    EXPECT_FALSE(findFile(data, u"CommsF3n.dbf"_s));
}

}  // namespace
