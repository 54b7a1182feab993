#include "register/register_reports.h"

#include "data/bank_numbers.h"
#include "platform/dbf/code_page.h"
#include "platform/dbf/database.h"
#include "platform/dbf/keyed_order.h"
#include "platform/report/report_library.h"
#include "shell/service_tables.h"

#include <QDir>
#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <variant>

using namespace Qt::Literals::StringLiterals;

namespace voskel::register_ {
namespace {

// ---- scratch tables ----

/// The report scratch tables these prints fill.
const QString HeaderTable = u"wrk01"_s;
const QString NamesTable = u"Org2_p"_s;
const QString FiguresTable = u"met_rep3"_s;
const QString NumberedFiguresTable = u"met_repw"_s;

/// A value written into a scratch table; monostate leaves the field empty.
using Cell = std::variant<std::monostate, QString, Decimal>;

/// Rows of a scratch table: the fields named once, each row's values in that order.
struct ScratchRows
{
    QList<QByteArray> fields;
    std::vector<std::vector<Cell>> rows;
};

/// The bank lets go of its copies of the scratch tables, which are written and
/// read elsewhere, so that it never holds a stale one.
void closeScratchTables(dbf::Database& bank)
{
    for (const QString& name : {HeaderTable, NamesTable, FiguresTable, NumberedFiguresTable}) {
        bank.close(name);
    }
}

/// The data folder's scratch tables, written without a journal.
Result<std::unique_ptr<dbf::Database>> openScratchTables(dbf::Database& bank)
{
    closeScratchTables(bank);
    return dbf::Database::openScratch(bank.folder());
}

Result<> writeCell(dbf::Table& table, dbf::Rec record, int column, const Cell& cell)
{
    if (const auto* text = std::get_if<QString>(&cell)) {
        return table.setText(record, column, *text);
    }
    if (const auto* number = std::get_if<Decimal>(&cell)) {
        return table.setNumber(record, column, *number);
    }
    return ok();
}

Result<> appendRow(dbf::Table& table, const std::vector<int>& columns, const std::vector<Cell>& row)
{
    auto record = table.append();
    if (!record) {
        return failure(record);
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (auto written = writeCell(table, *record, columns[i], row[i]); !written) {
            return written;
        }
    }
    return ok();
}

/// Rows appended to a scratch table between two commits.
constexpr std::size_t rowsPerCommit = 1000;

/// The row of a scratch table at a place, made when it is written.
using RowAt = std::function<std::vector<Cell>(std::size_t)>;

/// Empties the scratch table `name` and writes into it `rowCount` rows, each
/// made by `rowAt` as it is appended, committing every `rowsPerCommit` rows,
/// so that what is held does not grow with the rows.
Result<> rewriteScratchTable(dbf::Database& scratch, const QString& name, const QList<QByteArray>& fields,
    std::size_t rowCount, const RowAt& rowAt)
{
    auto table = scratch.table(name);
    if (!table) {
        return failure(table);
    }
    auto columns = (*table)->requireFields(fields);
    if (!columns) {
        return failure(columns);
    }
    std::optional<dbf::Transaction> change(std::in_place, scratch);
    if (auto emptied = (*table)->zap(); !emptied) {
        return emptied;
    }
    for (std::size_t row = 0; row < rowCount; ++row) {
        if (auto appended = appendRow(**table, *columns, rowAt(row)); !appended) {
            return appended;
        }
        if ((row + 1) % rowsPerCommit == 0) {
            if (auto committed = change->commit(); !committed) {
                return committed;
            }
            change.emplace(scratch);
        }
    }
    return change->commit();
}

/// Empties the scratch table `name` and writes `content` into it.
Result<> rewriteScratchTable(dbf::Database& scratch, const QString& name, const ScratchRows& content)
{
    return rewriteScratchTable(
        scratch, name, content.fields, content.rows.size(), [&](std::size_t row) { return content.rows[row]; });
}

/// The names list's header: the year and the region go into wrk01's first row,
/// appended when there is none; its other fields stay as they were.
Result<> writeHeaderKeepingTheRest(dbf::Database& scratch, const QString& year, const QString& regionName)
{
    auto table = scratch.table(HeaderTable);
    if (!table) {
        return failure(table);
    }
    dbf::Table& header = **table;
    auto columns = header.requireFields({"year", "s_name"});
    if (!columns) {
        return failure(columns);
    }
    dbf::Transaction change(scratch);
    std::optional<dbf::Rec> record = shell::firstRecord(header);
    if (!record) {
        auto appended = header.append();
        if (!appended) {
            return failure(appended);
        }
        record = *appended;
    }
    for (auto [column, value] : {std::pair {(*columns)[0], year}, std::pair {(*columns)[1], regionName}}) {
        if (auto written = header.setText(*record, column, value); !written) {
            return written;
        }
    }
    return change.commit();
}

/// The dose figures' header and that of the error list: wrk01 holds one row, the year and the region.
ScratchRows reportHeader(const QString& year, const QString& regionName)
{
    return {{"year", "s_name"}, {{year, regionName}}};
}

// ---- bank tables ----

/// A table of the bank ordered by key fields.
Result<dbf::KeyedOrder> keyedTable(dbf::Database& bank, const QString& name, const QList<QByteArray>& keyFields)
{
    auto table = bank.table(name);
    if (!table) {
        return failure(table);
    }
    return dbf::KeyedOrder::build(**table, keyFields);
}

// ---- the dose figures ----

constexpr std::size_t categoryCount = 6;

/// The cells of row 18 (the totals of the main table) that make each category:
/// fluorography, radiography, fluoroscopy, computed tomography, radionuclide
/// examinations, and special examinations with other methods. Category 5 comes
/// from the radionuclide table instead.
const std::array<QList<QByteArray>, categoryCount> categoryCells {{
    {"1811", "1812"},
    {"1821", "1822"},
    {"183"},
    {"184"},
    {},
    {"185", "186"},
}};
constexpr std::size_t radionuclideCategory = 4;

/// The radionuclide table's examinations of all kinds and their collective dose.
constexpr char radionuclideExaminations[] = "r10_06";
constexpr char radionuclideDose[] = "r10_10";
/// The main table's collective dose of all methods over all rows.
constexpr char mainTableDose[] = "dd187";

/// Places kept by what the reports store unrounded: as many as their fields hold.
constexpr int unroundedPlaces = 7;
/// An organisation's mean dose of a category is rounded to three places.
constexpr int organisationMeanPlaces = 3;

/// Exact arithmetic of the figures. A result beyond the range of exact numbers,
/// and the first field read that holds no number, are remembered, so that the
/// figures are refused rather than wrapped or made from nothing.
class Exact
{
public:
    Decimal sum(Decimal a, Decimal b) { return checked(a.plus(b)); }

    /// A number field of the bank.
    Decimal read(const dbf::Table& table, dbf::Rec record, int field)
    {
        const std::optional<Decimal> value = table.storedNumber(record, field);
        if (!value) {
            if (!damage_) {
                damage_ = data::damagedBankNumber(table, record, field);
            }
            return {};
        }
        return *value;
    }

    /// The sum of the fields `columns` of a record.
    Decimal sum(const dbf::Table& table, dbf::Rec record, const std::vector<int>& columns)
    {
        Decimal total;
        for (const int column : columns) {
            total = sum(total, read(table, record, column));
        }
        return total;
    }

    /// 1000 × dose / procedures in millisievert; 0 when there are no procedures.
    Decimal meanDose(Decimal dose, Decimal procedures, int places) { return ratio(dose, 1000, procedures, places); }

    /// 100 × part / whole in percent; 0 when the whole is not positive.
    Decimal percent(Decimal part, Decimal whole) { return ratio(part, 100, whole, unroundedPlaces); }

    [[nodiscard]] bool overflowed() const { return overflowed_; }
    /// The first field read that holds no number.
    [[nodiscard]] const std::optional<Error>& damage() const { return damage_; }

private:
    Decimal ratio(Decimal numerator, std::int64_t factor, Decimal denominator, int places)
    {
        if (!denominator.isPositive()) {
            return {};
        }
        const std::optional<Decimal> scaled = numerator.times(Decimal::whole(factor));
        return checked(scaled ? scaled->dividedBy(denominator, places) : std::nullopt);
    }

    Decimal checked(std::optional<Decimal> value)
    {
        if (!value) {
            overflowed_ = true;
            return {};
        }
        return *value;
    }

    bool overflowed_ = false;
    std::optional<Error> damage_;
};

/// The dose figures of one organisation, or the region's total.
struct DoseFigures
{
    QString code;
    QString district;
    QString shortName;
    std::array<Decimal, categoryCount> procedures {};
    std::array<Decimal, categoryCount> doses {};
    std::array<Decimal, categoryCount> meanDoses {};
    Decimal allProcedures;
    Decimal allDoses;
    Decimal allMeanDose;
    /// Percent of each category's procedures with measured doses; the last of
    /// categories 1-4 and 6 together.
    std::array<Decimal, categoryCount + 1> measuredShares {};
    Decimal calculatedTableDose;
    Decimal measuredTableDose;
    Decimal radionuclideTableDose;
    Decimal allTablesDose;

    /// The name the reports print: the district first, when there is one.
    [[nodiscard]] QString districtAndName() const
    {
        return district.isEmpty() ? shortName : district + u" ; "_s + shortName;
    }
};

/// The bank's tables the dose figures are read from, with the fields they read.
struct FigureSources
{
    dbf::KeyedOrder general;
    dbf::KeyedOrder counts;
    dbf::KeyedOrder doses;
    dbf::KeyedOrder radionuclides;
    int districtField;
    int shortNameField;
    std::array<std::vector<int>, categoryCount> countFields;
    std::array<std::vector<int>, categoryCount> doseFields;
    int mainTableDoseField;
    int radionuclideExaminationsField;
    int radionuclideDoseField;

    static Result<FigureSources> open(dbf::Database& bank)
    {
        auto general = keyedTable(bank, u"Comm_Q7"_s, {"year", "cod"});
        auto counts = keyedTable(bank, u"Dos3_1"_s, {"year", "cod", "typ"});
        auto doses = keyedTable(bank, u"Dos3_2"_s, {"year", "cod", "typ"});
        auto radionuclides = keyedTable(bank, u"Dos3_3"_s, {"year", "cod"});
        for (const Result<dbf::KeyedOrder>* table : {&general, &counts, &doses, &radionuclides}) {
            if (!*table) {
                return failure(*table);
            }
        }
        auto names = general->table().requireFields({"district", "s_name"});
        auto mainDose = doses->table().requireFields({mainTableDose});
        auto radionuclide = radionuclides->table().requireFields({radionuclideExaminations, radionuclideDose});
        for (const Result<std::vector<int>>* fields : {&names, &mainDose, &radionuclide}) {
            if (!*fields) {
                return failure(*fields);
            }
        }
        FigureSources sources {std::move(*general), std::move(*counts), std::move(*doses), std::move(*radionuclides),
            (*names)[0], (*names)[1], {}, {}, (*mainDose)[0], (*radionuclide)[0], (*radionuclide)[1]};
        for (std::size_t category = 0; category < categoryCount; ++category) {
            QList<QByteArray> countNames;
            QList<QByteArray> doseNames;
            for (const QByteArray& cell : categoryCells[category]) {
                countNames.append("pp" + cell);
                doseNames.append("dd" + cell);
            }
            auto countFields = sources.counts.table().requireFields(countNames);
            auto doseFields = sources.doses.table().requireFields(doseNames);
            if (!countFields || !doseFields) {
                return failure(!countFields ? countFields : doseFields);
            }
            sources.countFields[category] = std::move(*countFields);
            sources.doseFields[category] = std::move(*doseFields);
        }
        return sources;
    }
};

bool isMainTableCategory(std::size_t category)
{
    return category != radionuclideCategory;
}

/// The figures of the organisation `code` in `year`, both dose kinds together.
/// Missing records contribute nothing.
DoseFigures organisationFigures(const FigureSources& sources, const QString& year, const QString& code, Exact& exact)
{
    DoseFigures figures;
    figures.code = code;
    if (const auto record = sources.general.find({year, code})) {
        figures.district = sources.general.table().text(*record, sources.districtField).trimmed();
        figures.shortName = sources.general.table().text(*record, sources.shortNameField).trimmed();
    }

    std::array<Decimal, categoryCount> measured {};
    for (const QString& kind : {u"1"_s, u"2"_s}) {
        const bool measuredKind = kind == u"2"_s;
        if (const auto record = sources.counts.find({year, code, kind})) {
            for (std::size_t category = 0; category < categoryCount; ++category) {
                const Decimal count = exact.sum(sources.counts.table(), *record, sources.countFields[category]);
                figures.procedures[category] = exact.sum(figures.procedures[category], count);
                if (measuredKind) {
                    measured[category] = count;
                }
            }
        }
        if (const auto record = sources.doses.find({year, code, kind})) {
            for (std::size_t category = 0; category < categoryCount; ++category) {
                const Decimal dose = exact.sum(sources.doses.table(), *record, sources.doseFields[category]);
                figures.doses[category] = exact.sum(figures.doses[category], dose);
            }
            Decimal& tableDose = measuredKind ? figures.measuredTableDose : figures.calculatedTableDose;
            tableDose = exact.read(sources.doses.table(), *record, sources.mainTableDoseField);
        }
    }
    if (const auto record = sources.radionuclides.find({year, code})) {
        const dbf::Table& table = sources.radionuclides.table();
        figures.procedures[radionuclideCategory] = exact.read(table, *record, sources.radionuclideExaminationsField);
        figures.doses[radionuclideCategory] = exact.read(table, *record, sources.radionuclideDoseField);
        figures.radionuclideTableDose = figures.doses[radionuclideCategory];
    }

    Decimal measuredMainTable;
    Decimal allMainTable;
    for (std::size_t category = 0; category < categoryCount; ++category) {
        figures.meanDoses[category]
            = exact.meanDose(figures.doses[category], figures.procedures[category], organisationMeanPlaces);
        figures.allProcedures = exact.sum(figures.allProcedures, figures.procedures[category]);
        figures.allDoses = exact.sum(figures.allDoses, figures.doses[category]);
        if (isMainTableCategory(category)) {
            figures.measuredShares[category] = exact.percent(measured[category], figures.procedures[category]);
            measuredMainTable = exact.sum(measuredMainTable, measured[category]);
            allMainTable = exact.sum(allMainTable, figures.procedures[category]);
        }
    }
    figures.measuredShares[categoryCount] = exact.percent(measuredMainTable, allMainTable);
    figures.allMeanDose = exact.meanDose(figures.allDoses, figures.allProcedures, unroundedPlaces);
    figures.allTablesDose
        = exact.sum(exact.sum(figures.calculatedTableDose, figures.measuredTableDose), figures.radionuclideTableDose);
    return figures;
}

/// The region's total: procedures and doses summed, means of the sums unrounded,
/// no shares.
DoseFigures regionTotal(const std::vector<DoseFigures>& organisations, Exact& exact)
{
    DoseFigures total;
    total.shortName = u"Всего по субъекту РФ"_s;
    for (const DoseFigures& organisation : organisations) {
        for (std::size_t category = 0; category < categoryCount; ++category) {
            total.procedures[category] = exact.sum(total.procedures[category], organisation.procedures[category]);
            total.doses[category] = exact.sum(total.doses[category], organisation.doses[category]);
        }
        total.allProcedures = exact.sum(total.allProcedures, organisation.allProcedures);
        total.allDoses = exact.sum(total.allDoses, organisation.allDoses);
        total.calculatedTableDose = exact.sum(total.calculatedTableDose, organisation.calculatedTableDose);
        total.measuredTableDose = exact.sum(total.measuredTableDose, organisation.measuredTableDose);
        total.radionuclideTableDose = exact.sum(total.radionuclideTableDose, organisation.radionuclideTableDose);
        total.allTablesDose = exact.sum(total.allTablesDose, organisation.allTablesDose);
    }
    for (std::size_t category = 0; category < categoryCount; ++category) {
        total.meanDoses[category] = exact.meanDose(total.doses[category], total.procedures[category], unroundedPlaces);
    }
    total.allMeanDose = exact.meanDose(total.allDoses, total.allProcedures, unroundedPlaces);
    return total;
}

/// The fields of met_rep3 in the order doseFigureCells gives their values.
QList<QByteArray> doseFigureFields()
{
    QList<QByteArray> fields {"year", "cod", "distr", "s_name", "d_s"};
    for (const char* prefix : {"fpr_", "fkd_", "fsd_"}) {
        for (std::size_t category = 1; category <= categoryCount; ++category) {
            fields.append(prefix + QByteArray::number(category));
        }
    }
    fields.append({"sum_pr", "sum_dos", "sum_sd"});
    for (std::size_t share = 1; share <= categoryCount + 1; ++share) {
        fields.append("pr_" + QByteArray::number(share));
    }
    fields.append({"fsd11", "fsd21", "fsd31", "fsd41"});
    return fields;
}

enum class RowKind { Organisation, RegionTotal };

/// A row of met_rep3. The region's total leaves year, code, district, name and shares empty.
std::vector<Cell> doseFigureCells(const DoseFigures& figures, const QString& year, RowKind kind)
{
    const bool organisation = kind == RowKind::Organisation;
    const auto only = [&](const Cell& value) { return organisation ? value : Cell {}; };
    std::vector<Cell> cells {
        only(year), only(figures.code), only(figures.district), only(figures.shortName), figures.districtAndName()};
    for (const auto* values : {&figures.procedures, &figures.doses, &figures.meanDoses}) {
        cells.insert(cells.end(), values->begin(), values->end());
    }
    cells.insert(cells.end(), {figures.allProcedures, figures.allDoses, figures.allMeanDose});
    for (const Decimal share : figures.measuredShares) {
        cells.push_back(only(share));
    }
    cells.insert(cells.end(),
        {figures.calculatedTableDose, figures.measuredTableDose, figures.radionuclideTableDose, figures.allTablesDose});
    return cells;
}

/// The reports' order: by district, rows without one first, and within a
/// district by short name, as code page 1251 bytes; equal keys keep the list's order.
std::vector<const DoseFigures*> inDistrictOrder(const std::vector<DoseFigures>& organisations)
{
    constexpr int keyPartWidth = 40;
    const auto keyOf = [&](const DoseFigures& figures) {
        const QString key
            = figures.district.leftJustified(keyPartWidth, u' ', true) + figures.shortName.left(keyPartWidth);
        return dbf::encode(key, dbf::CodePage::Cp1251).value_or(key.toUtf8());
    };
    std::vector<std::pair<QByteArray, const DoseFigures*>> keyed;
    keyed.reserve(organisations.size());
    for (const DoseFigures& figures : organisations) {
        keyed.emplace_back(keyOf(figures), &figures);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const DoseFigures*> ordered;
    ordered.reserve(keyed.size());
    for (const auto& [key, figures] : keyed) {
        ordered.push_back(figures);
    }
    return ordered;
}

// ---- the names list ----

/// A person's name followed by ", тел. " and the telephone, when there is one.
QString withTelephone(const QString& name, const QString& telephone)
{
    const QString number = telephone.trimmed();
    return number.isEmpty() ? name.trimmed() : name.trimmed() + u", тел. "_s + number;
}

}  // namespace

Result<int> fillNamesList(
    dbf::Database& bank, const QString& year, const QString& regionName, const ReadingProgress& progress)
{
    auto opened = bank.table(u"Comm_Q7"_s);
    if (!opened) {
        return failure(opened);
    }
    dbf::Table& general = **opened;
    auto fields = general.requireFields({"year", "s_name", "chief", "phone", "name3", "phone3"});
    if (!fields) {
        return failure(fields);
    }
    const auto [yearField, shortName, chief, phone, compiler, compilerPhone]
        = std::array {(*fields)[0], (*fields)[1], (*fields)[2], (*fields)[3], (*fields)[4], (*fields)[5]};
    auto byName = dbf::Index::build(general, {"year", "s_name"});
    if (!byName) {
        return failure(byName);
    }

    ScratchRows names {{"num", "n_1", "n_2", "n_3"}, {}};
    if (const std::optional<int> first = byName->seek(year)) {
        for (int position = *first; position < byName->size(); ++position) {
            const dbf::Rec record = byName->record(position);
            if (general.text(record, yearField).trimmed() != year) {
                break;
            }
            names.rows.push_back({Decimal::whole(static_cast<std::int64_t>(names.rows.size()) + 1),
                general.text(record, shortName).trimmed(),
                withTelephone(general.text(record, chief), general.text(record, phone)),
                withTelephone(general.text(record, compiler), general.text(record, compilerPhone))});
            progress(static_cast<int>(names.rows.size()));
        }
    }

    auto scratch = openScratchTables(bank);
    if (!scratch) {
        return failure(scratch);
    }
    if (auto written = writeHeaderKeepingTheRest(**scratch, year, regionName); !written) {
        return failure(written);
    }
    if (auto written = rewriteScratchTable(**scratch, NamesTable, names); !written) {
        return failure(written);
    }
    return static_cast<int>(names.rows.size());
}

Result<> fillDoseFigures(dbf::Database& bank, const QString& year, const QString& regionName,
    const std::vector<QString>& codes, const ReadingProgress& progress)
{
    auto sources = FigureSources::open(bank);
    if (!sources) {
        return failure(sources);
    }
    Exact exact;
    std::vector<DoseFigures> organisations;
    organisations.reserve(codes.size());
    for (const QString& code : codes) {
        organisations.push_back(organisationFigures(*sources, year, code, exact));
        if (exact.damage()) {
            return tl::unexpected(*exact.damage());
        }
        progress(static_cast<int>(organisations.size()));
    }
    const DoseFigures total = regionTotal(organisations, exact);
    if (exact.overflowed()) {
        return fail(u"Дозы и числа процедур за %1 год слишком велики, чтобы сложить их точно."_s.arg(year));
    }

    const QList<QByteArray> fields = doseFigureFields();
    const std::vector<const DoseFigures*> numbered = inDistrictOrder(organisations);
    const RowAt listedRow
        = [&](std::size_t row) { return doseFigureCells(organisations[row], year, RowKind::Organisation); };
    // met_repw: the organisations numbered in district order, then the region's total numbered 0.
    const RowAt numberedRow = [&](std::size_t row) {
        const bool totalRow = row == numbered.size();
        std::vector<Cell> cells {Decimal::whole(totalRow ? 0 : static_cast<std::int64_t>(row) + 1)};
        const std::vector<Cell> figures = totalRow ? doseFigureCells(total, year, RowKind::RegionTotal)
                                                   : doseFigureCells(*numbered[row], year, RowKind::Organisation);
        cells.insert(cells.end(), figures.begin(), figures.end());
        return cells;
    };

    auto scratch = openScratchTables(bank);
    if (!scratch) {
        return failure(scratch);
    }
    if (auto written = rewriteScratchTable(**scratch, HeaderTable, reportHeader(year, regionName)); !written) {
        return written;
    }
    if (auto written = rewriteScratchTable(**scratch, FiguresTable, fields, organisations.size(), listedRow);
        !written) {
        return written;
    }
    return rewriteScratchTable(
        **scratch, NumberedFiguresTable, QList<QByteArray> {"num"} + fields, numbered.size() + 1, numberedRow);
}

Result<> writeReportHeader(dbf::Database& bank, const QString& year, const QString& regionName)
{
    auto scratch = openScratchTables(bank);
    if (!scratch) {
        return failure(scratch);
    }
    return rewriteScratchTable(**scratch, HeaderTable, reportHeader(year, regionName));
}

Result<QString> printRegisterReport(dbf::Database& bank, const QString& templateName)
{
    closeScratchTables(bank);
    return report::Runr(QDir(bank.folder()).filePath(templateName + u".sab"_s), report::WriteReport);
}

}  // namespace voskel::register_
