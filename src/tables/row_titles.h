#pragma once
// The row titles of the main table on screen and in the print of mean doses,
// in both layouts, and the organ titles of the radionuclide table.

#include "tables/form_owner.h"

#include <QString>

namespace voskel::tables {

/// The editor's title of a main-table row 1-18 ("Органы грудной клетки",
/// "органы грудной клетки" ... "Всего:").
[[nodiscard]] QString screenRowTitle(FormLayout layout, int row);

/// The tool tip of a row title, empty where the row has none
/// ("ЖКТ - желудочно-кишечный тракт").
[[nodiscard]] QString screenRowHint(FormLayout layout, int row);

/// The row text of the print of mean doses (`Ftxt` of dos3_r2), rows 1-18.
[[nodiscard]] QString meanDosePrintRowText(FormLayout layout, int row);

/// The organ title of a radionuclide row 1-10 ("Легкие" ... "Прочие", "Всего:").
[[nodiscard]] QString radionuclideRowTitle(int row);

/// The hint of row 04's title on the count and mean-dose pages of the
/// radionuclide editor ("Желудочно-кишечный тракт"), empty for other rows.
[[nodiscard]] QString radionuclideRowHint(int row);

}  // namespace voskel::tables
