// The input menu, the test and the receipt of transfer files through their
// windows: a file written by one installation is tested and received by a
// second one, the file dialog replaced by the path.

#include "core/dbf_support.h"
#include "exchange/transfer_writers.h"
#include "exchange/windows/input_menu_window.h"
#include "register/organisation_entry.h"
#include "register/registration_code.h"
#include "shell/service_tables.h"
#include "shell/year_list.h"
#include "support/installation.h"
#include "windows/dialogue.h"
#include "windows/program_driving.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace Qt::Literals::StringLiterals;
using namespace voskel;
using dbf::test::take;

namespace {

/// An installation of region 77 started on 14 March 2022, its year list 2020-2022.
struct Installation : test::NewWorkspace
{
    explicit Installation(const QString& department)
    {
        take(shell::storeRegistration(*bank, {u"77"_s, department, u"Москва"_s, u"770"_s + department}));
        take(shell::stampServiceTable(*bank));
        take(shell::completeYearList(*bank, 2022));
        take(settings.setAdministratorPassword(u"secret"_s));
        context.gcCodT = u"77"_s;
        context.name_ter = u"Москва"_s;
        context.CodDist = department;
        context.gcCodPr = u"770"_s + department;
        context.iDate = QDate(2022, 3, 14);
        context.gnCurrYear = 2022;
        context.gnYearW = u"2019"_s;
    }

    /// An organisation of 2019 with its counts of both dose kinds.
    void enter(const QString& code, const QString& shortName, int procedures)
    {
        take(register_::registerNewOrganisation(*bank, {u"2019"_s, code, shortName, context.iDate}));
        dbf::Table* counts = take(bank->table(u"Dos3_1"_s));
        dbf::Transaction change(*bank);
        for (const QString& kind : {u"1"_s, u"2"_s}) {
            const dbf::Rec record = take(counts->append());
            take(counts->setText(record, take(counts->requireField("year")), u"2019"_s));
            take(counts->setText(record, take(counts->requireField("cod")), code));
            take(counts->setText(record, take(counts->requireField("typ")), kind));
            take(counts->setNumber(record, take(counts->requireField("pp0111")), Decimal::whole(procedures)));
        }
        take(change.commit());
    }
};

/// Gives `path` in place of the file dialog while it lives.
class ChosenFile
{
public:
    explicit ChosenFile(const QString& path)
        : previous_(exchange::setTransferFileChooser([path] { return path; }))
    {
    }
    ~ChosenFile() { exchange::setTransferFileChooser(previous_); }

private:
    exchange::TransferFileChooser previous_;
};

const QColor green(0, 128, 64);

QAbstractButton* button(const QWidget& window, const QString& caption)
{
    return test::button(window, caption);
}

const QString testCaption = u"Тест входной информации в файле передачи"_s;
const QString receiptCaption = u"Прием информации в VOSKEL из файла передачи"_s;
const QStringList receiptQuestion {u"Перед вводом информации советуем ее протестировать!"_s, QString(),
    u"Провести прием информации от организации в VOSKEL?"_s};

TEST(InputWindows, FileOfAnotherInstallationIsTestedAndReceivedWithEveryFigure)
{
    Installation sender(u"01"_s);
    sender.enter(u"770gfmp00001"_s, u"Больница 7"_s, 12);
    sender.context.gcCodPr = u"770gfmp00001"_s;
    const QString path = take(exchange::writeOrganisationFile(sender.workspace));

    Installation receiver(u"03"_s);
    receiver.context.gnYearW = u"2022"_s;
    const ChosenFile chosen(path);
    test::Dialogue dialogue({
        ui::expectWindow([&](QDialog& menu) {
            EXPECT_EQ(menu.windowTitle(), u"Прием и/или тестирование файла передачи в VOSKEL"_s);
            button(menu, testCaption)->click();
            EXPECT_EQ(receiver.context.gnYearW, u"2019"_s) << "the test leaves the file's year";
            EXPECT_TRUE(menu.isVisible());
            button(menu, receiptCaption)->click();
            button(menu, test::evenExit)->click();
        }),
        ui::expectQuestion({u"Провести тестирование информации перед вводом в KVL?"_s}, true),
        ui::expectWindow([](QDialog& checks) { checks.reject(); }),
        ui::expectWindow([](QDialog& card) {
            EXPECT_EQ(card.windowTitle(), u"Файл передачи от организации"_s);
            EXPECT_EQ(test::control<QLineEdit>(card, u"Программа"_s)->text(), u"VOSKEL"_s);
            EXPECT_EQ(test::control<QLineEdit>(card, u"Официальное сокращенное наименование организации"_s)->text(),
                u"Больница 7"_s);
            for (QPushButton* whole : card.findChildren<QPushButton*>()) {
                EXPECT_GE(whole->width(), whole->sizeHint().width()) << whole->text().toStdString() << " shown whole";
            }
            button(card, u"Проверка на наличие в БД организации с тем же сокращенным наименованием"_s)->click();
            QLineEdit* result = test::control<QLineEdit>(card, u"Результат проверки"_s);
            EXPECT_EQ(result->text(), u"Такой организации НЕТ в базе данных (БД)!"_s);
            EXPECT_EQ(result->palette().color(QPalette::Text), green);
            button(card, test::wideExit)->click();
        }),
        ui::expectQuestion(receiptQuestion, true),
        ui::expectWindow([](QDialog& form) {
            EXPECT_EQ(form.windowTitle(), u"Прием информации от организации в VOSKEL"_s);
            auto* department = test::control<QSpinBox>(form, u"Номер отделения KVL"_s);
            auto* number = test::control<QSpinBox>(form, u"Номер организации в отделении"_s);
            EXPECT_EQ(department->value(), 3);
            EXPECT_FALSE(department->isEnabled()) << "before the short-name test";
            EXPECT_FALSE(button(form, u"Ввод информации в базу данных"_s)->isEnabled());
            auto* fullName = test::control<QPlainTextEdit>(form, u"Полное наименование организации"_s);
            fullName->setPlainText(u"Городская больница №7"_s);
            button(form, u"Проверка на наличие в БД организации с тем же сокращенным наименованием"_s)->click();
            EXPECT_TRUE(department->isEnabled());
            department->setValue(5);
            number->setValue(42);
            button(form, u"Проверка на повтор кода регистрации"_s)->click();
            EXPECT_EQ(test::control<QLineEdit>(form, u"Результат проверки кода регистрации"_s)->text(),
                u"Такого кода НЕТ!"_s);
            button(form, u"Ввод информации в базу данных"_s)->click();
            EXPECT_EQ(test::control<QLineEdit>(form, u"Результат"_s)->text(), u"Информация введена в VOSKEL"_s);
            EXPECT_FALSE(button(form, u"О т м е н а"_s)->isEnabled());
            button(form, test::wideExit)->click();
        }),
        ui::expectNotice({u"Добавлен год  2019"_s}),
    });
    exchange::showInputMenu(receiver.workspace);

    // The code made of department 5 and organisation 42 replaces the sender's.
    const QString code = u"77"_s + register_::wrk1062(5042) + u"mp00005"_s;
    EXPECT_EQ(receiver.rows(u"All_Org2"_s, u"year,cod,s_name,arch"_s), u"2019|%1|Больница 7|False"_s.arg(code));
    EXPECT_EQ(receiver.rows(u"Comm_Q7"_s, u"cod,name"_s), u"%1|Городская больница №7"_s.arg(code));
    EXPECT_EQ(receiver.rows(u"Dos3_1"_s, u"year,cod,typ,pp0111"_s), u"2019|%1|1|12\n2019|%1|2|12"_s.arg(code));
    EXPECT_TRUE(QDir(receiver.folder.scratchFolder()).isEmpty(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot));
}

/// A one-organisation file as a sibling program writes it: its short name of
/// 70 letters in a field of 80, and a count record under its code in capital
/// letters beside one under its code, archived by 7za.
QString siblingFileWithALongShortName(const test::TempFolder& root)
{
    const QString work = root.file(u"outside/work/x"_s).chopped(2);
    const QString archive = root.file(u"outside/file.7z"_s);
    const auto made = dbf::test::packTablesWithPython(work, archive, uR"(
for name, fields, *records in (('serv.dbf', 'prg_n C(6); ver C(4)', ('ZOKA', '4')),
        ('common.dbf', 'year C(4); cod C(12); s_name C(80); name C(254)', ('2021', '05abcmp00009', 'Б' * 70, 'Полное')),
        ('Dos3_1.dbf', 'year C(4); cod C(12); typ C(1); pp0111 N(12,0)', ('2021', '05abcmp00009', '1', 5),
            ('2021', '05ABCMP00009', '2', 6))):
    member(name, fields, records)
)"_s);
    EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
    return archive;
}

TEST(InputWindows, ASiblingsLongShortNameIsShownWholeAndARecordLeftOutIsNamed)
{
    Installation receiver(u"03"_s);
    const test::TempFolder outside;
    const ChosenFile chosen(siblingFileWithALongShortName(outside));
    const QString inputCaption = u"Ввод информации в базу данных"_s;
    test::Dialogue dialogue({
        ui::expectWindow([&](QDialog& menu) {
            test::click(menu, receiptCaption);
            test::click(menu, test::evenExit);
        }),
        ui::expectQuestion(receiptQuestion, true),
        ui::expectWindow([&](QDialog& form) {
            auto* shortName = test::control<QLineEdit>(form, u"Официальное сокращенное наименование организации"_s);
            EXPECT_EQ(shortName->text(), QString(70, u'Б'));
            test::click(form, u"Проверка на наличие в БД организации с тем же сокращенным наименованием"_s);
            test::click(form, u"Проверка на повтор кода регистрации"_s);
            test::click(form, inputCaption);
            EXPECT_EQ(test::control<QLineEdit>(form, u"Результат"_s)->text(), QString());
            test::retype(shortName, u"Больница"_s);
            test::click(form, inputCaption);
            EXPECT_EQ(test::control<QLineEdit>(form, u"Результат"_s)->text(), u"Информация введена в VOSKEL"_s);
            test::click(form, test::wideExit);
        }),
        ui::expectNotice({u"Информация НЕ введена в VOSKEL!"_s, u" "_s,
            u"Официальное сокращенное наименование организации может содержать не более 60 знаков, а в нем 70. "
            u"Сократите его!"_s}),
        ui::expectNotice({u"Не введены в VOSKEL записи файла передачи: формы - 1, пациентов - 0."_s,
            u"Их коды и годы:"_s, u"   05ABCMP00009, 2021 год"_s}),
    });
    exchange::showInputMenu(receiver.workspace);

    EXPECT_EQ(receiver.rows(u"All_Org2"_s, u"year,s_name"_s), u"2021|Больница"_s);
    EXPECT_EQ(receiver.rows(u"Comm_Q7"_s, u"s_name,name"_s), u"Больница|Полное"_s);
    EXPECT_EQ(receiver.rows(u"Dos3_1"_s, u"typ,pp0111"_s), u"1|5"_s);
}

TEST(InputWindows, SeveralOrganisationsAskTheAdministratorPassword)
{
    Installation sender(u"01"_s);
    sender.enter(u"770gfmp00001"_s, u"Первая"_s, 1);
    sender.enter(u"770ghmp00001"_s, u"Вторая"_s, 2);
    const QString path = take(exchange::writeRegionFile(sender.workspace));

    Installation receiver(u"03"_s);
    const ChosenFile chosen(path);
    const QStringList count {u"Информация передана программой VOSKEL  версия 6.43"_s, QString(),
        u"Число организаций в файле передачи = 2"_s};
    test::Dialogue dialogue({
        ui::expectWindow([&](QDialog& menu) {
            for (int run = 0; run < 3; ++run) {
                button(menu, receiptCaption)->click();
            }
            button(menu, test::evenExit)->click();
        }),
        ui::expectQuestion(receiptQuestion, false),
        ui::expectQuestion(receiptQuestion, true),
        ui::expectNotice(count),
        ui::expectWindow(test::typeAndPress(u"secret!"_s)),
        ui::expectNotice({u"Неверный пароль! В доступе отказано!"_s}),
        ui::expectQuestion(receiptQuestion, true),
        ui::expectNotice(count),
        ui::expectWindow(test::typeAndPress(u"secret"_s)),
        ui::expectNotice({u"Информация за 2019 год введена в VOSKEL!"_s}),
        ui::expectNotice({u"Добавлен год  2019"_s}),
    });
    exchange::showInputMenu(receiver.workspace);

    EXPECT_EQ(receiver.rows(u"All_Org2"_s, u"cod,s_name"_s), u"770gfmp00001|Первая\n770ghmp00001|Вторая"_s);
    EXPECT_EQ(receiver.rows(u"Dos3_1"_s, u"cod,typ,pp0111"_s),
        u"770gfmp00001|1|1\n770gfmp00001|2|1\n770ghmp00001|1|2\n770ghmp00001|2|2"_s);
    EXPECT_EQ(receiver.rows(u"All_Year"_s, u"year"_s), u"2020\n2021\n2022\n2019"_s);
}

/// The receipt of a file of several organisations whose count and patients
/// members are links, one to a table of the receiving bank and one to a file
/// of the system: it is refused before the password, naming the first, and
/// nothing of it is entered, not even its year.
TEST(InputWindows, AFileWhoseMembersAreLinksIsRefusedNamingThem)
{
    Installation sender(u"01"_s);
    sender.enter(u"770gfmp00001"_s, u"Первая"_s, 1);
    sender.enter(u"770ghmp00001"_s, u"Вторая"_s, 2);
    const QString path = take(exchange::writeRegionFile(sender.workspace));

    Installation receiver(u"03"_s);
    const test::TempFolder outside;
    const QString links = outside.file(u"tmp/"_s);
    ASSERT_TRUE(QFile::link(receiver.folder.dataFolder() + u"/Dos3_1.dbf"_s, links + u"Dos3_1.dbf"_s));
    ASSERT_TRUE(QFile::link(u"/etc/passwd"_s, links + u"Pat_2.dbf"_s));
    const test::ProcessOutput packed
        = test::run(u"7za"_s, {u"a"_s, u"-snl"_s, path, u"tmp/Dos3_1.dbf"_s, u"tmp/Pat_2.dbf"_s}, outside.path());
    ASSERT_EQ(packed.exitCode, 0) << packed.err.toStdString();
    const auto bankBefore = dbf::test::snapshot(receiver.folder.dataFolder());

    const ChosenFile chosen(path);
    test::Dialogue dialogue({
        ui::expectWindow([&](QDialog& menu) {
            test::click(menu, receiptCaption);
            test::click(menu, test::evenExit);
        }),
        ui::expectQuestion(receiptQuestion, true),
        ui::expectNotice({u"Файл передачи НЕ прочитан!"_s, QString(),
            u"Архив %1 не принят: запись tmp/Dos3_1.dbf — ссылка или особый файл (устройство, канал), а не обычный "
            u"файл."_s.arg(QDir::toNativeSeparators(path))}),
    });
    exchange::showInputMenu(receiver.workspace);

    receiver.bank->closeAll();
    EXPECT_EQ(dbf::test::snapshot(receiver.folder.dataFolder()), bankBefore);
    EXPECT_EQ(QDir(receiver.folder.scratchFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList {});
}

/// A file of several organisations of 2024 and 2023, the first of 2024, as
/// another installation of the region may gather it: both years are entered,
/// named and added to the year list, so that a year chooser shows them.
TEST(InputWindows, AFileOfSeveralYearsAddsEveryYearEntered)
{
    Installation receiver(u"03"_s);
    const test::TempFolder outside;
    const QString work = outside.file(u"work/x"_s).chopped(2);
    const QString path = outside.file(u"years.7z"_s);
    const auto made = dbf::test::packTablesWithPython(work, path, uR"(
for name, fields, *records in (('serv.dbf', 'prg_n C(6); ver C(4)', ('VOSKEL', '6.43')),
        ('serv_q7.dbf', 'ind_t C(2); ind_d C(2); name_t C(60); codpr C(5)', ('77', '01', 'Москва', '77001')),
        ('comm_q7.dbf', 'year C(4); cod C(12); s_name C(60)', ('2024', '77001mp00001', 'Первая'),
            ('2023', '77001mp00001', 'Первая'), ('2023', '77002mp00001', 'Вторая')),
        ('Dos3_1.dbf', 'year C(4); cod C(12); typ C(1); pp0111 N(12,0)', ('2024', '77001mp00001', '1', 4),
            ('2023', '77001mp00001', '1', 3), ('2023', '77002mp00001', '1', 2))):
    member(name, fields, records)
)"_s);
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();

    const ChosenFile chosen(path);
    test::Dialogue dialogue({
        ui::expectWindow([&](QDialog& menu) {
            test::click(menu, receiptCaption);
            test::click(menu, test::evenExit);
        }),
        ui::expectQuestion(receiptQuestion, true),
        ui::expectNotice({u"Информация передана программой VOSKEL  версия 6.43"_s, QString(),
            u"Число организаций в файле передачи = 3"_s}),
        ui::expectWindow(test::typeAndPress(u"secret"_s)),
        ui::expectNotice({u"Информация за 2023 и 2024 годы введена в VOSKEL!"_s}),
        ui::expectNotice({u"Добавлен год  2023"_s, u"Добавлен год  2024"_s}),
    });
    exchange::showInputMenu(receiver.workspace);

    EXPECT_EQ(
        receiver.rows(u"All_Org2"_s, u"year,cod"_s), u"2024|77001mp00001\n2023|77001mp00001\n2023|77002mp00001"_s);
    EXPECT_EQ(receiver.rows(u"Dos3_1"_s, u"year,cod,pp0111"_s),
        u"2024|77001mp00001|4\n2023|77001mp00001|3\n2023|77002mp00001|2"_s);
    EXPECT_EQ(receiver.rows(u"All_Year"_s, u"year"_s), u"2020\n2021\n2022\n2023\n2024"_s);
}

}  // namespace
