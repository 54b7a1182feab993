// A reporting year walked through the program as main.cpp starts it, by keys
// and clicks: the first registration and the administrator password; one
// organisation typed in, one received from a sibling program's file, two from
// another department's region file; the database correction; the region's
// consolidation, checks, print and federal file; the region-year archived; the
// exit. Then an outside reader opens the federal file and finds the region's
// totals worked out by hand.

#include "core/dbf_support.h"
#include "exchange/transfer_writers.h"
#include "exchange/windows/input_menu_window.h"
#include "program.h"
#include "register/organisation_entry.h"
#include "register/registration_code.h"
#include "shell/service_tables.h"
#include "shell/windows/main_window.h"
#include "tables/derive.h"
#include "ui/report_viewer.h"
#include "windows/form_windows.h"
#include "windows/program_driving.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using namespace voskel;
using dbf::test::take;
using tables::DoseKind;

namespace {

using test::click;
using test::retype;
using test::runChoosing;

const QString exitCaption = test::exitCaption;
// The double space is part of the expected text; the two archive questions below are matched
// against this constant.
const QString goOn = u"Проводить  операцию?"_s;
const QString tested = u"Информация протестирована!"_s;
const QString administratorPassword = u"Админ 7"_s;

/// A click on the control with this accessible name.
void clickNamed(QWidget& window, const QString& name)
{
    // ASSERT_TRUE returns from this helper only. A control that is absent, hidden or disabled is
    // reported by name and not clicked, but the calling step carries on with its next line.
    QWidget* control = test::control(window, name);
    ASSERT_TRUE(control && control->isVisible() && control->isEnabled()) << name.toStdString();
    QTest::mouseClick(control, Qt::LeftButton);
}

/// Gives the transfer files in this order in place of the file dialog while it lives.
class ChosenFiles
{
public:
    // previous_ is declared before paths_, so the chooser is installed before the list exists; the
    // lambda reads paths_ only when a file is asked for. It holds `this`, so the object must stay
    // where it was built. Files are handed out from the front, and an empty string follows once
    // the list is used up.
    explicit ChosenFiles(QStringList paths)
        : previous_(
            exchange::setTransferFileChooser([this] { return paths_.isEmpty() ? QString() : paths_.takeFirst(); }))
        , paths_(std::move(paths))
    {
    }
    ~ChosenFiles() { exchange::setTransferFileChooser(previous_); }

private:
    exchange::TransferFileChooser previous_;
    QStringList paths_;
};

/// Records every report opened instead of the word processor.
struct OpenedReports
{
    QStringList names;
    // The opener captures `this`, so the struct must not be copied or moved while installed. It
    // keeps just the file name, because the folder is a temporary one, and answers true so that
    // the program takes the report as opened.
    ui::ReportOpener previous = ui::setReportOpener([this](const QString& path) {
        names.append(QFileInfo(path).fileName());
        return true;
    });
    ~OpenedReports() { ui::setReportOpener(previous); }
};

/// A main table of rows 01-17, with its totals and means derived as the editor derives them.
tables::MainTable typed(std::initializer_list<std::tuple<int, int, int, int, const char*>> cells)
{
    // Examinations have one column per row, not one per method, so a second cell in the same row
    // would replace the figure set by the first. The callers here give one cell per row.
    tables::MainTable table;
    for (const auto& [row, column, procedures, examinations, dose] : cells) {
        table.setCount(row, column, Decimal::whole(procedures));
        table.setCount(row, tables::examinationsColumn, Decimal::whole(examinations));
        // Doses arrive as text, so that 0.0333 becomes a Decimal without passing through a binary
        // floating-point number.
        table.setDose(row, column, Decimal::parse(dose).value());
    }
    // The totals come last because they are worked out from the cells set above. With 20
    // procedures in row 01 and 150 in row 03 the overall total is 170, the figure read back at the
    // end of the test.
    take(tables::deriveCountTotals(table));
    take(tables::deriveDoseTotals(table));
    return table;
}

/// The region file of department 01 of region 77 for `year`, written by this
/// program's own writer: two organisations, the first with calculated and
/// measured doses, the second with calculated doses of two methods.
QString otherDepartmentsFile(const test::TempFolder& root, const QString& year)
{
    // This is a program folder and bank of its own, apart from the one under test, so the two
    // organisations can reach the tested bank through the region file alone.
    const ProgramFolder folder(test::prepareProgramFolder(root));
    auto bank = take(dbf::Database::open(folder.dataFolder()));
    // The last value, 77001, is repeated below as gcCodPr; the two must agree for the file to be
    // written under the department that registered the bank.
    take(shell::storeRegistration(*bank, {u"77"_s, u"01"_s, u"Москва"_s, u"77001"_s}));
    (void)take(shell::stampServiceTable(*bank));
    const auto put
        = [&](int number, const QString& shortName, const std::vector<std::pair<DoseKind, tables::MainTable>>& tables) {
              // Department and organisation number are packed into one number before conversion:
              // organisation 1 of department 1 is 1001, which is 16 * 62 + 9 in base 62. The test
              // rebuilds the same codes from 1001 and 1002, so a change here must be made there
              // too.
              const QString code = u"77"_s + register_::wrk1062(1000 + number) + u"mp00001"_s;
              take(register_::registerNewOrganisation(*bank, {year, code, shortName, QDate::currentDate()}));
              const tables::FormOwner owner = tables::FormOwner::organisation(year, code);
              for (const auto& [kind, table] : tables) {
                  (void)take(tables::createMissingPair(*bank, owner, kind));
                  // Each kind of dose is written in its own transaction, after its pair of tables
                  // has been created. Without the commit the figures would not be kept.
                  dbf::Transaction change(*bank);
                  take(tables::putMainTable(*bank, owner, kind, table));
                  take(change.commit());
              }
          };
    put(1, u"ЦРБ Северная"_s,
        {{DoseKind::Calculated, typed({{1, tables::fluorographyFilm, 1000, 1000, "0.0333"}})},
            {DoseKind::Measured, typed({{1, tables::fluorographyFilm, 10, 10, "0.0009"}})}});
    // Two methods in two different rows, with fewer examinations than procedures in the second,
    // make the totals differ: 170 procedures against 140 examinations.
    put(2, u"Диагностический центр"_s,
        {{DoseKind::Calculated,
            typed(
                {{1, tables::computedTomography, 20, 20, "0.11"}, {3, tables::radiographyFilm, 150, 120, "0.003"}})}});

    // No Program is started for this bank, so the settings and the context that the writer works
    // with are filled in by hand.
    shell::Settings settings(folder.settingsFile());
    Context context;
    context.gcCodT = u"77"_s;
    context.gcCodPr = u"77001"_s;
    context.gnYearW = year;
    Workspace workspace {*bank, context, folder, settings};
    return take(exchange::writeRegionFile(workspace));
}

/// The file of one organisation for `year` as the sibling program ZOKA writes it,
/// made with python-dbf and 7za: its own region code, its own table layouts,
/// calculated doses of fluorography and a radionuclide examination of the lungs.
QString siblingProgramsFile(const test::TempFolder& root, const QString& year)
{
    // Dropping the last two characters removes "/x" and leaves the folder path zoka/work; no file
    // called x is used.
    const QString work = root.file(u"zoka/work/x"_s).chopped(2);
    const QString archive = root.file(u"zoka/q7_zoka.7z"_s);
    // The year reaches the script as args[0], so the records always belong to the walked year. The
    // figures agree among themselves: 0.008 man-Sv over 200 procedures is 0.04 mSv, and 0.005
    // man-Sv over 5 examinations is 1 mSv. The code starts with 05, unlike the region 77 of the
    // receiving program, so the organisation has to be given a new code on receipt.
    const auto output = dbf::test::packTablesWithPython(work, archive, uR"(
year = args[0]
code = '05001mp00001'
member('serv.dbf', 'prg_n C(10); ver C(6)', [('ZOKA', '4.2')])
member('common.dbf', 'year C(4); cod C(12); s_name C(60); name C(120)',
       [(year, code, 'Поликлиника №3', 'Городская поликлиника №3')])
member('DOS3_1.DBF', 'year C(4); cod C(12); typ C(1); pp0111 N(10,0); pp017 N(10,0); pp018 N(10,0);'
       ' pp1811 N(10,0); pp187 N(10,0); pp188 N(10,0)', [(year, code, '1', 200, 200, 200, 200, 200, 200)])
member('DOS3_2.DBF', 'year C(4); cod C(12); typ C(1); dd0111 N(14,7); dd017 N(14,7); dd1811 N(14,7);'
       ' dd187 N(14,7); dd1911 N(14,7); dd197 N(14,7)', [(year, code, '1', 0.008, 0.008, 0.008, 0.008, 0.04, 0.04)])
member('DOS3_3.DBF', 'year C(4); cod C(12); r01_03 N(8,0); r01_06 N(8,0); r01_07 N(14,7); r01_10 N(14,7);'
       ' r01_11 N(10,3); r10_03 N(8,0); r10_06 N(8,0); r10_07 N(14,7); r10_10 N(14,7); r10_11 N(10,3)',
       [(year, code, 5, 5, 0.005, 0.005, 1.0, 5, 5, 0.005, 0.005, 1.0)])
)"_s,
        {year});
    // An EXPECT is needed here because the function returns a value, and GoogleTest's ASSERT
    // macros work only in void functions. The path is therefore returned even when packing failed.
    EXPECT_EQ(output.exitCode, 0) << output.err.toStdString();
    return archive;
}

/// Both tests of a code form passed for this short name and organisation number, and the final button pressed.
void registerInForm(QDialog& window, const QString& shortNameTyped, int organisationNumber, const QString& finalCaption,
    const QString& finalMessage)
{
    // An empty name leaves the field as the form filled it. The sibling's receipt relies on this:
    // the name Поликлиника №3 checked in the federal file comes from the received file, not from
    // typing.
    if (!shortNameTyped.isEmpty()) {
        retype(test::control<QLineEdit>(window, u"Официальное сокращенное наименование организации"_s), shortNameTyped);
    }
    click(window, u"Проверка на наличие в БД организации с тем же сокращенным наименованием"_s);
    // The number goes in before the repeat test because the code is formed from it: number 41 in
    // department 5 gives 5041. Testing first would examine a different code.
    retype(test::control<QSpinBox>(window, u"Номер организации в отделении"_s), QString::number(organisationNumber));
    click(window, u"Проверка на повтор кода регистрации"_s);
    EXPECT_EQ(
        test::control<QLineEdit>(window, u"Результат проверки кода регистрации"_s)->text(), u"Такого кода НЕТ!"_s);
    click(window, finalCaption);
    EXPECT_EQ(test::control<QLineEdit>(window, u"Результат"_s)->text(), finalMessage);
}

/// The calculated doses of the organisation typed in: fluorography of the chest,
/// 300 procedures and examinations with 0.0123 man-Sv; radiography of the
/// limbs (row 03), 50 procedures, 40 examinations, 0.001 man-Sv.
void typeCalculatedDoses(QDialog& editor)
{
    // The typing below depends on keyboard focus, which is settled only once the window is active.
    test::waitActive(editor);
    // Enter goes on to the next typeable cell: past the row total, then over the
    // four methods that the of-which row 02 offers.
    ui::NumberGrid* counts = test::grid(editor, u"Процедуры"_s);
    // Keys go to whichever cell has the focus, so a wrong starting cell would shift every later
    // figure. Grid rows count from 0: index 0 is row 01 and index 2 is row 03.
    ASSERT_EQ(QApplication::focusWidget(), counts->cell(0, tables::fluorographyFilm));
    // The first 300 is the procedures of row 01 and the second its examinations; the skips between
    // and after them pass over cells left empty.
    test::typeOnPad(QStringList {u"300"_s} + test::skip(7) + QStringList {u"300"_s} + test::skip(7));
    ASSERT_EQ(QApplication::focusWidget(), counts->cell(2, tables::radiographyFilm));
    test::typeOnPad(QStringList {u"50"_s} + test::skip(5) + QStringList {u"40"_s});
    // Reading the column back proves that the skips landed on the examinations cells and not on a
    // neighbouring method.
    const QStringList examinations = test::columnTexts(*counts, tables::examinationsColumn);
    EXPECT_EQ(examinations[0], u"300"_s);
    EXPECT_EQ(examinations[2], u"40"_s);

    test::pressAccessKey(editor, u'д');
    ui::NumberGrid* doses = test::grid(editor, u"Дозы"_s);
    ASSERT_EQ(QApplication::focusWidget(), doses->cell(0, tables::fluorographyFilm));
    // This dose is typed with a decimal comma and the next one with a point; the means below come
    // out right only if both are accepted.
    test::typeOnPad(QStringList {u"0,0123"_s} + test::skip(13));
    ASSERT_EQ(QApplication::focusWidget(), doses->cell(2, tables::radiographyFilm));
    test::typeOnPad({u"0.001"_s});

    test::pressAccessKey(editor, u'с');
    const ui::NumberGrid* means = test::grid(editor, u"Средние дозы"_s);
    // The mean divides by procedures, not examinations, and turns sieverts into millisieverts:
    // 0.0123 / 300 is 0.041 mSv, and 0.001 / 50 is 0.020 mSv. Dividing the second by its 40
    // examinations would give 0.025.
    EXPECT_EQ(means->cell(0, tables::fluorographyFilm)->text().trimmed(), u"0.041"_s);
    EXPECT_EQ(means->cell(2, tables::radiographyFilm)->text().trimmed(), u"0.020"_s);
    click(editor, exitCaption);
}

/// The records of a table that dbfread finds in `folder`, one line each: the
/// fields asked for, numbers written without trailing zeros, joined by '|'.
QStringList recordsRead(const QString& folder, const QString& table, const QStringList& fields)
{
    // The table is looked up without regard to case, since names are written in varying case; with
    // no match, next() raises and the exit code reports it. Fields must be asked for in lower case
    // because of lowernames. A float goes through Decimal so that 1.0 prints as 1 and small values
    // do not appear with an exponent. A logical field prints as True or False.
    const auto output = dbf::test::python(uR"(
import sys, os, decimal, dbfread
folder, wanted = sys.argv[1:3]
name = next(f for f in os.listdir(folder) if f.lower() == wanted.lower() + '.dbf')
def shown(v):
    return format(decimal.Decimal(repr(v)).normalize(), 'f') if isinstance(v, float) else str(v).strip()
for r in dbfread.DBF(os.path.join(folder, name), encoding='cp1251', lowernames=True):
    print('|'.join(shown(r[f]) for f in sys.argv[3:]))
)"_s,
        QStringList {folder, table} + fields);
    EXPECT_EQ(output.exitCode, 0) << output.err.toStdString();
    // Skipping empty parts drops the piece after the final line break, so the list has one entry
    // per record.
    return output.out.split(u'\n', Qt::SkipEmptyParts);
}

// The steps are first defined as values, then listed in one script, and run by a single pass
// through the main menu. After that the results are read with dbfread and 7za instead of the
// program's own readers.
TEST(YearWalk, RegionYearFromFirstStartToTheFederalFile)
{
    test::TempFolder root;
    const ProgramFolder folder(test::prepareProgramFolder(root));
    // The date is taken once and serves twice: the year before it is the reporting year, and the
    // date itself names the backup copy expected at the exit.
    const QDate started = QDate::currentDate();
    const QString year = QString::number(started.year() - 1);
    test::TempFolder outside;
    // Both incoming files are made before the program under test exists, each in a temporary
    // folder that lives to the end of the test, because the files are opened much later, during
    // the run.
    const QString siblingFile = siblingProgramsFile(outside, year);
    test::TempFolder department01;
    const QString regionFile = otherDepartmentsFile(department01, year);

    Program program(folder);
    {
        // The inner scope ends the registration script before the long one is set up, so the two
        // do not overlap.
        test::Dialogue registration(test::registrationAsMoscowDepartment5());
        ASSERT_TRUE(program.start());
    }
    // The rest depends on this registration: department 5 goes into both organisation codes, and
    // 77005 into the region's own records.
    ASSERT_EQ(program.context().gcCodPr, u"77005"_s);

    // Department 5: organisation 41 packs into 5041, the base-62 digits "1jj"; 42 into "1jk".
    const QString typedIn = u"771jjmp00005"_s;
    // This is the code the sibling's organisation receives here; the 05001mp00001 in its file does
    // not survive the receipt.
    const QString fromSibling = u"771jkmp00005"_s;

    // The prompt and the password are captured by value, because the step runs long after this
    // call has returned.
    const auto passwordWindow = [](const QString& prompt, const QString& typed) {
        return ui::expectWindow([prompt, typed](QDialog& window) {
            EXPECT_EQ(window.windowTitle(), u"Ввод пароля администратора"_s);
            EXPECT_EQ(window.findChild<QLabel*>()->text(), prompt);
            test::typeAndPress(typed)(window);
        });
    };
    const ui::ScriptStep settings = ui::expectWindow([](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), u"Настройка программы"_s);
        test::waitActive(window);
        // The two password windows open from this click and are answered by the next two steps of
        // the script; the exit click follows once they are closed.
        click(window, u"Пароль администратора"_s);
        click(window, u"В ы &х о д"_s);
    });

    const ui::ScriptStep entry = ui::expectWindow([&](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), u"Ввод и регистрация новой организации в VOSKEL"_s);
        test::waitActive(window);
        click(window, year);
        registerInForm(window, u"Больница №2"_s, 41, u"Ввод информации"_s, u"Информация заведена в БД"_s);
        click(window, exitCaption);
    });
    const ui::ScriptStep list = ui::expectWindow([](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), u"Список организаций"_s);
        test::waitActive(window);
        // The list holds a single organisation at this point, the one just typed in, so no row has
        // to be picked first. The workbench opens from this click.
        click(window, u"&В  ы  б  о  р"_s);
        click(window, exitCaption);
    });
    const ui::ScriptStep workbench = ui::expectWindow([](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), u"Заполнение отчетной формы №3-ДОЗ"_s);
        click(window, u"Рассчитанные дозы &облучения пациентов"_s);
        click(window, test::workbenchExit);
    });

    const ui::ScriptStep inputMenu = ui::expectWindow([](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), u"Прием и/или тестирование файла передачи в VOSKEL"_s);
        // The same button is pressed twice: the first press takes the sibling's file and the
        // second the region file, in the order in which ChosenFiles hands them out.
        click(window, u"Прием информации в VOSKEL из файла передачи"_s);
        click(window, u"Прием информации в VOSKEL из файла передачи"_s);
        click(window, test::evenExit);
    });
    const QStringList receiptQuestion {u"Перед вводом информации советуем ее протестировать!"_s, QString(),
        u"Провести прием информации от организации в VOSKEL?"_s};
    const ui::ScriptStep siblingReceipt = ui::expectWindow([](QDialog& form) {
        EXPECT_EQ(form.windowTitle(), u"Прием информации от организации в VOSKEL"_s);
        test::waitActive(form);
        // The number must differ from 41, which the typed organisation already holds in this
        // department; 42 packs into 5042 and so gives the code ending of fromSibling.
        registerInForm(form, QString(), 42, u"Ввод информации в базу данных"_s, u"Информация введена в VOSKEL"_s);
        click(form, test::wideExit);
    });

    const ui::ScriptStep regionMenu = ui::expectWindow([&](QDialog& menu) {
        EXPECT_EQ(menu.windowTitle(), u"Медицинское облучение в субъекте РФ"_s);
        test::waitActive(menu);
        EXPECT_EQ(test::control<QComboBox>(menu, u"Отчетный год"_s)->currentText(), year);
        EXPECT_EQ(test::control<QLineEdit>(menu, u"Статус информации"_s)->text(), u"Редакция"_s);
        // Recalculation, checks, print and federal file all take place within this click.
        // Archiving comes after it, since an archived year may no longer be edited, and the status
        // field is read again to see the change.
        click(menu, u"&Обобщенная форма №3-ДОЗ для субъекта РФ"_s);
        click(menu, u"В &архив/Из архива"_s);
        EXPECT_EQ(test::control<QLineEdit>(menu, u"Статус информации"_s)->text(), u"Архив"_s);
        click(menu, test::evenExit);
    });
    const ui::ScriptStep hub = ui::expectWindow([](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), u"Обобщенные данные по субъекту РФ"_s);
        test::waitActive(window);
        // This button is pressed twice, before and after the print. The first press is answered by
        // the step that runs the checks, the second by the step that creates the file.
        click(window, u"&Файл   передачи   информации"_s);
        click(window, u"П&ечать формы №3-ДОЗ"_s);
        click(window, u"&Файл   передачи   информации"_s);
        click(window, test::workbenchExit);
    });
    const QString checkCaption = u"Проверка ОБОБЩЕННОЙ формы №3-ДОЗ"_s;
    // This window and the one for the federal file have the same title, so only their place in the
    // script tells the two steps apart.
    const ui::ScriptStep checks = ui::expectWindow([checkCaption](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), checkCaption);
        // Six buttons are pressed here while the script lists seven notices for them, so notices
        // and buttons do not pair off one to one. A change in the checks means recounting the
        // notices.
        for (const QString& name :
            {u"Проверка РАССЧИТАННЫХ доз: Процедуры - Дозы"_s, u"Проверка РАССЧИТАННЫХ доз: Процедуры - Исследования"_s,
                u"Проверка ИЗМЕРЕННЫХ доз: Процедуры - Дозы"_s, u"Проверка ИЗМЕРЕННЫХ доз: Процедуры - Исследования"_s,
                u"Проверка РАДИОНУКЛИДНЫХ исследований"_s, u"Проверка НАЛИЧИЯ доз"_s}) {
            clickNamed(window, name);
        }
        click(window, test::workbenchExit);
    });
    const ui::ScriptStep federalFile = ui::expectWindow([checkCaption](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), checkCaption);
        clickNamed(window, u"Создание файла передачи информации"_s);
        click(window, test::workbenchExit);
    });
    // The notice shows the path with native separators, so the expected one is converted too. The
    // name carries the last two digits of the reporting year, not of the current one.
    const QString federalPath
        = nativePath(QDir(folder.archiveFolder()).filePath(u"Q7_77_"_s + year.right(2) + u".7z"_s));
    // The middle line is a single space, whereas some other messages use an empty line; the two
    // are different strings.
    const QStringList nothingFound {tested, u" "_s, u"НЕСООТВЕТСТВИЙ НЕТ!"_s};

    // The recorder and the file chooser are set up before the run and must outlive it; their
    // destructors put the previous handlers back.
    OpenedReports reports;
    const ChosenFiles chosen({siblingFile, regionFile});
    // Steps stand in the order in which windows open, not in which they close. A window opened by
    // a click inside another is listed after it, although the outer step finishes later: the
    // region menu comes before the hub, the checks and the archive questions.
    test::Dialogue dialogue({
        settings,
        passwordWindow(u"Введите новый пароль администратора"_s, administratorPassword),
        passwordWindow(u"Повторите новый пароль администратора"_s, administratorPassword),

        entry,
        list,
        workbench,
        ui::expectNotice({u"Предварительно рекомендуется заполнить форму \"Пациенты\"!"_s}),
        ui::expectWindow(typeCalculatedDoses),

        inputMenu,
        ui::expectQuestion(receiptQuestion, true),
        siblingReceipt,
        ui::expectQuestion(receiptQuestion, true),
        ui::expectNotice({u"Информация передана программой VOSKEL  версия 6.43"_s, QString(),
            u"Число организаций в файле передачи = 2"_s}),
        ui::expectWindow(test::typeAndPress(administratorPassword)),
        ui::expectNotice({u"Информация за "_s + year + u" год введена в VOSKEL!"_s}),

        ui::expectNotice({u"Коррекция базы данных не требуется!"_s}),

        regionMenu,
        ui::expectQuestion({u"Провести перерасчет данных за "_s + year + u" год?"_s}, true),
        hub,
        checks,
        ui::expectNotice(nothingFound),
        ui::expectNotice(nothingFound),
        ui::expectNotice(nothingFound),
        ui::expectNotice(nothingFound),
        ui::expectNotice(nothingFound),
        ui::expectNotice(nothingFound),
        ui::expectNotice({u"В базе данных есть информации по"_s, u"- по рассчетным дозам"_s, u"- по измеренным дозам"_s,
            u"- по радионуклидным дозам"_s}),
        federalFile,
        ui::expectQuestion({u"Перед  созданием  файла  передачи для  MOZ"_s,
                               u"ОБЯЗАТЕЛЬНО проведите проверку информации!"_s, u" "_s, u"Создать файл передачи?"_s},
            true),
        ui::expectNotice(
            {u"Файл передачи информации с полным именем:"_s, u" "_s, federalPath, u" "_s, u"успешно создан!"_s}),
        ui::expectQuestion({u"В архиве редактирование ЗАПРЕЩЕНО!"_s, QString(), goOn}, true),
        ui::expectQuestion({u"Вы УВЕРЕНЫ в своем решении!"_s, QString(), goOn}, true),
        ui::expectNotice({u"Информации присвоен статус АРХИВ."_s}),

        ui::expectNotice({u"Создана резервная копия базы данных с именем:  "_s
                + nativePath(QDir(folder.archiveFolder()).filePath(started.toString(u"yyMMdd"_s) + u".7z"_s)),
            QString(), u"            Программа закончила работу!"_s}),
    });
    // The menu order matters: the organisations must be in the bank before the region's report
    // adds them up, and the exit comes last because it makes the backup copy.
    runChoosing(program,
        {u"Настройка программы"_s, u"Ввод новой организации в KVL"_s, u"Тест/Прием информации в KVL"_s,
            u"Коррекция информации в базе данных"_s, u"Отчеты по форме №3-ДОЗ для KVL"_s, u"Выход"_s});
    // Comparing the whole list also proves that the report was opened once and that no other
    // report was.
    EXPECT_EQ(reports.names, QStringList {u"R_31r.rtf"_s});
    // The print carries the region's mean doses derived from its sums.
    EXPECT_EQ(
        recordsRead(folder.dataFolder(), u"dos3_r2"_s, {u"fnom"_s, u"dd_01"_s, u"dd_03"_s, u"dd_06"_s, u"dd_09"_s})
            .last(),
        u"19|0.0357333|0.02|5.5|0.0974419"_s);

    // The federal file, as 7za lists and extracts it.
    const auto listed = test::run(u"7za"_s, {u"l"_s, u"-slt"_s, federalPath});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    QStringList members;
    for (const QString& line : listed.out.split(u'\n')) {
        // In this listing the archive gives its own path on a similar line, so only paths
        // beginning with tmp are taken. "Path = " is seven characters long, which mid(7) cuts off.
        // Separators and case are evened out, because neither is under test.
        if (line.startsWith(u"Path = tmp"_s)) {
            members.append(QDir::fromNativeSeparators(line.mid(7).trimmed()).toLower());
        }
    }
    members.sort();
    // An exact comparison catches a surplus table as well as a lacking one.
    EXPECT_EQ(members,
        (QStringList {u"tmp/comm_q7.dbf"_s, u"tmp/comm_sf3.dbf"_s, u"tmp/dos3_1.dbf"_s, u"tmp/dos3_1r.dbf"_s,
            u"tmp/dos3_2.dbf"_s, u"tmp/dos3_2r.dbf"_s, u"tmp/dos3_3.dbf"_s, u"tmp/dos3_3r.dbf"_s, u"tmp/serv.dbf"_s,
            u"tmp/serv_q7.dbf"_s}));
    const QString unpacked = outside.file(u"federal/x"_s).chopped(2);
    // 7za wants the output folder joined to -o without a space, and -y keeps it from waiting for
    // an answer.
    const auto extracted = test::run(u"7za"_s, {u"x"_s, u"-y"_s, u"-o"_s + unpacked, federalPath});
    ASSERT_EQ(extracted.exitCode, 0) << extracted.err.toStdString();
    const QString tables = QDir(unpacked).filePath(u"tmp"_s);

    // The organisations of department 01 must arrive under the codes they had in their own bank,
    // unlike the sibling's, which was coded anew.
    const QString otherFirst = u"77"_s + register_::wrk1062(1001) + u"mp00001"_s;
    const QString otherSecond = u"77"_s + register_::wrk1062(1002) + u"mp00001"_s;
    QStringList organisations = recordsRead(tables, u"comm_q7"_s, {u"year"_s, u"cod"_s, u"s_name"_s});
    // The expected list is therefore written in code order: 1001 ends in the base-62 digit 9 and
    // 1002 in a, and digits sort before letters.
    organisations.sort();
    EXPECT_EQ(organisations,
        (QStringList {year + u"|"_s + otherFirst + u"|ЦРБ Северная"_s,
            year + u"|"_s + otherSecond + u"|Диагностический центр"_s, year + u"|"_s + typedIn + u"|Больница №2"_s,
            year + u"|"_s + fromSibling + u"|Поликлиника №3"_s}));
    EXPECT_EQ(recordsRead(tables, u"serv"_s, {u"inf1"_s, u"year"_s}), QStringList {u"1|"_s + year});

    // By hand, calculated doses of the four: fluorography 300 + 200 + 1000 = 1500
    // procedures with 0.0123 + 0.008 + 0.0333 = 0.0536 man-Sv; radiography 50 + 150
    // = 200 procedures, 0.001 + 0.003 = 0.004 man-Sv; tomography 20 with 0.11;
    // in all 1720 procedures, 340 + 200 + 1000 + 140 = 1680 examinations, 0.1676
    // man-Sv. Means from the sums: 53.6 / 1500 = 0.0357333, 4 / 200 = 0.02,
    // 110 / 20 = 5.5, 167.6 / 1720 = 0.0974419 mSv. Measured doses only from the
    // first of department 01: 10 procedures, 0.0009 man-Sv, 0.09 mSv. The lungs'
    // examination of the sibling's file: 5 examinations, 0.005 man-Sv, 1 mSv.
    const QString region = year + u"|77005|"_s;
    // Type 1 is the calculated doses and type 2 the measured ones. The records are not sorted, so
    // their order in the table is checked as well.
    EXPECT_EQ(recordsRead(tables, u"Dos3_1r"_s,
                  {u"year"_s, u"cod"_s, u"typ"_s, u"pp1811"_s, u"pp1821"_s, u"pp184"_s, u"pp187"_s, u"pp188"_s}),
        (QStringList {region + u"1|1500|200|20|1720|1680"_s, region + u"2|10|0|0|10|10"_s}));
    // The figures tell a mean of sums from a mean of means. The three fluorography means are
    // 0.041, 0.04 and 0.0333 mSv; their plain average would be 0.0381, while the sums give
    // 0.0357333. Results are rounded to seven places: 167.6 / 1720 = 0.09744186 becomes 0.0974419.
    EXPECT_EQ(recordsRead(tables, u"Dos3_2r"_s,
                  {u"year"_s, u"cod"_s, u"typ"_s, u"dd1811"_s, u"dd1821"_s, u"dd184"_s, u"dd187"_s, u"dd1911"_s,
                      u"dd1921"_s, u"dd194"_s, u"dd197"_s}),
        (QStringList {region + u"1|0.0536|0.004|0.11|0.1676|0.0357333|0.02|5.5|0.0974419"_s,
            region + u"2|0.0009|0|0|0.0009|0.09|0|0|0.09"_s}));
    EXPECT_EQ(
        recordsRead(tables, u"Dos3_3r"_s, {u"year"_s, u"cod"_s, u"r01_03"_s, u"r10_06"_s, u"r10_10"_s, u"r10_11"_s}),
        QStringList {region + u"5|5|0.005|1"_s});

    // The region-year stays archived; the bank keeps the four organisations' own figures.
    EXPECT_EQ(recordsRead(folder.dataFolder(), u"Comm_SF3"_s, {u"year"_s, u"cod"_s, u"arch"_s}),
        QStringList {region + u"True"_s});
    // These are the organisations' own records, untouched by the consolidation. The type 1 lines
    // add up to the region's figures: 1000 + 170 + 350 + 200 = 1720 procedures and 1000 + 140 +
    // 340 + 200 = 1680 examinations.
    QStringList typedCounts
        = recordsRead(folder.dataFolder(), u"Dos3_1"_s, {u"cod"_s, u"typ"_s, u"pp187"_s, u"pp188"_s});
    typedCounts.sort();
    EXPECT_EQ(typedCounts,
        (QStringList {otherFirst + u"|1|1000|1000"_s, otherFirst + u"|2|10|10"_s, otherSecond + u"|1|170|140"_s,
            typedIn + u"|1|350|340"_s, fromSibling + u"|1|200|200"_s}));
}

}  // namespace
