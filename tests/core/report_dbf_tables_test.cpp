// The report's tables read from dBASE files written by an outside program.

#include "platform/report/dbf_tables.h"
#include "platform/report/report_library.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace voskel::report {
namespace {

/// met_repw of three records in code page 1251, the second deleted.
const QString WriteTable = uR"(
import dbf, sys, datetime
t = dbf.Table(sys.argv[1], 'S_NAME C(40); SUM_DOS N(12,6); ARCH L; DATE_R D', codepage='cp1251')
t.open(dbf.READ_WRITE)
t.append(('Больница {№ 1}', 0.0123456, True, datetime.date(2024, 3, 7)))
t.append(('Удаленная', 9.0, False, None))
t.append(('Поликлиника', 0, False, None))
dbf.delete(t[1])
t.close()
)"_s;

// The script leaves two live records around a deleted one, so the third record of the file comes
// back as record(1).
TEST(ReportDbfTables, ReadsLiveRecordsByFieldNameWithTheirTypes)
{
    const test::TempFolder folder;
    const auto written = test::runPython(WriteTable, {folder.file(u"dbf/met_repw.dbf"_s)});
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();

    // Chopping the two characters "/x" leaves the path of the dbf folder itself, with no separator
    // at its end.
    auto database = dbf::Database::openScratch(folder.file(u"dbf/x"_s).chopped(2));
    ASSERT_TRUE(database) << database.error().message.toStdString();
    DbfTables tables(**database);
    // Both the table name and the field names differ in letter case from what the script wrote,
    // and "nope" is not a field of the file.
    const Result<ReportTable> table
        = tables.load(u"MET_REPW"_s, {u"date_r"_s, u"s_name"_s, u"sum_dos"_s, u"arch"_s, u"nope"_s});
    ASSERT_TRUE(table) << table.error().message.toStdString();
    // The fields follow the order of the request, not of the file, and the unknown one is left out
    // without an error. The indexes into record() below rest on this order.
    ASSERT_EQ(table->fields, (QStringList {u"date_r"_s, u"s_name"_s, u"sum_dos"_s, u"arch"_s}));
    ASSERT_EQ(table->size(), 2u);
    EXPECT_EQ(std::get<QDate>(table->record(0)[0]), QDate(2024, 3, 7));
    EXPECT_EQ(std::get<QString>(table->record(0)[1]), u"Больница {№ 1}"_s);
    // N(12,6) keeps six decimals, so 0.0123456 was stored as 0.012346, which is 12346 with six
    // decimals.
    EXPECT_EQ(std::get<Decimal>(table->record(0)[2]), Decimal(12346, 6));
    EXPECT_TRUE(std::get<bool>(table->record(0)[3]));
    EXPECT_EQ(std::get<QString>(table->record(1)[1]), u"Поликлиника"_s);

    EXPECT_FALSE(tables.load(u"absent"_s, {}));
}

TEST(ReportDbfTables, RunrPrintsTheDataFoldersTables)
{
    const test::TempFolder folder;
    ASSERT_EQ(test::runPython(WriteTable, {folder.file(u"dbf/met_repw.dbf"_s)}).exitCode, 0);
    QFile templateFile(folder.file(u"dbf/Rep3_02.sab"_s));
    ASSERT_TRUE(templateFile.open(QIODevice::WriteOnly));
    templateFile.write("<report><table><columns><column width=\"80\"/><column width=\"30\" decimals=\"3\"/></columns>"
                       "<body><band table=\"met_repw\"><cell field=\"s_name\"/><cell field=\"sum_dos\"/></band></body>"
                       "</table></report>");
    templateFile.close();

    // The request uses a backslash and other letter case than Rep3_02.sab on disk. The report must
    // take its base name from the request, hence rep3_02.rtf.
    const Result<QString> report = Runr(folder.file(u"dbf/x"_s).chopped(2) + u"\\rep3_02.SAB"_s, WriteReport);
    ASSERT_TRUE(report) << report.error().message.toStdString();
    EXPECT_EQ(*report, QDir::toNativeSeparators(folder.file(u"dbf/rep3_02.rtf"_s)));
    QFile rtf(*report);
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const QByteArray content = rtf.readAll();
    EXPECT_TRUE(content.contains("\\{\\u8470\\'b9 1\\}"));
    EXPECT_TRUE(content.contains("0,012\\cell"));
    // The deleted record's sum of 9.0 would print as 9,000 with the column's three decimals, so
    // its absence shows the record was skipped.
    EXPECT_FALSE(content.contains("9,000"));
}

TEST(ReportDbfTables, ALiveRecordsNumberThatHoldsNoNumberRefusesTheReportBeforeItIsWritten)
{
    struct Case
    {
        const char* stored;  ///< the sum_dos that python-dbf wrote
        bool refused;
    };
    // The same damage is harmless in a deleted record and fatal in a live one.
    const Case cases[] = {
        {"    9.000000", false},  // the deleted record's
        {"    0.000000", true},  // the third record's
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.stored);
        const test::TempFolder folder;
        const QString path = folder.file(u"dbf/met_repw.dbf"_s);
        ASSERT_EQ(test::runPython(WriteTable, {path}).exitCode, 0);
        QFile table(path);
        ASSERT_TRUE(table.open(QIODevice::ReadWrite));
        QByteArray bytes = table.readAll();
        // The text must occur once, or replace() below would damage other records as well.
        ASSERT_EQ(bytes.count(each.stored), 1);
        // The replacement is twelve characters long like the stored number, so the record length
        // and all later offsets stay as they were.
        bytes.replace(each.stored, "       1.2.3");
        // readAll() left the position at the end of the file. Without the seek the changed bytes
        // would be appended instead of overwriting the old ones.
        table.seek(0);
        table.write(bytes);
        table.close();
        QFile templateFile(folder.file(u"dbf/Rep3_02.sab"_s));
        ASSERT_TRUE(templateFile.open(QIODevice::WriteOnly));
        templateFile.write("<report><table><columns><column width=\"30\" decimals=\"3\"/></columns>"
                           "<body><band table=\"met_repw\"><cell field=\"sum_dos\"/></band></body></table></report>");
        templateFile.close();

        const Result<QString> report = Runr(folder.file(u"dbf/Rep3_02.sab"_s), WriteReport);
        // A refused run must leave no RTF file at all, not even a partly written one.
        EXPECT_EQ(QDir(folder.file(u"dbf"_s)).entryList({u"*.rtf"_s}).isEmpty(), each.refused);
        if (!each.refused) {
            EXPECT_TRUE(report) << report.error().message.toStdString();
            continue;
        }
        ASSERT_FALSE(report);
        // The record number counts deleted records too: the damaged record is the second live one
        // but is named as 3. The value is quoted without its leading spaces.
        EXPECT_TRUE(report.error().message.contains(
            u"Таблица %1 повреждена: поле SUM_DOS записи 3 хранит «1.2.3», а не число."_s.arg(
                QDir::toNativeSeparators(path))))
            << report.error().message.toStdString();
    }
}

}  // namespace
}  // namespace voskel::report
