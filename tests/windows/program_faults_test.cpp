// The program without its archiver: the backup, the restore and the exit's
// daily archive each say that 7za is missing, and the bank stays as it was.

#include "dbf_support.h"
#include "platform/archiver.h"
#include "program.h"
#include "shell/backup.h"
#include "shell/integrity.h"
#include "shell/passwords.h"
#include "shell/registration.h"
#include "shell/service_tables.h"
#include "shell/year_list.h"
#include "support/faults.h"
#include "windows/program_driving.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;
using namespace voskel;

namespace {

using dbf::test::snapshot;
using dbf::test::take;

// The archiver is hidden only after one good backup has been made. The three menu entries that
// need it then run in one session, and a snapshot of each folder taken before that session must
// equal the one taken after it.
TEST(ProgramFaults, WithoutTheArchiverNothingIsArchivedOrRestoredAndEachSaysWhy)
{
    test::TempFolder root;
    const ProgramFolder folder(test::prepareProgramFolder(root));
    {
        // The inner scope closes the bank before the folder is packed and its snapshot taken.
        auto bank = take(dbf::Database::open(folder.dataFolder()));
        take(shell::storeRegistration(*bank, {u"77"_s, u"05"_s, u"Москва"_s, u"77005"_s}));
        (void)take(shell::stampServiceTable(*bank));
        take(shell::completeYearList(*bank, QDate::currentDate().year()));  // what the start would add
    }
    // This backup comes before the snapshots, so the archive it writes belongs to the state that
    // must not change.
    take(shell::makeBackup(folder, take(Archiver::find(folder.root()))));
    const auto dataBefore = snapshot(folder.dataFolder());
    const auto archivesBefore = snapshot(folder.archiveFolder());

    const test::NoArchiverOnPath missing;
    // The reason is read from the failed search itself and expected word for word in all three
    // notices, so it has to be taken after the archiver is hidden.
    const QString why = Archiver::find(folder.root()).error().message;
    ASSERT_TRUE(why.contains(u"Не найден архиватор 7za"_s));
    {
        // The steps follow the order of the menu entries chosen below. No registration or password
        // window is among them, because the registration is stored and no password is set.
        test::Dialogue dialogue({
            ui::expectQuestion({u"Создать резервную копию базы данных?"_s}, true),
            ui::expectNotice({u"Резервная копия базы данных НЕ создана!"_s, u" "_s, why}),
            ui::expectWindow([](QDialog& window) {
                EXPECT_EQ(window.windowTitle(), u"Восстановление данных из резервной копии базы данных (БД)"_s);
                test::button(window, u"Восстановление данных из резервной копии"_s)->click();
            }),
            ui::expectQuestion({u"Восстановить базу данных из резервной копии?"_s, u" "_s,
                                   u"Текущая информация при этом будет УТЕРЕНА!"_s},
                true),
            ui::expectNotice({u"Восстановление информации НЕ проведено!"_s, u" "_s, why}),
            ui::expectNotice({u"Резервная копия базы данных НЕ создана!"_s, QString(), why, QString(),
                u"            Программа закончила работу!"_s}),
        });
        Program program(folder);
        ASSERT_TRUE(program.start());
        EXPECT_FALSE(program.context().gM11);
        test::runChoosing(program,
            {u"Создание резервной копии базы данных"_s, u"Восстановление данных из резервной копии БД"_s, u"Выход"_s});
    }
    // The comparison sits inside EXPECT_TRUE, so a failure prints the short message and not both
    // snapshots.
    EXPECT_TRUE(snapshot(folder.dataFolder()) == dataBefore) << "the bank changed";
    EXPECT_TRUE(snapshot(folder.archiveFolder()) == archivesBefore) << "an archive appeared or changed";
}

// Both rounds differ only in the case of one letter: "abc" is admitted and "Abc" refused, each on
// a fresh folder.
TEST(ProgramFaults, AReadOnlyDataFolderStillAsksTheLoginPassword)
{
    for (const auto& [typed, admitted] : {std::pair {u"abc"_s, true}, std::pair {u"Abc"_s, false}}) {
        test::TempFolder root;
        const ProgramFolder folder(test::prepareProgramFolder(root));
        {
            auto bank = take(dbf::Database::open(folder.dataFolder()));
            take(shell::storeRegistration(*bank, {u"77"_s, u"05"_s, u"Москва"_s, u"77005"_s}));
            (void)take(shell::stampServiceTable(*bank));
            take(shell::setLoginPassword(*bank, u"abc"_s));
        }
        // The folder is made read-only after the password is stored. Being declared after the
        // temporary folder, this object is also destroyed before it.
        const test::ReadOnlyFolder readOnly(folder.dataFolder());
        if (readOnly.writable()) {
            // The skip returns from the whole test, so the second password is not tried either.
            GTEST_SKIP() << "this process writes into a read-only folder and the file system has no immutable flag";
        }
        // The expected reason comes from a real reindexing of the same folder, run while it is
        // already read-only. The bank opened for it closes at the end of this statement, before
        // the program starts.
        QList<ui::ScriptStep> steps {
            ui::expectNotice({u"Не удалось упорядочить таблицы базы данных!"_s, u" "_s,
                shell::reindexBank(*take(dbf::Database::open(folder.dataFolder()))).error().message}),
            ui::expectWindow([typed](QDialog& window) {
                EXPECT_EQ(window.windowTitle(), u"Ввод пароля для входа в программу"_s);
                test::waitActive(window);
                test::type(test::focused(window), typed);
                QTest::keyClick(test::focused(window), Qt::Key_Return);
            }),
        };
        // Only the refused password brings one more notice; after the right one the start finishes
        // without another window.
        if (!admitted) {
            steps.append(ui::expectNotice({u"Неверный пароль! В доступе отказано!"_s}));
        }
        test::Dialogue dialogue(steps);
        Program program(folder);
        EXPECT_EQ(program.start(), admitted) << typed.toStdString();
    }
}

}  // namespace
