/*
 * Turns the findings of a consistency check into rows of dBASE tables, then chooses and runs the
 * prints over them. tablesOf picks the tables a check rewrites, and rewrite empties and fills each
 * one inside a transaction that the calling function opens and commits. errorPrints reads the same
 * findings without touching the bank, so its cases have to stay in step with tablesOf. The error
 * tables and the header row must be written before printErrorTable runs, and keepReportCopy then
 * takes the report path which that print gave.
 */
#include "exchange/error_tables.h"

#include "data/bank_texts.h"
#include "platform/dbf/database.h"
#include "platform/program_folder.h"
#include "platform/report/report_library.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace voskel::exchange {
namespace {

const QString OkpoTable = u"comm_err"_s;
const QString CellTable = u"tab1_err"_s;
const QString MissingTable = u"tab2_err"_s;
const QString HeaderTable = u"wrk01"_s;

/// The rows of one error table: its fields, and each row's texts in their order.
struct ErrorRows
{
    QString table;
    // Pairs with the rows by position: text i of a row is written to field i, so a row needs as
    // many texts as there are names, in the same order.
    QList<QByteArray> fields;
    std::vector<QStringList> rows;
};

ErrorRows okpoRows(const CheckFindings& findings)
{
    ErrorRows rows {OkpoTable, {"okpo", "s_name", "nom"}, {}};
    for (const OkpoFinding& finding : findings.okpo) {
        rows.rows.push_back({finding.okpo, finding.name, finding.number});
    }
    return rows;
}

ErrorRows cellRows(const CheckFindings& findings)
{
    ErrorRows rows {CellTable, {"s_name", "place", "n_proc", "v_dose", "place2", "n_str"}, {}};
    for (const CellFinding& finding : findings.cells) {
        rows.rows.push_back({finding.name, finding.place, finding.count, finding.dose, finding.place2, finding.row});
    }
    return rows;
}

ErrorRows missingTableRows(const CheckFindings& findings)
{
    ErrorRows rows {MissingTable, {"s_name", "proc", "dose"}, {}};
    for (const MissingTableFinding& finding : findings.missingTables) {
        rows.rows.push_back({finding.name, finding.counts, finding.doses});
    }
    return rows;
}

/// The error tables a check empties, with what it writes into each.
std::vector<ErrorRows> tablesOf(Check check, const CheckFindings& findings)
{
    switch (check) {
    case Check::Okpo:
        return {okpoRows(findings)};
    case Check::CalculatedDoses:
    case Check::MeasuredDoses:
        // Both tables are listed even when one kind of finding is empty, because rewriting with no
        // rows is what clears the results of an earlier run.
        return {cellRows(findings), missingTableRows(findings)};
    case Check::CalculatedExaminations:
    case Check::MeasuredExaminations:
    case Check::Radionuclides:
        return {cellRows(findings)};
    case Check::Presence:
        return {missingTableRows(findings)};
    }
    return {};
}

/// The widest text a dBASE character field holds.
constexpr int widestText = 254;

/// The table's layout with each text field written as wide as the longest
/// text it is given, so that no figure or name of a finding is cut; nothing
/// when every text fits the table as it stands. A text wider than any text
/// field is left to the writing, which refuses it by name.
std::optional<dbf::Layout> widenedLayout(
    const dbf::Table& table, const std::vector<int>& fields, const std::vector<QStringList>& rows)
{
    dbf::Layout layout = table.layout();
    bool widened = false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Refers to the local copy of the layout, so the table itself stays as it is until the
        // caller lays it anew.
        dbf::Field& field = layout[static_cast<std::size_t>(fields[i])];
        if (field.type != dbf::FieldType::Character) {
            continue;
        }
        for (const QStringList& row : rows) {
            // For a field 10 wide, texts of 8 and 14 give a needed width of 14; a text of 300 is
            // capped at 254. The minimum is taken before the cast, so the narrowing to int cannot
            // overflow.
            const int needed
                = static_cast<int>(std::min<qsizetype>(data::storedLength(row[static_cast<qsizetype>(i)]), widestText));
            if (needed > field.length) {
                field.length = needed;
                widened = true;
            }
        }
    }
    if (!widened) {
        return std::nullopt;
    }
    return layout;
}

/// Empties `table` and appends the rows, inside the caller's transaction. A
/// table too narrow for the rows is laid anew with its fields widened.
Result<> rewrite(dbf::Database& bank, const ErrorRows& content)
{
    auto opened = bank.table(content.table);
    if (!opened) {
        return failure(opened);
    }
    dbf::Table* table = *opened;
    auto fields = table->requireFields(content.fields);
    if (!fields) {
        return failure(fields);
    }
    // Widening changes only lengths, not the order or number of fields, so the indexes in `fields`
    // found on the old table still serve for the new one.
    if (const std::optional<dbf::Layout> widened = widenedLayout(*table, *fields, content.rows)) {
        auto laid = bank.create(content.table, *widened);
        if (!laid) {
            return failure(laid);
        }
        // From here on the rows must go through the table that create() gave, not through the
        // pointer obtained before it.
        table = *laid;
    } else if (auto emptied = table->zap(); !emptied) {
        return emptied;
    }
    for (const QStringList& row : content.rows) {
        auto record = table->append();
        if (!record) {
            return failure(record);
        }
        for (std::size_t i = 0; i < fields->size(); ++i) {
            if (auto written = table->setText(*record, (*fields)[i], row[static_cast<qsizetype>(i)]); !written) {
                return written;
            }
        }
    }
    return ok();
}

}  // namespace

Result<> writeErrorTables(dbf::Database& bank, Check check, const CheckFindings& findings)
{
    // A check may rewrite two tables. Leaving early skips commit(), so a failure in the second
    // table does not leave the first one changed on its own.
    dbf::Transaction change(bank);
    for (const ErrorRows& content : tablesOf(check, findings)) {
        if (auto written = rewrite(bank, content); !written) {
            return written;
        }
    }
    return change.commit();
}

Result<> writeCheckHeader(dbf::Database& bank, Check check, const QString& year, const QString& regionName)
{
    dbf::Transaction change(bank);
    // Goes through the same path as the findings, so a region name wider than s_name widens wrk01
    // instead of being cut.
    if (auto written
        = rewrite(bank, {HeaderTable, {"year", "s_name", "txt1"}, {{year, regionName, checkTitle(check)}}});
        !written) {
        return written;
    }
    return change.commit();
}

std::vector<ErrorPrint> errorPrints(Check check, const CheckFindings& findings)
{
    std::vector<ErrorPrint> prints;
    const auto add = [&prints](const char16_t* templateName, const char16_t* copyNumber) {
        prints.push_back({QString::fromUtf16(templateName), QString::fromUtf16(copyNumber)});
    };
    switch (check) {
    case Check::Okpo:
        if (!findings.okpo.empty()) {
            add(u"comm_err", u"01");
        }
        break;
    case Check::CalculatedDoses:
    case Check::MeasuredDoses: {
        // The two dose checks share templates but not copy numbers, so their report copies do not
        // replace each other. Measured doses with both kinds of findings give tab1_err with 05,
        // then tab2_err with 06.
        const bool calculated = check == Check::CalculatedDoses;
        if (!findings.cells.empty()) {
            add(u"tab1_err", calculated ? u"02" : u"05");
        }
        if (!findings.missingTables.empty()) {
            add(u"tab2_err", calculated ? u"03" : u"06");
        }
        break;
    }
    case Check::CalculatedExaminations:
    case Check::MeasuredExaminations:
        if (!findings.cells.empty()) {
            // Here tab4_err is the name of a template, not of a table: the cell findings of these
            // checks are stored in tab1_err, as they are for the dose checks.
            add(u"tab4_err", check == Check::CalculatedExaminations ? u"04" : u"07");
        }
        break;
    case Check::Radionuclides:
        if (!findings.cells.empty()) {
            add(u"tab3_err", u"08");
        }
        break;
    case Check::Presence:
        if (!findings.missingTables.empty()) {
            add(u"tab2_err", u"09");
        }
        break;
    }
    return prints;
}

Result<QString> printErrorTable(dbf::Database& bank, const QString& templateName)
{
    // The template is looked for in the bank's own folder: "tab1_err" becomes tab1_err.sab beside
    // the tables.
    return report::Runr(QDir(bank.folder()).filePath(templateName + u".sab"_s), report::WriteReport);
}

Result<QString> keepReportCopy(
    const QString& report, const QString& scratchFolder, const QString& regionCode, const QString& copyNumber)
{
    // Region code "45" and copy number "02" give 45_02ero.rtf.
    const QString copy = QDir(scratchFolder).filePath(regionCode + u'_' + copyNumber + u"ero.rtf"_s);
    // QFile::copy does not overwrite an existing file, so the earlier copy has to be removed
    // first.
    if (QFile::exists(copy) && !QFile::remove(copy)) {
        return fail(u"Не удалось заменить копию отчета %1."_s.arg(nativePath(copy)));
    }
    if (!QFile::copy(report, copy)) {
        return fail(u"Не удалось скопировать отчет %1 в %2."_s.arg(nativePath(report), nativePath(copy)));
    }
    return copy;
}

}  // namespace voskel::exchange
