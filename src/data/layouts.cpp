#include "data/layouts.h"

#include <algorithm>
#include <initializer_list>

namespace voskel::data {

namespace {

using dbf::Field;
using dbf::FieldType;
using dbf::Layout;

Field text(const QByteArray& name, int length)
{
    return {name, FieldType::Character, length, 0};
}

Field number(const QByteArray& name, int length, int decimals)
{
    return {name, FieldType::Numeric, length, decimals};
}

Field logical(const QByteArray& name)
{
    return {name, FieldType::Logical, 1, 0};
}

Field date(const QByteArray& name)
{
    return {name, FieldType::Date, 8, 0};
}

// Numbers. Counts and collective doses hold a whole region's sums; collective
// doses keep seven decimals, so 0.001 × count × a reference dose of 0.0005 mSv
// is exact.

/// Procedures or examinations: up to 99,999,999,999.
Field count(const QByteArray& name)
{
    return number(name, 12, 0);
}

/// Collective dose in man-sievert: seven whole digits and seven decimals.
Field collectiveDose(const QByteArray& name)
{
    return number(name, 15, 7);
}

/// Mean dose in millisievert, stored as computed, unrounded.
Field meanDose(const QByteArray& name)
{
    return number(name, 15, 7);
}

/// Mean dose in millisievert that its rule rounds to three decimals.
Field roundedMeanDose(const QByteArray& name)
{
    return number(name, 12, 3);
}

/// Reference or typical dose of one procedure, in millisievert.
Field referenceDose(const QByteArray& name)
{
    return number(name, 10, 4);
}

/// Percentage, stored unrounded: 100.0000000 at most.
Field percentage(const QByteArray& name)
{
    return number(name, 11, 7);
}

/// Share of the total collective dose in percent, two decimals.
Field share(const QByteArray& name)
{
    return number(name, 7, 2);
}

/// Running number of a report row.
Field runningNumber(const QByteArray& name)
{
    return number(name, 6, 0);
}

Layout joined(std::initializer_list<Layout> parts)
{
    Layout all;
    for (const Layout& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

QByteArray twoDigits(int value)
{
    return QByteArray::number(value).rightJustified(2, '0');
}

/// A run of numbered fields: prefix + 1 ... prefix + last ("fpr_1" ... "fpr_6").
Layout numbered(const QByteArray& prefix, int last, Field (*make)(const QByteArray&))
{
    Layout fields;
    for (int n = 1; n <= last; ++n) {
        fields.push_back(make(prefix + QByteArray::number(n)));
    }
    return fields;
}

// ---- the main table's cells: row code + column code ----

/// Column codes in the order of the printed form: eight methods, the row
/// total "7" and the examinations "8".
const char* const columnCodes[] = {"11", "12", "21", "22", "3", "4", "5", "6", "7", "8"};
constexpr int methodColumnCount = 8;
constexpr int withRowTotal = 9;
constexpr int allColumns = 10;

/// prefix + row 01..lastRow + each of the first `columns` column codes, row by row.
Layout mainTableCells(const QByteArray& prefix, int lastRow, int columns, Field (*make)(const QByteArray&))
{
    Layout cells;
    for (int row = 1; row <= lastRow; ++row) {
        for (int column = 0; column < columns; ++column) {
            cells.push_back(make(prefix + twoDigits(row) + columnCodes[column]));
        }
    }
    return cells;
}

// ---- the radionuclide cells: "r" + row 01-10 + "_" + column 03-11 ----

/// Columns 03-06 count examinations, 07-10 are their collective doses, 11 the mean dose.
Field radionuclideCell(const QByteArray& name, int column)
{
    if (column <= 6) {
        return count(name);
    }
    return column <= 10 ? collectiveDose(name) : meanDose(name);
}

Layout radionuclideCells()
{
    Layout cells;
    for (int row = 1; row <= 10; ++row) {
        for (int column = 3; column <= 11; ++column) {
            cells.push_back(radionuclideCell('r' + twoDigits(row) + '_' + twoDigits(column), column));
        }
    }
    return cells;
}

// ---- keys ----

constexpr int organisationCodeWidth = 12;
constexpr int installationCodeWidth = 5;

/// `year` + `cod`: the organisation-year key, or the region-year key with the installation code.
Layout yearAndCode(int codeWidth)
{
    return {text("year", 4), text("cod", codeWidth)};
}

Layout doseKind()
{
    return {text("typ", 1)};
}

// ---- the tables ----

/// Count record of the main table: procedures by body area and method, examinations.
Layout countRecord(int codeWidth)
{
    return joined({yearAndCode(codeWidth), doseKind(), mainTableCells("pp", 18, allColumns, count)});
}

/// Dose record of the main table: collective doses, and row 19 of mean doses in mSv.
Layout doseRecord(int codeWidth)
{
    return joined({yearAndCode(codeWidth), doseKind(), mainTableCells("dd", 19, withRowTotal, collectiveDose)});
}

/// Reference mean doses of one procedure per cell, rows 01-17 of the eight methods.
Layout referenceMeanDoses(bool withSpecialExaminations)
{
    Layout fields = mainTableCells("sd_", 17, methodColumnCount, referenceDose);
    if (withSpecialExaminations) {
        fields.push_back(referenceDose("sd_1751"));  // one angiographic examination
        fields.push_back(referenceDose("sd_1752"));  // one interventional examination
    }
    return fields;
}

/// Typical dose of one radionuclide examination: organ row 01-09 and kind 1-3.
Layout typicalRadionuclideDoses()
{
    Layout fields;
    for (int row = 1; row <= 9; ++row) {
        for (int kind = 1; kind <= 3; ++kind) {
            fields.push_back(referenceDose("sd_" + twoDigits(row) + QByteArray::number(kind)));
        }
    }
    return fields;
}

/// The patients table's counts: by method row, method digit and film/digital digit.
Layout patientCounts()
{
    Layout fields;
    const auto procedures = [&](int lastRow, char method) {
        for (int row = 1; row <= lastRow; ++row) {
            fields.push_back(count("pp" + twoDigits(row) + method + '1'));
            fields.push_back(count("pp" + twoDigits(row) + method + '2'));
        }
    };
    const auto examinations = [&](int lastRow, char method) {
        for (int row = 1; row <= lastRow; ++row) {
            fields.push_back(count("is" + twoDigits(row) + method));
        }
    };
    const auto oneProcedureOneExamination = [&](int lastRow, char method) {
        for (int row = 1; row <= lastRow; ++row) {
            fields.push_back(count("pp" + twoDigits(row) + method));
        }
    };
    procedures(8, '1');  // fluorography, film and digital
    examinations(8, '1');
    procedures(16, '2');  // radiography
    examinations(16, '2');
    oneProcedureOneExamination(4, '3');  // fluoroscopy
    oneProcedureOneExamination(9, '4');  // computed tomography
    oneProcedureOneExamination(2, '5');  // angiographic and interventional examinations
    return fields;
}

/// General data of an organisation in one year.
Layout organisationGeneralData()
{
    return joined({yearAndCode(organisationCodeWidth),
        {text("name", 254), text("s_name", 60), text("ved", 254), text("type", 40), text("index", 10),
            text("region", 80), text("district", 40), text("city", 40), text("street", 50), text("house", 16),
            text("phone", 40), text("fax", 40), text("e_mail", 60), text("okpo", 14), text("okdp", 20),
            text("okato", 20), text("okogu", 20), text("okopf", 20), text("okfc", 20), text("post_ch", 254),
            text("chief", 100), text("post3", 150), text("name3", 100), text("phone3", 40), text("e_mail3", 60)}});
}

/// The region's responsible organisation in one region-year, with its archive status.
Layout responsibleOrganisation()
{
    return joined({yearAndCode(installationCodeWidth),
        {logical("arch"), text("s_name", 254), text("name", 254), text("chief", 100), text("post_ch", 254),
            text("region", 80), text("index", 10), text("district", 40), text("city", 40), text("street", 50),
            text("house", 16), text("phone", 40), text("fax", 40), text("e_mail", 60), text("okpo", 14),
            text("okdp", 20), text("okogu", 20), text("okopf", 20), text("okfc", 20), text("okato", 20),
            text("post3", 150), text("name3", 100), text("phone3", 40)}});
}

/// Print header: each field as wide as the widest same-named field of the two sources.
Layout printHeader(const Layout& organisation, const Layout& responsible)
{
    const auto widest = [&](const QByteArray& name) {
        int width = 0;
        for (const Layout* source : {&organisation, &responsible}) {
            for (const Field& field : *source) {
                if (field.name == name) {
                    width = std::max(width, field.length);
                }
            }
        }
        return text(name, width);
    };
    Layout header;
    for (const char* name : {"name", "s_name", "region", "okpo", "okdp", "okato", "okogu", "okopf", "okfc", "chief",
             "post_ch", "post3", "name3", "phone3", "e_mail3", "e_mail"}) {
        header.push_back(widest(name));
    }
    header.push_back(text("adres", 254));  // index, region, district, city, street and house joined by ", "
    header.push_back(text("year", 4));
    return header;
}

/// Passport figures of one organisation-year by category of examination.
Layout passportFigures(bool withSpecialExaminations)
{
    Layout fields = joined({yearAndCode(organisationCodeWidth), numbered("fpr_", 6, count),
        numbered("fkd_", 6, collectiveDose), numbered("fsd_", 6, roundedMeanDose),
        {count("sum_pr"), roundedMeanDose("sum_sd"), collectiveDose("sum_dos")}, numbered("pr_", 7, percentage),
        {text("s_name", 60)}});
    if (withSpecialExaminations) {
        fields.insert(fields.end(),
            {count("fpr_spec"), collectiveDose("fkd_spec"), roundedMeanDose("fsd_spec"), percentage("pr_spec")});
    }
    return fields;
}

/// Dose figures of one organisation for the register's dose reports.
Layout doseReportRow()
{
    return joined({yearAndCode(organisationCodeWidth),
        {text("distr", 40), text("s_name", 60), text("d_s", 103)},  // district + " ; " + short name
        numbered("fpr_", 6, count), numbered("fkd_", 6, collectiveDose), numbered("fsd_", 6, meanDose),
        {count("sum_pr"), collectiveDose("sum_dos"), meanDose("sum_sd")}, numbered("pr_", 7, percentage),
        {collectiveDose("fsd11"), collectiveDose("fsd21"), collectiveDose("fsd31"), collectiveDose("fsd41")}});
}

/// Print rows of the main table: row title, row code and the cells of one row.
Layout printRows(const QByteArray& prefix, int columns, Field (*make)(const QByteArray&))
{
    Layout fields {text("Ftxt", 40), text("Fnom", 2)};
    for (int column = 1; column <= columns; ++column) {
        fields.push_back(make(prefix + twoDigits(column)));
    }
    return fields;
}

/// The 23 figures of a dose reference: rows 1-4 (calculated, measured,
/// radionuclide, total) by the columns dose, share, procedures, examinations
/// and the two means; the total has no share.
Layout doseReferenceFigures()
{
    Layout fields;
    const auto column = [&](int k, Field (*make)(const QByteArray&), bool withTotal) {
        for (int row = 1; row <= (withTotal ? 4 : 3); ++row) {
            fields.push_back(make("fsd" + QByteArray::number(row) + QByteArray::number(k)));
        }
    };
    column(1, collectiveDose, true);
    column(2, share, false);
    column(3, count, true);
    column(4, count, true);
    column(5, roundedMeanDose, true);
    column(6, roundedMeanDose, true);
    return fields;
}

/// Means per radionuclide examination: organ row 01-10 by kind 1-4.
Layout radionuclideMeans()
{
    Layout fields {text("year", 4), text("s_name", 60)};
    for (int row = 1; row <= 10; ++row) {
        for (int kind = 1; kind <= 4; ++kind) {
            fields.push_back(roundedMeanDose('r' + twoDigits(row) + "_0" + QByteArray::number(kind)));
        }
    }
    return fields;
}

/// What the upkeep does with a table's records.
enum class Keeping {
    BankData,  ///< the bank's own records: emptied for a clean bank, merged from a copy
    Snapshot,  ///< settings, passport snapshots and report rows: emptied for a clean bank, never merged
    Reference,  ///< shipped reference data: kept
};

struct StartupIndex
{
    std::vector<QByteArray> key;
    bool packFirst = true;
};

const StartupIndex byYearCode {{"year", "cod"}};
const StartupIndex byYearCodeKind {{"year", "cod", "typ"}};

TableLayout table(const char* name, Layout fields, Keeping keeping, StartupIndex index = {})
{
    TableLayout layout;
    layout.name = QString::fromLatin1(name);
    layout.fields = std::move(fields);
    layout.emptiedForCleanBank = keeping != Keeping::Reference;
    layout.mergedFromCopy = keeping == Keeping::BankData;
    layout.startupKey = std::move(index.key);
    layout.packedAtStartup = !layout.startupKey.empty() && index.packFirst;
    return layout;
}

/// The service tables: the program's own settings, the registration and the years.
std::vector<TableLayout> serviceTables()
{
    using K = Keeping;
    return {
        // Program id, version, login password and the last transfer file written.
        table("serv",
            {text("ver", 8), text("prg_n", 10), text("p_word", 128), text("inf1", 1), text("year", 4),
                text("p_arch", 1), text("p_save", 1)},
            K::Snapshot),
        // The installation's registration: region, department, region name, installation code.
        table("serv_Q7", {text("ind_t", 2), text("ind_d", 2), text("name_t", 60), text("codpr", 5)}, K::Snapshot),
        // The reporting years offered by the year choosers.
        table("All_Year", {text("year", 4)}, K::BankData, {{"year"}}),
    };
}

/// The register and the organisations' forms.
std::vector<TableLayout> organisationTables()
{
    using K = Keeping;
    const Layout generalData = organisationGeneralData();
    return {
        // The register: one row per organisation-year.
        table("All_Org2",
            joined({yearAndCode(organisationCodeWidth), {logical("arch"), text("s_name", 60), date("date_in")}}),
            K::BankData, {{"year", "s_name"}}),
        table("Comm_Q7", generalData, K::BankData, byYearCode),
        // The patients table of an organisation-year.
        table("Pat_2", joined({yearAndCode(organisationCodeWidth), patientCounts()}), K::BankData, byYearCode),
        table("Dos3_1", countRecord(organisationCodeWidth), K::BankData, byYearCodeKind),
        table("Dos3_2", doseRecord(organisationCodeWidth), K::BankData, byYearCodeKind),
        // Table 3000: radionuclide examinations of an organisation-year.
        table("Dos3_3", joined({yearAndCode(organisationCodeWidth), radionuclideCells()}), K::BankData, byYearCode),
        // Passport figures of the organisation-year computed last, years before 2022.
        table("Met_DosF", passportFigures(false), K::Snapshot),
        // The same from 2022, with special examinations as a category of their own.
        table("Met_DosF_2021", passportFigures(true), K::Snapshot),
    };
}

/// The region's generalised form, under the installation code.
std::vector<TableLayout> regionTables()
{
    using K = Keeping;
    const Layout responsible = responsibleOrganisation();
    return {
        table("Comm_SF3", responsible, K::BankData, byYearCode),
        table("Dos3_1r", countRecord(installationCodeWidth), K::BankData, byYearCodeKind),
        table("Dos3_2r", doseRecord(installationCodeWidth), K::BankData, byYearCodeKind),
        // Table 3000 of the region; `typ` is part of no key.
        table("Dos3_3r", joined({yearAndCode(installationCodeWidth), doseKind(), radionuclideCells()}), K::BankData,
            byYearCode),
        // The territory's passport figures, carried in the region's transfer file.
        table("Met_DsFT", passportFigures(false), K::BankData),
    };
}

/// The reference data shipped with the program.
std::vector<TableLayout> referenceTables()
{
    using K = Keeping;
    return {
        // Subjects of the Russian Federation under their region codes.
        table("SRF", {text("ind_t", 2), text("name_t", 60)}, K::Reference, {{"ind_t"}}),
        // Federal districts.
        table("Okrug", {text("ind_o", 2), text("name_o", 40)}, K::Reference, {{"ind_o"}, false}),
        // Kinds of organisation offered by the organisation card.
        table("class_ww", {text("type", 40)}, K::Reference),
        // Reference mean doses of one procedure, years before 2013.
        table("S_Dos", referenceMeanDoses(true), K::Reference),
        // Reference mean doses of one procedure, years from 2013.
        table("S_Dosn", referenceMeanDoses(false), K::Reference),
        // Typical doses of one radionuclide examination.
        table("s_dosr", typicalRadionuclideDoses(), K::Reference),
    };
}

/// The report scratch tables, refilled right before each print.
std::vector<TableLayout> reportTables()
{
    using K = Keeping;
    const Layout generalData = organisationGeneralData();
    const Layout responsible = responsibleOrganisation();
    return {
        // Report header: year, region name and the title of an error list.
        table("wrk01", {text("year", 4), text("s_name", 60), text("txt1", 40)}, K::Snapshot),
        // Names list: organisations with their heads and compilers.
        table("Org2_p", {runningNumber("num"), text("n_1", 60), text("n_2", 160), text("n_3", 160)}, K::Snapshot),
        // Dose figures of the organisations, before numbering.
        table("met_rep3", doseReportRow(), K::Snapshot),
        // Dose figures numbered, with the region's total row.
        table("met_repw", joined({{runningNumber("num")}, doseReportRow()}), K::Snapshot),
        // Header of the form's print.
        table("dos3_0p", printHeader(generalData, responsible), K::Snapshot),
        // Counts of calculated doses, one row per table row.
        table("dos3_r1", printRows("pp_", 10, count), K::Snapshot),
        // Collective doses of calculated doses; also the editor's print of mean doses.
        table("dos3_r2", printRows("dd_", 9, collectiveDose), K::Snapshot),
        // Counts of measured doses.
        table("dos3_r1i", printRows("pp_", 10, count), K::Snapshot),
        // Collective doses of measured doses.
        table("dos3_r2i", printRows("dd_", 9, collectiveDose), K::Snapshot),
        // Table 3000 of the print.
        table("dos3_q7", radionuclideCells(), K::Snapshot),
        // The 23 figures of a dose reference.
        table("rep_1", doseReferenceFigures(), K::Snapshot),
        // Mean doses per radionuclide examination.
        table("Sr_33", radionuclideMeans(), K::Snapshot),
    };
}

/// The error tables of the consistency checks.
std::vector<TableLayout> errorTables()
{
    using K = Keeping;
    return {
        // Invalid OKPO codes.
        table("comm_err", {text("okpo", 14), text("s_name", 60), text("year", 4), text("nom", 4)}, K::Snapshot),
        // Cell findings: procedures and doses, radionuclide pairs, procedures and examinations.
        table("tab1_err",
            {text("s_name", 60), text("place", 10), text("n_proc", 16), text("v_dose", 16), text("place2", 10),
                text("n_str", 2)},
            K::Snapshot),
        // Missing tables: "+" or "-" for the count and the dose record.
        table("tab2_err", {text("s_name", 60), text("proc", 1), text("dose", 1)}, K::Snapshot),
    };
}

/// Every table of the bank: the catalogue of the data folder's files, then each group in turn.
std::vector<TableLayout> makeTables()
{
    std::vector<TableLayout> tables {
        table("f_tabQ7", {text("file_n", 20), text("file_e", 4), logical("del"), logical("copy")}, Keeping::Reference)};
    for (auto part : {serviceTables, organisationTables, regionTables, referenceTables, reportTables, errorTables}) {
        std::vector<TableLayout> more = part();
        tables.insert(tables.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return tables;
}

std::vector<TableLayout> makeDeveloperTables()
{
    using K = Keeping;
    return {
        // The file catalogue's rows numbered in `nom`.
        table("f_f", {text("file_n", 20), text("file_e", 4), logical("del"), logical("copy"), text("nom", 2)},
            K::Snapshot),
        // Codes of radionuclide tables with the short names the register gives them.
        table("f_f1", {text("cod", 12), text("s_name", 60)}, K::Snapshot),
        // A copy of an organisation table, counted by its codes.
        table("comm", organisationGeneralData(), K::Snapshot),
    };
}

const TableLayout* findIn(const std::vector<TableLayout>& tables, QStringView name)
{
    const auto found = std::find_if(tables.begin(), tables.end(),
        [&](const TableLayout& candidate) { return name.compare(candidate.name, Qt::CaseInsensitive) == 0; });
    return found == tables.end() ? nullptr : &*found;
}

}  // namespace

const dbf::Field* TableLayout::field(QByteArrayView fieldName) const
{
    const auto found = std::find_if(fields.begin(), fields.end(), [&](const dbf::Field& candidate) {
        return QByteArrayView(candidate.name).compare(fieldName, Qt::CaseInsensitive) == 0;
    });
    return found == fields.end() ? nullptr : &*found;
}

const std::vector<TableLayout>& allTables()
{
    static const std::vector<TableLayout> tables = makeTables();
    return tables;
}

const TableLayout* findTable(QStringView name)
{
    return findIn(allTables(), name);
}

std::vector<const TableLayout*> startupReindexOrder()
{
    std::vector<const TableLayout*> order;
    for (const char* name : {"All_Year", "All_Org2", "Comm_Q7", "Comm_SF3", "Pat_2", "Dos3_1", "Dos3_1r", "Dos3_2",
             "Dos3_2r", "Dos3_3", "Dos3_3r", "SRF", "Okrug"}) {
        order.push_back(findTable(QString::fromLatin1(name)));
    }
    return order;
}

const std::vector<TableLayout>& developerTables()
{
    static const std::vector<TableLayout> tables = makeDeveloperTables();
    return tables;
}

const TableLayout* findDeveloperTable(QStringView name)
{
    return findIn(developerTables(), name);
}

}  // namespace voskel::data
