// Faults of report templates, each reported with the line where it stands.

#include "core/report_test_tables.h"
#include "platform/report/report_engine.h"
#include "platform/report/template_reader.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace voskel::report {
namespace {

// The text is handed over from memory, so no file has to exist at the path. The path serves to
// name the template in its faults.
TemplateText templateText(const QString& path, const char* xml)
{
    return {path, QByteArray(xml), false};
}

// The cases fall into three groups: XML and names the reader does not know, values out of range,
// and table geometry that does not add up.
TEST(ReportTemplateReader, ReportsEachFaultWithItsLine)
{
    struct Case
    {
        const char* what;
        const char* xml;
        int line;
        // A piece of the expected message, so the wording around it can change without breaking
        // the case.
        const char* message;
    };
    const Case cases[] = {
        {"unknown element", "<report>\n<p>a</p>\n<tabel/>\n</report>", 3, "неизвестный элемент <tabel>"},
        {"unknown attribute", "<report>\n<p colour=\"red\">a</p>\n</report>", 2, "неизвестный атрибут colour у <p>"},
        {"broken XML", "<report>\n<p>a</b>\n</report>", 2, ""},
        {"wrong root", "<part>\n</part>", 1, "ожидался корневой элемент <report>"},
        {"page not first", "<report>\n<p/>\n<page orientation=\"landscape\"/>\n</report>", 3,
            "<page> должен быть первым"},
        {"bad orientation", "<report>\n<page orientation=\"wide\"/>\n</report>", 2, "orientation"},
        {"bad decimals", "<report>\n<p><field name=\"t.f\" decimals=\"20\"/></p>\n</report>", 2, "decimals"},
        {"field outside a band without table", "<report>\n<p><field name=\"year\"/></p>\n</report>", 2,
            "должно называть таблицу"},
        {"text outside a paragraph", "<report>\n<p/>\nтекст\n</report>", 3, "вне абзаца"},
        {"table wider than the page",
            "<report>\n<table>\n<columns><column width=\"150\"/><column width=\"50\"/></columns>\n</table>\n</report>",
            3, "не помещается"},
        {"body row short of the columns",
            "<report>\n<table><columns><column width=\"20\"/><column width=\"20\"/></columns>\n<body>\n"
            "<row><cell>a</cell></row>\n</body></table>\n</report>",
            4, "строка заполняет 1 из 2 столбцов таблицы"},
        {"body row of none of one column",
            "<report>\n<table><columns><column width=\"20\"/></columns>\n<body>\n"
            "<row></row>\n</body></table>\n</report>",
            4, "строка заполняет 0 из 1 столбца таблицы"},
        {"heading row short of the columns",
            "<report>\n<table><columns><column width=\"20\"/><column width=\"20\"/></columns>\n<head>\n"
            "<row><cell>a</cell></row>\n</head></table>\n</report>",
            4, "строка заголовка заполняет не все 2 столбца таблицы"},
        {"heading cell past the last column",
            "<report>\n<table><columns><column width=\"20\"/><column width=\"20\"/></columns>\n<head>\n"
            "<row><cell rowspan=\"2\">a</cell><cell>b</cell></row>\n<row><cell>c</cell><cell>d</cell></row>\n"
            "</head></table>\n</report>",
            5, "выходит за последний столбец"},
        {"rowspan below the heading",
            "<report>\n<table><columns><column width=\"20\"/></columns>\n<head>\n"
            "<row><cell rowspan=\"3\">a</cell></row>\n</head></table>\n</report>",
            5, "уходит ниже"},
        {"rowspan in the body",
            "<report>\n<table><columns><column width=\"20\"/></columns>\n<body>\n"
            "<row><cell rowspan=\"2\">a</cell></row>\n</body></table>\n</report>",
            4, "неизвестный атрибут rowspan"},
        {"band without table",
            "<report>\n<table><columns><column width=\"20\"/></columns>\n<body>\n"
            "<band><cell field=\"a\"/></band>\n</body></table>\n</report>",
            4, "нет атрибута table"},
        {"missing include", "<report>\n<p/>\n<include template=\"nowhere\"/>\n</report>", 3, "Нет шаблона отчета"},
        {"signature without lines", "<report>\n<signature title=\"Руководитель\">\n</signature>\n</report>", 3,
            "нет ни одной <line>"},
    };
    const test::TempFolder folder;
    // Both places to look in are the same folder, and nothing is written there, so the include of
    // "nowhere" cannot be found.
    const TemplateLookup lookup(folder.path(), folder.path());
    for (const Case& c : cases) {
        const QString path = folder.file(u"bad.sab"_s);
        const ReadTemplate read = readTemplate(templateText(path, c.xml), lookup);
        // Must stop the test when the list is empty, because front() on an empty vector is
        // undefined.
        ASSERT_FALSE(read.faults.empty()) << c.what;
        // Only the first fault is compared; a broken template may give further ones after it.
        const Fault& fault = read.faults.front();
        EXPECT_EQ(fault.place.line, c.line) << c.what << ": " << fault.text().toStdString();
        EXPECT_GT(fault.place.column, 0) << c.what;
        EXPECT_TRUE(fault.message.contains(QString::fromUtf8(c.message)))
            << c.what << ": " << fault.text().toStdString();
        // The text for the user opens with the path in native separators and then the line.
        EXPECT_TRUE(fault.text().startsWith(QDir::toNativeSeparators(path) + u", строка "_s)) << c.what;
    }
}

// Reading goes on after a fault in an included part, so one pass reports the faults of both
// includes in the order they stand in the main template.
TEST(ReportTemplateReader, FaultsOfAnIncludedPartNameThatPartAndCyclesAreStopped)
{
    const test::TempFolder folder;
    // A failed ASSERT_TRUE leaves only this lambda; the test itself goes on.
    const auto write = [&](const QString& name, const char* xml) {
        QFile file(folder.file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml);
    };
    write(u"Title_Part.SAB"_s, "<part>\n<p>a</p>\n<p bold=\"maybe\">b</p>\n</part>");
    // The part includes itself. Reading has to notice that the file is already open, or it would
    // never end.
    write(u"loop.sab"_s, "<part>\n<include template=\"loop\"/>\n</part>");
    const TemplateLookup lookup(folder.path(), folder.path());

    const ReadTemplate read
        = readTemplate(templateText(folder.file(u"main.sab"_s),
                           "<report>\n<include template=\"title_part\"/>\n<include template=\"loop\"/>\n</report>"),
            lookup);
    // The exact count shows that the cycle is reported once, and it guards the two indexes below.
    ASSERT_EQ(read.faults.size(), 2u);
    // The fault names the included file as it is spelled on disk, not the main template and not
    // the name in the include.
    EXPECT_TRUE(read.faults[0].place.file.endsWith(u"Title_Part.SAB"_s));
    EXPECT_EQ(read.faults[0].place.line, 3);
    EXPECT_TRUE(read.faults[0].message.contains(u"bold"_s));
    // The fault lies in loop.sab, where the repeated include stands, and not in the main template
    // that first asked for it.
    EXPECT_TRUE(read.faults[1].place.file.endsWith(u"loop.sab"_s));
    EXPECT_TRUE(read.faults[1].message.contains(u"включает сам себя"_s));
}

// A debug run gathers every missing table and field, while a normal run fails with an error. Both
// are tried on the same template.
TEST(ReportTemplateReader, DebugRunListsMissingTablesAndFieldsWithTheirLines)
{
    const test::TempFolder folder;
    QFile file(folder.file(u"dbf/errs.sab"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Two things are missing from the data: the field yaer of a table that exists, and the whole
    // table tab1_err.
    file.write(
        "<report>\n<p><field name=\"wrk01.year\"/> <field name=\"wrk01.yaer\"/></p>\n"
        "<table><columns><column width=\"50\"/></columns>\n<body><band table=\"tab1_err\"><cell field=\"s_name\"/>"
        "</band></body></table>\n</report>\n");
    file.close();
    test::MemoryTables tables;
    tables.add(u"wrk01"_s, {{u"year"_s}, {{u"2023"_s}}});

    const Result<DebugRun> debug
        = ReportEngine(folder.path()).debug(folder.file(u"dbf/errs.sab"_s), WriteReport, tables);
    // The debug run itself succeeds although the template is faulty: the faults are its result,
    // not its error.
    ASSERT_TRUE(debug) << debug.error().message.toStdString();
    // The missing table comes first although the field stands higher in the template, so the list
    // is not sorted by line.
    ASSERT_EQ(debug->faults.size(), 2u);
    EXPECT_EQ(debug->faults[0].place.line, 3);
    EXPECT_TRUE(debug->faults[0].message.contains(u"tab1_err"_s));
    EXPECT_EQ(debug->faults[1].place.line, 2);
    EXPECT_TRUE(debug->faults[1].message.contains(u"нет поля yaer"_s));
    // With any of these faults no report is named or written, even though WriteReport was asked
    // for.
    EXPECT_TRUE(debug->reportFile.isEmpty());
    EXPECT_FALSE(QFile::exists(folder.file(u"dbf/errs.rtf"_s)));

    // A normal run on the same template turns into an error that carries the path and line of the
    // first fault in the debug list.
    const Result<QString> run = ReportEngine(folder.path()).run(folder.file(u"dbf/errs.sab"_s), WriteReport, tables);
    ASSERT_FALSE(run);
    EXPECT_TRUE(
        run.error().message.contains(QDir::toNativeSeparators(folder.file(u"dbf/errs.sab"_s)) + u", строка 3"_s))
        << run.error().message.toStdString();
}

}  // namespace
}  // namespace voskel::report
