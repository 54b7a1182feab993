/*
 * Fills the print tables in the bank's folder and runs the report template that goes with them.
 * The form and the dose reference follow the same path: data is read from the bank, the bank
 * closes its print tables, a scratch database rewrites them in one transaction, and the template
 * runs after the commit. Column look-ups come before a table is emptied, so a missing field is
 * found while its old rows are still there. The passport differs: it sets one field through the
 * bank itself and then runs its template.
 */
#include "workbench/form_print.h"

#include "platform/dbf/database.h"
#include "platform/report/report_library.h"
#include "tables/main_table_records.h"
#include "tables/owner_records.h"
#include "tables/radionuclide_table.h"

#include <QDir>
#include <array>
#include <functional>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace voskel::workbench {
namespace {

using tables::DoseKind;
using tables::FormLayout;
using tables::FormOwner;

// ---- the print tables ----

const QString HeaderTable = u"dos3_0p"_s;
const QString CalculatedCountsTable = u"dos3_r1"_s;
const QString CalculatedDosesTable = u"dos3_r2"_s;
const QString MeasuredCountsTable = u"dos3_r1i"_s;
const QString MeasuredDosesTable = u"dos3_r2i"_s;
const QString RadionuclideTable = u"dos3_q7"_s;
// Kept out of FormPrintTables because the form never writes it; the dose reference names it
// together with the header table, which both prints share.
const QString ReferenceTable = u"rep_1"_s;

/// The form prints' tables: the bank lets go of its copies before they are
/// rewritten through a database of their own, so that it never holds a stale one.
const std::array FormPrintTables {HeaderTable, CalculatedCountsTable, CalculatedDosesTable, MeasuredCountsTable,
    MeasuredDosesTable, RadionuclideTable};

/// The scratch tables `names` of the bank's folder, written without a journal.
Result<std::unique_ptr<dbf::Database>> openPrintTables(dbf::Database& bank, const QStringList& names)
{
    for (const QString& name : names) {
        bank.close(name);
    }
    // Opened on the same folder, so the names closed above lead to the same tables. A caller has
    // to start its transaction on this database, not on the bank.
    return dbf::Database::openScratch(bank.folder());
}

// The template is looked up beside the tables, under its name with ".sab" added. Callers fill and
// commit their tables first and come here only when that succeeded.
Result<QString> runTemplate(const dbf::Database& bank, const QString& templateName)
{
    return report::Runr(QDir(bank.folder()).filePath(templateName + u".sab"_s), report::WriteReport);
}

// Pads with a leading zero, so 7 gives "07" and 18 gives "18". Both the numbered field names and
// the printed row codes depend on this form.
QString twoDigits(int value)
{
    return u"%1"_s.arg(value, 2, 10, QChar(u'0'));
}

// ---- general data ----

/// The owner's general data: an organisation's Comm_Q7 record, or the
/// region's responsible organisation in Comm_SF3; nothing when it is missing.
struct GeneralData
{
    // Borrowed from the bank, not owned. It must be set before text() is called, which looks up
    // the field even when there is no record; readGeneralData sets it whenever it succeeds.
    const dbf::Table* table = nullptr;
    std::optional<dbf::Rec> record;

    /// The field's text, trimmed; blank when the record or the field is missing.
    [[nodiscard]] QString text(QByteArrayView field) const
    {
        const std::optional<int> column = table->fieldIndex(field);
        return record && column ? table->text(*record, *column).trimmed() : QString();
    }
};

// A missing record is not a failure: the result then has a table but no record, and text() gives
// blanks, so the print still goes ahead with an empty header. Only a table that cannot be opened
// or searched stops it.
Result<GeneralData> readGeneralData(dbf::Database& bank, const FormOwner& owner)
{
    auto table = bank.table(owner.isRegion() ? u"Comm_SF3"_s : u"Comm_Q7"_s);
    if (!table) {
        return failure(table);
    }
    auto record = tables::findOwnerRecord(**table, owner);
    if (!record) {
        return failure(record);
    }
    return GeneralData {*table, *record};
}

/// The header fields the form's print takes from the general data.
QList<QByteArray> formHeaderFields(const FormOwner& owner)
{
    // Each name serves twice, as the field read from the general data and as the header field
    // written. A name missing from the general data prints blank, but one missing from the header
    // table makes writeHeader fail.
    const QList<QByteArray> codes {"okpo", "okdp", "okato", "okogu", "okopf", "okfc"};
    if (owner.isRegion()) {
        return QList<QByteArray> {"s_name", "region"} + codes
            + QList<QByteArray> {"chief", "post_ch", "post3", "name3", "phone3", "e_mail"};
    }
    return QList<QByteArray> {"name", "s_name"} + codes
        + QList<QByteArray> {"chief", "post3", "name3", "phone3", "e_mail3"};
}

/// The parts of the address before the house. The region's card of a
/// new-layout year holds the subject of the Federation in `region`, which the
/// header shows on its own.
QList<QByteArray> addressFields(const FormOwner& owner)
{
    if (owner.isRegion() && owner.layout() == FormLayout::New) {
        return {"index", "district", "city", "street"};
    }
    // For an organisation, and for a region in an old-layout year, the region is part of the
    // address line.
    return {"index", "region", "district", "city", "street"};
}

/// Writes the one header record: `values` by field name, then the year.
Result<> writeHeader(
    dbf::Database& scratch, const std::vector<std::pair<QByteArray, QString>>& values, const QString& year)
{
    auto opened = scratch.table(HeaderTable);
    if (!opened) {
        return failure(opened);
    }
    dbf::Table& header = **opened;
    // Names are resolved to column numbers for the whole record before the zap below, so an
    // unknown name fails with the previous header still in place.
    std::vector<std::pair<int, QString>> cells;
    for (const auto& [name, value] : values) {
        auto column = header.requireField(name);
        if (!column) {
            return failure(column);
        }
        cells.emplace_back(*column, value);
    }
    auto yearColumn = header.requireField("year");
    if (!yearColumn) {
        return failure(yearColumn);
    }
    // Goes last, so the owner's year would win over a "year" among the values.
    cells.emplace_back(*yearColumn, year);
    if (auto emptied = header.zap(); !emptied) {
        return emptied;
    }
    auto record = header.append();
    if (!record) {
        return failure(record);
    }
    for (const auto& [column, value] : cells) {
        if (auto written = header.setText(*record, column, value); !written) {
            return written;
        }
    }
    return ok();
}

// ---- the main tables and Table 3000 ----

/// Row titles of the printed form, old layout then new; rows 02, 08, 16, 18
/// and 19 read the same in both.
const std::array<std::array<const char16_t*, 2>, tables::meanDoseRow> RowTitles {{
    {u"Органы грудной клетки", u"органы грудной клетки"},
    {u"в т.ч. за счет профилактических процедур", u"в т.ч. за счет профилактических процедур"},
    {u"Конечности", u"конечности"},
    {u"Шейные позвонки", u"шейные позвонки"},
    {u"Грудные позвонки", u"грудные позвонки"},
    {u"Поясничные позвонки", u"поясничные позвонки"},
    {u"Таз и бедро", u"таз и бедро"},
    {u"Ребра и грудина", u"Ребра и грудина"},
    {u"Органов пищеварения", u"органы брюшной полости"},
    {u"Верхняя часть желудочно-кишечного тракта", u"верхняя часть желудочно-кишечного тракта"},
    {u"Нижняя часть желудочно-кишечного тракта", u"нижняя часть желудочно-кишечного тракта"},
    {u"Череп", u"череп, челюстно-лицевая область"},
    {u"Челюстно-лицевая область, в т.ч. зубы", u"зубы"},
    {u"Почки, мочевыводящая система", u"почки, мочевыводящая система"},
    {u"Молочная железа", u"молочная железа"},
    {u"в т.ч. за счет профилактических процедур", u"в т.ч. за счет профилактических процедур"},
    {u"Прочие", u"лрочие"},
    {u"Всего", u"Всего"},
    {u"Средние индивидуальные дозы, мЗв", u"Средние индивидуальные дозы, мЗв"},
}};

/// Print columns of a row: `prefix` + 01 ... `count`.
Result<std::vector<int>> printColumns(const dbf::Table& table, const char* prefix, int count)
{
    std::vector<int> columns;
    for (int k = 1; k <= count; ++k) {
        auto column = table.requireField(prefix + twoDigits(k).toLatin1());
        if (!column) {
            return failure(column);
        }
        // Columns are pushed in order, so field 01 lands at index 0; writeRows relies on this when
        // it indexes with its zero-based column.
        columns.push_back(*column);
    }
    return columns;
}

/// What a print table of the main table holds: the count record's rows 1-18
/// by ten columns (pp_01 ... pp_10), or the dose record's rows 1-19 by nine
/// (dd_01 ... dd_09).
enum class PrintRows { Counts, Doses };

/// Empties a count or dose print table and, when `table` is given, writes its
/// rows: title, row code and the print columns in the order of the form.
Result<> writeRows(dbf::Database& scratch, const QString& name, FormLayout layout,
    const std::optional<tables::MainTable>& table, PrintRows kind)
{
    const bool doses = kind == PrintRows::Doses;
    auto opened = scratch.table(name);
    if (!opened) {
        return failure(opened);
    }
    dbf::Table& rows = **opened;
    auto title = rows.requireField("Ftxt");
    auto rowCode = rows.requireField("Fnom");
    if (!title || !rowCode) {
        // Reports the title's failure first, and the row code's only when the title was found.
        return failure(title ? rowCode : title);
    }
    const int columnCount = doses ? tables::doseColumnCount : tables::columnCount;
    auto columns = printColumns(rows, doses ? "dd_" : "pp_", columnCount);
    if (!columns) {
        return failure(columns);
    }
    // Emptied before the check for a table, so that a kind of dose the owner lacks prints no rows
    // left over from an earlier print.
    if (auto emptied = rows.zap(); !emptied) {
        return emptied;
    }
    if (!table) {
        return ok();
    }
    // The row of mean doses exists only among the doses, so the counts stop at the total: 19 rows
    // against 18.
    const int lastRow = doses ? tables::meanDoseRow : tables::totalRow;
    for (int row = 1; row <= lastRow; ++row) {
        auto record = rows.append();
        if (!record) {
            return failure(record);
        }
        if (auto written = rows.setText(*record, *title, formPrintRowTitle(layout, row)); !written) {
            return written;
        }
        if (auto written = rows.setText(*record, *rowCode, twoDigits(row)); !written) {
            return written;
        }
        for (int column = 0; column < columnCount; ++column) {
            // Rows count from 1 as on the form, columns from 0 as in `columns`: the first count of
            // row 3 is count(3, 0) and goes to pp_01.
            const Decimal value = doses ? table->dose(row, column) : table->count(row, column);
            if (auto written = rows.setNumber(*record, (*columns)[static_cast<std::size_t>(column)], value); !written) {
                return written;
            }
        }
    }
    return ok();
}

/// Empties dos3_q7 and writes its one record: the cells of Table 3000, or zeros.
Result<> writeRadionuclideRecord(dbf::Database& scratch, const std::optional<tables::RadionuclideTable>& table)
{
    auto opened = scratch.table(RadionuclideTable);
    if (!opened) {
        return failure(opened);
    }
    dbf::Table& cells = **opened;
    // Cells are gathered with their field numbers first, so that all the fields are known to exist
    // before the old record is removed.
    std::vector<std::pair<int, Decimal>> values;
    for (int row = 1; row <= tables::radionuclideTotalRow; ++row) {
        for (int column = tables::firstRadionuclideColumn; column <= tables::lastRadionuclideColumn; ++column) {
            auto field = cells.requireField(tables::radionuclideField(row, column));
            if (!field) {
                return failure(field);
            }
            // Without a stored table each cell becomes zero, and the record is still written. The
            // main tables differ here, as they are left empty.
            values.emplace_back(*field, table ? table->cell(row, column) : Decimal());
        }
    }
    if (auto emptied = cells.zap(); !emptied) {
        return emptied;
    }
    auto record = cells.append();
    if (!record) {
        return failure(record);
    }
    for (const auto& [field, value] : values) {
        if (auto written = cells.setNumber(*record, field, value); !written) {
            return written;
        }
    }
    return ok();
}

/// The pair of a dose kind where it exists; nothing where it does not.
Result<std::optional<tables::MainTable>> mainTableIf(
    dbf::Database& bank, const FormOwner& owner, DoseKind kind, bool exists)
{
    // Returns an empty table without touching the bank, which writeRows takes as an order to empty
    // the print table and stop.
    if (!exists) {
        return std::optional<tables::MainTable>();
    }
    return tables::loadMainTable(bank, owner, kind);
}

}  // namespace

// Looks only at whether records exist and loads no figures. A dose kind counts as present once its
// count record is found; the dose record plays no part. The flags decide later what fillFormPrint
// loads and which template is run.
Result<FormContents> findFormContents(dbf::Database& bank, const FormOwner& owner)
{
    FormContents contents;
    // Each kind is paired with the address of its flag in `contents`, so one loop body fills both.
    for (auto [kind, exists] :
        {std::pair {DoseKind::Calculated, &contents.calculated}, std::pair {DoseKind::Measured, &contents.measured}}) {
        auto pair = tables::findPair(bank, owner, kind);
        if (!pair) {
            return failure(pair);
        }
        *exists = pair->count.has_value();
    }
    auto radionuclide = tables::findRadionuclideRecord(bank, owner);
    if (!radionuclide) {
        return failure(radionuclide);
    }
    contents.radionuclide = radionuclide->has_value();
    return contents;
}

QStringList noFormDataMessage(const FormOwner& owner)
{
    if (owner.isRegion()) {
        return {owner.year + u" год."_s, QString(), u"В базе данных нет информации по дозам облучения!  "_s};
    }
    return {u"В базе данных нет информации по дозам облучения"_s};
}

QStringList formPrintNotice(const FormOwner& owner, const FormContents& contents)
{
    if (!contents.any()) {
        return noFormDataMessage(owner);
    }
    // An absent kind leaves a blank line instead of dropping out, so the notice has four entries
    // whatever was found. With measured doses alone, the second and fourth are blank.
    const auto lineIf = [](bool exists, const QString& line) { return exists ? line : QString(); };
    return {u"В базе данных есть информации по"_s, lineIf(contents.calculated, u"- по рассчетным дозам"_s),
        lineIf(contents.measured, u"- по измеренным дозам"_s),
        lineIf(contents.radionuclide, u"- по радионуклидным дозам"_s)};
}

QString formPrintTemplate(const FormOwner& owner, const FormContents& contents)
{
    // The order of the tests matters. The old layout is settled first and has one template for
    // regions and organisations alike; a region in a new-layout year comes next, whatever doses it
    // has. Only organisations of a new-layout year are told apart by dose kind, and R_31n serves
    // them when both kinds are present or neither is.
    if (owner.layout() == FormLayout::Old) {
        return u"R_31"_s;
    }
    if (owner.isRegion()) {
        return u"R_31r"_s;
    }
    if (contents.calculated && !contents.measured) {
        return u"R_31nc"_s;
    }
    if (contents.measured && !contents.calculated) {
        return u"R_31ni"_s;
    }
    return u"R_31n"_s;
}

QString formPrintRowTitle(FormLayout layout, int row)
{
    // The row counts from 1 and must not go past 19, as the array is indexed without a check. Row
    // 12 reads "Череп" in the old layout and "череп, челюстно-лицевая область" in the new.
    return QString::fromUtf16(RowTitles[static_cast<std::size_t>(row) - 1][layout == FormLayout::Old ? 0 : 1]);
}

QString joinedAddress(const QStringList& parts, const QString& house)
{
    QString address;
    for (const QString& part : parts) {
        // A part that is blank after trimming leaves no comma behind: "A", "" and " B " with house
        // "5" give "A, B, 5".
        if (!part.trimmed().isEmpty()) {
            address += part.trimmed() + u", "_s;
        }
    }
    return address + house.trimmed();
}

Result<> fillFormPrint(dbf::Database& bank, const FormOwner& owner, const FormContents& contents)
{
    // Everything the form needs is read from the bank before the print tables are closed or
    // changed, so a failed read leaves the previous print as it was. The results are checked
    // together below.
    const auto general = readGeneralData(bank, owner);
    const auto calculated = mainTableIf(bank, owner, DoseKind::Calculated, contents.calculated);
    const auto measured = mainTableIf(bank, owner, DoseKind::Measured, contents.measured);
    // When the flag is off nothing is loaded, and the empty table makes writeRadionuclideRecord
    // write zeros.
    auto radionuclide = contents.radionuclide ? tables::loadRadionuclideTable(bank, owner)
                                              : Result<std::optional<tables::RadionuclideTable>>();
    if (!general) {
        return failure(general);
    }
    if (!calculated || !measured) {
        return failure(calculated ? measured : calculated);
    }
    if (!radionuclide) {
        return failure(radionuclide);
    }

    std::vector<std::pair<QByteArray, QString>> header;
    for (const QByteArray& field : formHeaderFields(owner)) {
        header.emplace_back(field, general->text(field));
    }
    QStringList addressParts;
    for (const QByteArray& field : addressFields(owner)) {
        addressParts.append(general->text(field));
    }
    // The address has no single source field: it is joined here from the parts the owner's layout
    // calls for, with the house at the end.
    header.emplace_back("adres", joinedAddress(addressParts, general->text("house")));

    auto scratch = openPrintTables(bank, QStringList(FormPrintTables.begin(), FormPrintTables.end()));
    if (!scratch) {
        return failure(scratch);
    }
    // One transaction spans all six tables. The commit is reached only when each write has
    // succeeded, so the header and the figures of one owner go in together.
    dbf::Transaction change(**scratch);
    const FormLayout layout = owner.layout();
    dbf::Database& printTables = **scratch;
    // The writes are held as functions so that one loop can run them and stop at the first
    // failure. They capture by reference and must not outlive this call. Each fills a table of its
    // own, one for each name in FormPrintTables, so a table added there needs a write here.
    const std::array<std::function<Result<>()>, 6> writes {
        [&] { return writeHeader(printTables, header, owner.year); },
        [&] { return writeRows(printTables, CalculatedCountsTable, layout, *calculated, PrintRows::Counts); },
        [&] { return writeRows(printTables, CalculatedDosesTable, layout, *calculated, PrintRows::Doses); },
        [&] { return writeRows(printTables, MeasuredCountsTable, layout, *measured, PrintRows::Counts); },
        [&] { return writeRows(printTables, MeasuredDosesTable, layout, *measured, PrintRows::Doses); },
        [&] { return writeRadionuclideRecord(printTables, *radionuclide); },
    };
    for (const auto& write : writes) {
        if (Result<> written = write(); !written) {
            return written;
        }
    }
    return change.commit();
}

Result<QString> printForm(dbf::Database& bank, const FormOwner& owner, const FormContents& contents)
{
    // The same `contents` must serve both steps, since the template is chosen by the kinds of dose
    // that were just filled in.
    if (auto filled = fillFormPrint(bank, owner, contents); !filled) {
        return failure(filled);
    }
    return runTemplate(bank, formPrintTemplate(owner, contents));
}

Result<> fillDoseReferencePrint(
    dbf::Database& bank, const FormOwner& owner, const DoseReference& reference, const QString& regionName)
{
    // Only the two tables this print rewrites are closed in the bank; the form's count and dose
    // tables stay as they are.
    auto scratch = openPrintTables(bank, {HeaderTable, ReferenceTable});
    if (!scratch) {
        return failure(scratch);
    }
    auto headerTable = (*scratch)->table(HeaderTable);
    auto figureTable = (*scratch)->table(ReferenceTable);
    if (!headerTable || !figureTable) {
        return failure(headerTable ? figureTable : headerTable);
    }

    std::vector<std::pair<QByteArray, QString>> header;
    if (owner.isRegion()) {
        // For a region the caller supplies the name, and the general data is not read at all.
        header.emplace_back("region", regionName);
    } else {
        auto general = readGeneralData(bank, owner);
        if (!general) {
            return failure(general);
        }
        // The header table itself decides what is copied: a field is taken when the organisation's
        // general data has one of the same name. A field missing there is skipped, where the
        // form's fixed list would write a blank.
        for (const dbf::Field& field : (*headerTable)->layout()) {
            // The year is left to writeHeader, which adds it from the owner, and "adres" is not
            // copied from the general data.
            const bool joinedByThePrint = field.name.compare("adres", Qt::CaseInsensitive) == 0
                || field.name.compare("year", Qt::CaseInsensitive) == 0;
            if (!joinedByThePrint && general->table->fieldIndex(field.name)) {
                header.emplace_back(field.name, general->text(field.name));
            }
        }
    }

    dbf::Table& figures = **figureTable;
    std::vector<std::pair<int, Decimal>> values;
    // Four rows by six columns make 24 places, and skipping the total's share leaves 23 figures.
    // The numbers are the enum values themselves, so the first field is fsd11 and the last fsd46.
    for (int r = 1; r <= 4; ++r) {
        for (int k = 1; k <= 6; ++k) {
            const auto row = static_cast<ReferenceRow>(r);
            const auto column = static_cast<ReferenceColumn>(k);
            if (!hasReferenceFigure(row, column)) {
                continue;
            }
            auto field = figures.requireField(referenceFigureField(row, column));
            if (!field) {
                return failure(field);
            }
            values.emplace_back(*field, reference.figure(row, column));
        }
    }
    // Started only after the fields of the figures are resolved. Header and figures share it, so
    // one is not committed without the other.
    dbf::Transaction change(**scratch);
    if (auto written = writeHeader(**scratch, header, owner.year); !written) {
        return written;
    }
    if (auto emptied = figures.zap(); !emptied) {
        return emptied;
    }
    auto record = figures.append();
    if (!record) {
        return failure(record);
    }
    for (const auto& [field, value] : values) {
        if (auto written = figures.setNumber(*record, field, value); !written) {
            return written;
        }
    }
    return change.commit();
}

Result<QString> printDoseReference(
    dbf::Database& bank, const FormOwner& owner, const DoseReference& reference, const QString& regionName)
{
    if (auto filled = fillDoseReferencePrint(bank, owner, reference, regionName); !filled) {
        return failure(filled);
    }
    return runTemplate(bank, QString::fromUtf16(DoseReferenceTemplate));
}

QString passportPrintTemplate(PassportLayout layout)
{
    return layout == PassportLayout::Old ? u"F3_PspO"_s : u"F3_PspO_2021"_s;
}

// Unlike the other prints, this one works on the bank's own passport table and changes just the
// short name in it. The change is committed before the template runs.
Result<QString> printPassport(dbf::Database& bank, PassportLayout layout, const QString& shortName)
{
    auto opened = bank.table(passportTableName(layout));
    if (!opened) {
        return failure(opened);
    }
    dbf::Table& passport = **opened;
    auto nameField = passport.requireField("s_name");
    if (!nameField) {
        return failure(nameField);
    }
    std::optional<dbf::Rec> record;
    // Stops at the first record not marked as deleted: with 0 and 1 deleted and 2 live, it picks
    // 2. Any later records are left alone.
    for (dbf::Rec candidate = 0; candidate < passport.recordCount() && !record; ++candidate) {
        if (!passport.isDeleted(candidate)) {
            record = candidate;
        }
    }
    // With no live record nothing is written, but the template is still run.
    if (record) {
        dbf::Transaction change(bank);
        if (auto written = passport.setText(*record, *nameField, shortName); !written) {
            return failure(written);
        }
        if (auto committed = change.commit(); !committed) {
            return failure(committed);
        }
    }
    return runTemplate(bank, passportPrintTemplate(layout));
}

}  // namespace voskel::workbench
