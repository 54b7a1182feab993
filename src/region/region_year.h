#pragma once
// The region-year: its row of Comm_SF3 under the installation code, which holds
// the archive status of its generalised form; the gate before its hub; and what
// the hub's outputs and the region's dose reference find in its records.

#include "platform/result.h"
#include "tables/form_owner.h"
#include "workbench/dose_reference.h"

#include <QStringList>
#include <optional>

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

/// The output precondition of the hub's reference, print and transfer file:
/// a count record of either dose kind or the radionuclide record exists. A
/// dose record alone does not count.
[[nodiscard]] Result<bool> hasGeneralisedForm(dbf::Database& bank, const tables::FormOwner& region);

/// What is shown when the region-year has no generalised form: the year and
/// " год.", an empty line, "В базе данных нет информации по дозам облучения!  ".
[[nodiscard]] QStringList noGeneralisedFormMessage(const QString& year);

/// The figures of the region's dose reference: the 23 figures of the
/// region-year's records, which are only read; nothing when it has no
/// generalised form.
[[nodiscard]] Result<std::optional<workbench::DoseReference>> regionDoseReference(
    dbf::Database& bank, const tables::FormOwner& region);

}  // namespace voskel::region
