#pragma once
// The colours in which the editors' mean-dose pages show their figures.

#include "tables/mean_doses.h"

#include <QColor>

namespace voskel::tables {

/// The text colour of a mean dose: red RGB(255,0,0), green RGB(0,128,64), or an
/// invalid colour for the page's ordinary one.
[[nodiscard]] QColor meanDoseTextColour(MeanDoseColour colour);

}  // namespace voskel::tables
