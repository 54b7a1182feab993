// Reports rendered by LibreOffice to PDF, and the PDF read back as text: the
// word processor, not our own reader, judges the RTF.

#include "core/report_test_tables.h"
#include "platform/report/report_engine.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace voskel::report {
namespace {

using test::MemoryTables;

// A4 is 210 by 297 mm. At 72 points to 25.4 mm that is 595.28 by 841.89 points.
constexpr double A4ShortSidePt = 595.28;
constexpr double A4LongSidePt = 841.89;

// The build must define VOSKEL_TEST_DATA as a string literal, since it is joined with "/report" at
// compile time.
const QString SampleTemplates = QStringLiteral(VOSKEL_TEST_DATA "/report");

// The integer is read with six decimals, which turns microsieverts into sieverts: 1145 becomes
// 0.001145.
Decimal doses(std::int64_t microSieverts)
{
    return Decimal(microSieverts, 6);
}

/// The header table of the form: one organisation of one year.
ReportTable formHeader()
{
    // Values belong to fields by position, so a field added to the first list needs its value at
    // the same place in the second. The year is text here, not a number.
    return {
        {u"year"_s, u"name"_s, u"adres"_s, u"okpo"_s, u"post_ch"_s, u"chief"_s, u"post3"_s, u"name3"_s, u"phone3"_s},
        {{u"2023"_s, u"ГБУЗ «Городская больница № 1»"_s, u"123456, Энская обл., г. Энск, ул. Мира, 1"_s, u"01234567"_s,
            u"Главный врач"_s, u"Иванов Иван Иванович"_s, u"Рентгенолаборант"_s, u"Петрова Анна Сергеевна"_s,
            u"8 (800) 100-20-30"_s}}};
}

/// Collective doses of 18 rows; row 03 has a title with "{", "}" and "\".
ReportTable formDoses()
{
    ReportTable table;
    table.fields = {u"Ftxt"_s, u"Fnom"_s};
    for (int k = 1; k <= 9; ++k) {
        // The number is padded to two digits, giving dd_01 to dd_09.
        table.fields.append(u"dd_%1"_s.arg(k, 2, 10, QChar(u'0')));
    }
    for (int row = 1; row <= 18; ++row) {
        // The title and the row number come first and the nine doses after them, in the order of
        // the fields above.
        std::vector<Value> record {row == 3 ? u"кисти {правая} \\ левая"_s : u"органы строки %1"_s.arg(row),
            u"%1"_s.arg(row, 2, 10, QChar(u'0'))};
        for (int k = 1; k <= 9; ++k) {
            // Row 05 is left without doses: its cells are printed blank.
            record.emplace_back(row == 5 ? doses(0) : doses(row * 1000 + k * 100 + 45));
        }
        table.records.push_back(std::move(record));
    }
    // The first and last titles are replaced once the loop has filled the table, because front()
    // and back() need records to exist.
    table.records.front()[0] = u"органы грудной клетки"_s;
    table.records.back()[0] = u"Всего"_s;
    return table;
}

/// What LibreOffice made of an RTF file.
struct Pdf
{
    QString text;
    // The sizes and the page count stay or become zero when pdfinfo gives nothing to parse, so the
    // checks on them fail.
    double widthPt = 0;
    double heightPt = 0;
    int pages = 0;
    QString pageText(int page) const;
    QString path;
};

// Runs pdftotext again for this one page, counted from 1. The final "-" sends the text to standard
// output, where run() picks it up.
QString Pdf::pageText(int page) const
{
    return test::run(
        u"pdftotext"_s, {u"-layout"_s, u"-f"_s, QString::number(page), u"-l"_s, QString::number(page), path, u"-"_s})
        .out;
}

// Converts the report with LibreOffice, then takes the text from pdftotext and the page size and
// count from pdfinfo.
Pdf convertToPdf(const QString& rtf, const test::TempFolder& folder)
{
    const QString outFolder = folder.file(u"pdf/x"_s).chopped(2);
    // LibreOffice gets a profile inside the temporary folder. With the user's own profile it could
    // hand the job to an instance that is already running, or depend on that user's settings.
    const auto converted = test::run(u"soffice"_s,
        {u"-env:UserInstallation=file://"_s + folder.file(u"lo/x"_s).chopped(2), u"--headless"_s, u"--convert-to"_s,
            u"pdf"_s, u"--outdir"_s, outFolder, rtf});
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(converted.exitCode, 0) << converted.err.toStdString();
    Pdf pdf;
    // LibreOffice names its output after the input file, so only the last suffix is exchanged for
    // .pdf.
    pdf.path = QDir(outFolder).filePath(QFileInfo(rtf).completeBaseName() + u".pdf"_s);
    pdf.text = test::run(u"pdftotext"_s, {u"-layout"_s, pdf.path, u"-"_s}).out;
    const QString info = test::run(u"pdfinfo"_s, {pdf.path}).out;
    const auto size = QRegularExpression(u"Page size:\\s+([0-9.]+) x ([0-9.]+)"_s).match(info);
    pdf.widthPt = size.captured(1).toDouble();
    pdf.heightPt = size.captured(2).toDouble();
    pdf.pages = QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(info).captured(1).toInt();
    return pdf;
}

// QFile::copy does not replace an existing file, so each sample can be copied into a folder once.
QString copySample(const test::TempFolder& folder, const QString& name)
{
    const QString target = folder.file(u"dbf/"_s + name);
    QFile::copy(SampleTemplates + u'/' + name, target);
    return target;
}

TEST(ReportPdf, FormPrintsCyrillicFiguresAndSignaturesOnLandscapeA4)
{
    const test::TempFolder folder;
    copySample(folder, u"form_doses.sab"_s);
    copySample(folder, u"form_title.sab"_s);
    MemoryTables tables;
    tables.add(u"dos3_0p"_s, formHeader());
    tables.add(u"dos3_r2"_s, formDoses());

    // The request joins its path with backslashes, while the result is expected with the
    // platform's own separators.
    const Result<QString> report
        = ReportEngine(folder.path()).run(folder.path() + u"\\dbf\\form_doses.sab"_s, WriteReport, tables);
    ASSERT_TRUE(report) << report.error().message.toStdString();
    EXPECT_EQ(*report, QDir::toNativeSeparators(folder.file(u"dbf/form_doses.rtf"_s)));

    const Pdf pdf = convertToPdf(*report, folder);
    // Landscape means that the long side of A4 is the width. One point of tolerance allows for
    // rounding of the page size.
    EXPECT_NEAR(pdf.widthPt, A4LongSidePt, 1) << "landscape A4";
    EXPECT_NEAR(pdf.heightPt, A4ShortSidePt, 1);
    // The title with braces and a backslash is the hard one: it comes back whole only if the RTF
    // escaped all three characters.
    for (const QString& expected : {u"ФЕДЕРАЛЬНОЕ СТАТИСТИЧЕСКОЕ НАБЛЮДЕНИЕ"_s, u"ГБУЗ «Городская больница № 1»"_s,
             u"Форма № 3-ДОЗ"_s, u"2023"_s, u"Флюорографические"_s, u"пленочные"_s, u"органы грудной клетки"_s,
             u"кисти {правая} \\ левая"_s, u"Иванов Иван Иванович"_s, u"(подпись)"_s, u"(Ф.И.О.)"_s}) {
        EXPECT_TRUE(pdf.text.contains(expected)) << expected.toStdString() << "\n" << pdf.text.toStdString();
    }
    // Row 01: 0.001145 ... 0.001945 man-Sv to three decimals; row 18 (bold total): 0.018145 -> 0,018.
    const QRegularExpression row01(u"органы грудной клетки\\s+01\\s+0,001\\s+0,001\\s+0,001\\s+0,001\\s+0,002"_s);
    // The doses of row 01 rise by 0.0001 from column to column, so the fourth, 0.001445, still
    // rounds to 0,001 and the fifth, 0.001545, is the first to give 0,002.
    EXPECT_TRUE(row01.match(pdf.text).hasMatch()) << pdf.text.toStdString();
    EXPECT_TRUE(QRegularExpression(u"Всего\\s+18\\s+0,018\\s+0,018"_s).match(pdf.text).hasMatch());
    // Row 05 has no doses: its number stands alone on its line.
    EXPECT_TRUE(QRegularExpression(u"органы строки 5\\s+05\\s*\\n"_s).match(pdf.text).hasMatch());
}

// LibreOffice 7.4 drops \trhdr when it reads RTF, so it cannot judge the
// repeated headings here; ReportRtf checks that only the heading rows carry it.
TEST(ReportPdf, LongListRunsOverPortraitPages)
{
    const test::TempFolder folder;
    QFile file(folder.file(u"dbf/long_list.sab"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<report>
  <p align="center" bold="yes">Список организаций за <field name="wrk01.year"/> год</p>
  <table>
    <columns><column width="15" align="right"/><column width="120"/><column width="40" decimals="2"/></columns>
    <head>
      <row><cell rowspan="2">№</cell><cell rowspan="2">Наименование организации</cell><cell>Доза</cell></row>
      <row><cell>чел.-Зв</cell></row>
    </head>
    <body><band table="org2_p"><cell field="num"/><cell field="n_1"/><cell field="dose"/></band></body>
  </table>
</report>
)");
    // Closing flushes the template to disk before the engine opens it.
    file.close();
    ReportTable organisations {{u"num"_s, u"n_1"_s, u"dose"_s}, {}};
    for (int i = 1; i <= 120; ++i) {
        // Doses are multiples of 0.125: the first is 0.125 and the last, 120 times 125 with three
        // decimals, is 15.000. The column's two decimals print that as 15,00.
        organisations.records.push_back({Decimal::whole(i), u"Поликлиника № %1"_s.arg(i), Decimal(i * 125, 3)});
    }
    MemoryTables tables;
    tables.add(u"wrk01"_s, {{u"year"_s}, {{u"2024"_s}}});
    tables.add(u"org2_p"_s, organisations);

    const Result<QString> report
        = ReportEngine(folder.path()).run(folder.file(u"dbf/LONG_LIST.SAB"_s), WriteReport, tables);
    ASSERT_TRUE(report) << report.error().message.toStdString();
    // The template on disk is long_list.sab, but the report keeps the spelling of the request.
    EXPECT_TRUE(report->endsWith(u"LONG_LIST.rtf"_s));

    const Pdf pdf = convertToPdf(*report, folder);
    // The template has no <page> element, so this also checks that portrait is the default.
    EXPECT_NEAR(pdf.widthPt, A4ShortSidePt, 1) << "portrait A4";
    EXPECT_NEAR(pdf.heightPt, A4LongSidePt, 1);
    // An ASSERT, since the page count is used as a page number just below.
    ASSERT_GE(pdf.pages, 2);
    const QString lastPage = pdf.pageText(pdf.pages);
    // The last record must stand on the last page with all three of its cells, so nothing was lost
    // at the page breaks.
    EXPECT_TRUE(QRegularExpression(u"120\\s+Поликлиника № 120\\s+15,00"_s).match(lastPage).hasMatch());
    EXPECT_TRUE(pdf.text.contains(u"Список организаций за 2024 год"_s));
}

}  // namespace
}  // namespace voskel::report
