#pragma once
// The window side of the transfer files: the writers with their messages.

namespace voskel {
struct Workspace;
}

namespace voskel::exchange {

/// Writes the transfer file of the organisation in gcCodPr and the year
/// gnYearW, then names the file written, or tells why none was.
void writeOrganisationTransferFile(Workspace& workspace);

/// Q7_Exp with its message: the region's file for the federal bank.
void writeRegionTransferFile(Workspace& workspace);

/// F3_Str: the notice "Сторонний  файл!" for a file that no sender wrote;
/// closed by Esc or the close box.
void showForeignFileNotice();

}  // namespace voskel::exchange
