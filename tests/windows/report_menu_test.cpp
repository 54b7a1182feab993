// The register's prints through their windows: the report menu of the dose
// figures and the names list, on a real data folder.

#include "dbf_support.h"
#include "register/register_reports.h"
#include "register/windows/report_menu_window.h"
#include "support/installation.h"
#include "windows/dialogue.h"
#include "windows/print_watch.h"

#include <QFile>
#include <QLabel>

using namespace Qt::Literals::StringLiterals;
using namespace voskel;

namespace {

// Runs the dose report menu and the names list on a new data folder with one organisation in one
// year, and checks the file written, the notices and the reports opened. ReportBank puts this code
// and the year into each row it appends, and the dose tests pass the same code to the menu. What
// would have been opened is collected in its reports member, so an empty list there means that no
// print got as far as being shown.
const QString Code = u"7710Amp00005"_s;

/// A bank of one organisation with fluorography of both dose kinds, and the
/// reports it opens recorded in place of a word processor.
struct ReportBank : test::NewWorkspace
{
    test::OpenedReports reports;

    ReportBank()
    {
        // The same year as in the rows below; the menu's heading shows it as "Отчеты за 2023 год."
        context.gnYearW = u"2023"_s;
        context.name_ter = u"Энская область"_s;
        const auto thisOrganisation = [](test::FieldValues values) {
            values.insert(values.begin(), {{"year", u"2023"_s}, {"cod", Code}});
            return values;
        };
        appendRecord(u"Comm_Q7"_s, thisOrganisation({{"s_name", u"Поликлиника 1"_s}}));
        // Makes four rows: for kind 1 and for kind 2, a count of 100 in Dos3_1 and a dose in
        // Dos3_2.
        for (const auto& [kind, dose] : {std::pair {u"1"_s, "0.05"}, std::pair {u"2"_s, "0.03"}}) {
            appendRecord(u"Dos3_1"_s, thisOrganisation({{"typ", kind}, {"pp1811", u"100"_s}}));
            appendRecord(u"Dos3_2"_s, thisOrganisation({{"typ", kind}, {"dd1811", QString::fromLatin1(dose)}}));
        }
    }
};

TEST(DoseReportMenu, AnnouncesTheReportThisPrintWroteAndOpensIt)
{
    ReportBank bank;
    const QString report = nativePath(bank.dataFile(u"Rep3_02.rtf"_s));
    test::Dialogue dialogue({
        ui::expectWindow([](QDialog& window) {
            EXPECT_EQ(window.windowTitle(), u"Отчеты VOSKEL"_s);
            EXPECT_TRUE(test::control<QLabel>(window, u"Отчеты за 2023 год."_s)->isVisible());
            test::waitActive(window);
            EXPECT_EQ(test::focused(window)->accessibleName(), u"п. 1"_s);
            // Tab leaves "п. 1" for the next button, whose Return writes Rep3_02. The focused
            // widget is looked up anew for each key because the focus has moved.
            QTest::keyClick(test::focused(window), Qt::Key_Tab);
            QTest::keyClick(test::focused(window), Qt::Key_Return);
            QTest::keyClick(test::focused(window), Qt::Key_Escape);
        }),
        ui::expectNotice({u"Файл отчета с полным именем:"_s, u" "_s, report, u" "_s, u"успешно создан!"_s}),
    });
    register_::showDoseReports(bank.workspace, {Code});
    EXPECT_EQ(bank.reports.paths, QStringList {report});
    EXPECT_TRUE(QFile::exists(report));
}

TEST(DoseReportMenu, AFailedPrintIsToldAndNoEarlierReportPassesForIt)
{
    ReportBank bank;
    // Prints directly first, without the menu, to learn the error message that the menu's notice
    // has to repeat.
    const Result<QString> failed = test::failedPrintBesideAnEarlierReport(
        bank.dataFile(u"Rep3_01.sab"_s), [&] { return register_::printRegisterReport(*bank.bank, u"Rep3_01"_s); },
        bank.dataFile(u"Rep3_01.rtf"_s));
    ASSERT_FALSE(failed);

    test::Dialogue dialogue({
        ui::expectWindow([&bank](QDialog& window) {
            test::waitActive(window);
            QTest::sendKeyEvent(QTest::Click, test::focused(window), Qt::Key_1, u"1"_s, Qt::AltModifier);
            // The access key clicks "п. 1" a moment later; the print removes the earlier report first.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(bank.dataFile(u"Rep3_01.rtf"_s)); }));
            EXPECT_TRUE(window.isVisible()) << "the menu stays open for another try";
            // Only after the wait above: the access key's click comes late, and an Escape sent at
            // once could close the menu before it.
            QTest::keyClick(test::focused(window), Qt::Key_Escape);
        }),
        ui::expectNotice({u"Отчет НЕ создан!"_s, u" "_s, failed.error().message}),
    });
    register_::showDoseReports(bank.workspace, {Code});
    EXPECT_TRUE(bank.reports.paths.isEmpty());
    EXPECT_FALSE(QFile::exists(bank.dataFile(u"Rep3_01.rtf"_s)));
}

TEST(NamesList, PrintsWithoutAQuestionAndOpensTheReport)
{
    ReportBank bank;
    // Holds no steps, so there is no answer ready for a window or a question.
    const test::Dialogue noQuestions;
    // The list of codes is empty here, and still the bank's one organisation is read.
    EXPECT_EQ(register_::printNamesList(bank.workspace, {}), 1) << "the organisations read";
    EXPECT_EQ(bank.reports.paths, QStringList {nativePath(bank.dataFile(u"Org4_rp.rtf"_s))});
}

}  // namespace
