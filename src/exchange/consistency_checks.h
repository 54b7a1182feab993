#pragma once
// The seven consistency checks of Form No. 3-DOZ data: one set of rules over
// the organisations of the bank, of a transfer file or the region's
// generalised form, each described by the source it reads.

#include "platform/result.h"
#include "tables/reference_doses.h"

#include <QString>
#include <functional>
#include <vector>

namespace voskel::dbf {
class Database;
class Table;
}  // namespace voskel::dbf

namespace voskel::exchange {

/// The seven check buttons of a check window; two rules run once per dose kind.
enum class Check {
    Okpo,  ///< OKPO codes of the organisations
    CalculatedDoses,  ///< procedures against doses, dose kind "1"
    CalculatedExaminations,  ///< procedures against examinations, dose kind "1"
    MeasuredDoses,  ///< procedures against doses, dose kind "2"
    MeasuredExaminations,  ///< procedures against examinations, dose kind "2"
    Radionuclides,  ///< radionuclide examinations against their doses
    Presence,  ///< organisations without any count or radionuclide record
};

/// Every check in the order the windows show them.
inline constexpr Check allChecks[] = {Check::Okpo, Check::CalculatedDoses, Check::CalculatedExaminations,
    Check::MeasuredDoses, Check::MeasuredExaminations, Check::Radionuclides, Check::Presence};

/// The title of a check in the report header wrk01 (txt1); empty for the OKPO check.
[[nodiscard]] QString checkTitle(Check check);

/// One organisation under check: its display name, the code under which its
/// form records are stored, and its OKPO text as the source holds it.
struct CheckedOrganisation
{
    QString name;
    QString code;
    QString okpo;
};

/// What a run of a check reads: the organisations in visiting order, the year
/// of their keys, the form tables (nullptr where the source holds none), the
/// reference mean doses of the cell rule of calculated doses, and the places
/// after the point of a dose written into a finding.
struct CheckSource
{
    QString year;
    std::vector<CheckedOrganisation> organisations;
    dbf::Table* counts = nullptr;  ///< layout of Dos3_1
    dbf::Table* doses = nullptr;  ///< layout of Dos3_2
    dbf::Table* radionuclides = nullptr;  ///< layout of Dos3_3
    tables::ReferenceDoses reference;
    int doseDecimals = 3;

    /// Whether the tables that a check reads are there.
    [[nodiscard]] bool canRun(Check check) const;
};

/// Cntr_Q7: the organisations of `year` that the list shows, by their codes
/// in its order; names from All_Org2, OKPO codes from Comm_Q7, the bank's
/// Dos3_1, Dos3_2 and Dos3_3, and S_Dos for every year.
[[nodiscard]] Result<CheckSource> bankOrganisations(
    dbf::Database& bank, const QString& year, const std::vector<QString>& codesShown);

/// The tables of a transfer file that its check reads, opened by the test of the file.
struct TransferFileTables
{
    dbf::Table* organisations = nullptr;  ///< the organisation member (comm_q7 or common)
    dbf::Table* counts = nullptr;  ///< the file's Dos3_1; nullptr when it holds none
    dbf::Table* doses = nullptr;  ///< the file's Dos3_2; nullptr when it holds none
    dbf::Table* radionuclides = nullptr;  ///< the file's Dos3_3; nullptr when it holds none
    QString year;  ///< the file's year
};

/// Tst_CnQ7: every record of the file's organisation member not marked
/// deleted, in record order, with the OKPO code of the record itself; the
/// file's form tables, the bank's S_Dos whatever the year, doses in findings
/// to five places. The member must have `cod`; a missing `s_name` or `okpo`
/// reads as empty.
[[nodiscard]] Result<CheckSource> transferFileOrganisations(dbf::Database& bank, const TransferFileTables& file);

/// The display name of the region's generalised form under check.
inline constexpr char16_t RegionFormName[] = u"Ответственная за форму №3-ДОЗ Региона";

/// Cntr_oQ7: the generalised form of `year` as one organisation under the
/// installation code; the OKPO code of the responsible organisation in
/// Comm_SF3, the region tables Dos3_1r, Dos3_2r, Dos3_3r, and the reference
/// mean doses of the year's layout.
[[nodiscard]] Result<CheckSource> regionForm(dbf::Database& bank, const QString& year, const QString& installationCode);

/// A row of comm_err: an invalid OKPO code.
struct OkpoFinding
{
    QString okpo;
    QString name;
    QString number;  ///< the running number right-aligned in four characters
};

/// A row of tab1_err: a cell finding of the procedures-doses, radionuclide or
/// procedures-examinations check.
struct CellFinding
{
    QString name;  ///< on the first row of an organisation only
    QString place;
    QString count;  ///< n_proc
    QString dose;  ///< v_dose
    QString place2;
    QString row;  ///< n_str
};

/// A row of tab2_err: a count or dose record missing ("+" present, "-" missing).
struct MissingTableFinding
{
    QString name;
    QString counts;  ///< proc
    QString doses;  ///< dose
};

/// What one run of a check found, in the order of the visits and of the rule.
struct CheckFindings
{
    int visited = 0;
    std::vector<OkpoFinding> okpo;
    std::vector<CellFinding> cells;
    std::vector<MissingTableFinding> missingTables;

    [[nodiscard]] bool foundSomething() const { return !okpo.empty() || !cells.empty() || !missingTables.empty(); }
};

/// Told the running number of each organisation before it is visited.
using VisitProgress = std::function<void(int running)>;

/// Runs one check over the organisations of the source. Fails only when a
/// table lacks a field that the rule reads; it changes no table.
[[nodiscard]] Result<CheckFindings> runCheck(Check check, const CheckSource& source, const VisitProgress& visiting);

}  // namespace voskel::exchange
