// The register's prints through their windows: the report menu of the dose
// figures and the names list, on a real data folder.

#include "dbf_support.h"
#include "platform/program_folder.h"
#include "register/register_reports.h"
#include "register/windows/report_menu_window.h"
#include "shell/context.h"
#include "shell/settings.h"
#include "shell/workspace.h"
#include "ui/report_viewer.h"
#include "windows/dialogue.h"

#include <QDir>
#include <QFile>
#include <QLabel>

using namespace Qt::Literals::StringLiterals;
using namespace voskel;

namespace {

using dbf::test::take;

const QString Code = u"7710Amp00005"_s;

/// A bank of one organisation with fluorography of both dose kinds, and the
/// reports it opens recorded in place of a word processor.
struct ReportBank
{
    test::TempFolder root;
    ProgramFolder folder {test::prepareProgramFolder(root)};
    std::unique_ptr<dbf::Database> bank = take(dbf::Database::open(folder.dataFolder()));
    Context context;
    shell::Settings settings {folder.settingsFile()};
    Workspace workspace {*bank, context, folder, settings};
    std::vector<QString> opened;
    ui::ReportOpener previousOpener = ui::setReportOpener([this](const QString& path) {
        opened.push_back(path);
        return true;
    });

    ReportBank()
    {
        context.gnYearW = u"2023"_s;
        context.name_ter = u"Энская область"_s;
        dbf::Transaction change(*bank);
        add(u"Comm_Q7"_s, {{"s_name", u"Поликлиника 1"_s}});
        for (const auto& [kind, dose] : {std::pair {u"1"_s, "0.05"}, std::pair {u"2"_s, "0.03"}}) {
            add(u"Dos3_1"_s, {{"typ", kind}, {"pp1811", u"100"_s}});
            add(u"Dos3_2"_s, {{"typ", kind}, {"dd1811", QString::fromLatin1(dose)}});
        }
        take(change.commit());
    }
    ~ReportBank() { ui::setReportOpener(previousOpener); }

    /// Appends a record of this organisation in 2023; number fields take the text as a number.
    void add(const QString& name, const std::vector<std::pair<QByteArray, QString>>& values)
    {
        dbf::Table& table = *take(bank->table(name));
        const dbf::Rec record = take(table.append());
        take(table.setText(record, take(table.requireField("year")), u"2023"_s));
        take(table.setText(record, take(table.requireField("cod")), Code));
        for (const auto& [field, value] : values) {
            const int column = take(table.requireField(field));
            if (table.layout()[static_cast<std::size_t>(column)].type == dbf::FieldType::Numeric) {
                take(table.setNumber(record, column, *Decimal::parse(value)));
            } else {
                take(table.setText(record, column, value));
            }
        }
    }

    [[nodiscard]] QString file(const QString& name) const { return QDir(folder.dataFolder()).filePath(name); }
};

TEST(DoseReportMenu, AnnouncesTheReportThisPrintWroteAndOpensIt)
{
    ReportBank bank;
    const QString report = nativePath(bank.file(u"Rep3_02.rtf"_s));
    test::Dialogue dialogue({
        ui::expectWindow([](QDialog& window) {
            EXPECT_EQ(window.windowTitle(), u"Отчеты VOSKEL"_s);
            EXPECT_TRUE(test::control<QLabel>(window, u"Отчеты за 2023 год."_s)->isVisible());
            test::waitActive(window);
            EXPECT_EQ(test::focused(window)->accessibleName(), u"п. 1"_s);
            QTest::keyClick(test::focused(window), Qt::Key_Tab);
            QTest::keyClick(test::focused(window), Qt::Key_Return);
            QTest::keyClick(test::focused(window), Qt::Key_Escape);
        }),
        ui::expectNotice({u"Файл отчета с полным именем:"_s, u" "_s, report, u" "_s, u"успешно создан!"_s}),
    });
    register_::showDoseReports(bank.workspace, {Code});
    EXPECT_EQ(bank.opened, std::vector {report});
    EXPECT_TRUE(QFile::exists(report));
}

TEST(DoseReportMenu, AFailedPrintIsToldAndNoEarlierReportPassesForIt)
{
    ReportBank bank;
    {
        QFile broken(bank.file(u"Rep3_01.sab"_s));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report><chart/></report>\n");
    }
    const Result<QString> failed = register_::printRegisterReport(*bank.bank, u"Rep3_01"_s);
    ASSERT_FALSE(failed);
    {
        QFile earlier(bank.file(u"Rep3_01.rtf"_s));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("{\\rtf1 report of an earlier print}");
    }

    test::Dialogue dialogue({
        ui::expectWindow([&bank](QDialog& window) {
            test::waitActive(window);
            QTest::sendKeyEvent(QTest::Click, test::focused(window), Qt::Key_1, u"1"_s, Qt::AltModifier);
            // The access key clicks "п. 1" a moment later; the print removes the earlier report first.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(bank.file(u"Rep3_01.rtf"_s)); }));
            EXPECT_TRUE(window.isVisible()) << "the menu stays open for another try";
            QTest::keyClick(test::focused(window), Qt::Key_Escape);
        }),
        ui::expectNotice({u"Отчет НЕ создан!"_s, u" "_s, failed.error().message}),
    });
    register_::showDoseReports(bank.workspace, {Code});
    EXPECT_TRUE(bank.opened.empty());
    EXPECT_FALSE(QFile::exists(bank.file(u"Rep3_01.rtf"_s)));
}

TEST(NamesList, PrintsWithoutAQuestionAndOpensTheReport)
{
    ReportBank bank;
    const test::Dialogue noQuestions;
    register_::printNamesList(bank.workspace, {});
    EXPECT_EQ(bank.opened, std::vector {nativePath(bank.file(u"Org4_rp.rtf"_s))});
}

}  // namespace
