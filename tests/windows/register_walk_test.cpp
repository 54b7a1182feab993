// The register walked through the program as main.cpp starts it, by keys and
// clicks: a first registration, two organisations entered from the menu, the
// list landing on the one entered last, its card filled, a copy into this
// year, the archive status, the copy deleted; then the data folder read back
// by an outside reader.

#include "dbf_support.h"
#include "program.h"
#include "shell/windows/main_window.h"
#include "support/installation.h"
#include "windows/program_driving.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using namespace voskel;

namespace {

using test::click;
using test::retype;
using test::runChoosing;

// The colour expectPassed looks for on a result box; a test that gave the right words in another
// colour still counts as a failure.
const QColor passed(0, 128, 64);
const QString goOn = u"Проводить  операцию?"_s;
const QString sure = u"Вы УВЕРЕНЫ в своем решении!"_s;
const QString exitCaption = u"В ы &х о д"_s;

// Holds a test's outcome to both its words and its colour. The ASSERT leaves this helper alone
// when the box is missing; registerInForm goes on to its next step.
void expectPassed(QDialog& window, const QString& result, const QString& text)
{
    auto* box = test::control<QLineEdit>(window, result);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), text);
    EXPECT_EQ(box->palette().color(QPalette::Text), passed) << text.toStdString();
}

/// Both tests of a code form passed for this short name and organisation number, and the final button pressed.
void registerInForm(QDialog& window, const QString& typedName, const QString& storedName, int organisationNumber,
    const QString& finalCaption, const QString& finalMessage)
{
    auto* shortName = test::control<QLineEdit>(window, u"Официальное сокращенное наименование организации"_s);
    // Focus is a precondition, as retype works on the box the user would be in. The first call
    // relies on where the window puts the focus, the next one on the setFocus at the end of this
    // function.
    ASSERT_TRUE(shortName && shortName->hasFocus());
    // An empty typedName keeps the name already in the box. The copy window uses this, where the
    // name is carried over from the organisation being copied.
    if (!typedName.isEmpty()) {
        retype(shortName, typedName);
    }
    click(window, u"Проверка на наличие в БД организации с тем же сокращенным наименованием"_s);
    // The box is read after the check button, when it must show the stored form: " Пoликлиника
    // №1 " typed with a Latin "o" becomes "Поликлиника №1".
    EXPECT_EQ(shortName->text(), storedName);
    expectPassed(window, u"Результат проверки наименования"_s, u"Такой организации НЕТ в базе данных (БД)!"_s);
    retype(test::control<QSpinBox>(window, u"Номер организации в отделении"_s), QString::number(organisationNumber));
    click(window, u"Проверка на повтор кода регистрации"_s);
    expectPassed(window, u"Результат проверки кода регистрации"_s, u"Такого кода НЕТ!"_s);
    click(window, finalCaption);
    EXPECT_EQ(test::control<QLineEdit>(window, u"Результат"_s)->text(), finalMessage);
    // Returns the focus to the name so that the window can take another registration; without it
    // the focus check at the top would fail on the second call.
    shortName->setFocus();
}

QTableView* grid(QDialog& list)
{
    return test::control<QTableView>(list, u"Список организаций"_s);
}

/// The list's rows as the user sees them: short name and archive status.
QStringList rowsShown(QDialog& list)
{
    // One string for a row, the two columns joined by a bar, as in "Больница №2|нет", so that a
    // whole list compares in one EXPECT_EQ, order included.
    QStringList rows;
    const QAbstractItemModel* model = grid(list)->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        rows.push_back(model->index(row, 0).data().toString() + u"|"_s + model->index(row, 1).data().toString());
    }
    return rows;
}

// The current cell may stand in any column, so the name is taken from column 0 of its row. With no
// current row the index is invalid and the result is an empty string.
QString currentName(QDialog& list)
{
    return grid(list)->currentIndex().siblingAtColumn(0).data().toString();
}

/// The card's box with this caption on a page.
QWidget* cardBox(QDialog& card, int page, const QString& caption)
{
    auto* pages = card.findChild<QTabWidget*>();
    // The search stays within one page, so a box with the same caption elsewhere on the card is
    // not picked up. Widgets of other kinds are passed over even if they carry the caption.
    for (QWidget* candidate : pages->widget(page)->findChildren<QWidget*>()) {
        if ((qobject_cast<QLineEdit*>(candidate) || qobject_cast<QPlainTextEdit*>(candidate))
            && candidate->accessibleName() == caption) {
            return candidate;
        }
    }
    ADD_FAILURE() << "no box " << caption.toStdString() << " on page " << page;
    return nullptr;
}

QString shown(QWidget* box)
{
    // Long texts sit in a QPlainTextEdit and the rest in a QLineEdit, the two kinds cardBox
    // returns; a widget of another kind must not be passed here.
    if (auto* lines = qobject_cast<QPlainTextEdit*>(box)) {
        return lines->toPlainText();
    }
    return qobject_cast<QLineEdit*>(box)->text();
}

void clickPage(QDialog& card, int page)
{
    QTabBar* bar = card.findChild<QTabWidget*>()->tabBar();
    // A real click on the middle of the tab instead of setCurrentIndex, so that the page changes,
    // and the focus moves, as they do for a user. tabRect is in the bar's own coordinates, which
    // mouseClick on the bar expects.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
}

void typeAndLeave(QDialog& card, QWidget* box, const QString& text)
{
    // The box must have the focus already and is not given it here. The card step clicks the OKPO
    // and district boxes first, but expects the full name and the head's name to be focused as
    // their pages appear.
    ASSERT_EQ(test::focused(card), box);
    test::type(box, text);
    // Tab ends the editing of the box; callers compare its text after this, once it has been put
    // in its normal form.
    QTest::keyClick(box, Qt::Key_Tab);
}

/// The rows that dbfread reads from a table of the data folder, in the table's order.
QString rowsRead(const ProgramFolder& folder, const QString& table, const QString& fields)
{
    // Fields are named in one comma-separated string. The rows come back joined by line breaks and
    // their fields by bars, with logical values as True or False and dates as yyyy-MM-dd.
    return test::dbfreadRows(QDir(folder.dataFolder()).filePath(table + u".dbf"_s), fields);
}

// The window steps are built first as lambdas and run later, inside runChoosing, in the order of
// the dialogue's script. They capture the locals by reference, so the years, codes and steps must
// stay alive until that call returns.
TEST(RegisterWalk, EntersFindsFillsCopiesArchivesAndDeletesTheCopy)
{
    // The folder is declared before the program and is therefore destroyed after it, when the
    // program no longer works in it.
    test::TempFolder root;
    const ProgramFolder folder(test::prepareProgramFolder(root));
    Program program(folder);
    {
        // The registration script lives for the length of the start alone; the block ends it
        // before the dialogue for the walk itself is set up.
        test::Dialogue registration(test::registrationAsMoscowDepartment5());
        ASSERT_TRUE(program.start());
    }
    // Region 77 followed by department 5 in three digits. The organisation codes expected below
    // rest on this registration, so the test stops here if it is different.
    ASSERT_EQ(program.context().gcCodPr, u"77005"_s);
    // The date is taken from the program, not from the clock. The years, the entry date in the
    // register and the name of the backup are derived from it, so they agree even if the test runs
    // over midnight.
    const QDate started = program.context().iDate;
    const QString lastYear = QString::number(started.year() - 1);
    const QString thisYear = QString::number(started.year());

    // Region 77, department 5: organisation 41 packs into 5041 = 1·3844 + 19·62 + 19, the
    // base-62 digits "1jj"; organisation 42 into 5042, "1jk".
    const QString hospital = u"771jjmp00005"_s;
    const QString clinic = u"771jkmp00005"_s;
    const QString deletionQuestion = u"После удаления все данные об организации будут УТРАЧЕНЫ!"_s;

    const ui::ScriptStep entry = ui::expectWindow([&](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), u"Ввод и регистрация новой организации в VOSKEL"_s);
        test::waitActive(window);
        // The department comes filled in from the registration; the test types no more than the
        // organisation's number.
        EXPECT_EQ(test::control<QSpinBox>(window, u"Номер отделения KVL"_s)->value(), 5);
        // The year is chosen once, ahead of both registrations, and stays for the second. Entering
        // in last year leaves this year free as the target of the copy.
        click(window, lastYear);
        registerInForm(
            window, u"Больница №2"_s, u"Больница №2"_s, 41, u"Ввод информации"_s, u"Информация заведена в БД"_s);
        // A second organisation in the same window, its name typed with blanks to spare and a Latin "o".
        registerInForm(window, u" Пoликлиника   №1 "_s, u"Поликлиника №1"_s, 42, u"Ввод информации"_s,
            u"Информация заведена в БД"_s);
        click(window, exitCaption);
    });

    const ui::ScriptStep card = ui::expectWindow([&](QDialog& window) {
        test::waitActive(window);
        EXPECT_EQ(window.windowTitle(), u"Реквизиты организации"_s);
        // The heading is the short name, six blanks, the year and the word for year.
        EXPECT_EQ(
            test::control<QLineEdit>(window, u"Заголовок"_s)->text(), u"Поликлиника №1      "_s + lastYear + u" год"_s);
        QWidget* fullName = cardBox(window, 0, u"Полное наименование организации (без сокращений)"_s);
        // The name is typed with a double blank and with blanks around the hyphen; the box must
        // show one blank and a bare hyphen after Tab.
        typeAndLeave(window, fullName, u"Городская  поликлиника - филиал №1"_s);
        EXPECT_EQ(shown(fullName), u"Городская поликлиника-филиал №1"_s);
        QWidget* okpo = cardBox(window, 0, u"Код отчитывающейся организации по ОКПО"_s);
        QTest::mouseClick(okpo, Qt::LeftButton);
        typeAndLeave(window, okpo, u"12345678"_s);

        clickPage(window, 1);
        QWidget* district = cardBox(window, 1, u"Район"_s);
        QTest::mouseClick(district, Qt::LeftButton);
        typeAndLeave(window, district, u"Центральный"_s);

        clickPage(window, 2);
        QWidget* head = cardBox(window, 2, u"Фамилия, имя и отчество руководителя (полностью)"_s);
        // Typed with a small first letter and a double blank, to show that the box corrects both.
        typeAndLeave(window, head, u"петров  петр петрович"_s);
        EXPECT_EQ(shown(head), u"Петров Петр Петрович"_s);
        click(window, exitCaption);
        EXPECT_FALSE(window.isVisible()) << "a card with a short name and a sound OKPO code closes";
    });

    const ui::ScriptStep copy = ui::expectWindow([&](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), u"Копирование информации об организации в VOSKEL"_s);
        test::waitActive(window);
        // A copy goes into a different year, so the button of the year the organisation is already
        // in cannot be pressed.
        EXPECT_FALSE(test::button(window, lastYear)->isEnabled()) << "the organisation's own year";
        click(window, thisYear);
        // The same organisation number carries the code over into this year.
        registerInForm(window, QString(), u"Поликлиника №1"_s, 42, u"Копирование информации"_s,
            u"Информация скопирова в VOSKEL"_s);
        click(window, exitCaption);
    });

    // This step is still running while later ones are played: its clicks open the card, the copy
    // window and the questions, and return when those have closed. That is why it stands second in
    // the script, ahead of the windows it opens.
    const ui::ScriptStep list = ui::expectWindow([&](QDialog& window) {
        test::waitActive(window);
        auto* years = test::control<QComboBox>(window, u"Год"_s);
        EXPECT_EQ(years->currentText(), lastYear);
        EXPECT_EQ(rowsShown(window), (QStringList {u"Больница №2|нет"_s, u"Поликлиника №1|нет"_s}));
        EXPECT_EQ(currentName(window), u"Поликлиника №1"_s) << "the list opens on the organisation entered last";

        click(window, u"&Организация"_s);
        EXPECT_EQ(currentName(window), u"Поликлиника №1"_s);
        click(window, u"&К о п и я"_s);
        // The copy belongs to this year, so the list of last year must look just as it did before,
        // with the clinic still current for the archive button.
        EXPECT_EQ(rowsShown(window), (QStringList {u"Больница №2|нет"_s, u"Поликлиника №1|нет"_s}));
        ASSERT_EQ(currentName(window), u"Поликлиника №1"_s);
        click(window, u"В &архив\\Из архива"_s);
        EXPECT_EQ(rowsShown(window), (QStringList {u"Больница №2|нет"_s, u"Поликлиника №1|да"_s}));
        // An archived organisation cannot be deleted, so the walk goes to the copy in the other
        // year for that.
        EXPECT_FALSE(test::button(window, u"&Удаление"_s)->isEnabled());

        years->setFocus();
        // One step down the box of years leads from last year to this one, and the rows must
        // follow the change.
        QTest::keyClick(years, Qt::Key_Down);
        ASSERT_EQ(years->currentText(), thisYear);
        EXPECT_EQ(rowsShown(window), QStringList {u"Поликлиника №1|нет"_s}) << "the copy is not archived";
        // Goes through two questions and a notice before it returns. The copy is the one row of
        // this year, so its removal empties the list.
        click(window, u"&Удаление"_s);
        EXPECT_FALSE(window.isVisible()) << "the list closes once it shows no row";
    });

    // The script is strictly ordered: archiving asks twice and gives a notice, deletion does the
    // same, and the backup notice comes last, after the exit is chosen.
    test::Dialogue dialogue({
        entry,
        list,
        card,
        copy,
        ui::expectQuestion(
            {u"В архиве редактирование ЗАПРЕЩЕНО!"_s, u" "_s, u"Организация: Поликлиника №1 "_s, u" "_s, goOn}, true),
        ui::expectQuestion({sure, u" "_s, goOn}, true),
        ui::expectNotice({u"Информации присвоен статус АРХИВ."_s}),
        ui::expectQuestion({deletionQuestion, u" "_s, u"Организация: Поликлиника №1 "_s, u" "_s, goOn}, true),
        ui::expectQuestion({sure, u" "_s, goOn}, true),
        ui::expectNotice({u"Информация на "_s + thisYear + u"  год"_s, u" "_s, u"организации Поликлиника №1 "_s, u" "_s,
            u"удалена из базы данных!"_s}),
        ui::expectNotice({u"Создана резервная копия базы данных с именем:  "_s
                + nativePath(QDir(folder.archiveFolder()).filePath(started.toString(u"yyMMdd"_s) + u".7z"_s)),
            QString(), u"            Программа закончила работу!"_s}),
    });
    // Two menu choices carry the whole walk. The list has no choice of its own here: it follows
    // the entry window.
    runChoosing(program, {u"Ввод новой организации в KVL"_s, u"Выход"_s});
    EXPECT_TRUE(program.context().Str_NewO.isEmpty());

    // Last year's two organisations stay, the card's boxes written in their normal
    // form; of this year's copy nothing is left.
    const QString entered = started.toString(u"yyyy-MM-dd"_s);
    // The archive mark must be on last year's clinic alone, and the year of the deleted copy must
    // not appear at all.
    EXPECT_EQ(rowsRead(folder, u"All_Org2"_s, u"year,cod,arch,s_name,date_in"_s),
        QStringList({lastYear + u"|"_s + hospital + u"|False|Больница №2|"_s + entered,
                        lastYear + u"|"_s + clinic + u"|True|Поликлиника №1|"_s + entered})
            .join(u'\n'));
    // The hospital's card was never opened, yet its type and the head's post are filled: these two
    // come with the registration. Its other card fields stay empty and show as bars side by side.
    EXPECT_EQ(rowsRead(folder, u"Comm_Q7"_s, u"year,cod,s_name,name,type,okpo,district,chief,post_ch,name3"_s),
        QStringList({lastYear + u"|"_s + hospital + u"|Больница №2||медучреждения||||Главный врач|"_s,
                        lastYear + u"|"_s + clinic
                            + u"|Поликлиника №1|Городская поликлиника-филиал №1|медучреждения|12345678|Центральный|"
                              u"Петров Петр Петрович|Главный врач|"_s})
            .join(u'\n'));
}

}  // namespace
