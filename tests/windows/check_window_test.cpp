// The check windows through real clicks: the bank's organisations with the
// question before a print, a transfer file's tables printed at once with
// report copies, and the region's generalised form with its transfer file.

#include "core/dbf_support.h"
#include "exchange/error_tables.h"
#include "exchange/windows/check_window.h"
#include "support/installation.h"
#include "support/rendered_text.h"
#include "windows/dialogue.h"
#include "windows/print_watch.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <map>
#include <set>

using namespace Qt::Literals::StringLiterals;
using namespace voskel;
using dbf::test::take;

namespace {

const QString OkpoButton = u"Проверка кода ОКПО организаций"_s;
const QString CalculatedDoses = u"Проверка РАССЧИТАННЫХ доз: Процедуры - Дозы"_s;
const QString CalculatedExaminations = u"Проверка РАССЧИТАННЫХ доз: Процедуры - Исследования"_s;
const QString MeasuredDoses = u"Проверка ИЗМЕРЕННЫХ доз: Процедуры - Дозы"_s;
const QString MeasuredExaminations = u"Проверка ИЗМЕРЕННЫХ доз: Процедуры - Исследования"_s;
const QString Radionuclides = u"Проверка РАДИОНУКЛИДНЫХ исследований"_s;
const QString Presence = u"Проверка НАЛИЧИЯ доз"_s;
// Holds the seven checks of the bank and file windows. The region window names its OKPO check in
// the singular, "организации", so that one has to be looked up by its own caption.
const QString AllButtons[] = {
    OkpoButton, CalculatedDoses, CalculatedExaminations, MeasuredDoses, MeasuredExaminations, Radionuclides, Presence};

const QColor Red(255, 0, 0);

/// A new installation of region 77 whose reports are recorded in place of a word processor.
struct Installation : test::NewWorkspace
{
    test::OpenedReports reports;

    Installation()
    {
        // The tests lean on these values: "77" begins the names of the report copies, as in
        // 77_01ero.rtf, and "77001" is the code of the region's own row in Dos3_1r. Tests of the
        // newer layout change the year to 2020 before they open a window.
        context.gcCodT = u"77"_s;
        context.gcCodPr = u"77001"_s;
        context.name_ter = u"Энская область"_s;
        context.gnYearW = u"2012"_s;
    }

    [[nodiscard]] QString scratch(const QString& name) const { return QDir(folder.scratchFolder()).filePath(name); }

    /// The year, region name and title that wrk01 holds.
    [[nodiscard]] QString header()
    {
        // The table belongs to the open bank; this is only a reference to it.
        dbf::Table& table = *take(bank->table(u"wrk01"_s));
        QString rows;
        for (dbf::Rec record = 0; record < table.recordCount(); ++record) {
            // Each record ends in a semicolon, so a second one left over from an earlier print
            // would show in the comparison. A table without records gives an empty string, which
            // means that no print has filled it.
            rows += table.text(record, 0) + u'|' + table.text(record, 1) + u'|' + table.text(record, 2) + u';';
        }
        return rows;
    }
};

QPushButton* checkButton(const QDialog& window, const QString& name)
{
    return test::control<QPushButton>(window, name);
}

QLineEdit* counter(const QDialog& window, const QString& name)
{
    // Each counter is named after its check with this prefix; checkRows relies on the same
    // pairing.
    return test::control<QLineEdit>(window, u"Счетчик: "_s + name);
}

void click(const QDialog& window, const QString& name)
{
    QTest::mouseClick(checkButton(window, name), Qt::LeftButton);
}

bool isRed(const QLineEdit* box)
{
    return box->palette().color(QPalette::Text) == Red;
}

const QString Tested = u"Информация протестирована!"_s;
// One blank, not an empty string: the message has this as a line of its own, and the lines are
// compared exactly.
const QString Blank = u" "_s;

TEST(BankCheckWindow, AnswersWhileACheckRunsButStartsNoOtherAndStaysOpen)
{
    Installation bank;
    const QString codes[] = {u"7701Amp00001"_s, u"7701Bmp00001"_s, u"7701Cmp00001"_s};
    for (const QString& code : codes) {
        bank.appendRecord(u"All_Org2"_s, {{"year", u"2012"_s}, {"cod", code}, {"s_name", code}});
        // A code with a right check digit, so the check ends without errors: the first seven
        // digits, weighted 1 to 7, add up to 112, which leaves 2 when divided by 11.
        bank.appendRecord(u"Comm_Q7"_s, {{"year", u"2012"_s}, {"cod", code}, {"okpo", u"01234562"_s}});
    }
    // The three start with values that fail the checks below, so the test can't pass if the timer
    // never comes.
    QString countedMidRun;
    bool enabledMidRun = false;
    bool closedMidRun = true;
    test::Dialogue dialogue({
        ui::expectWindow([&](QDialog& window) {
            // A timer due at once: it comes while the check visits its organisations. The
            // buttons stay enabled, as ever, but a click on another check or on the exit,
            // and the close box, come to nothing until the check ends.
            QTimer::singleShot(0, &window, [&] {
                countedMidRun = counter(window, OkpoButton)->text();
                enabledMidRun = checkButton(window, Presence)->isEnabled()
                    && test::button(window, test::workbenchExit)->isEnabled();
                QTest::mouseClick(checkButton(window, Presence), Qt::LeftButton);
                QTest::mouseClick(test::button(window, test::workbenchExit), Qt::LeftButton);
                window.close();
                // Read straight after close(), while the check is still on the stack; the window
                // has to have refused by then.
                closedMidRun = !window.isVisible();
            });
            // The click returns only when the check has ended and its notice has been answered.
            // What follows therefore sees the finished state, and the timer has to be set before
            // it.
            click(window, OkpoButton);
            // The counter shows how far the check had come, painted at most every so often.
            EXPECT_TRUE(QStringList({u"1"_s, u"2"_s, u"3"_s}).contains(countedMidRun))
                << "the window's events wait for the end of the check";
            EXPECT_TRUE(enabledMidRun);
            EXPECT_FALSE(closedMidRun);
            // The single notice in the script says the same: a second check would have ended with
            // one of its own.
            EXPECT_EQ(counter(window, Presence)->text(), QString()) << "a second check started mid-run";
            EXPECT_EQ(counter(window, OkpoButton)->text(), u"3"_s);
            EXPECT_TRUE(checkButton(window, Presence)->isEnabled());
            EXPECT_EQ(test::focused(window), checkButton(window, OkpoButton));
            // The same click that came to nothing during the check closes the window now.
            QTest::mouseClick(test::button(window, test::workbenchExit), Qt::LeftButton);
        }),
        ui::expectNotice({Tested, Blank, u"ОШИБОК НЕТ"_s}),
    });
    exchange::checkOrganisations(bank.workspace, {codes[0], codes[1], codes[2]});
}

/// Counts the paints of one control.
class PaintsCounted : public QObject
{
public:
    explicit PaintsCounted(QWidget& control) { control.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        // Returning false below lets the event go on to the control, so it is painted as usual
        // while being counted.
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

TEST(BankCheckWindow, TheCounterEndsAtTheNumberVisitedWithoutAPaintForEachOrganisation)
{
    Installation bank;
    std::vector<QString> codes;
    for (int i = 1; i <= 100; ++i) {
        // The number is padded to three digits to keep every code at twelve characters: 1 gives
        // "77001mp00001", 100 gives "77100mp00001".
        codes.push_back(u"77%1mp00001"_s.arg(i, 3, 10, QChar(u'0')));
        bank.appendRecord(u"All_Org2"_s, {{"year", u"2012"_s}, {"cod", codes.back()}, {"s_name", codes.back()}});
    }
    test::Dialogue dialogue({
        ui::expectWindow([](QDialog& window) {
            // Set up before the click, since the paints to be counted happen while the check is
            // running.
            const PaintsCounted counted(*counter(window, CalculatedDoses));
            click(window, CalculatedDoses);
            EXPECT_EQ(counter(window, CalculatedDoses)->text(), u"100"_s);
            // The count is painted as it grows, not once for each of the hundred.
            EXPECT_GE(counted.paints, 1);
            // The bound leaves room for a slow machine, which paints more often during a longer
            // check, yet is far below one paint for each organisation.
            EXPECT_LT(counted.paints, 25);
            QTest::mouseClick(test::button(window, test::workbenchExit), Qt::LeftButton);
        }),
        ui::expectNotice({Tested, Blank, u"НЕСООТВЕТСТВИЙ НЕТ!"_s}),
    });
    exchange::checkOrganisations(bank.workspace, codes);
}

TEST(BankCheckWindow, ChecksTheOrganisationsShownAndPrintsOnRequest)
{
    Installation bank;
    // The window is given only the first three of these. The fourth would be a finding of the
    // presence check, so that check's clean result and the count of 3 both show that it was not
    // visited.
    const QString codes[] = {u"7701Amp00001"_s, u"7701Bmp00001"_s, u"7701Cmp00001"_s, u"7701Dmp00001"_s};
    const QString names[] = {u"Амбулатория"_s, u"Больница"_s, u"Центр"_s, u"Не показана"_s};
    for (int i = 0; i < 4; ++i) {
        bank.appendRecord(u"All_Org2"_s, {{"year", u"2012"_s}, {"cod", codes[i]}, {"s_name", names[i]}});
        bank.appendRecord(u"Comm_Q7"_s, {{"year", u"2012"_s}, {"cod", codes[i]}, {"okpo", u"01234562"_s}});
    }
    // The first has a count without its dose, the second a count record without a dose record.
    bank.appendRecord(u"Dos3_1"_s, {{"year", u"2012"_s}, {"cod", codes[0]}, {"typ", u"1"_s}, {"pp0111", u"100000"_s}});
    bank.appendRecord(u"Dos3_2"_s, {{"year", u"2012"_s}, {"cod", codes[0]}, {"typ", u"1"_s}});
    bank.appendRecord(u"Dos3_1"_s, {{"year", u"2012"_s}, {"cod", codes[1]}, {"typ", u"1"_s}});
    // Neither counts nor doses of the other two tables, but a form all the same: this record is
    // enough for the presence check to find nothing wrong with the third organisation.
    bank.appendRecord(u"Dos3_3"_s, {{"year", u"2012"_s}, {"cod", codes[2]}});
    // The organisation the list does not show has no form at all.

    const QString dosesQuestion = u"Показать таблицу НЕСООТВЕТСТВИЙ?"_s;
    test::Dialogue dialogue({
        ui::expectWindow([&bank](QDialog& window) {
            EXPECT_EQ(window.windowTitle(), u"Проверка информации от ОРГАНИЗАЦИЙ в VOSKEL"_s);
            QStringList advice;
            for (const QLabel* label : window.findChildren<QLabel*>()) {
                advice.append(label->text());
            }
            EXPECT_TRUE(advice.contains(u"Перед проверкой информации в региональном банке данных "_s));
            EXPECT_TRUE(advice.contains(u"обязательно  проведите  \"Коррекцию  информации  в  БД\""_s));
            for (const QString& name : AllButtons) {
                EXPECT_TRUE(checkButton(window, name)->isEnabled()) << name.toStdString();
                EXPECT_EQ(counter(window, name)->text(), u""_s);
            }
            // Made before the click so that it sees both wait notices, one for each of the two
            // reports printed.
            const test::NoticesShown notices;
            click(window, CalculatedDoses);
            // Each print runs behind the wait notice: a long table of findings takes seconds.
            EXPECT_EQ(notices.captions, QStringList(2, window.windowTitle()));
            EXPECT_EQ(counter(window, CalculatedDoses)->text(), u"3"_s) << "the organisations visited";
            // Red marks a check that had findings. The presence check below visits the same three
            // organisations, finds nothing and leaves its counter as it was.
            EXPECT_TRUE(isRed(counter(window, CalculatedDoses)));
            EXPECT_TRUE(window.isVisible());
            EXPECT_EQ(bank.reports.names(), (QStringList {u"tab1_err.rtf"_s, u"tab2_err.rtf"_s}));
            // One record for two reports: they share the heading, and the second print doesn't add
            // another.
            EXPECT_EQ(bank.header(), u"2012|Энская область|Рассчитанные дозы;"_s);

            click(window, Presence);
            EXPECT_EQ(counter(window, Presence)->text(), u"3"_s);
            EXPECT_FALSE(isRed(counter(window, Presence)));

            click(window, OkpoButton);
            // The count records above are all of typ 1, the calculated doses, so the check of the
            // measured ones has nothing to report.
            click(window, MeasuredDoses);
            EXPECT_EQ(bank.reports.paths.size(), 2) << "nothing more printed";
            EXPECT_EQ(bank.header(), u"2012|Энская область|Рассчитанные дозы;"_s) << "wrk01 kept";
            // A QDialog closes on Esc unless it is kept from doing so, and this window must keep
            // itself open.
            QTest::keyClick(test::focused(window), Qt::Key_Escape);
            EXPECT_TRUE(window.isVisible()) << "Esc does not close the window";
            QTest::mouseClick(test::button(window, test::workbenchExit), Qt::LeftButton);
        }),
        ui::expectQuestion({Tested, Blank, dosesQuestion}, true),
        ui::expectNotice({Tested, Blank, u"НЕСООТВЕТСТВИЙ НЕТ!"_s}),
        ui::expectNotice({Tested, Blank, u"ОШИБОК НЕТ"_s}),
        ui::expectNotice({Tested, Blank, u"НЕСООТВЕТСТВИЙ НЕТ!"_s}),
    });
    exchange::checkOrganisations(bank.workspace, {codes[0], codes[1], codes[2]});
}

TEST(BankCheckWindow, ACountThatHoldsNoNumberIsNotCheckedAndTheMessageSaysWhere)
{
    Installation bank;
    const QString code = u"7701Amp00001"_s;
    bank.appendRecord(u"All_Org2"_s, {{"year", u"2012"_s}, {"cod", code}, {"s_name", u"Амбулатория"_s}});
    bank.appendRecord(u"Comm_Q7"_s, {{"year", u"2012"_s}, {"cod", code}, {"okpo", u"01234562"_s}});
    bank.appendRecord(u"Dos3_1"_s, {{"year", u"2012"_s}, {"cod", code}, {"typ", u"1"_s}});
    bank.appendRecord(u"Dos3_2"_s, {{"year", u"2012"_s}, {"cod", code}, {"typ", u"1"_s}});
    dbf::Table& counts = *take(bank.bank->table(u"Dos3_1"_s));
    {
        // The change needs a transaction, and it is committed before the window opens, so the
        // check reads the spoilt field. setRaw puts the characters in as they are, which a number
        // setter could not do with asterisks.
        dbf::Transaction change(*bank.bank);
        take(counts.setRaw(0, take(counts.requireField("pp0111")), "************"));
        take(change.commit());
    }
    // The message counts records from 1, the table from 0: record 0, spoilt above, is "записи 1"
    // here. The path is written with the separators of the platform, as the user knows it.
    const QString damage = u"Таблица %1 повреждена: поле pp0111 записи 1 (организация 7701Amp00001, 2012 год) "
                           u"хранит «************», а не число."_s.arg(QDir::toNativeSeparators(counts.path()));

    test::Dialogue dialogue({
        ui::expectWindow([&bank](QDialog& window) {
            click(window, CalculatedDoses);
            // The counter stays plain because a check that could not be carried out has no
            // findings; the notice alone tells the user.
            EXPECT_FALSE(isRed(counter(window, CalculatedDoses)));
            EXPECT_TRUE(bank.reports.names().isEmpty()) << "no findings printed";
            QTest::mouseClick(test::button(window, test::workbenchExit), Qt::LeftButton);
        }),
        ui::expectNotice({u"Проверка НЕ проведена!"_s, Blank, damage}),
    });
    exchange::checkOrganisations(bank.workspace, {code});
}

TEST(BankCheckWindow, AnsweringNoKeepsTheFindingsAndPrintsNothingAndTheRedStays)
{
    Installation bank;
    const QString code = u"7701Amp00001"_s;
    bank.appendRecord(u"All_Org2"_s, {{"year", u"2012"_s}, {"cod", code}, {"s_name", u"Поликлиника"_s}});
    // Row 01 of the measured doses: 5 procedures and no examination.
    bank.appendRecord(u"Dos3_1"_s, {{"year", u"2012"_s}, {"cod", code}, {"typ", u"2"_s}, {"pp017", u"5"_s}});
    test::Dialogue dialogue({
        ui::expectWindow([&bank](QDialog& window) {
            click(window, MeasuredExaminations);
            EXPECT_TRUE(isRed(counter(window, MeasuredExaminations)));
            // The findings are written to the table before the question is asked, so answering no
            // leaves them there and only the print is dropped.
            EXPECT_EQ(take(bank.bank->table(u"tab1_err"_s))->recordCount(), 1U) << "the finding stays listed";
            // Mended: the examinations are entered; the counter stays red.
            dbf::Table& counts = *take(bank.bank->table(u"Dos3_1"_s));
            dbf::Transaction change(*bank.bank);
            take(counts.setNumber(0, take(counts.requireField("pp018")), Decimal::whole(5)));
            // Committed before the second click, so that the check reads the mended figure: 5
            // examinations for 5 procedures.
            take(change.commit());
            click(window, MeasuredExaminations);
            // The second run finds nothing, as its notice says, but a counter once red is not
            // turned back while the window is open.
            EXPECT_TRUE(isRed(counter(window, MeasuredExaminations)));
            window.close();
        }),
        ui::expectQuestion({Tested, Blank, u"Показать таблицу НЕСООТВЕТСТВИЙ?"_s}, false),
        ui::expectNotice({Tested, Blank, u"НЕСООТВЕТСТВИЙ НЕТ!"_s}),
    });
    exchange::checkOrganisations(bank.workspace, {code});
    EXPECT_TRUE(bank.reports.paths.isEmpty());
    // wrk01 gets its heading with a print, so it is still empty when none was asked for.
    EXPECT_EQ(bank.header(), u""_s);
}

TEST(BankCheckWindow, AnElevenDigitFigureIsListedAndPrintedWhole)
{
    Installation bank;
    const QString code = u"7701Amp00001"_s;
    bank.appendRecord(u"All_Org2"_s, {{"year", u"2012"_s}, {"cod", code}, {"s_name", u"Поликлиника"_s}});
    // Row 01: fewer procedures than examinations, both of eleven digits.
    bank.appendRecord(u"Dos3_1"_s,
        {{"year", u"2012"_s}, {"cod", code}, {"typ", u"1"_s}, {"pp017", u"10663848283"_s},
            {"pp018", u"11339849468"_s}});
    test::Dialogue dialogue({
        ui::expectWindow([](QDialog& window) {
            click(window, CalculatedExaminations);
            window.close();
        }),
        ui::expectQuestion({Tested, Blank, u"Показать таблицу НЕСООТВЕТСТВИЙ?"_s}, true),
    });
    exchange::checkOrganisations(bank.workspace, {code});
    // The two figures stand side by side as place and place2, with the row of the form, "01", in
    // n_str. Eleven digits must fit in both fields.
    EXPECT_EQ(bank.rows(u"tab1_err"_s, u"s_name,place,place2,n_str"_s), u"Поликлиника|10663848283|11339849468|01"_s);
    // The findings of this check are kept in tab1_err, like those of the doses, but printed
    // through a form of their own, tab4_err.
    ASSERT_EQ(bank.reports.names(), QStringList {u"tab4_err.rtf"_s});
    // The table could hold the figure whole and the report still cut or wrap it in a narrow
    // column, so the printed page itself is read. This needs LibreOffice and pdftotext on the
    // machine.
    const QString printed = test::renderedText(bank.reports.paths, bank.root).at(u"tab4_err"_s);
    EXPECT_TRUE(test::line(u"Поликлиника 01 10663848283 11339849468"_s).match(printed).hasMatch())
        << printed.toStdString();
}

/// A transfer file's members as another program writes them: the
/// organisations and the count table, without dose and radionuclide tables.
struct StagedFile
{
    // The order of the members matters: they are destroyed from the last to the first, so the
    // tables are closed before their folder goes, and `file` never outlives the tables it points
    // into.
    test::TempFolder staging;
    std::unique_ptr<dbf::Database> tables;
    exchange::TransferFileTables file;

    /// The first organisation's OKPO code, in a field as wide as it takes, at
    /// least the 14 of the general data.
    explicit StagedFile(const QString& firstOkpo = {})
    {
        // The field is 14 wide for an empty code and 16 for the one of sixteen digits, so the long
        // code reaches the check uncut. Only the second organisation gets a count record, which
        // leaves the first without any form for the presence check to find.
        const auto made = dbf::test::python(uR"(
import sys, dbf
folder = sys.argv[1]
first_okpo = sys.argv[2]
member = dbf.Table(folder + '/COMM_Q7.DBF',
                   'cod C(12); s_name C(60); okpo C(%d); year C(4)' % max(14, len(first_okpo)), dbf_type='db3',
                   codepage='cp1251')
member.open(dbf.READ_WRITE)
member.append(('7701Amp00001', 'Поликлиника', first_okpo, '2012'))
member.append(('7701Bmp00001', 'Больница', '01234562', '2012'))
member.close()
fields = 'year C(4); cod C(12); typ C(1); ' + '; '.join(
    'pp%02d%s N(10,0)' % (row, column) for row in range(1, 19)
    for column in ('11', '12', '21', '22', '3', '4', '5', '6', '7', '8'))
counts = dbf.Table(folder + '/Dos3_1.dbf', fields, dbf_type='db3', codepage='cp1251')
counts.open(dbf.READ_WRITE)
counts.append({'year': '2012', 'cod': '7701Bmp00001', 'typ': '1'})
counts.close()
)"_s,
            {staging.path(), firstOkpo});
        EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
        tables = take(dbf::Database::openScratch(staging.path()));
        // The member was written as COMM_Q7.DBF; the name is found whatever its case.
        file.organisations = take(tables->table(u"comm_q7"_s));
        // Only the organisations, the counts and the year are set. The members of `file` for the
        // other tables keep their defaults, and this is how the window learns that they are
        // absent.
        file.counts = take(tables->table(u"Dos3_1"_s));
        file.year = u"2012"_s;
    }
};

TEST(TransferFileCheckWindow, PrintsAtOnceAndKeepsACopyOfEachReport)
{
    Installation bank;
    StagedFile staged;
    test::Dialogue dialogue({
        ui::expectWindow([&bank](QDialog& window) {
            EXPECT_EQ(window.windowTitle(), u"Проверка информации от субъекта РФ перед вводом"_s);
            EXPECT_EQ(test::control<QLineEdit>(window, u"Регион"_s)->text(), u"Энская область"_s);
            for (const QString& name : AllButtons) {
                // With no dose or radionuclide tables in the file, these two are the checks left
                // to run; the other five buttons are disabled.
                const bool enabled = name == OkpoButton || name == Presence;
                EXPECT_EQ(checkButton(window, name)->isEnabled(), enabled) << name.toStdString();
            }
            // The script has no question for this click: here a finding is printed without asking,
            // unlike in the window for the bank.
            click(window, OkpoButton);
            EXPECT_EQ(counter(window, OkpoButton)->text(), u"2"_s);
            // The finding is the empty OKPO code of the first organisation; the second has a valid
            // one.
            EXPECT_TRUE(isRed(counter(window, OkpoButton)));
            EXPECT_EQ(bank.reports.names(), QStringList {u"comm_err.rtf"_s});
            QFile report(bank.dataFile(u"comm_err.rtf"_s));
            QFile copy(bank.scratch(u"77_01ero.rtf"_s));
            // Fatal, because two files that both failed to open would each read as empty and
            // compare as equal.
            ASSERT_TRUE(report.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
            EXPECT_EQ(copy.readAll(), report.readAll());

            click(window, Presence);
            EXPECT_EQ(bank.reports.names(), (QStringList {u"comm_err.rtf"_s, u"tab2_err.rtf"_s}));
            // Each kind of check has its own number in the name of its copy, 01 for the OKPO codes
            // and 09 for the presence of doses, so the second report does not replace the first.
            EXPECT_TRUE(QFile::exists(bank.scratch(u"77_09ero.rtf"_s)));
            EXPECT_EQ(bank.header(), u"2012|Энская область|Отсутствие доз;"_s);
            window.close();
        }),
    });
    exchange::checkTransferFile(bank.workspace, staged.file);
}

TEST(TransferFileCheckWindow, ASixteenDigitOkpoIsListedAndPrintedWhole)
{
    Installation bank;
    StagedFile staged(u"1234567890123456"_s);
    test::Dialogue dialogue({
        ui::expectWindow([](QDialog& window) {
            click(window, OkpoButton);
            window.close();
        }),
    });
    exchange::checkTransferFile(bank.workspace, staged.file);
    // All sixteen digits must come through the table of findings, two more than the usual field of
    // 14 would hold.
    EXPECT_EQ(bank.rows(u"comm_err"_s, u"nom,s_name,okpo"_s), u"1|Поликлиника|1234567890123456"_s);
    ASSERT_EQ(bank.reports.names(), QStringList {u"comm_err.rtf"_s});
    const QString printed = test::renderedText(bank.reports.paths, bank.root).at(u"comm_err"_s);
    EXPECT_TRUE(test::line(u"1 Поликлиника 1234567890123456"_s).match(printed).hasMatch()) << printed.toStdString();
}

TEST(TransferFileCheckWindow, AFailedPrintIsToldAndNoEarlierReportIsCopiedForIt)
{
    Installation bank;
    StagedFile staged;
    // The failure is brought about once outside the window, to learn the exact message the window
    // has to show and to leave an earlier tab2_err.rtf in place for it to come upon.
    const Result<QString> failed = test::failedPrintBesideAnEarlierReport(
        bank.dataFile(u"tab2_err.sab"_s), [&] { return exchange::printErrorTable(*bank.bank, u"tab2_err"_s); },
        bank.dataFile(u"tab2_err.rtf"_s));
    ASSERT_FALSE(failed);
    test::Dialogue dialogue({
        ui::expectWindow([](QDialog& window) {
            click(window, Presence);
            // The colour speaks of the findings, not of the print: it is red although no report
            // could be made.
            EXPECT_TRUE(isRed(counter(window, Presence)));
            window.close();
        }),
        ui::expectNotice({u"Отчет НЕ создан!"_s, Blank, failed.error().message}),
    });
    exchange::checkTransferFile(bank.workspace, staged.file);
    EXPECT_TRUE(bank.reports.paths.isEmpty());
    // The copy is made from a report just printed. The earlier tab2_err.rtf must not be taken for
    // one, or the user would get old findings under the new name.
    EXPECT_FALSE(QFile::exists(bank.scratch(u"77_09ero.rtf"_s)));
}

/// The check buttons and the headings of the dose kinds, top to bottom, a
/// heading in brackets; and whether every check under a heading stands
/// indented from the others, each counter in one column.
QStringList checkRows(const QDialog& window, bool& laidInColumns)
{
    // Counters are looked up by name, so each button can be paired with its own however the
    // widgets are nested.
    std::map<QString, const QLineEdit*> boxes;
    for (const QLineEdit* box : window.findChildren<QLineEdit*>()) {
        boxes[box->accessibleName()] = box;
    }
    // Positions are taken relative to the window, since controls with different parents could not
    // be compared by their own coordinates.
    const auto at = [&window](const QWidget* control) { return control->mapTo(&window, QPoint()); };
    std::vector<std::pair<int, QString>> rows;
    // The sets gather the distinct left edges of each group; one element means that the whole
    // group is aligned.
    std::set<int> flushLeft;
    std::set<int> indented;
    std::set<int> counters;
    for (const QPushButton* button : window.findChildren<QPushButton*>()) {
        const auto counted = boxes.find(u"Счетчик: "_s + button->accessibleName());
        // A button without a counter is not a check, such as the exit or the one that creates the
        // transfer file, and is left out.
        if (counted == boxes.end()) {
            continue;
        }
        (button->accessibleName().contains(u':') ? indented : flushLeft).insert(at(button).x());
        counters.insert(at(counted->second).x());
        rows.emplace_back(at(button).y(), button->accessibleName());
    }
    // Headings are told from the other labels by the ending " доз" and put among the buttons by
    // their height in the window.
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->accessibleName().endsWith(u" доз"_s)) {
            rows.emplace_back(at(label).y(), u'[' + label->accessibleName() + u']');
        }
    }
    // The sizes are tested first, so the two edges are read only from sets known to hold one
    // element.
    laidInColumns = flushLeft.size() == 1 && indented.size() == 1 && counters.size() == 1
        && *indented.begin() > *flushLeft.begin();
    // Pairs sort by their first part, the distance from the top, which turns the order of creation
    // into the order on the screen.
    std::sort(rows.begin(), rows.end());
    QStringList names;
    for (const auto& [top, name] : rows) {
        names.append(name);
    }
    return names;
}

TEST(CheckWindows, EachLaysEveryCheckInTheOrderOfTheFormWithTheDoseKindsUnderTheirHeadings)
{
    const QString calculated = u"[Проверка РАССЧИТАННЫХ доз]"_s;
    const QString measured = u"[Проверка ИЗМЕРЕННЫХ доз]"_s;
    const struct
    {
        const char* window;
        QString okpo;
        // In 2020 the region window has its OKPO check disabled, so the focus starts one check
        // further down, at the calculated doses.
        QString focused;  ///< the first check enabled
    } cases[] = {
        {"bank", OkpoButton, OkpoButton},
        {"file", OkpoButton, OkpoButton},
        {"region", u"Проверка кода ОКПО организации"_s, CalculatedDoses},
    };
    for (const auto& kind : cases) {
        SCOPED_TRACE(kind.window);
        Installation bank;
        bank.context.gnYearW = u"2020"_s;
        StagedFile staged;
        test::Dialogue dialogue({
            ui::expectWindow([&](QDialog& window) {
                bool laidInColumns = false;
                EXPECT_EQ(checkRows(window, laidInColumns),
                    QStringList({kind.okpo, calculated, CalculatedDoses, CalculatedExaminations, measured,
                        MeasuredDoses, MeasuredExaminations, Radionuclides, Presence}));
                EXPECT_TRUE(laidInColumns);
                EXPECT_EQ(test::focused(window), checkButton(window, kind.focused));
                window.close();
            }),
        });
        // Compared as a string_view, because == between two char pointers would compare addresses
        // and not the text.
        if (kind.window == std::string_view("bank")) {
            // No organisations are needed: the test looks at the layout and closes the window
            // without running a check.
            exchange::checkOrganisations(bank.workspace, {});
        } else if (kind.window == std::string_view("file")) {
            exchange::checkTransferFile(bank.workspace, staged.file);
        } else {
            exchange::checkRegionForm(bank.workspace, [](Workspace&) {});
        }
    }
}

TEST(RegionCheckWindow, ChecksTheGeneralisedFormAndWritesTheTransferFileOnYes)
{
    Installation bank;
    bank.context.gnYearW = u"2020"_s;
    // The row is found by the code and year of the context. It has a count of 5 for a measured
    // dose, typ 2, and no dose record beside it, which is the finding printed as tab2_err.
    bank.appendRecord(u"Dos3_1r"_s, {{"year", u"2020"_s}, {"cod", u"77001"_s}, {"typ", u"2"_s}, {"pp0111", u"5"_s}});
    int filesWritten = 0;
    const QStringList fileQuestion {u"Перед  созданием  файла  передачи для  MOZ"_s,
        u"ОБЯЗАТЕЛЬНО проведите проверку информации!"_s, Blank, u"Создать файл передачи?"_s};
    test::Dialogue dialogue({
        ui::expectWindow([&](QDialog& window) {
            EXPECT_EQ(window.windowTitle(), u"Проверка ОБОБЩЕННОЙ формы №3-ДОЗ"_s);
            EXPECT_FALSE(test::control<QPushButton>(window, u"Проверка кода ОКПО организации"_s)->isEnabled())
                << "a new-layout year";
            click(window, MeasuredDoses);
            EXPECT_EQ(counter(window, MeasuredDoses)->text(), u"1"_s);
            // Unlike in the other two windows, the counter here stays plain even though the check
            // had a finding.
            EXPECT_FALSE(isRed(counter(window, MeasuredDoses)));
            EXPECT_EQ(bank.reports.names(), QStringList {u"tab2_err.rtf"_s});
            QPushButton* file = test::control<QPushButton>(window, u"Создание файла передачи информации"_s);
            QTest::mouseClick(file, Qt::LeftButton);
            // The script answers the first question with no and the second with yes, so the count
            // has to go from 0 to 1 only with the second click.
            EXPECT_EQ(filesWritten, 0);
            QTest::mouseClick(file, Qt::LeftButton);
            EXPECT_EQ(filesWritten, 1);
            EXPECT_TRUE(window.isVisible());
            window.close();
        }),
        ui::expectQuestion({Tested, Blank, u"Показать таблицу НЕСООТВЕТСТВИЙ?"_s}, true),
        ui::expectQuestion(fileQuestion, false),
        ui::expectQuestion(fileQuestion, true),
    });
    // The function given here stands in for the writing of the file and just counts its calls. It
    // may hold `filesWritten` by reference, as the call returns only after the window is closed.
    exchange::checkRegionForm(bank.workspace, [&filesWritten](Workspace&) { ++filesWritten; });
}

}  // namespace
