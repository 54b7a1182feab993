#pragma once
// Br_SbQ7: the region menu "Медицинское облучение в субъекте РФ", where a
// region-year is chosen, archived or released, its responsible organisation
// edited, and its generalised form opened after the offer to consolidate it.

#include <functional>

namespace voskel {
struct Workspace;
}

namespace voskel::region {

/// The screens the region menu opens that are handed in by its caller.
struct RegionActions
{
    /// Br_SbQ71, the hub of the generalised form of the region-year that the
    /// context holds (gnYearW, gcCodPr, glYearE).
    std::function<void(Workspace&)> openHub;
};

/// The launcher Br_SbQ7 of the menu entry "Отчеты по форме №3-ДОЗ для KVL":
/// runs the menu on the second-latest year of the year list and gives
/// gnYearW, gcStrF and glYearE back the values they had when it closes.
void showRegionMenu(Workspace& workspace, const RegionActions& actions);

}  // namespace voskel::region
