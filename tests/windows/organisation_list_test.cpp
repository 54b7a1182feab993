// Br_Q7Org through real keys and clicks: opening, search, the short-name edit,
// the archive status, the two deletions and what the list hands to its screens.

#include "core/dbf_support.h"
#include "platform/program_folder.h"
#include "platform/report/report_library.h"
#include "register/windows/organisation_list_window.h"
#include "shell/context.h"
#include "shell/settings.h"
#include "shell/workspace.h"
#include "shell/year_list.h"
#include "ui/report_viewer.h"
#include "windows/dialogue.h"

#include <QComboBox>
#include <QMessageBox>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;
using namespace voskel;
using dbf::test::take;

namespace {

/// An installation whose register holds 2021 (one archived) and 2022, with the
/// years 2020 to 2022 in the year list and an administrator password.
struct Installation
{
    // Fills the tables through members that are ready before this body runs. With `withRegister`
    // false it stops after the settings and the context, which leaves the organisation table
    // without rows.
    explicit Installation(bool withRegister = true)
    {
        take(shell::completeYearList(*bank, 2022));
        take(settings.setAdministratorPassword(u"Админ"_s));
        // These three values match nothing in the register. The list changes them while it is
        // open, so finding them afterwards shows that it put them back.
        context.gcCodPr = u"77005"_s;
        context.gnYearW = u"2019"_s;
        context.gcStrF = u"key"_s;
        if (!withRegister) {
            return;
        }
        // "Поликлиника" has the same code in both years, so a change that looked at the code and
        // not at the year would show up in 2022. "Поликлиника 2" goes in first, so the sorted
        // order differs from the stored one.
        for (const auto& [year, code, name, archived] : {
                 std::tuple {u"2021"_s, u"771Aamp00005"_s, u"Поликлиника 2"_s, false},
                 std::tuple {u"2021"_s, u"771Abmp00005"_s, u"Поликлиника"_s, false},
                 std::tuple {u"2021"_s, u"771Acmp00005"_s, u"ЦРБ"_s, true},
                 std::tuple {u"2022"_s, u"771Abmp00005"_s, u"Поликлиника"_s, false},
             }) {
            dbf::Table* table = take(bank->table(u"All_Org2"_s));
            // Each row is written in a transaction of its own, committed before the next row
            // begins.
            dbf::Transaction change(*bank);
            const dbf::Rec record = take(table->append());
            take(table->setText(record, take(table->requireField("year")), year));
            take(table->setText(record, take(table->requireField("cod")), code));
            take(table->setText(record, take(table->requireField("s_name")), name));
            take(table->setLogical(record, take(table->requireField("arch")), archived));
            take(change.commit());
        }
    }

    /// The short names of the register's live rows of a year, as stored.
    QStringList storedNames(const QString& year)
    {
        dbf::Table* table = take(bank->table(u"All_Org2"_s));
        QStringList names;
        for (dbf::Rec record = 0; record < table->recordCount(); ++record) {
            // A deleted row keeps its place in the table and only carries a mark, so it has to be
            // skipped. Field 0 is read as the year.
            if (!table->isDeleted(record) && table->text(record, 0) == year) {
                names.push_back(table->text(record, take(table->requireField("s_name"))));
            }
        }
        // Sorted so that a test can compare names without knowing the order in which they were
        // stored.
        names.sort();
        return names;
    }

    // Members are built in this order and each uses those above it: the folder lies in `root`, the
    // database and the settings in the folder, and the workspace refers to them all. Destruction
    // runs the other way, so the temporary folder goes last.
    test::TempFolder root;
    ProgramFolder folder {test::prepareProgramFolder(root)};
    std::unique_ptr<dbf::Database> bank = take(dbf::Database::open(folder.dataFolder()));
    Context context;
    shell::Settings settings {folder.settingsFile()};
    Workspace workspace {*bank, context, folder, settings};
};

QTableView* grid(QDialog& window)
{
    return test::control<QTableView>(window, u"Список организаций"_s);
}

QStringList namesShown(QDialog& window)
{
    QStringList names;
    // Reads the model rather than the view, so rows scrolled out of sight count too. Column 0
    // holds the short name.
    const QAbstractItemModel* model = grid(window)->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        names.push_back(model->index(row, 0).data().toString());
    }
    return names;
}

QString currentName(QDialog& window)
{
    // Goes to column 0 of the current row, whichever cell of it is current. With no current row
    // the result is an empty string.
    return grid(window)->currentIndex().siblingAtColumn(0).data().toString();
}

void click(QDialog& window, const QString& caption)
{
    QAbstractButton* button = test::button(window, caption);
    // A mouse click on a disabled button does nothing, so the state is checked first and the
    // caption is named in the failure. ASSERT leaves only this helper; the step that called it
    // goes on.
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << caption.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

/// Moves the grid's current row to the organisation of that name.
void selectRow(QDialog& window, const QString& name)
{
    // The whole name has to match: "Поликлиника" doesn't find "Поликлиника 2". A missing name
    // gives -1 and fails here.
    const int row = static_cast<int>(namesShown(window).indexOf(name));
    ASSERT_GE(row, 0) << name.toStdString();
    grid(window)->setCurrentIndex(grid(window)->model()->index(row, 0));
    grid(window)->setFocus();
}

/// Enter in the grid's editor, and the store that the editor queues for after it.
void pressEnterInEditor(QDialog& window)
{
    // The key goes to whatever has the focus, which is the open editor and not the grid. The
    // events are then processed so that the queued store has run before the caller looks at the
    // rows.
    QTest::keyClick(test::focused(window), Qt::Key_Return);
    QCoreApplication::processEvents();
}

// The two blanks in the middle belong to the text the questions are expected to show.
const QString goOn = u"Проводить  операцию?"_s;
const QString sure = u"Вы УВЕРЕНЫ в своем решении!"_s;

/// `step`, its message coming with the list hidden.
ui::ScriptStep listHidden(ui::ScriptStep step)
{
    // The check runs when the message comes up. EXPECT records a failure without stopping, so the
    // remaining steps of the script still run.
    return test::whenAsked(std::move(step), [] { EXPECT_FALSE(test::windowShown(u"Список организаций"_s)); });
}

/// `step`, its message coming over the list.
ui::ScriptStep listShown(ui::ScriptStep step)
{
    return test::whenAsked(std::move(step), [] { EXPECT_TRUE(test::windowShown(u"Список организаций"_s)); });
}

}  // namespace

TEST(OrganisationListWindow, OpensOnTheSecondLatestYearOrOnTheOrganisationJustEnteredAndPutsTheContextBack)
{
    {
        // With no rows at all there is a message and no window: the script has no step for one.
        Installation empty(false);
        test::Dialogue told({ui::expectNotice({u"Список организаций пуст!"_s})});
        register_::showOrganisationList(empty.workspace, {});
    }
    Installation installation;
    test::Dialogue dialogue({ui::expectWindow([](QDialog& window) {
        test::waitActive(window);
        // The year list ends with 2022, so the second latest is 2021. The 2019 of the context
        // plays no part in the choice.
        EXPECT_EQ(test::control<QComboBox>(window, u"Год"_s)->currentText(), u"2021"_s);
        EXPECT_EQ(namesShown(window), (QStringList {u"Поликлиника"_s, u"Поликлиника 2"_s, u"ЦРБ"_s}));
        EXPECT_EQ(test::control<QLineEdit>(window, u"Всего"_s)->text(), u"3"_s);
        EXPECT_EQ(test::button(window, u"Номер регистрации"_s)->isVisible(), false);
        // The search button is off while the search field lacks the focus; the next test shows it
        // turning on when the field gets it.
        EXPECT_FALSE(test::button(window, u"По&иск"_s)->isEnabled());
        QTest::keyClick(grid(window), Qt::Key_Escape);
    })});
    register_::showOrganisationList(installation.workspace, {});
    EXPECT_EQ(installation.context.gnYearW, u"2019"_s);
    EXPECT_EQ(installation.context.gcCodPr, u"77005"_s);
    EXPECT_EQ(installation.context.gcStrF, u"key"_s);

    // The key of a new entry is the four characters of the year followed by the name padded with
    // blanks to 60.
    installation.context.Str_NewO = u"2021"_s + u"Поликлиника"_s.leftJustified(60);
    installation.context.gnYearW = u"2021"_s;
    test::Dialogue entered({ui::expectWindow([](QDialog& window) {
        EXPECT_EQ(currentName(window), u"Поликлиника"_s);
        click(window, u"В ы &х о д"_s);
    })});
    register_::showOrganisationList(installation.workspace, {});
    // Opening the list uses the key up, so it is empty for the next opening.
    EXPECT_TRUE(installation.context.Str_NewO.isEmpty());
}

TEST(OrganisationListWindow, SearchesByTheButtonOrEnterAndResets)
{
    Installation installation;
    test::Dialogue dialogue({
        ui::expectWindow([](QDialog& window) {
            test::waitActive(window);
            auto* text = test::control<QLineEdit>(window, u"Поиск организации"_s);
            text->setFocus();
            EXPECT_TRUE(test::button(window, u"По&иск"_s)->isEnabled());
            // The search looks inside the name: "2" finds "Поликлиника 2" by its last character.
            // The total follows the rows shown, and the two buttons change places, reset on and
            // search off.
            test::type(text, u"2"_s);
            QTest::keyClick(text, Qt::Key_Return);
            EXPECT_EQ(namesShown(window), QStringList {u"Поликлиника 2"_s});
            EXPECT_EQ(test::control<QLineEdit>(window, u"Всего"_s)->text(), u"1"_s);
            EXPECT_TRUE(test::button(window, u"&Сброс"_s)->isEnabled());
            EXPECT_FALSE(test::button(window, u"По&иск"_s)->isEnabled());

            // Small letters do not find the capital; the whole year comes back.
            text->setFocus();
            text->clear();
            // The search tells capitals from small letters, so nothing is found. The notice that
            // ends the script answers this click, and the reset button goes off because the full
            // year is shown again.
            test::type(text, u"поликлиника"_s);
            click(window, u"По&иск"_s);
            EXPECT_EQ(namesShown(window).size(), 3);
            EXPECT_FALSE(test::button(window, u"&Сброс"_s)->isEnabled());

            // Finds "ЦРБ" first, so that the reset has a narrowed list to undo. It brings back the
            // three rows and also clears the field.
            text->clear();
            test::type(text, u"ЦР"_s);
            QTest::keyClick(text, Qt::Key_Return);
            click(window, u"&Сброс"_s);
            EXPECT_EQ(namesShown(window).size(), 3);
            EXPECT_TRUE(text->text().isEmpty());

            // Another year shows its own rows; one without any disables all but the chooser and the exit.
            test::control<QComboBox>(window, u"Год"_s)->setCurrentText(u"2022"_s);
            EXPECT_EQ(namesShown(window), QStringList {u"Поликлиника"_s});
            // 2020 is in the year list but has no organisations. The grid stays enabled even
            // without rows, while the buttons that need a row and the search field go off.
            test::control<QComboBox>(window, u"Год"_s)->setCurrentText(u"2020"_s);
            EXPECT_TRUE(namesShown(window).isEmpty());
            EXPECT_TRUE(grid(window)->isEnabled());
            EXPECT_FALSE(test::button(window, u"&Организация"_s)->isEnabled());
            EXPECT_FALSE(text->isEnabled());
            click(window, u"В ы &х о д"_s);
        }),
        ui::expectNotice({u"Организаций с такой строкой не зарегистрировано!"_s}),
    });
    register_::showOrganisationList(installation.workspace, {});
}

TEST(OrganisationListWindow, ArrowsInTheYearChooserGoThroughTheYears)
{
    Installation installation;
    test::Dialogue dialogue({ui::expectWindow([](QDialog& window) {
        test::waitActive(window);
        auto* years = test::control<QComboBox>(window, u"Год"_s);
        years->setFocus();
        // From the 2021 shown at opening the keys go to 2022, back to 2021, on to the empty 2020
        // and back again, so the walk goes both into a year without rows and out of it.
        for (const auto& [key, year, names] : {
                 std::tuple {Qt::Key_Down, u"2022"_s, QStringList {u"Поликлиника"_s}},
                 std::tuple {Qt::Key_Up, u"2021"_s, QStringList {u"Поликлиника"_s, u"Поликлиника 2"_s, u"ЦРБ"_s}},
                 std::tuple {Qt::Key_Up, u"2020"_s, QStringList()},
                 std::tuple {Qt::Key_Down, u"2021"_s, QStringList {u"Поликлиника"_s, u"Поликлиника 2"_s, u"ЦРБ"_s}},
             }) {
            // The key goes to the focused widget, not straight to the chooser. If a change of year
            // moved the focus to the grid, the next arrow would move along the rows, which the
            // last check in this loop catches.
            QTest::keyClick(test::focused(window), key);
            EXPECT_EQ(years->currentText(), year);
            EXPECT_EQ(namesShown(window), names) << year.toStdString();
            EXPECT_EQ(test::focused(window), years) << year.toStdString();
        }
        click(window, u"В ы &х о д"_s);
    })});
    register_::showOrganisationList(installation.workspace, {});
}

TEST(OrganisationListWindow, RefusesABlankShortNameAndMovesARenamedRow)
{
    Installation installation;
    test::Dialogue dialogue({
        ui::expectWindow([](QDialog& window) {
            test::waitActive(window);
            selectRow(window, u"Поликлиника"_s);
            // The blank typed on the grid opens the editor and replaces the name, so Enter offers
            // an empty name. The second step of the script answers the message, and the row keeps
            // "Поликлиника".
            QTest::keyClick(grid(window), Qt::Key_Space);
            pressEnterInEditor(window);
            EXPECT_EQ(namesShown(window), (QStringList {u"Поликлиника"_s, u"Поликлиника 2"_s, u"ЦРБ"_s}));
            // The refused row keeps the focus: an arrow then moves along the rows, not the years.
            EXPECT_EQ(test::focused(window), grid(window));
            QTest::keyClick(test::focused(window), Qt::Key_Down);
            EXPECT_EQ(currentName(window), u"Поликлиника 2"_s);
            EXPECT_EQ(test::control<QComboBox>(window, u"Год"_s)->currentText(), u"2021"_s);

            selectRow(window, u"Поликлиника"_s);
            // The first letter goes to the grid, which opens the editor with it; the rest has to
            // go to the editor, by then the focused widget.
            test::type(grid(window), u"Я"_s);
            test::type(test::focused(window), u"сли"_s);
            pressEnterInEditor(window);
            // The renamed row moves to its sorted place at the end, and the current row moves with
            // it.
            EXPECT_EQ(namesShown(window), (QStringList {u"Поликлиника 2"_s, u"ЦРБ"_s, u"Ясли"_s}));
            EXPECT_EQ(currentName(window), u"Ясли"_s);
            click(window, u"В ы &х о д"_s);
        }),
        // The box shown for real: it takes the focus from the grid's editor.
        ui::expectWindow([](QDialog& box) {
            test::waitActive(box);
            EXPECT_EQ(static_cast<QMessageBox&>(box).text(),
                u"Краткое наименование НЕ изменено!\n \n"
                "Краткое наименование организации не может быть пустым: оставлено прежнее «Поликлиника»."_s);
            QTest::keyClick(&box, Qt::Key_Return);
        }),
    });
    register_::showOrganisationList(installation.workspace, {});
    // The name is changed in the table for 2021 only. The row of 2022 has the same code and keeps
    // its name.
    EXPECT_EQ(installation.storedNames(u"2021"_s), (QStringList {u"Поликлиника 2"_s, u"ЦРБ"_s, u"Ясли"_s}));
    EXPECT_EQ(installation.storedNames(u"2022"_s), QStringList {u"Поликлиника"_s});
}

TEST(OrganisationListWindow, ArchivesAfterTwoQuestionsAndLiftsAfterOne)
{
    Installation installation;
    test::Dialogue dialogue({
        ui::expectWindow([](QDialog& window) {
            test::waitActive(window);
            selectRow(window, u"ЦРБ"_s);
            // An archived organisation can't be deleted: the button is off until the status is
            // lifted and goes off again once the next one is archived.
            EXPECT_FALSE(test::button(window, u"&Удаление"_s)->isEnabled());
            click(window, u"В &архив\\Из архива"_s);
            // Column 1 shows the archive status as "да" or "нет"; in the sorted list "ЦРБ" is row
            // 2.
            EXPECT_EQ(grid(window)->model()->index(2, 1).data().toString(), u"нет"_s);
            EXPECT_TRUE(test::button(window, u"&Удаление"_s)->isEnabled());

            selectRow(window, u"Поликлиника 2"_s);
            // Two clicks use up four questions: yes and no leave the status as it was, yes and yes
            // set it. Lifting the status above took one question.
            click(window, u"В &архив\\Из архива"_s);  // No to the second question
            click(window, u"В &архив\\Из архива"_s);
            EXPECT_EQ(grid(window)->model()->index(1, 1).data().toString(), u"да"_s);
            EXPECT_EQ(currentName(window), u"Поликлиника 2"_s);
            EXPECT_FALSE(test::button(window, u"&Удаление"_s)->isEnabled());
            click(window, u"В ы &х о д"_s);
        }),
        // The list hides for the status's questions and messages.
        listHidden(ui::expectQuestion(
            {u"Информация уже имеет статус АРХИВ!"_s, u" "_s, u"      Снять статус АРХИВ?"_s}, true)),
        listHidden(ui::expectNotice({u"С информации снят статус АРХИВ."_s})),
        ui::expectQuestion(
            {u"В архиве редактирование ЗАПРЕЩЕНО!"_s, u" "_s, u"Организация: Поликлиника 2 "_s, u" "_s, goOn}, true),
        listHidden(ui::expectQuestion({sure, u" "_s, goOn}, false)),
        ui::expectQuestion(
            {u"В архиве редактирование ЗАПРЕЩЕНО!"_s, u" "_s, u"Организация: Поликлиника 2 "_s, u" "_s, goOn}, true),
        ui::expectQuestion({sure, u" "_s, goOn}, true),
        ui::expectNotice({u"Информации присвоен статус АРХИВ."_s}),
    });
    register_::showOrganisationList(installation.workspace, {});
}

TEST(OrganisationListWindow, DeletesAnOrganisationAfterTwoYesesAndClosesWhenNoRowIsLeft)
{
    Installation installation;
    // Shared by the three attempts. The name is followed by a single blank and not by the padding
    // of its field.
    const QStringList first {u"После удаления все данные об организации будут УТРАЧЕНЫ!"_s, u" "_s,
        u"Организация: Поликлиника 2 "_s, u" "_s, goOn};
    test::Dialogue dialogue({
        ui::expectWindow([](QDialog& window) {
            test::waitActive(window);
            auto* text = test::control<QLineEdit>(window, u"Поиск организации"_s);
            text->setFocus();
            // Narrows the list to one row, so that deleting it leaves none and the list closes by
            // itself. That is why the step ends without a click on the exit button.
            test::type(text, u"2"_s);
            QTest::keyClick(text, Qt::Key_Return);
            // The three clicks use up the five questions of the script: no; yes and no; yes and
            // yes.
            click(window, u"&Удаление"_s);  // No
            click(window, u"&Удаление"_s);  // Yes, No
            click(window, u"&Удаление"_s);  // Yes, Yes: the search showed no other row
        }),
        // The list hides for the questions and the message of the deletion.
        listHidden(ui::expectQuestion(first, false)),
        ui::expectQuestion(first, true),
        ui::expectQuestion({sure, u" "_s, goOn}, false),
        ui::expectQuestion(first, true),
        ui::expectQuestion({sure, u" "_s, goOn}, true),
        listHidden(ui::expectNotice({u"Информация на 2021  год"_s, u" "_s, u"организации Поликлиника 2 "_s, u" "_s,
            u"удалена из базы данных!"_s})),
    });
    register_::showOrganisationList(installation.workspace, {});
    // Closing for want of rows concerns only what the search showed: the other two organisations
    // of 2021 are still stored.
    EXPECT_EQ(installation.storedNames(u"2021"_s), (QStringList {u"Поликлиника"_s, u"ЦРБ"_s}));
    EXPECT_EQ(installation.context.gcCodPr, u"77005"_s);
}

TEST(OrganisationListWindow, DeletesTheWholeYearOnlyWithTheAdministratorPassword)
{
    Installation installation;
    const QStringList warning {u"Провести удаление ВСЕЙ информации за 2021 год?"_s, u" "_s,
        u"Удаляются также и организации имеющие статус \"Архив\"."_s};
    test::Dialogue dialogue({
        ui::expectWindow([](QDialog& window) {
            test::waitActive(window);
            // The first click ends at the warning. The second gets as far as the password and is
            // refused, so all three rows are still there. The third goes through, and the list
            // closes without the exit button.
            click(window, u"Удаление вс&ех"_s);  // No
            click(window, u"Удаление вс&ех"_s);  // a password that only begins with the right one
            EXPECT_EQ(namesShown(window).size(), 3);
            click(window, u"Удаление вс&ех"_s);
        }),
        ui::expectQuestion(warning, false),
        ui::expectQuestion(warning, true),
        ui::expectWindow(test::typeAndPress(u"Админ1"_s)),
        ui::expectNotice({u"Неверный пароль! В доступе отказано!"_s}),
        ui::expectQuestion(warning, true),
        ui::expectWindow(test::typeAndPress(u" Админ "_s)),
        // The list asks over itself and hides for the deletion and its message.
        listShown(ui::expectQuestion({u"Провести удаление информации за 2021 год?"_s}, true)),
        listShown(ui::expectQuestion({sure, u" "_s, goOn}, true)),
        listHidden(ui::expectNotice({u"Удалена информация за 2021 г.!"_s})),
    });
    // Has to exist before the list opens, since it collects the captions of the notices shown from
    // then on.
    const test::NoticesShown notices;
    register_::showOrganisationList(installation.workspace, {});
    // A year of thousands of organisations takes seconds to delete: the notice tells that it goes on.
    EXPECT_EQ(notices.captions, QStringList {u"Список организаций"_s});
    // The archived "ЦРБ" goes as well, although it couldn't be deleted singly. The row of 2022
    // stays.
    EXPECT_TRUE(installation.storedNames(u"2021"_s).isEmpty());
    EXPECT_EQ(installation.storedNames(u"2022"_s), QStringList {u"Поликлиника"_s});
}

TEST(OrganisationListWindow, TheNamesListsCounterStaysOnTheListShowingTheNumberPrinted)
{
    Installation installation;
    // Gives each of the three organisations of 2021 a row of general data, tied to the register by
    // year and code.
    for (const QString& code : {u"771Aamp00005"_s, u"771Abmp00005"_s, u"771Acmp00005"_s}) {
        dbf::Table* general = take(installation.bank->table(u"Comm_Q7"_s));
        dbf::Transaction change(*installation.bank);
        const dbf::Rec record = take(general->append());
        take(general->setText(record, take(general->requireField("year")), u"2021"_s));
        take(general->setText(record, take(general->requireField("cod")), code));
        take(change.commit());
    }
    QStringList opened;
    // Catches the report instead of opening it on the desktop. The call hands back the opener that
    // was set before, which is put back after the list closes, so that later tests don't call a
    // lambda whose captures are gone.
    const ui::ReportOpener desktop = ui::setReportOpener([&](const QString& path) {
        opened.push_back(QFileInfo(path).fileName());
        return true;
    });
    test::Dialogue dialogue({ui::expectWindow([](QDialog& window) {
        test::waitActive(window);
        auto* search = test::control<QLineEdit>(window, u"Поиск организации"_s);
        search->setFocus();
        // The grid now shows one row, so a counter of 3 can only come from the whole year and not
        // from what is shown.
        test::type(search, u"ЦРБ"_s);
        QTest::keyClick(search, Qt::Key_Return);
        click(window, u"Органи&зации"_s);
        // Every organisation of the year is printed, whatever the search shows.
        if (auto* counter = test::control<QLineEdit>(window, u"Прочитано организаций"_s)) {
            EXPECT_TRUE(counter->isVisible());
            EXPECT_EQ(counter->text(), u"3"_s);
        }
        // Both counters have room for 99,999 organisations.
        for (const QString& name : {u"Прочитано организаций"_s, u"Всего"_s}) {
            auto* counter = test::control<QLineEdit>(window, name);
            // The text is set by hand just to measure the field; no such number of rows is needed.
            counter->setText(u"99999"_s);
            EXPECT_TRUE(test::showsWhole(*counter)) << name.toStdString() << ", " << counter->width() << " px";
        }
        click(window, u"В ы &х о д"_s);
    })});
    register_::showOrganisationList(installation.workspace, {});
    ui::setReportOpener(desktop);
    // One click opens exactly one report.
    EXPECT_EQ(opened, QStringList {u"Org4_rp.rtf"_s});
}

TEST(OrganisationListWindow, HandsTheChosenOrganisationToTheWorkbenchAndFindsItAgain)
{
    Installation installation;
    std::vector<QString> seen;
    register_::ListActions actions;
    // Stands in for the workbench and keeps what the context holds at that moment. It is
    // overwritten by each call, so after the two openings it describes the second, "ЦРБ".
    actions.workbench = [&](Workspace& workspace) {
        const Context& context = workspace.context;
        seen = {context.sh_name, context.gcCodPr, context.gcStrF, context.glYearE ? u"editable"_s : u"archived"_s,
            context.name_W1};
    };
    test::Dialogue dialogue({ui::expectWindow([](QDialog& window) {
        test::waitActive(window);
        selectRow(window, u"Поликлиника"_s);
        // Enter on a row opens the workbench as the button does. After each return the same
        // organisation has to be current again.
        QTest::keyClick(grid(window), Qt::Key_Return);
        EXPECT_EQ(currentName(window), u"Поликлиника"_s);
        selectRow(window, u"ЦРБ"_s);
        click(window, u"&В  ы  б  о  р"_s);
        EXPECT_EQ(currentName(window), u"ЦРБ"_s);
        click(window, u"В ы &х о д"_s);
    })});
    register_::showOrganisationList(installation.workspace, actions);
    // The name carries one trailing blank, and gcStrF is the year joined to the code: "2021" and
    // "771Acmp00005". glYearE is false because this organisation is archived.
    EXPECT_EQ(seen,
        (std::vector<QString> {
            u"ЦРБ "_s, u"771Acmp00005"_s, u"2021771Acmp00005"_s, u"archived"_s, u"ЦРБ      2021 год"_s}));
    // The code handed to the workbench is gone from the context once the list has closed.
    EXPECT_EQ(installation.context.gcCodPr, u"77005"_s);
}

TEST(OrganisationListWindow, ADoubleClickOpensTheWorkbenchAndLeavesTheNameToTypingOrF2)
{
    Installation installation;
    QStringList opened;
    register_::ListActions actions;
    actions.workbench = [&](Workspace& workspace) { opened.push_back(workspace.context.sh_name); };
    test::Dialogue dialogue({ui::expectWindow([](QDialog& window) {
        test::waitActive(window);
        QTableView* view = grid(window);
        const QModelIndex name
            = view->model()->index(static_cast<int>(namesShown(window).indexOf(u"Поликлиника"_s)), 0);
        // Through the window, as the desktop sends it: press, release, press, double click, release.
        const QPoint cell = view->viewport()->mapTo(&window, view->visualRect(name).center());
        // The click goes to the native window, so the centre of the cell is first converted from
        // the viewport's coordinates to the window's.
        QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, cell);
        QCoreApplication::processEvents();
        // indexWidget() gives the editor of a cell while one is open and null otherwise. The
        // pending events are processed first, so an editor opened late would be seen too.
        EXPECT_EQ(view->indexWidget(name), nullptr) << "the name's editor is open";
        EXPECT_EQ(currentName(window), u"Поликлиника"_s);

        QTest::keyClick(view, Qt::Key_F2);
        EXPECT_NE(view->indexWidget(name), nullptr) << "F2 opened no editor";
        // Escape goes to the editor and closes just that: the list is still there for the click on
        // the exit button.
        QTest::keyClick(test::focused(window), Qt::Key_Escape);
        EXPECT_EQ(view->indexWidget(name), nullptr);
        click(window, u"В ы &х о д"_s);
    })});
    register_::showOrganisationList(installation.workspace, actions);
    // The whole double click, with its two presses, opened the workbench once.
    EXPECT_EQ(opened, QStringList {u"Поликлиника "_s});
    EXPECT_EQ(installation.storedNames(u"2021"_s), (QStringList {u"Поликлиника"_s, u"Поликлиника 2"_s, u"ЦРБ"_s}));
}

TEST(OrganisationListWindow, WritesTheTransferFileOnlyForASoundOkpoCodeAndOffersTheErrorListOtherwise)
{
    Installation installation;
    // Ends up in the header table of the error report, which is read at the end of the test.
    installation.context.name_ter = u"Москва"_s;
    {
        // Only "Поликлиника" gets general data. The last digit of its code agrees with the OKPO
        // check digit: 1*1 + 2*2 + 3*3 + 4*4 + 5*5 + 6*6 + 7*7 = 140, and 140 modulo 11 is 8.
        dbf::Table* general = take(installation.bank->table(u"Comm_Q7"_s));
        dbf::Transaction change(*installation.bank);
        const dbf::Rec record = take(general->append());
        take(general->setText(record, take(general->requireField("year")), u"2021"_s));
        take(general->setText(record, take(general->requireField("cod")), u"771Abmp00005"_s));
        take(general->setText(record, take(general->requireField("okpo")), u"12345678"_s));
        take(change.commit());
    }
    QStringList written;
    register_::ListActions actions;
    // Takes the place of the real transfer and notes the code it was called for, so `written`
    // shows which organisations got that far.
    actions.transferFile = [&](Workspace& workspace) {
        EXPECT_FALSE(test::windowShown(u"Список организаций"_s)) << "the list hides for the transfer file";
        written.push_back(workspace.context.gcCodPr);
    };
    QStringList opened;
    const ui::ReportOpener desktop = ui::setReportOpener([&](const QString& path) {
        opened.push_back(path);
        return true;
    });
    const QStringList errors {
        u"Информация в MOZ содержит ОШИБКИ!"_s, u"Файл передачи создать нельзя!"_s, u" "_s, u"Показать ОШИБКИ?"_s};
    test::Dialogue dialogue({
        ui::expectWindow([](QDialog& window) {
            test::waitActive(window);
            selectRow(window, u"Поликлиника"_s);
            // A sound code goes straight to the action, with no question. The two clicks for
            // "Поликлиника 2" each bring the question: the first is answered no, the second yes,
            // and only that one opens the report.
            click(window, u"&Файл передачи"_s);
            selectRow(window, u"Поликлиника 2"_s);  // no general data: no OKPO code
            click(window, u"&Файл передачи"_s);
            click(window, u"&Файл передачи"_s);
            EXPECT_EQ(currentName(window), u"Поликлиника 2"_s);
            click(window, u"В ы &х о д"_s);
        }),
        listHidden(ui::expectQuestion(errors, false)),
        listHidden(ui::expectQuestion(errors, true)),
    });
    register_::showOrganisationList(installation.workspace, actions);
    ui::setReportOpener(desktop);
    // The action ran once; answering yes to the question shows the errors but doesn't write the
    // file.
    EXPECT_EQ(written, QStringList {u"771Abmp00005"_s});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().endsWith(u"comm_err.rtf"_s, Qt::CaseInsensitive)) << opened.first().toStdString();
    // The tables have to be closed before another process reads their files.
    installation.bank->closeAll();
    // Prints year and name from each row, first of wrk01 and then of comm_err. Two lines of output
    // therefore mean one row in each table, and the second line ends at the bar because its name
    // is blank.
    const auto header = dbf::test::python(uR"(
import sys, dbfread
for name in ('wrk01', 'comm_err'):
    for r in dbfread.DBF(sys.argv[1] + '/' + name + '.dbf', encoding='cp1251', lowernames=True):
        print(r['year'] + '|' + r['s_name'])
)"_s,
        {installation.folder.dataFolder()});
    EXPECT_EQ(header.out.trimmed(), u"2021|Москва\n2021|"_s);
}
