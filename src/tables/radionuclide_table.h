#pragma once
// Table 3000 of the form: radionuclide examinations and their doses by organ
// (rows 01-09, total 10) and kind (columns 03-11), one record per owner-year,
// with its totals, mean doses per examination, checks and print.

#include "platform/dbf/table.h"
#include "platform/result.h"
#include "tables/form_owner.h"
#include "tables/mean_doses.h"

#include <QByteArray>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace voskel::dbf {
class Database;
}

namespace voskel::tables {

/// Organ rows 1-9; row 10 is their total.
inline constexpr int lastOrganRow = 9;
inline constexpr int radionuclideTotalRow = 10;
/// Columns as the form numbers them: 03-05 counts, 06 their sum, 07-09 their
/// doses, 10 the dose sum, 11 the mean dose per examination.
inline constexpr int firstRadionuclideColumn = 3;
inline constexpr int lastRadionuclideColumn = 11;
/// Kinds of examination 1 functional, 2 scintigraphy, 3 other, 4 all kinds.
inline constexpr int kindCount = 4;

/// The column of a kind's count (kind + 2) and of its dose (kind + 6).
[[nodiscard]] constexpr int countColumnOfKind(int kind)
{
    return kind + 2;
}
[[nodiscard]] constexpr int doseColumnOfKind(int kind)
{
    return kind + 6;
}

/// The field of a cell: "r" + two-digit row + "_" + two-digit column.
[[nodiscard]] QByteArray radionuclideField(int row, int column);

/// How messages name a cell: "( 01,3)", "( 10,10)".
[[nodiscard]] QString radionuclideCellName(int row, int column);

/// Whether a cell takes input in an editable year: rows 1-9 of columns 03-05
/// and 07-09.
[[nodiscard]] bool isEnteredRadionuclideCell(int row, int column);

/// One record of the table in exact numbers; everything 0 until set.
class RadionuclideTable
{
public:
    [[nodiscard]] Decimal cell(int row, int column) const { return cells_[row - 1][column - firstRadionuclideColumn]; }
    void setCell(int row, int column, Decimal value) { cells_[row - 1][column - firstRadionuclideColumn] = value; }

    friend bool operator==(const RadionuclideTable&, const RadionuclideTable&) = default;

private:
    std::array<std::array<Decimal, lastRadionuclideColumn - firstRadionuclideColumn + 1>, radionuclideTotalRow>
        cells_ {};
};

/// Count totals: column 06 of rows 1-9, then row 10 of columns 03-06.
[[nodiscard]] Result<> deriveRadionuclideCountTotals(RadionuclideTable& table);
/// Dose totals: column 10 of rows 1-9, row 10 of columns 07-10, then column
/// 11 of rows 1-10 = 1000 × column 10 / column 06 as stored, 0 when that
/// count is not positive.
[[nodiscard]] Result<> deriveRadionuclideDoseTotals(RadionuclideTable& table);

/// A count and its dose disagree: count > 0 with dose 0, or count not > 0
/// with dose > 0.
[[nodiscard]] bool countAndDoseDisagree(Decimal count, Decimal dose);

/// The typical dose of one examination per organ row 1-9 and kind 1-3, mSv,
/// from the first record of s_dosr.
struct TypicalDoses
{
    std::array<std::array<Decimal, 3>, lastOrganRow> doses {};
    [[nodiscard]] Decimal dose(int row, int kind) const { return doses[row - 1][kind - 1]; }
    void setDose(int row, int kind, Decimal value) { doses[row - 1][kind - 1] = value; }
};
[[nodiscard]] Result<TypicalDoses> loadTypicalDoses(dbf::Database& bank);

/// "Расчет доз": the dose of each organ row and kind 1-3 = 0.001 × count ×
/// typical dose, all 27 overwritten; no totals follow.
[[nodiscard]] Result<> computeDosesFromTypical(RadionuclideTable& table, const TypicalDoses& typical);

/// The mean-dose page: figures of rows 1-10 by kinds 1-4, 1000 × dose /
/// count rounded to three decimals (0 when the count is not positive), the
/// mismatch messages in loop order, and the colours of rows 1-9, kinds 1-3.
struct RadionuclideMeanPage
{
    std::array<std::array<Decimal, kindCount>, radionuclideTotalRow> figures {};
    std::array<std::array<MeanDoseColour, 3>, lastOrganRow> colours {};
    std::vector<QStringList> mismatches;
    /// LocDos: the last full colouring painted a figure red.
    bool anyRed = false;

    [[nodiscard]] Decimal figure(int row, int kind) const { return figures[row - 1][kind - 1]; }
    [[nodiscard]] MeanDoseColour colour(int row, int kind) const { return colours[row - 1][kind - 1]; }
};

/// The mean-dose computation with its colouring: red at or above a positive
/// threshold, else green; then red at or above 30 mSv whatever the threshold.
[[nodiscard]] RadionuclideMeanPage radionuclideMeanStep(const RadionuclideTable& table, Decimal threshold);

/// Leaving the threshold box: colours again by the threshold alone, without
/// the 30 mSv rule; anyRed and the figures stay.
void recolourByThreshold(RadionuclideMeanPage& page, Decimal threshold);

/// Finds the owner-year's record (year + code, compared exactly).
[[nodiscard]] Result<std::optional<dbf::Rec>> findRadionuclideRecord(dbf::Database& bank, const FormOwner& owner);
/// Reads the owner-year's record; nothing when it is missing.
[[nodiscard]] Result<std::optional<RadionuclideTable>> loadRadionuclideTable(
    dbf::Database& bank, const FormOwner& owner);
/// Writes every cell into the existing record, inside the caller's transaction.
[[nodiscard]] Result<> putRadionuclideTable(
    dbf::Database& bank, const FormOwner& owner, const RadionuclideTable& table);
/// Stores one typed cell at once, committed.
[[nodiscard]] Result<> storeRadionuclideCell(
    dbf::Database& bank, const FormOwner& owner, int row, int column, Decimal value);
/// The count totals, the dose totals, or both (the exit), stored and committed;
/// each gives the table as it now stands.
[[nodiscard]] Result<RadionuclideTable> storeRadionuclideCountTotals(dbf::Database& bank, const FormOwner& owner);
[[nodiscard]] Result<RadionuclideTable> storeRadionuclideDoseTotals(dbf::Database& bank, const FormOwner& owner);
[[nodiscard]] Result<RadionuclideTable> storeRadionuclideTotals(dbf::Database& bank, const FormOwner& owner);
/// "Расчет доз" on the stored record, committed.
[[nodiscard]] Result<RadionuclideTable> storeDosesFromTypical(
    dbf::Database& bank, const FormOwner& owner, const TypicalDoses& typical);

/// Appends the owner-year's blank record (the region's with `typ` "1"),
/// committed; nothing happens when it exists.
[[nodiscard]] Result<> createRadionuclideRecord(dbf::Database& bank, const FormOwner& owner);

/// Deletes the record, in an editable year after the editor closed, when its
/// r10_06 is not positive, committed; gives the message lines to show, or
/// nothing when the record stays or is missing.
[[nodiscard]] Result<std::optional<QStringList>> deleteEmptyRadionuclideRecord(
    dbf::Database& bank, const FormOwner& owner);

/// The print of mean doses per examination: empties Sr_33 of `database` and
/// writes its one record (year, name, the 40 figures), committed. The
/// template is sr_33.
[[nodiscard]] Result<> fillRadionuclideMeanPrint(
    dbf::Database& database, const QString& year, const QString& name, const RadionuclideMeanPage& page);

}  // namespace voskel::tables
