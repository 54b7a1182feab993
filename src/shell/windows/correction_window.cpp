/*
 * Runs the correction behind a wait notice and uses its outcome twice: to mark the shared context
 * and to word the closing message.
 */
#include "shell/windows/correction_window.h"

#include "shell/context.h"
#include "shell/correction.h"
#include "shell/workspace.h"
#include "ui/message_box.h"
#include "ui/wait_window.h"

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {

void correctDatabase(Workspace& workspace)
{
    const Result<CorrectionOutcome> outcome = ui::whilePleaseWait(
        u"Коррекция информации в программе VOSKEL"_s, [&] { return runCorrection(workspace.bank, workspace.folder); });
    // A failed run leaves the flag as it was.
    if (outcome) {
        workspace.context.LcorInf = true;
    }
    ui::SayOk(correctionMessage(outcome));
}

}  // namespace voskel::shell
