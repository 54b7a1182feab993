#pragma once
// The main table of the form: 18 body-area rows by ten columns of counts (the
// count record) and 19 rows by nine columns of collective doses (the dose
// record, row 19 the mean doses), addressed by row number and column position.

#include "platform/decimal.h"

#include <QByteArray>
#include <array>

namespace voskel::tables {

/// Rows are numbered 1 to 18 as the form numbers them ("01" ... "18").
inline constexpr int lastBodyRow = 17;
/// Row 18: the column totals over rows 01, 03-15 and 17.
inline constexpr int totalRow = 18;
/// Row 19 of the dose record: mean dose per procedure of each column, mSv.
inline constexpr int meanDoseRow = 19;

/// Columns are positions 0-9 in the order of the printed form (`arrS`).
inline constexpr int columnCount = 10;
/// The eight method columns come first: positions 0-7.
inline constexpr int methodColumnCount = 8;
inline constexpr int fluorographyFilm = 0;
inline constexpr int fluorographyDigital = 1;
inline constexpr int radiographyFilm = 2;
inline constexpr int radiographyDigital = 3;
inline constexpr int fluoroscopy = 4;
inline constexpr int computedTomography = 5;
inline constexpr int specialExaminations = 6;
inline constexpr int otherMethods = 7;
/// Column "7": the row's total of the eight methods.
inline constexpr int rowTotalColumn = 8;
/// Column "8": examinations; the count record only.
inline constexpr int examinationsColumn = 9;
/// Columns of the dose record: the eight methods and the row total.
inline constexpr int doseColumnCount = 9;

/// The column codes of the printed form, by position.
inline constexpr std::array<const char*, columnCount> columnCodes
    = {"11", "12", "21", "22", "3", "4", "5", "6", "7", "8"};

/// The number the printed form gives a column: position + 3 (3 to 12).
[[nodiscard]] constexpr int printedColumn(int column)
{
    return column + 3;
}

/// Rows 02 and 16: parts of rows 01 and 15, left out of row 18.
[[nodiscard]] constexpr bool isOfWhichRow(int row)
{
    return row == 2 || row == 16;
}

/// Whether a row enters the row-18 totals: 01, 03 to 15 and 17.
[[nodiscard]] constexpr bool entersTotalRow(int row)
{
    return row >= 1 && row <= lastBodyRow && !isOfWhichRow(row);
}

/// Two-digit row code and column code: "0111", "013", "188", "197".
[[nodiscard]] QByteArray cellCode(int row, int column);
/// Count field of a cell: "pp" + cell code.
[[nodiscard]] QByteArray countField(int row, int column);
/// Dose field of a cell: "dd" + cell code.
[[nodiscard]] QByteArray doseField(int row, int column);
/// Reference mean dose field of a cell: "sd_" + cell code.
[[nodiscard]] QByteArray referenceField(int row, int column);

/// How the editor's count and dose pages treat a cell (both layouts alike).
enum class CellState {
    Typeable,  ///< takes the focus and input in an editable year
    Hidden,  ///< neither shown nor reachable; its value still enters every sum
    Derived,  ///< shown, never takes the focus: row totals and row 18
};

/// The state of the cell of rows 1-18 and columns 0-9 on pages 1 and 2; the
/// mean-dose page shows the method cells that are not Hidden.
[[nodiscard]] CellState cellState(int row, int column);

/// One record pair in exact numbers: counts of rows 1-18 by columns 0-9 and
/// doses of rows 1-19 by columns 0-8; everything 0 until set.
class MainTable
{
public:
    [[nodiscard]] Decimal count(int row, int column) const { return counts_[row - 1][column]; }
    void setCount(int row, int column, Decimal value) { counts_[row - 1][column] = value; }
    [[nodiscard]] Decimal dose(int row, int column) const { return doses_[row - 1][column]; }
    void setDose(int row, int column, Decimal value) { doses_[row - 1][column] = value; }

    friend bool operator==(const MainTable&, const MainTable&) = default;

private:
    std::array<std::array<Decimal, columnCount>, totalRow> counts_ {};
    std::array<std::array<Decimal, doseColumnCount>, meanDoseRow> doses_ {};
};

}  // namespace voskel::tables
