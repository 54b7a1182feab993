#pragma once
// The passport table of an organisation-year: the figures it copies into its
// radiation-hygienic passport, shown read only, with their print.

#include "workbench/passport_figures.h"

namespace voskel {
struct Workspace;
}

namespace voskel::workbench {

/// F3_NUVEL before 2022 and F3_NUVEL_2021 from 2022 (with the row of special
/// examinations and its note): the figures just computed under the context's
/// name_W1, the print "П е ч а т ь", which bears sh_name, and the exit.
void showPassportTable(Workspace& workspace, const PassportFigures& figures);

}  // namespace voskel::workbench
