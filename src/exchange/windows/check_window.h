#pragma once
// The check windows: the seven consistency checks with their counters over
// the bank's organisations (Cntr_Q7), a transfer file before input
// (Tst_CnQ7) and the region's generalised form (Cntr_oQ7), one window told
// apart by a small description.

#include "exchange/consistency_checks.h"
#include "shell/workspace.h"

#include <QString>
#include <functional>
#include <vector>

namespace voskel::exchange {

/// Cntr_Q7: the checks of the organisations of the working year that the
/// list shows, by their codes in its order. Findings are printed on request.
void checkOrganisations(Workspace& workspace, const std::vector<QString>& codesShown);

/// Tst_CnQ7: the checks of a transfer file's organisations under the file's
/// year, over its own tables; the checks whose tables it lacks are disabled.
/// Findings are printed at once and each report is copied into the scratch
/// folder as <gcCodT>_<NN>ero.rtf.
void checkTransferFile(Workspace& workspace, const TransferFileTables& file);

/// Cntr_oQ7: the checks of the generalised form of the working year under
/// the installation code (context.gcCodPr), and the button that writes the
/// region's transfer file after its question; `writeRegionFile` writes it and
/// tells the outcome.
void checkRegionForm(Workspace& workspace, const std::function<void(Workspace&)>& writeRegionFile);

}  // namespace voskel::exchange
