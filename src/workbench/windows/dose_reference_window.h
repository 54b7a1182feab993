#pragma once
// The dose reference of an owner-year: its 23 figures shown read only, with their print.

#include "tables/form_owner.h"
#include "workbench/dose_reference.h"

namespace voskel {
struct Workspace;
}

namespace voskel::workbench {

/// O3_Inf1 for an organisation (headed by the context's name_W1), Q7_Inf1 for the
/// region (headed by name_ter and the year): the figures of `reference` in a grid of
/// boxes that show nothing for 0, the print "П е ч а т ь" and the exit.
void showDoseReference(Workspace& workspace, const tables::FormOwner& owner, const DoseReference& reference);

}  // namespace voskel::workbench
