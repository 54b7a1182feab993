#pragma once
// Br_SbQ71: what the hub of the region's generalised form decides on its own:
// the region-year it works on and where its button of the transfer file leads.

#include "platform/result.h"
#include "tables/form_owner.h"

#include <QStringList>

namespace voskel {
struct Context;
}
namespace voskel::dbf {
class Database;
}

namespace voskel::region {

/// The region-year the context holds: gnYearW under the installation code gcCodPr.
[[nodiscard]] tables::FormOwner contextRegionYear(const Context& context);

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

/// What sends the user to "Коррекция информации в базе данных" of the menu "Сервис".
[[nodiscard]] QStringList correctionFirstMessage();

}  // namespace voskel::region
