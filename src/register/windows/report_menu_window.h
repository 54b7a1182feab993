#pragma once
// The register's prints from the list of organisations: the names list, and
// the report menu of the dose figures with its four prints.

#include "shell/workspace.h"

#include <QString>
#include <vector>

namespace voskel::register_ {

/// Prints the names list of the working year (Org4_rp): every organisation of
/// the year in the general data, whatever `codesShown` holds; the list stays shown.
/// Gives the number of organisations read, 0 when the list could not be gathered.
int printNamesList(Workspace& workspace, const std::vector<QString>& codesShown);

/// Gathers the dose figures of the organisations `codesShown` (the list's rows,
/// in its order) and opens the report menu Rep_KVL3 over them.
void showDoseReports(Workspace& workspace, const std::vector<QString>& codesShown);

}  // namespace voskel::register_
