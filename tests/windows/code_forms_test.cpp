// The three code forms driven through their controls: the entry of a new
// organisation, the copy into another year and the code replacement.

#include "core/dbf_support.h"
#include "platform/dbf/disk.h"
#include "register/organisation_entry.h"
#include "register/windows/code_form_window.h"
#include "shell/service_tables.h"
#include "support/installation.h"
#include "windows/dialogue.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace voskel;
using dbf::test::take;

namespace {

// The finding colours expectResult compares against: green for a name or code that is free, red
// for one that is taken.
const QColor green(0, 128, 64);
const QColor red(255, 0, 0);

/// A registered installation (region 77, department 3) working on 14 March 2022.
struct Installation : test::NewWorkspace
{
    // Region, department and working years go both into the database and into the context. The
    // current year 2022 and the working year 2021 decide which year buttons a form offers, so
    // changing either changes what the tests below may click.
    Installation()
    {
        take(shell::storeRegistration(*bank, {u"77"_s, u"03"_s, u"Москва"_s, u"77003"_s}));
        context.gcCodT = u"77"_s;
        context.name_ter = u"Москва"_s;
        context.CodDist = u"03"_s;
        context.iDate = QDate(2022, 3, 14);
        context.gnCurrYear = 2022;
        context.gnYearW = u"2021"_s;
    }

    // The code is stored as given and not made from the installation's department. Tests can
    // therefore plant 77001mp00003, which belongs to department 0, in an installation of
    // department 3.
    void enter(const QString& year, const QString& code, const QString& shortName)
    {
        take(register_::registerNewOrganisation(*bank, {year, code, shortName, context.iDate}));
    }

    /// The text of a field of the general data of an organisation-year.
    [[nodiscard]] QString generalData(const QString& year, const QString& code, QByteArrayView field)
    {
        dbf::Table* table = take(bank->table(u"Comm_Q7"_s));
        const int yearField = take(table->requireField("year"));
        const int codeField = take(table->requireField("cod"));
        for (dbf::Rec record = 0; record < table->recordCount(); ++record) {
            if (table->text(record, yearField) == year && table->text(record, codeField) == code) {
                return table->text(record, take(table->requireField(field)));
            }
        }
        ADD_FAILURE() << "no general data of " << code.toStdString();
        return {};
    }
};

/// The controls of a code form, found by their accessible names and captions.
struct CodeForm
{
    // The controls are looked up again at each call and none is kept, so a CodeForm can be used
    // only while its window exists, in practice inside the handler that received the window.
    QDialog& window;

    QLineEdit* box(const QString& name) const { return test::control<QLineEdit>(window, name); }
    QSpinBox* spinner(const QString& name) const { return test::control<QSpinBox>(window, name); }
    QAbstractButton* button(const QString& caption) const { return test::button(window, caption); }

    QLineEdit* shortName() const { return box(u"Официальное сокращенное наименование организации"_s); }
    QLineEdit* nameResult() const { return box(u"Результат проверки наименования"_s); }
    QLineEdit* codeResult() const { return box(u"Результат проверки кода регистрации"_s); }
    QLineEdit* finalResult() const { return box(u"Результат"_s); }
    QSpinBox* organisationNumber() const { return spinner(u"Номер организации в отделении"_s); }
    QAbstractButton* nameTest() const
    {
        return button(u"Проверка на наличие в БД организации с тем же сокращенным наименованием"_s);
    }
    QAbstractButton* codeTest() const { return button(u"Проверка на повтор кода регистрации"_s); }

    /// Types over the whole content of a box or spinner, as after selecting it all.
    static void retype(QWidget* control, const QString& text)
    {
        QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(control, Qt::Key_Delete);
        test::type(control, text);
    }
};

void expectResult(QLineEdit* box, const QString& text, const QColor& colour)
{
    // The text must match in full, and the colour is read from the palette's text role. The colour
    // check names the expected text, so a failure shows which finding had the wrong colour.
    EXPECT_EQ(box->text(), text);
    EXPECT_EQ(box->palette().color(QPalette::Text), colour) << text.toStdString();
}

// Walks the entry in its required order: year, short name, name test, code test, entry. Each step
// must open the next one and nothing further. The handler runs while enterNewOrganisation is
// waiting on its window, so the checks on the context and the database can come only after that
// call returns.
TEST(EntryForm, EntersAnOrganisationAfterBothTestsAndHandsItOnToTheList)
{
    Installation installation;
    test::Dialogue dialogue({ui::expectWindow([](QDialog& window) {
        const CodeForm form {window};
        EXPECT_EQ(window.windowTitle(), u"Ввод и регистрация новой организации в VOSKEL"_s);
        EXPECT_EQ(form.spinner(u"Номер отделения KVL"_s)->value(), 3);
        EXPECT_FALSE(form.spinner(u"Номер отделения KVL"_s)->isEnabled());
        // Before a year only the year buttons, cancel and exit act.
        for (QWidget* control : std::initializer_list<QWidget*> {form.shortName(), form.nameTest(), form.codeTest(),
                 form.organisationNumber(), form.button(u"Ввод информации"_s)}) {
            EXPECT_FALSE(control->isEnabled()) << control->accessibleName().toStdString();
        }
        form.button(u"2022"_s)->click();
        EXPECT_EQ(form.box(u"Год"_s)->text(), u"2022"_s);
        // A year alone is not enough: the name box is still empty, so there is nothing to test.
        EXPECT_FALSE(form.nameTest()->isEnabled());
        // Blanks at both ends and a run of three inside. The name test must write the cleaned name
        // back into the box, trimmed and with single blanks, which is the form that is later
        // stored.
        test::type(form.shortName(), u"  ГБУЗ   \"Поликлиника\" "_s);
        ASSERT_TRUE(form.nameTest()->isEnabled()) << "typing enables the short-name test";
        form.nameTest()->click();
        EXPECT_EQ(form.shortName()->text(), u"ГБУЗ \"Поликлиника\""_s);
        expectResult(form.nameResult(), u"Такой организации НЕТ в базе данных (БД)!"_s, green);
        EXPECT_TRUE(form.organisationNumber()->isEnabled());
        // A free name opens the organisation number, but the entry itself still waits for the code
        // test.
        EXPECT_FALSE(form.button(u"Ввод информации"_s)->isEnabled());
        form.codeTest()->click();
        expectResult(form.codeResult(), u"Такого кода НЕТ!"_s, green);
        form.button(u"Ввод информации"_s)->click();
        EXPECT_EQ(form.finalResult()->text(), u"Информация заведена в БД"_s);
        // After a successful entry cancel is shut too, as there is nothing left to call off, and
        // exit is the way out.
        for (QWidget* control :
            std::initializer_list<QWidget*> {form.nameTest(), form.codeTest(), form.button(u"Ввод информации"_s),
                form.button(u"О т м е н а"_s), form.button(u"2021"_s), form.button(u"2022"_s)}) {
            EXPECT_FALSE(control->isEnabled()) << control->accessibleName().toStdString();
        }
        // Another name typed after the entry leaves nothing of the entered one's results.
        test::type(form.shortName(), u"Амбулатория"_s);
        EXPECT_TRUE(form.nameTest()->isEnabled());
        EXPECT_EQ(form.codeResult()->text(), QString());
        EXPECT_EQ(form.finalResult()->text(), QString());
        form.button(u"В ы &х о д"_s)->click();
    })});
    // True although another name was typed after the entry: what counts is that an organisation
    // was entered before the window closed.
    EXPECT_TRUE(register_::enterNewOrganisation(installation.workspace));
    EXPECT_EQ(installation.context.gnYearW, u"2022"_s);
    // The text for the list is the year followed directly by the entered name, filled with blanks
    // to 64 characters: 4 for the year, 18 for the name, 42 blanks. It must hold the entered name,
    // not the one typed afterwards.
    EXPECT_EQ(installation.context.Str_NewO, u"2022ГБУЗ \"Поликлиника\""_s.leftJustified(64));
    // The three characters after the region are 1000 × department + organisation number in base
    // 62, with the digits 0-9, a-z, A-Z. Here 1000 × 3 + 1 = 3001 = 0 × 3844 + 48 × 62 + 25,
    // giving 0, M and p.
    EXPECT_TRUE(take(register_::isCodeRegistered(*installation.bank, u"2022"_s, u"770Mpmp00003"_s)));
    // Shows that the entry also made a general data record with a filled-in post, not just a line
    // in the register.
    EXPECT_EQ(installation.generalData(u"2022"_s, u"770Mpmp00003"_s, "post_ch"), u"Главный врач"_s);
}

TEST(EntryForm, ATakenNameOrCodeOrAnotherYearKeepsTheEntryShut)
{
    Installation installation;
    // This is the code the form itself makes for department 3 and organisation number 1, so both
    // the name and the default number are taken in 2021.
    installation.enter(u"2021"_s, u"770Mpmp00003"_s, u"Поликлиника"_s);
    // Taken after the organisation is planted, so any later difference in the data folder comes
    // from the form.
    const auto before = dbf::test::snapshot(installation.folder.dataFolder());
    test::Dialogue dialogue({ui::expectWindow([](QDialog& window) {
        const CodeForm form {window};
        QAbstractButton* enter = form.button(u"Ввод информации"_s);
        form.button(u"2021"_s)->click();
        test::type(form.shortName(), u"Поликлиника"_s);
        form.nameTest()->click();
        expectResult(form.nameResult(), u"Такая организация ЕСТЬ в базе данных (БД)!!!"_s, red);
        EXPECT_FALSE(form.codeTest()->isEnabled());
        EXPECT_FALSE(form.organisationNumber()->isEnabled());

        // Added to the name already in the box. The changed name is free, which leaves the code as
        // the one remaining obstacle.
        test::type(form.shortName(), u" 2"_s);
        form.nameTest()->click();
        expectResult(form.nameResult(), u"Такой организации НЕТ в базе данных (БД)!"_s, green);
        // The number is still 1, so the tested code is again 770Mpmp00003, the one planted above.
        form.codeTest()->click();
        expectResult(form.codeResult(), u"Такой код уже ЕСТЬ!!!"_s, red);
        EXPECT_FALSE(enter->isEnabled());

        // The 5 moves the spinner off its starting value. Without it, a 1 after typing 0 could
        // just be the old value left in place.
        CodeForm::retype(form.organisationNumber(), u"5"_s);
        CodeForm::retype(form.organisationNumber(), u"0"_s);
        // Return finishes the edit, and with it the typed 0 is corrected in both the value and the
        // shown text.
        QTest::keyClick(form.organisationNumber(), Qt::Key_Return);
        EXPECT_EQ(form.organisationNumber()->value(), 1) << "0 becomes 1";
        EXPECT_EQ(form.organisationNumber()->text(), u"1"_s);
        // Number 2 gives 3002, one more than the taken 3001, so its code is free.
        CodeForm::retype(form.organisationNumber(), u"2"_s);
        EXPECT_EQ(form.codeResult()->text(), QString()) << "a new number clears the finding";
        form.codeTest()->click();
        expectResult(form.codeResult(), u"Такого кода НЕТ!"_s, green);
        ASSERT_TRUE(enter->isEnabled());

        // Names and codes are tested within one year, so changing the year must drop both findings
        // and start again at the name test, even though the name and number stay as they were.
        form.button(u"2022"_s)->click();
        EXPECT_FALSE(enter->isEnabled()) << "a code tested for 2021 is not entered in 2022";
        EXPECT_EQ(form.codeResult()->text(), QString());
        EXPECT_FALSE(form.codeTest()->isEnabled()) << "a short name found free in 2021 is tested again for 2022";
        EXPECT_EQ(form.nameResult()->text(), QString());
        form.nameTest()->click();
        EXPECT_TRUE(form.codeTest()->isEnabled());
        form.button(u"О т м е н а"_s)->click();
    })});
    EXPECT_FALSE(register_::enterNewOrganisation(installation.workspace));
    EXPECT_EQ(installation.context.Str_NewO, QString());
    EXPECT_TRUE(dbf::test::snapshot(installation.folder.dataFolder()) == before) << "the cancelled entry wrote";
}

TEST(EntryForm, RefusesABlankShortNameAndTellsAFailedWrite)
{
    Installation installation;
    const auto before = dbf::test::snapshot(installation.folder.dataFolder());
    // The handlers are listed in the order their windows open, and they nest: the notice and the
    // message box appear during a click made by the first handler, which goes on once they are
    // closed.
    test::Dialogue dialogue({
        ui::expectWindow([](QDialog& window) {
            const CodeForm form {window};
            form.button(u"2021"_s)->click();
            test::type(form.shortName(), u"   "_s);
            form.nameTest()->click();  // tells the blank name
            EXPECT_EQ(form.nameResult()->text(), QString());
            EXPECT_FALSE(form.codeTest()->isEnabled());

            test::type(form.shortName(), u"Больница"_s);
            form.nameTest()->click();
            form.codeTest()->click();
            // The disk refuses every write: the failure is told, and no success.
            dbf::disk::FaultInjection fullDisk(1, dbf::disk::FaultInjection::Mode::FailFromThenOn);
            form.button(u"Ввод информации"_s)->click();
            EXPECT_EQ(form.finalResult()->text(), QString());
            // After a failed write the form stays open for another try or for cancelling, unlike
            // after a success, where cancel is shut.
            EXPECT_TRUE(form.button(u"О т м е н а"_s)->isEnabled());
            // The fault injection lasts until the end of this handler, so closing the form also
            // happens on the failing disk.
            QTest::keyClick(&window, Qt::Key_Escape);
        }),
        ui::expectNotice({register_::blankShortNameMessage()}),
        ui::expectWindow([](QDialog& box) {
            const QString text = static_cast<QMessageBox&>(box).text();
            EXPECT_TRUE(text.startsWith(u"Информация НЕ заведена в БД!\n \n"_s)) << text.toStdString();
            // The reason with its path is wider than the narrow screen of the tests: broken at its blanks.
            EXPECT_TRUE(text.contains(u"отказ записи на диск"_s)) << text.toStdString();
            box.accept();
        }),
    });
    EXPECT_FALSE(register_::enterNewOrganisation(installation.workspace));
    // The old database object is released before the folder is opened again. The assignment alone
    // would open the second one while the first still existed. The comparison then covers what is
    // on disk after a fresh start.
    installation.bank.reset();
    installation.bank = take(dbf::Database::open(installation.folder.dataFolder()));
    EXPECT_TRUE(dbf::test::snapshot(installation.folder.dataFolder()) == before) << "the failed entry left a trace";
}

TEST(CodeForms, EntryAndCopyShowTheirFixedDepartmentLegiblyOnALightAndADarkDesktop)
{
    for (const bool dark : {false, true}) {
        // Declared before the installation and the dialogue, so the dark desktop is set up before
        // a window opens and, on leaving the loop body, is taken down after both are gone.
        std::optional<test::DarkDesktop> desktop;
        if (dark) {
            desktop.emplace();
        }
        Installation installation;
        // The source code has 001 after the region, which is department 0. The copy form must
        // still show 3, because the department comes from the installation and not from the
        // organisation being copied.
        installation.enter(u"2021"_s, u"77001mp00003"_s, u"Клиника"_s);
        const auto department = ui::expectWindow([](QDialog& window) {
            QSpinBox* box = CodeForm {window}.spinner(u"Номер отделения KVL"_s);
            test::expectLegibleValue(box);
            EXPECT_EQ(box->value(), 3);
            QTest::keyClick(&window, Qt::Key_Escape);
        });
        // The same handler serves twice, first for the entry form and then for the copy form,
        // matching the two calls below. Both windows are left with Escape, so neither call may
        // report a result.
        test::Dialogue dialogue({department, department});
        EXPECT_FALSE(register_::enterNewOrganisation(installation.workspace)) << dark;
        EXPECT_FALSE(register_::copyOrganisation(installation.workspace, u"2021"_s, u"77001mp00003"_s).copied) << dark;
    }
}

TEST(CopyForm, CopiesTheCardIntoTheOtherYearAndMayCopyAgain)
{
    Installation installation;
    installation.enter(u"2021"_s, u"77001mp00003"_s, u"Клиника"_s);
    {
        dbf::Table* general = take(installation.bank->table(u"Comm_Q7"_s));
        dbf::Transaction change(*installation.bank);
        take(general->setText(0, take(general->requireField("chief")), u"Иванов Иван Иванович"_s));
        take(change.commit());
    }
    test::Dialogue dialogue({ui::expectWindow([](QDialog& window) {
        const CodeForm form {window};
        EXPECT_EQ(window.windowTitle(), u"Копирование информации об организации в VOSKEL"_s);
        EXPECT_FALSE(form.button(u"2021"_s)->isEnabled()) << "the working year is last year";
        EXPECT_EQ(form.shortName()->text(), u"Клиника"_s);
        form.button(u"2022"_s)->click();
        ASSERT_TRUE(form.nameTest()->isEnabled()) << "the year choice enables the short-name test";
        form.nameTest()->click();
        expectResult(form.nameResult(), u"Такой организации НЕТ в базе данных (БД)!"_s, green);
        form.codeTest()->click();
        form.button(u"Копирование информации"_s)->click();
        EXPECT_EQ(form.finalResult()->text(), u"Информация скопирова в VOSKEL"_s);
        EXPECT_FALSE(form.nameTest()->isEnabled());
        EXPECT_FALSE(form.button(u"О т м е н а"_s)->isEnabled());

        ASSERT_TRUE(form.button(u"2022"_s)->isEnabled()) << "the year buttons stay";
        // A second round in the same window. The name was just copied into 2022, so the test that
        // found it free before must now find it taken.
        form.button(u"2022"_s)->click();
        form.nameTest()->click();
        expectResult(form.nameResult(), u"Такая организация ЕСТЬ в базе данных (БД)!!!"_s, red);
        // Two blanks are typed and the name test leaves one. The window then closes without a
        // second copy, so the name handed back differs from the copied one.
        CodeForm::retype(form.shortName(), u"Клиника  2"_s);
        form.nameTest()->click();
        QTest::keyClick(&window, Qt::Key_Escape);
    })});
    const register_::CopyOutcome outcome
        = register_::copyOrganisation(installation.workspace, u"2021"_s, u"77001mp00003"_s);
    // The first copy counts even though the window was left with Escape during the second round.
    EXPECT_TRUE(outcome.copied);
    EXPECT_EQ(outcome.shortName, u"Клиника 2"_s) << "the list looks for the name as the window left it";
    // Made anew from the installation's department 3 and organisation number 1.
    EXPECT_TRUE(take(register_::isCodeRegistered(*installation.bank, u"2022"_s, u"770Mpmp00003"_s)));
    EXPECT_EQ(installation.generalData(u"2022"_s, u"770Mpmp00003"_s, "chief"), u"Иванов Иван Иванович"_s);
}

TEST(CopyForm, ANameNobodyEditedIsCopiedAndHandedBackToTheListAsStored)
{
    Installation installation;
    // Cleaning the name as for an edited one would turn the two blanks into one, so a form that
    // cleans without an edit shows up in both comparisons at the end.
    const QString stored = u"A\u043f\u0442\u0435\u043a\u0430  N 1"_s;  // a Latin A, two blanks
    installation.enter(u"2021"_s, u"77001mp00003"_s, stored);
    test::Dialogue dialogue({ui::expectWindow([](QDialog& window) {
        // Focus moves as it does for a user only in an active window, and this test depends on the
        // name box gaining and losing it.
        test::waitActive(window);
        const CodeForm form {window};
        // Real mouse clicks are used here, because click() called on a button does not move the
        // focus and the name box would never be left.
        QTest::mouseClick(form.button(u"2022"_s), Qt::LeftButton);
        EXPECT_EQ(test::focused(window), form.shortName());
        QTest::mouseClick(form.nameTest(), Qt::LeftButton);  // the focus leaves the name box
        QTest::mouseClick(form.codeTest(), Qt::LeftButton);
        QTest::mouseClick(form.button(u"Копирование информации"_s), Qt::LeftButton);
        EXPECT_EQ(form.finalResult()->text(), u"Информация скопирова в VOSKEL"_s);
        QTest::keyClick(&window, Qt::Key_Escape);
    })});
    const register_::CopyOutcome outcome
        = register_::copyOrganisation(installation.workspace, u"2021"_s, u"77001mp00003"_s);
    EXPECT_TRUE(outcome.copied);
    EXPECT_EQ(outcome.shortName, stored);
    EXPECT_EQ(installation.generalData(u"2022"_s, u"770Mpmp00003"_s, "s_name"), stored);
}

TEST(CopyForm, RefusesTheCopyOfABlankShortName)
{
    Installation installation;
    // A blank name stored by a program that did not refuse it.
    {
        // Written straight into the register with year and code only, so the short name stays
        // blank.
        dbf::Table* registry = take(installation.bank->table(u"All_Org2"_s));
        dbf::Transaction change(*installation.bank);
        const dbf::Rec record = take(registry->append());
        take(registry->setText(record, take(registry->requireField("year")), u"2019"_s));
        take(registry->setText(record, take(registry->requireField("cod")), u"77001mp00003"_s));
        take(change.commit());
    }
    test::Dialogue dialogue({
        ui::expectWindow([](QDialog& window) {
            const CodeForm form {window};
            EXPECT_TRUE(form.button(u"2021"_s)->isEnabled()) << "an older year offers both";
            form.button(u"2021"_s)->click();
            // Opens the notice about the blank name, which the second handler closes. The code
            // test must stay shut afterwards, so the copy cannot be reached.
            form.nameTest()->click();
            EXPECT_FALSE(form.codeTest()->isEnabled());
            form.button(u"О т м е н а"_s)->click();
        }),
        ui::expectNotice({register_::blankShortNameMessage()}),
    });
    // 2019 is neither of the two years on offer, so the form shuts neither button. With the
    // default working year the 2021 button would be disabled.
    installation.context.gnYearW = u"2019"_s;
    EXPECT_FALSE(register_::copyOrganisation(installation.workspace, u"2019"_s, u"77001mp00003"_s).copied);
    EXPECT_FALSE(take(register_::isCodeRegistered(*installation.bank, u"2021"_s, u"77001mp00003"_s)));
}

TEST(ReplacementForm, TestsTheNewCodeAgainAfterEachChangeAndReplacesIt)
{
    Installation installation;
    installation.enter(u"2021"_s, u"77001mp00003"_s, u"Клиника"_s);
    // Occupies number 2 with computer number 00001, the computer number the form puts into new
    // codes, so that the first code test below meets a taken code.
    installation.enter(u"2021"_s, u"77002mp00001"_s, u"Больница"_s);
    test::Dialogue dialogue({ui::expectWindow([](QDialog& window) {
        test::waitActive(window);
        const CodeForm form {window};
        EXPECT_EQ(form.box(u"Регион"_s)->text(), u"77 - Москва"_s);
        EXPECT_EQ(form.box(u"Организация"_s)->text(), u"Клиника"_s);
        EXPECT_EQ(form.box(u"Старый регистрационный код"_s)->text(), u"77001mp00003"_s);
        // The old code is taken apart: 001 is 1 = 1000 × 0 + 1, so department 0 and organisation
        // 1, and the last five digits are the computer number.
        EXPECT_EQ(form.box(u"Старый номер отделения KVL"_s)->text(), u"0"_s);
        EXPECT_EQ(form.box(u"Старый номер организации"_s)->text(), u"1"_s);
        EXPECT_EQ(form.box(u"Старый номер компьютера"_s)->text(), u"00003"_s);
        EXPECT_EQ(form.box(u"Новый номер компьютера"_s)->text(), u"00001"_s);
        QSpinBox* department = form.spinner(u"Новый номер отделения KVL"_s);
        QSpinBox* organisation = form.spinner(u"Новый номер организации"_s);
        EXPECT_EQ(department->value(), 0);
        EXPECT_EQ(organisation->value(), 1);
        QAbstractButton* replace = form.button(u"Замена в БД кода регистрации"_s);
        EXPECT_FALSE(replace->isEnabled());

        // The spinner already holds a value, and just entering it is enough to open the code test.
        organisation->setFocus();
        ASSERT_TRUE(form.codeTest()->isEnabled()) << "entering a spinner enables the test";
        CodeForm::retype(organisation, u"2"_s);
        form.codeTest()->click();
        expectResult(form.codeResult(), u"Такой код уже ЕСТЬ!!!"_s, red);
        EXPECT_FALSE(replace->isEnabled());
        // Back to the old department and number. The code is still a new one, 77001mp00001 against
        // 77001mp00003, because the computer number differs.
        CodeForm::retype(organisation, u"1"_s);
        form.codeTest()->click();
        expectResult(form.codeResult(), u"Такого кода НЕТ в БД!"_s, green);
        ASSERT_TRUE(replace->isEnabled());
        // No value changes here. Entering the spinner alone withdraws the finding and shuts the
        // replacement, so a code is never replaced on a finding older than the last visit to a
        // spinner.
        department->setFocus();
        EXPECT_FALSE(replace->isEnabled()) << "entering a spinner asks for a new test";
        EXPECT_EQ(form.codeResult()->text(), QString());
        // The test is repeated to open the replacement again, so Escape is tried when the form is
        // ready to write.
        form.codeTest()->click();
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_TRUE(window.isVisible()) << "only its buttons close the replacement";

        replace->click();
        EXPECT_EQ(form.finalResult()->text(), u"Регистрационный код заменен!"_s);
        for (QWidget* control : std::initializer_list<QWidget*> {department, organisation, form.codeTest(), replace}) {
            EXPECT_FALSE(control->isEnabled()) << control->accessibleName().toStdString();
        }
        EXPECT_EQ(window.focusWidget(), form.button(u"В ы &х о д"_s));
        form.button(u"В ы &х о д"_s)->click();
    })});
    // The call returns nothing, so its effect is read from the context and the database: the old
    // code is gone, the new one is registered, and the general data is found under the new code.
    register_::replaceCode(installation.workspace, u"2021"_s, u"77001mp00003"_s);
    EXPECT_EQ(installation.context.sh_name, u"Клиника"_s);
    EXPECT_FALSE(take(register_::isCodeRegistered(*installation.bank, u"2021"_s, u"77001mp00003"_s)));
    EXPECT_TRUE(take(register_::isCodeRegistered(*installation.bank, u"2021"_s, u"77001mp00001"_s)));
    EXPECT_EQ(installation.generalData(u"2021"_s, u"77001mp00001"_s, "s_name"), u"Клиника"_s);
}

TEST(ReplacementForm, CancelStillClosesItAfterTheReplacement)
{
    Installation installation;
    installation.enter(u"2021"_s, u"77001mp00003"_s, u"Клиника"_s);
    test::Dialogue dialogue({ui::expectWindow([](QDialog& window) {
        test::waitActive(window);
        const CodeForm form {window};
        // Only the department changes, from 0 to 5. The organisation number stays at the 1 taken
        // from the old code.
        CodeForm::retype(form.spinner(u"Новый номер отделения KVL"_s), u"5"_s);
        form.codeTest()->click();
        expectResult(form.codeResult(), u"Такого кода НЕТ в БД!"_s, green);
        form.button(u"Замена в БД кода регистрации"_s)->click();
        EXPECT_EQ(form.finalResult()->text(), u"Регистрационный код заменен!"_s);
        // Here cancel stays enabled after the work is done, unlike in the entry and copy forms,
        // and closing with it must not undo the replacement, which is checked after the call.
        QAbstractButton* cancel = form.button(u"О т м е н а"_s);
        ASSERT_TRUE(cancel->isEnabled()) << "cancel closes the replacement at any time";
        cancel->click();
        EXPECT_FALSE(window.isVisible());
    })});
    register_::replaceCode(installation.workspace, u"2021"_s, u"77001mp00003"_s);
    // 1000 × 5 + 1 = 5001 = 1 × 3844 + 18 × 62 + 41: the digits 1, i and F.
    EXPECT_TRUE(take(register_::isCodeRegistered(*installation.bank, u"2021"_s, u"771iFmp00001"_s)));
}

}  // namespace
