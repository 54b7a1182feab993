#pragma once
// The window side of the organisation transfer file: Q7_Exp1 with its message.

namespace voskel {
struct Workspace;
}

namespace voskel::exchange {

/// Writes the transfer file of the organisation in gcCodPr and the year
/// gnYearW, then names the file written, or tells why none was.
void writeOrganisationTransferFile(Workspace& workspace);

/// F3_Str: the notice "Сторонний  файл!" for a file that no sender wrote;
/// closed by Esc or the close box.
void showForeignFileNotice();

}  // namespace voskel::exchange
