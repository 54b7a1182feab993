#pragma once
// The radionuclide-table editor: Table 3000 of one owner-year, its examinations,
// collective doses and mean doses per examination, for an organisation or the region.

#include "tables/form_owner.h"

namespace voskel {
struct Workspace;
}

namespace voskel::tables {

/// Opens "Радионуклидные исследования и эффективные дозы" over the owner-year's
/// stored record, editable when the context's year is (glYearE); its print of mean
/// doses bears the context's sh_name. The caller has made the record beforehand and
/// judges it afterwards; in an editable year the editor leaves its totals current.
void showRadionuclideEditor(Workspace& workspace, const FormOwner& owner);

}  // namespace voskel::tables
