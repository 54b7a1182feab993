#pragma once
// The region-year: its row of Comm_SF3 under the installation code, which holds
// the archive status of its generalised form, and the gate before its hub.

#include "platform/result.h"
#include "tables/form_owner.h"

#include <QStringList>

namespace voskel::dbf {
class Database;
}

namespace voskel::region {

/// The year the region menu opens on: the second-latest of the ascending year
/// list, the only one of a list of one, none of an empty list.
[[nodiscard]] QString openingYear(const QStringList& years);

/// l_Edit: "Редакция" for an editable region-year, "Архив" for an archived one.
[[nodiscard]] QString archiveStatusText(bool archived);

/// The ensure steps of the region menu: finds the region-year's Comm_SF3 row
/// (year and installation code compared over their whole length), appends it
/// blank with `arch` false when it is missing, committed, and gives whether
/// the region-year is archived.
[[nodiscard]] Result<bool> ensureRegionYear(dbf::Database& bank, const tables::FormOwner& region);

/// Sets or lifts `arch` of the region-year's row, appended first when missing, committed.
[[nodiscard]] Result<> setRegionYearArchived(dbf::Database& bank, const tables::FormOwner& region, bool archived);

/// What the button of the generalised form does for a region-year.
enum class HubEntry {
    OfferConsolidation,  ///< editable, and the correction has run: the question, then the hub
    OpenHub,  ///< archived: the hub at once, whether the correction has run or not
    CorrectionFirst,  ///< editable before the correction of this run: refused, nothing opened
};
[[nodiscard]] HubEntry hubEntryFor(bool editable, bool correctionRun);

/// What sends the user to "Коррекция информации в базе данных" of the menu "Сервис".
[[nodiscard]] QStringList correctionFirstMessage();

}  // namespace voskel::region
