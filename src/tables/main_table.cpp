/*
 * Builds the bank's field names from a cell's row and column, and decides which cells an editor
 * offers for input.
 */
#include "tables/main_table.h"

namespace voskel::tables {

QByteArray cellCode(int row, int column)
{
    // Row 1, column 1 gives "01" + "12" = "0112". The column indexes the array directly, so it
    // must be 0 to 9.
    return QByteArray::number(row).rightJustified(2, '0') + columnCodes[static_cast<std::size_t>(column)];
}

QByteArray countField(int row, int column)
{
    return "pp" + cellCode(row, column);
}

QByteArray doseField(int row, int column)
{
    return "dd" + cellCode(row, column);
}

QByteArray referenceField(int row, int column)
{
    return "sd_" + cellCode(row, column);
}

CellState cellState(int row, int column)
{
    // Tested before the row rules, so that cell (2, 8) comes out Derived and not Hidden.
    if (row == totalRow || column == rowTotalColumn) {
        return CellState::Derived;
    }
    if (column == examinationsColumn) {
        return CellState::Typeable;
    }
    const bool fluorography = column == fluorographyFilm || column == fluorographyDigital;
    const bool radiography = column == radiographyFilm || column == radiographyDigital;
    // The of-which row 02 offers fluorography and radiography; the breast rows
    // 15 and 16 offer radiography only.
    if (row == 2) {
        return fluorography || radiography ? CellState::Typeable : CellState::Hidden;
    }
    if (row == 15 || row == 16) {
        return radiography ? CellState::Typeable : CellState::Hidden;
    }
    return CellState::Typeable;
}

}  // namespace voskel::tables
