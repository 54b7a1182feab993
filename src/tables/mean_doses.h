#pragma once
// The mean-dose step of the main-table editor (Calc3 and the colouring of
// page 3): texts of eight characters, the count-dose mismatch messages, the
// colours against the reference mean doses, and the print table dos3_r2.

#include "platform/result.h"
#include "tables/form_owner.h"
#include "tables/main_table.h"
#include "tables/reference_doses.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace voskel::dbf {
class Database;
}

namespace voskel::tables {

/// The colour a mean dose is shown in: the page's ordinary text colour,
/// green RGB(0,128,64) or red RGB(255,0,0).
enum class MeanDoseColour { Ordinary, Green, Red };

/// Mean dose per procedure 1000 × dose / count, right-aligned in eight
/// characters with three decimals, with fewer decimals when it needs more room
/// and in full when even the whole number is wider; eight blanks when the
/// count is not positive.
[[nodiscard]] QString meanDoseText(Decimal count, Decimal dose);

/// The number a mean-dose text shows; blank or empty text is 0.
[[nodiscard]] Decimal meanDoseValue(const QString& text);

/// Page 3 of the main-table editor: the texts of rows 1-18 by the eight
/// method columns (empty until the step first runs) and the colours of rows
/// 1-17 (row 18 is never coloured).
struct MeanDosePage
{
    std::array<std::array<QString, methodColumnCount>, totalRow> texts {};
    std::array<std::array<MeanDoseColour, methodColumnCount>, lastBodyRow> colours {};
    /// The message box lines of every mismatched cell of rows 1-17, in the
    /// order of the loop (rows, then columns).
    std::vector<QStringList> mismatches;
    /// LocDos: at least one mean dose was coloured red.
    bool anyRed = false;

    [[nodiscard]] const QString& text(int row, int column) const { return texts[row - 1][column]; }
    [[nodiscard]] MeanDoseColour colour(int row, int column) const { return colours[row - 1][column]; }
};

/// Calc3 and the colouring: a cell with count N > 0 shows 1000 × D / N, and
/// when D is 0 (rows 1-17) a "count without dose" message; N not positive
/// shows blanks, and when D > 0 a "dose without count" message. A mean of at
/// least 3 × a positive reference, or of at least 30 mSv, is red; under a
/// positive reference otherwise green; else ordinary.
[[nodiscard]] MeanDosePage meanDoseStep(const MainTable& table, const ReferenceDoses& reference);

/// The mean-dose step as page 3 is reached, by a click or by the keyboard: in
/// an editable year the dose totals and row 19 of the stored pair are derived
/// and stored first, so that the page never shows figures older than its
/// cells; in a read-only year nothing is written. Refused when the count
/// record is missing.
[[nodiscard]] Result<MeanDosePage> reachMeanDosePage(
    dbf::Database& bank, const FormOwner& owner, DoseKind kind, const ReferenceDoses& reference, bool editableYear);

/// Whether the warning on high mean doses follows the step: something red in
/// an editable year.
[[nodiscard]] bool warnsOfHighMeanDoses(const MeanDosePage& page, bool editableYear);

/// The print of mean doses: empties dos3_r2 of `database` and writes the 18
/// rows of page 3 (Ftxt, Fnom, dd_01 ... dd_08 as the texts show them, blank
/// as 0), committed.
[[nodiscard]] Result<> fillMeanDosePrint(dbf::Database& database, FormLayout layout, const MeanDosePage& page);

/// The template of the print of mean doses: "sR_31r" for calculated doses,
/// "sR_31i" for measured doses.
[[nodiscard]] QString meanDosePrintTemplate(DoseKind kind);

}  // namespace voskel::tables
