#pragma once
// Calc_Q7: the generalised form of a region-year as the sum of the forms of
// every organisation of that year.

#include "platform/result.h"
#include "tables/form_owner.h"

namespace voskel::dbf {
class Database;
}

namespace voskel::region {

/// Sums, cell by cell and exactly, the region-year's organisation records
/// (Dos3_1 and Dos3_2 of each dose kind, Dos3_3; whatever their code or
/// archive status, records marked deleted left out) into the region's five
/// records under the installation code (Dos3_1r, Dos3_2r, Dos3_3r), creating
/// those that are missing and replacing what their cells held. Rows 01-18 and
/// the row totals are sums as stored; row 19 of each dose record is derived
/// from the summed row 18 (1000 × dose / count, 0 where the count is not
/// positive), and so is column 11 of the radionuclide record from its summed
/// columns 10 and 06. The five records are written together or not at all: a
/// sum that its field cannot hold to the last digit is refused, naming the
/// field, and nothing is written.
[[nodiscard]] Result<> consolidate(dbf::Database& bank, const tables::FormOwner& region);

}  // namespace voskel::region
