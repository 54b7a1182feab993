// Running templates: where a template is found, where the report goes, and
// how values come out in the RTF.

#include "core/report_test_tables.h"
#include "platform/report/report_engine.h"
#include "platform/report/report_renderer.h"
#include "platform/report/rtf_writer.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace voskel::report {
namespace {

/// A one-paragraph template that says where it came from.
QByteArray sayingTemplate(const char* origin)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report><p>") + origin
        + " <field name=\"wrk01.s_name\"/></p></report>\n";
}

// ASSERT_TRUE returns only from this helper, so a failure here is recorded but the calling test
// goes on. It also needs the helper to return void. The file is flushed and closed when it goes
// out of scope.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A file that cannot be opened reads as empty, so a check for expected content fails instead of
// stopping the test.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// A data folder and a folder of shipped templates.
class ReportEngineTest : public ::testing::Test
{
protected:
    void SetUp() override { tables.add(u"wrk01"_s, {{u"s_name"_s}, {{u"Энская область"_s}}}); }

    QString data(const QString& name) const { return folder.file(u"dbf/"_s + name); }
    QString shipped(const QString& name) const { return folder.file(u"shipped/"_s + name); }
    // Builds a new engine on every call, so no engine object is carried over from one run to the
    // next. Its argument is the folder of shipped templates; the data folder comes from the path
    // given to run().
    ReportEngine engine() const { return ReportEngine(folder.file(u"shipped/x"_s).chopped(2)); }

    test::TempFolder folder;
    test::MemoryTables tables;
};

// A readable copy beside the requested path wins, whatever its letter case. A copy in the older
// binary form is passed over as if it were not there, and with no shipped template left either the
// run fails.
TEST_F(ReportEngineTest, FindsTheDataFolderCopyElseTheShippedOne)
{
    // The length is given because the second byte is zero: without it QByteArray would stop there
    // and hold one byte.
    const QByteArray olderBinary("\x03\x00\x41\x17\x90\x00\x01\xff", 8);
    struct Case
    {
        const char* what;
        std::optional<QByteArray> local;
        bool shippedExists;
        // The origin word the report must contain, or nullptr when the run must fail.
        const char* expected;
    };
    const Case cases[] = {
        {"own copy, other letter case", sayingTemplate("DATA"), true, "DATA"},
        {"older binary copy", olderBinary, true, "SHIPPED"},
        {"no copy", std::nullopt, true, "SHIPPED"},
        {"older binary copy, nothing shipped", olderBinary, false, nullptr},
        {"nothing anywhere", std::nullopt, false, nullptr},
    };
    // The cases share one folder, so both templates are removed first. Otherwise a copy from an
    // earlier case would be found in a later one.
    for (const Case& c : cases) {
        QFile::remove(data(u"REP3_01.SAB"_s));
        QFile::remove(shipped(u"Rep3_01.sab"_s));
        if (c.local) {
            writeFile(data(u"REP3_01.SAB"_s), *c.local);
        }
        if (c.shippedExists) {
            writeFile(shipped(u"Rep3_01.sab"_s), sayingTemplate("SHIPPED"));
        }
        const Result<QString> report
            = engine().run(u"%1\\Rep3_01.sab"_s.arg(folder.file(u"dbf/x"_s).chopped(2)), WriteReport, tables);
        if (c.expected == nullptr) {
            ASSERT_FALSE(report) << c.what;
            // The error spells the template name as it was requested, not as a copy on disk spells
            // it.
            EXPECT_TRUE(report.error().message.contains(u"Rep3_01.sab"_s)) << report.error().message.toStdString();
            continue;
        }
        ASSERT_TRUE(report) << c.what << ": " << report.error().message.toStdString();
        // The report goes to the data folder even when the template came from the shipped one.
        EXPECT_EQ(*report, QDir::toNativeSeparators(data(u"Rep3_01.rtf"_s))) << c.what;
        const QByteArray rtf = readFile(data(u"Rep3_01.rtf"_s));
        EXPECT_TRUE(rtf.contains(c.expected)) << c.what;
        EXPECT_TRUE(rtf.contains("\\u1069\\'dd")) << c.what << ": Cyrillic Э as \\uN with its 1251 fallback";
    }
}

// A report that fails must not leave an older one behind that could be taken for its result. The
// old file is in upper case, so it has to be found regardless of letter case.
TEST_F(ReportEngineTest, OldReportIsGoneWhenTheNewOneFails)
{
    writeFile(data(u"TAB1_ERR.RTF"_s), "{\\rtf1 old}");
    writeFile(data(u"tab1_err.sab"_s), "<report>\n<p><field name=\"tab1_err.s_name\"/></p>\n</report>\n");

    // The run fails because no table tab1_err was added to the tables.
    const Result<QString> failed = engine().run(data(u"tab1_err.sab"_s), WriteReport, tables);
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().message.contains(u"tab1_err"_s));
    EXPECT_TRUE(QDir(folder.file(u"dbf/x"_s).chopped(2)).entryList({u"*.rtf"_s, u"*.RTF"_s}, QDir::Files).isEmpty());

    // The first run removed the old report, so it is put back before the check-only run.
    writeFile(data(u"TAB1_ERR.RTF"_s), "{\\rtf1 old}");
    const Result<QString> checked = engine().run(data(u"tab1_err.sab"_s), CheckOnly, tables);
    ASSERT_FALSE(checked);
    EXPECT_EQ(readFile(data(u"TAB1_ERR.RTF"_s)), "{\\rtf1 old}") << "a check writes and removes nothing";
}

TEST_F(ReportEngineTest, OnlyBlocksWhoseTablesHaveRecordsArePrinted)
{
    writeFile(data(u"part.sab"_s), "<part><p>FROM-PART</p></part>");
    writeFile(data(u"r_31.sab"_s),
        "<report>\n<p when=\"dos3_r1\">COUNTS</p>\n<p when=\"dos3_r1i\">MEASURED</p>\n"
        "<include template=\"part\" when=\"dos3_r1i\"/>\n<include template=\"part\"/>\n"
        "</report>");
    tables.add(u"dos3_r1"_s, {{u"Ftxt"_s}, {{u"x"_s}}});
    // This table exists but has no records, and that alone makes its "when" blocks disappear
    // without an error.
    tables.add(u"dos3_r1i"_s, {{u"Ftxt"_s}, {}});

    const Result<QString> report = engine().run(data(u"r_31.sab"_s), WriteReport, tables);
    ASSERT_TRUE(report) << report.error().message.toStdString();
    const QByteArray rtf = readFile(*report);
    EXPECT_TRUE(rtf.contains("COUNTS"));
    EXPECT_FALSE(rtf.contains("MEASURED"));
    // The part is included twice, but the first include depends on the empty table, so its text
    // appears once.
    EXPECT_EQ(rtf.count("FROM-PART"), 1);
}

TEST(ReportRtf, EscapesWhatRtfWouldTakeForMarkup)
{
    // CR LF and a lone LF each give one \line, and control characters without a meaning in text
    // are dropped. A character missing from code page 1251, such as 中, gets "?" as its fallback.
    // The space after \line or \tab ends the control word and is not printed.
    const std::pair<QString, QByteArray> cases[] = {
        {u"{\\b жирный}"_s, "\\{\\\\b \\u1078\\'e6\\u1080\\'e8\\u1088\\'f0\\u1085\\'ed\\u1099\\'fb\\u1081\\'e9\\}"},
        {u"a\r\nb\nc\td"_s, "a\\line b\\line c\\tab d"},
        {u"bell\x07 and \x1b escape"_s, "bell and  escape"},
        {u"№ 5 — €"_s, "\\u8470\\'b9 5 \\u8212\\'97 \\u8364\\'88"},
        {u"中"_s, "\\u20013?"},
        {u"Ёё"_s, "\\u1025\\'a8\\u1105\\'b8"},
    };
    for (const auto& [text, rtf] : cases) {
        EXPECT_EQ(escapeRtf(text), rtf) << text.toStdString();
    }
}

TEST(ReportRtf, FormatsValuesWithTheirDecimals)
{
    struct Case
    {
        Value value;
        FieldFormat format;
        QString shown;
    };
    // Halves round away from zero for both signs: 1.000500 gives 1,001 and -1.000500 gives -1,001.
    // Without a number of decimals the value keeps its own, so 25 with one decimal stays 2,5. The
    // second format member blanks a true zero only: 0.0004 still prints as 0,000, because it is
    // not zero before rounding. Text ignores the format, and an invalid date prints as nothing.
    const Case cases[] = {
        {Decimal(1000500, 6), {3, std::nullopt}, u"1,001"_s},
        {Decimal(-1000500, 6), {3, std::nullopt}, u"-1,001"_s},
        {Decimal(25, 1), {std::nullopt, std::nullopt}, u"2,5"_s},
        {Decimal(25, 1), {2, std::nullopt}, u"2,50"_s},
        {Decimal::whole(0), {3, true}, QString()},
        {Decimal::whole(0), {3, false}, u"0,000"_s},
        {Decimal(4, 4), {3, true}, u"0,000"_s},
        {u"  текст "_s, {3, true}, u"  текст "_s},
        {QDate(2024, 3, 7), {}, u"07.03.2024"_s},
        {QDate(), {}, QString()},
        {true, {}, u"Да"_s},
        {false, {}, u"Нет"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatValue(c.value, c.format), c.shown) << c.shown.toStdString();
    }
}

// A colspan becomes one wider cell: in the first heading row the cell after the 30 mm edge ends
// directly at 70 mm. A rowspan instead keeps a cell in each row and marks them as merged.
TEST_F(ReportEngineTest, HeadingRowsAloneRepeatAndSpansBecomeMergedCells)
{
    writeFile(data(u"grid.sab"_s), R"(<report><table>
  <columns><column width="30"/><column width="20"/><column width="20"/></columns>
  <head>
    <row><cell rowspan="2">Вид</cell><cell colspan="2">Число</cell></row>
    <row><cell>A</cell><cell>B</cell></row>
  </head>
  <body><band table="wrk01"><cell field="s_name" colspan="2"/><cell>-</cell></band></body>
</table></report>)");
    const Result<QString> report = engine().run(data(u"grid.sab"_s), WriteReport, tables);
    ASSERT_TRUE(report) << report.error().message.toStdString();
    const QByteArray rtf = readFile(*report);
    // One mark for each of the two heading rows, so the body row carries none.
    EXPECT_EQ(rtf.count("\\trhdr"), 2);
    // The cell spanning two rows starts the merge in the first heading row and continues it in the
    // second, which gives one mark of each kind.
    EXPECT_EQ(rtf.count("\\clvmgf"), 1);
    EXPECT_EQ(rtf.count("\\clvmrg"), 1);
    // 30 mm is 1701 twips, 50 mm 2835, 70 mm 3969.
    EXPECT_TRUE(
        rtf.contains("\\cellx1701\n\\clvertalc\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs"
                     "\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx3969"));
}

TEST_F(ReportEngineTest, AReportOfManyMebibytesHasEveryRowOnceInOrderAndEnds)
{
    // 20,000 rows of about 200 bytes each: the document is written in many parts.
    writeFile(data(u"long.sab"_s), R"(<report><table>
  <columns><column width="30"/></columns>
  <body><band table="org2_p"><cell field="n_1"/></band></body>
</table></report>)");
    ReportTable rows {{u"n_1"_s}, {}};
    for (int i = 1; i <= 20000; ++i) {
        rows.records.push_back({u"Запись %1"_s.arg(i)});
    }
    tables.add(u"org2_p"_s, rows);

    const Result<QString> report = engine().run(data(u"long.sab"_s), WriteReport, tables);
    ASSERT_TRUE(report) << report.error().message.toStdString();
    const QByteArray rtf = readFile(*report);
    // 4 << 20 is 4,194,304 bytes, or just under 210 for each of the 20,000 rows.
    ASSERT_GT(rtf.size(), 4 << 20);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    // The closing lines must stand at the very end, so a last part that was not written out would
    // show here.
    EXPECT_TRUE(rtf.endsWith("\\pard\\plain\\sb0\\sa0\\fs4\\par\n}\n"));
    EXPECT_EQ(rtf.count("\\row\n"), 20000);
    // "Запись" in RTF escapes, then the number and the end of the cell.
    const QByteArray word = escapeRtf(u"Запись "_s);
    qsizetype at = 0;
    // Each search starts at the previous match, so finding every row also proves their order. The
    // "\cell" after the number keeps row 1 from matching row 10.
    for (int i = 1; i <= 20000; ++i) {
        at = rtf.indexOf(word + QByteArray::number(i) + "\\cell", at);
        ASSERT_GE(at, 0) << "row " << i;
    }
}

}  // namespace
}  // namespace voskel::report
