#pragma once
// Br_SbQ71: what the hub of the region's generalised form decides on its own:
// the region-year it works on, whether that year holds a generalised form for
// its outputs, the region's dose reference, and where its button of the
// transfer file leads.

#include "platform/result.h"
#include "tables/form_owner.h"
#include "workbench/dose_reference.h"

#include <optional>

namespace voskel {
struct Context;
}
namespace voskel::dbf {
class Database;
}

namespace voskel::region {

/// The region-year the context holds: gnYearW under the installation code gcCodPr.
[[nodiscard]] tables::FormOwner contextRegionYear(const Context& context);

/// The output precondition of the hub's reference, print and transfer file:
/// a count record of either dose kind or the radionuclide record exists. A
/// dose record alone does not count.
[[nodiscard]] Result<bool> hasGeneralisedForm(dbf::Database& bank, const tables::FormOwner& region);

/// The figures of the region's dose reference: the 23 figures of the
/// region-year's records, which are only read; nothing when it has no
/// generalised form.
[[nodiscard]] Result<std::optional<workbench::DoseReference>> regionDoseReference(
    dbf::Database& bank, const tables::FormOwner& region);

/// Where the hub's button "Файл   передачи   информации" leads.
enum class ChecksEntry {
    OpenChecks,  ///< the checks of the generalised form, and from them the transfer file
    NoGeneralisedForm,  ///< neither count record nor the radionuclide record exists
    CorrectionFirst,  ///< editable, before the database correction of this run
};

/// The output precondition comes first; then an editable region-year is
/// checked, and its transfer file written, only after this run's database
/// correction, while an archived one needs none.
[[nodiscard]] Result<ChecksEntry> checksEntryFor(
    dbf::Database& bank, const tables::FormOwner& region, bool editable, bool correctionRun);

}  // namespace voskel::region
