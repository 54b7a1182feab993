#pragma once
// Tst_InQ7: the test of a transfer file before its input, with the card of a
// file's one organisation.

namespace voskel {
struct Workspace;
}

namespace voskel::exchange {

/// Tst_InQ7, from the input menu: asks, opens the chosen file, tells how many
/// organisations it holds, runs the checks of a file over its own tables under
/// the file's year (which stays the working year), and shows the card of a
/// file's one organisation. The bank is not changed; of tmp/ only the check
/// reports stay.
void testTransferFile(Workspace& workspace);

}  // namespace voskel::exchange
