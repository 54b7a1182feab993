#pragma once
// Inf_Q7: the input menu, the way to a transfer file that arrives from
// outside, with the opening that its test and its receipt share.

#include "exchange/transfer_file.h"

#include <QString>
#include <functional>
#include <optional>

namespace voskel {
struct Workspace;
}

namespace voskel::exchange {

/// Inf_Q7, the menu entry "Тест/Прием информации в KVL": the advice on naming
/// and keeping transfer files and the buttons of their test and receipt.
void showInputMenu(Workspace& workspace);

/// What asks the user for a transfer file: the path chosen, empty for none.
using TransferFileChooser = std::function<QString()>;

/// Replaces the file dialog until the returned chooser is put back; tests give a path.
TransferFileChooser setTransferFileChooser(TransferFileChooser chooser);

/// The opening that the test and the receipt share: tmp/ emptied, the file
/// chosen with the prompt "Файл передачи:" among *.7z files, opened and its
/// sender identified. Nothing when no file was chosen, when it is foreign
/// (after the notice) or refused (after the message); tmp/ is then empty.
[[nodiscard]] std::optional<TransferFile> openChosenTransferFile(Workspace& workspace);

/// Deletes everything in tmp/; a failure is told.
void emptyScratchFolder(const Workspace& workspace);

}  // namespace voskel::exchange
