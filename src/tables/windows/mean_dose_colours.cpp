/*
 * Maps each colour class to a fixed RGB value; Ordinary leaves the switch for a
 * default-constructed, hence invalid, QColor.
 */
#include "tables/windows/mean_dose_colours.h"

namespace voskel::tables {

QColor meanDoseTextColour(MeanDoseColour colour)
{
    switch (colour) {
    case MeanDoseColour::Red:
        return {255, 0, 0};
    case MeanDoseColour::Green:
        return {0, 128, 64};
    case MeanDoseColour::Ordinary:
        break;
    }
    return {};
}

}  // namespace voskel::tables
