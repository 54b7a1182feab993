#pragma once
// Inf_InQ7: the receipt of a transfer file, which hands one organisation to
// its code form In_oF3 and several, after the administrator password, to
// In_WY5 or In_NUVAK3.

namespace voskel {
struct Workspace;
}

namespace voskel::exchange {

/// Inf_InQ7, from the input menu: asks, opens the chosen file, enters its one
/// medical organisation under a new code or its several organisations under
/// their own, and then adds the file's year to the year list when it lacks
/// it, also when the input was cancelled or refused. tmp/ is left empty.
void receiveTransferFile(Workspace& workspace);

}  // namespace voskel::exchange
