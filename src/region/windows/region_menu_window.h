#pragma once
// Br_SbQ7: the region menu "Медицинское облучение в субъекте РФ", where a
// region-year is chosen, archived or released, its responsible organisation
// edited, and its generalised form opened after the offer to consolidate it.

#include <functional>

namespace voskel {
struct Workspace;
}

namespace voskel::region {

/// What the region menu hands on to the screens of other engineers' parts.
struct RegionActions
{
    /// Br_SbQ71, the hub of the generalised form of the region-year that the
    /// context holds (gnYearW, gcCodPr, glYearE). While it is empty the
    /// menu's button runs its gate and consolidation and opens no hub.
    std::function<void(Workspace&)> openHub;
};

/// The launcher Br_SbQ7 of the menu entry "Отчеты по форме №3-ДОЗ для KVL":
/// runs the menu on the second-latest year of the year list and gives
/// gnYearW, gcStrF and glYearE back the values they had when it closes.
void showRegionMenu(Workspace& workspace, const RegionActions& actions);

}  // namespace voskel::region
