#pragma once
// The patients table of an organisation-year: procedures and examinations by X-ray
// method on one page per method, in the old layout (five methods) or the new (three).

#include "tables/form_owner.h"

namespace voskel {
struct Workspace;
}

namespace voskel::workbench {

/// Pat_2: finds the organisation-year's patients record, or makes it (in a read-only
/// year too), and opens "Количество процедур и исследований" of the year's layout
/// under the context's n_form. In an editable year the window makes the calculated
/// pair when it opens, and its exit button carries the counts into that pair. Esc
/// closes it from anywhere without the transfer.
void showPatientsTable(Workspace& workspace, const tables::FormOwner& organisation);

}  // namespace voskel::workbench
