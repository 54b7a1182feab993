// Reg_ChQ7 through clicks and keys: another department, another region, no
// change, a cancelled choice and a refused change, on a real data folder.

#include "core/dbf_support.h"
#include "platform/program_folder.h"
#include "shell/context.h"
#include "shell/registration_change.h"
#include "shell/settings.h"
#include "shell/windows/registration_change_window.h"
#include "shell/workspace.h"
#include "windows/dialogue.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableWidget>

using namespace Qt::Literals::StringLiterals;
using namespace voskel;
using dbf::test::take;

namespace {

/// A program folder registered as region 77, department 1, with two
/// organisations of 2021: ours and one sent by department 2.
struct Installation
{
    // The order of the members matters: the folder is prepared inside root, the bank opens the
    // folder's data, and the workspace is built from the four before it. Destruction runs the
    // other way, so the workspace goes first and root last.
    test::TempFolder root;
    ProgramFolder folder {test::prepareProgramFolder(root)};
    std::unique_ptr<dbf::Database> bank = take(dbf::Database::open(folder.dataFolder()));
    shell::Settings settings {folder.settingsFile()};
    Context context;
    Workspace workspace {*bank, context, folder, settings};

    Installation()
    {
        take(shell::storeRegistration(*bank, {u"77"_s, u"01"_s, u"Москва"_s, u"77001"_s}));
        addOrganisation(u"77001mp00001"_s, u"Своя"_s);
        // The tail 00002 marks the sender, department 2, whereas the registration above is for
        // department 1. A change of registration must rewrite this code too.
        addOrganisation(u"7700Bmp00002"_s, u"Чужая"_s);
    }

    /// Adds an organisation of 2021 to the register.
    void addOrganisation(const QString& code, const QString& shortName)
    {
        // The trailing underscore is needed because register is a reserved word in C++. The row is
        // written straight to the table, without the entry form, so a test can plant whatever code
        // it needs.
        dbf::Table& register_ = *take(bank->table(u"All_Org2"_s));
        // Opened before the row is appended and committed after its last field, so that the new
        // record and its three values belong to one change.
        dbf::Transaction change(*bank);
        const dbf::Rec record = take(register_.append());
        take(register_.setText(record, take(register_.requireField("year")), u"2021"_s));
        take(register_.setText(record, take(register_.requireField("cod")), code));
        take(register_.setText(record, take(register_.requireField("s_name")), shortName));
        take(change.commit());
    }

    /// The codes of the register, in file order.
    [[nodiscard]] QStringList registerCodes()
    {
        const dbf::Table& register_ = *take(bank->table(u"All_Org2"_s));
        QStringList codes;
        for (dbf::Rec record = 0; record < register_.recordCount(); ++record) {
            codes.push_back(register_.text(record, take(register_.requireField("cod"))));
        }
        return codes;
    }

    // Read from the database at the moment of the call, so a test sees what was stored and not
    // what the context holds.
    [[nodiscard]] shell::Registration stored() { return *take(shell::readRegistration(*bank)); }
};

/// Types a department number over the one shown.
void typeDepartment(QDialog& window, const QString& department)
{
    // Takes whichever widget has the focus and then checks that it is the department's box. This
    // also proves that the window, or a return from the table of regions, puts the user there.
    QWidget* spinner = test::focused(window);
    EXPECT_EQ(spinner->accessibleName(), u"Новый номер отделения VOSKEL"_s);
    // Selects the number shown, so that the typed digits replace it instead of being added to it.
    QTest::keyClick(spinner, Qt::Key_A, Qt::ControlModifier);
    test::type(spinner, department);
}

const QStringList rewritten {u"Регистрационный код ЗАМЕНЕН!"_s, QString(), u"Программа работу закончила."_s};

}  // namespace

// The department goes from 1 to 5 with the region kept, and Return alone confirms the window.
TEST(RegistrationChangeWindow, AnotherDepartmentRewritesTheCodes)
{
    Installation installation;
    test::Dialogue dialogue(
        {ui::expectWindow([](QDialog& window) {
             EXPECT_EQ(test::control<QLineEdit>(window, u"Старый номер отделения"_s)->text(), u"01"_s);
             EXPECT_EQ(test::control<QLineEdit>(window, u"Новый код региона"_s)->text(), u"77"_s);
             EXPECT_EQ(test::control<QLineEdit>(window, u"Наименование региона"_s)->text(), u"Москва"_s);
             typeDepartment(window, u"5"_s);
             QTest::keyClick(test::focused(window), Qt::Key_Return);
         }),
            ui::expectNotice(rewritten)});
    // Must exist before the change starts, since it gathers the captions of the notices shown
    // while it lives.
    const test::NoticesShown notices;
    EXPECT_TRUE(shell::changeRegistration(installation.workspace));
    EXPECT_EQ(notices.captions, QStringList {u"Замена СУБЪЕКТА РФ и номера ОТДЕЛЕНИЯ VOSKEL"_s})
        << "the rewrite runs behind the wait notice";
    // The first five characters stay and the tail takes the new department: 77001mp00001 ends in
    // 00005, and so does 7700Bmp00002, though it came from department 2.
    EXPECT_EQ(installation.registerCodes(), (QStringList {u"77001mp00005"_s, u"7700Bmp00005"_s}));
    const shell::Registration stored = installation.stored();
    // The same number is kept in two widths: "05" as the department, but three digits after the
    // region in the installation code, "77005".
    EXPECT_EQ(stored.department, u"05"_s);
    EXPECT_EQ(stored.installationCode, u"77005"_s);
}

TEST(RegistrationChangeWindow, ARegionPickedFromTheTableRewritesTheCodes)
{
    Installation installation;
    const auto regions = take(shell::federationSubjectsByCode(*installation.bank));
    // Index 2 is the row that two presses of Down reach from row 0, provided the grid shows the
    // regions in this same order. The reference points into the list above, which must outlive the
    // window step.
    const shell::FederationSubject& picked = regions.at(2);
    test::Dialogue dialogue(
        {ui::expectWindow([&](QDialog& window) {
             // The department page takes its own room, not that of the table of regions.
             const auto pageFits = [&window](const char* when) {
                 // Lets pending layout work finish, as the height would otherwise be measured
                 // before the page change took effect.
                 QCoreApplication::processEvents();
                 const auto* pages = window.findChild<QStackedWidget*>();
                 // A stacked widget by default asks for the room of its largest page, here the
                 // table, so the height is held to the hint of the page in view.
                 EXPECT_LE(pages->height(), pages->currentWidget()->sizeHint().height()) << when;
             };
             pageFits("at first");
             test::button(window, u"&Заменить"_s)->click();
             auto* grid = window.findChild<QTableWidget*>();
             // Page 0 holds the department and page 1 the table of regions.
             EXPECT_EQ(window.findChild<QStackedWidget*>()->currentIndex(), 1);
             EXPECT_EQ(test::focused(window), grid);
             EXPECT_EQ(grid->currentRow(), 0);
             QTest::keyClick(grid, Qt::Key_Down);
             QTest::keyClick(grid, Qt::Key_Down);
             // In the table Return takes the row and goes back to page 0; it does not confirm the
             // window, which still needs its own button.
             QTest::keyClick(grid, Qt::Key_Return);  // takes the row
             EXPECT_EQ(window.findChild<QStackedWidget*>()->currentIndex(), 0);
             EXPECT_EQ(test::control<QLineEdit>(window, u"Новый код региона"_s)->text(), picked.code.trimmed());
             EXPECT_EQ(test::control<QLineEdit>(window, u"Наименование региона"_s)->text(), picked.name.trimmed());
             pageFits("back from the table");
             test::button(window, u"&Подтвердить"_s)->click();
         }),
            ui::expectNotice(rewritten)});
    EXPECT_TRUE(shell::changeRegistration(installation.workspace));
    const QString region = picked.code.trimmed();
    // The region replaces the first two characters and the middle part stays. The department was
    // not touched, so both tails are 00001, and the code that ended in 00002 changes at both ends.
    EXPECT_EQ(installation.registerCodes(), (QStringList {region + u"001mp00001"_s, region + u"00Bmp00001"_s}));
    EXPECT_EQ(installation.stored().regionName, picked.name.trimmed());
}

// Runs each way of leaving the window without a new registration and holds it to two results:
// changeRegistration returns false, and the data folder is the same as before.
TEST(RegistrationChangeWindow, NothingChangesWithoutANewRegistration)
{
    struct Case
    {
        const char* what;
        ui::WindowAction action;
        // The steps expected once the window step is done. An empty list means that the window
        // closes with no notice.
        QList<ui::ScriptStep> after;
    };
    const Case cases[] = {
        {"confirmed as it was", [](QDialog& window) { test::button(window, u"&Подтвердить"_s)->click(); },
            {ui::expectNotice({u"Код программы остался прежним!"_s})}},
        {"a region picked, then cancelled",
            [](QDialog& window) {
                test::button(window, u"&Заменить"_s)->click();
                QTest::keyClick(window.findChild<QTableWidget*>(), Qt::Key_Down);
                test::button(window, u"З&анести данные из таблицы"_s)->click();
                // Region and department are both altered by now, so the cancel that follows has a
                // real choice to throw away. Typing works here because taking the row brings the
                // focus back to the department.
                typeDepartment(window, u"7"_s);
                test::button(window, u"&Отменить"_s)->click();
            },
            {}},
        {"a region looked at, then kept",
            [](QDialog& window) {
                test::button(window, u"&Заменить"_s)->click();
                QTest::keyClick(window.findChild<QTableWidget*>(), Qt::Key_Down);
                // Moving through the table is not a choice: leaving by this button keeps region
                // 77, and confirming then counts as no change.
                test::button(window, u"Отменить замену &региона"_s)->click();
                EXPECT_EQ(test::control<QLineEdit>(window, u"Новый код региона"_s)->text(), u"77"_s);
                test::button(window, u"&Подтвердить"_s)->click();
            },
            {ui::expectNotice({u"Код программы остался прежним!"_s})}},
        {"Esc", test::typeAndPress(QString(), Qt::Key_Escape), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new installation for each case, so that one case cannot affect the files the next one
        // compares.
        Installation installation;
        const auto before = dbf::test::snapshot(installation.folder.dataFolder());
        test::Dialogue dialogue(QList<ui::ScriptStep> {ui::expectWindow(c.action)} + c.after);
        EXPECT_FALSE(shell::changeRegistration(installation.workspace));
        // Closes the tables before the second snapshot, so that the comparison is made on the
        // files as the database leaves them.
        installation.bank->closeAll();
        EXPECT_EQ(dbf::test::snapshot(installation.folder.dataFolder()), before);
    }
}

TEST(RegistrationChangeWindow, TwoOrganisationsWithOneNewCodeAreNamedAndNothingChanges)
{
    Installation installation;
    // With department 3 typed, 77001mp00001 and this 77001mp00002 would both become 77001mp00003.
    // The organisation with 7700B keeps a different beginning and does not clash.
    installation.addOrganisation(u"77001mp00002"_s, u"Из отделения 2"_s);
    // Taken after the third organisation is added, so that its row is part of the state that must
    // survive.
    const auto before = dbf::test::snapshot(installation.folder.dataFolder());
    test::Dialogue dialogue({ui::expectWindow([](QDialog& window) {
                                 typeDepartment(window, u"3"_s);
                                 // The refusal notice is shown during this click, so the second
                                 // step of the script is played while this first one is still
                                 // running. Control then comes back here with the window open.
                                 test::button(window, u"&Подтвердить"_s)->click();
                                 EXPECT_TRUE(window.isVisible()) << "the window stays for another number";
                                 test::button(window, u"&Отменить"_s)->click();
                             }),
        ui::expectNotice({u"Замена регистрации НЕВОЗМОЖНА!"_s, QString(),
            u"В 2021 году две организации получили бы один код 77001mp00003:"_s, u"«Своя» (код 77001mp00001)"_s,
            u"«Из отделения 2» (код 77001mp00002)"_s, QString(), u"Регистрационный код НЕ заменен."_s})});
    // The refused attempt followed by a cancel counts as no change, so the result is false and not
    // a single code may have been rewritten.
    EXPECT_FALSE(shell::changeRegistration(installation.workspace));
    installation.bank->closeAll();
    EXPECT_EQ(dbf::test::snapshot(installation.folder.dataFolder()), before);
}
