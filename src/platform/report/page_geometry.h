#pragma once
// A4 paper and the lengths of RTF: millimetres, points and twips.

#include "platform/report/template_model.h"

#include <cmath>

namespace voskel::report {

inline constexpr double PaperWidthMm = 210;
inline constexpr double PaperHeightMm = 297;
inline constexpr double TwipsPerMm = 1440 / 25.4;

/// A length in twips, the unit of RTF, rounded to the nearest.
inline int twips(double mm)
{
    return static_cast<int>(std::lround(mm * TwipsPerMm));
}

/// The width of the page across the text, margins taken off.
inline double textWidthMm(const PageSetup& page)
{
    return (page.landscape ? PaperHeightMm : PaperWidthMm) - page.leftMm - page.rightMm;
}

inline double textHeightMm(const PageSetup& page)
{
    return (page.landscape ? PaperWidthMm : PaperHeightMm) - page.topMm - page.bottomMm;
}

}  // namespace voskel::report
