#pragma once
// The patients-table transfer: the counts of the patients record copied into
// the calculated main table of the organisation-year, with the collective
// doses that the reference mean doses give for them, and the main table's
// totals derived afterwards as its editor derives them at its exit.

#include "platform/result.h"
#include "tables/form_owner.h"
#include "tables/main_table.h"
#include "tables/reference_doses.h"
#include "workbench/patients_table.h"

#include <QStringList>

namespace voskel::dbf {
class Database;
}

namespace voskel::workbench {

/// The main-table row that a method row of fluoroscopy, CT or special
/// examinations is copied into (CT method row 02 goes into row 03); for
/// fluorography and radiography the method row itself.
[[nodiscard]] int mainTableRow(XrayMethod method, int methodRow);

/// Whether a layout's transfer carries a method into the main table:
/// fluoroscopy and special examinations only in the old layout.
[[nodiscard]] bool isTransferred(XrayMethod method, tables::FormLayout layout);

/// Writes the patients counts into the cells of rows 01-17 that the transfer
/// fills (procedures by method, the examinations column), each replacing what
/// the cell held, and their doses 0.001 × count × reference mean dose,
/// unrounded. Row totals, row 18 and row 19 are left to the derivation.
[[nodiscard]] Result<> applyPatientsTransfer(tables::MainTable& calculated, const PatientCounts& counts,
    const tables::ReferenceDoses& reference, tables::FormLayout layout);

/// Whether leaving the patients window would wipe figures: every count of the
/// patients record is 0 and the transfer would overwrite a figure of the
/// calculated main table that is not 0. The window then asks
/// transferQuestion() before it transfers.
[[nodiscard]] Result<bool> transferWouldWipeFigures(dbf::Database& bank, const tables::FormOwner& organisation);

/// The question asked before a transfer that would wipe figures; No leaves
/// the main table as it is.
[[nodiscard]] QStringList transferQuestion();

/// The transfer on the exit button of an editable year: creates the
/// calculated pair where it is missing, applies the transfer, derives the row
/// totals, row 18 and row 19, and stores the pair in one commit.
[[nodiscard]] Result<> transferPatientsTable(dbf::Database& bank, const tables::FormOwner& organisation);

}  // namespace voskel::workbench
