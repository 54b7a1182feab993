#pragma once
// Q7_Exp1 and Q7_Exp: the writers of the organisation and the region transfer
// files in archive/.

#include "platform/result.h"

#include <QString>

namespace voskel {
struct Workspace;
}

namespace voskel::exchange {

/// "Q721_0gf.7z": the organisation file of `year` for registration code
/// `code`, named by characters 3-5 of the code, letter case kept. A year that
/// is not four digits, or code characters that are not base-62 digits, are refused.
[[nodiscard]] Result<QString> organisationFileName(const QString& year, const QString& code);

/// "Q7_27_21.7z": the region file of `year` for region code `regionCode`
/// (two base-62 digits), refused like organisationFileName.
[[nodiscard]] Result<QString> regionFileName(const QString& regionCode, const QString& year);

/// Q7_Exp1: writes the transfer file of organisation gcCodPr and year gnYearW
/// into archive/: serv.dbf (p_word blank), serv_q7.dbf and comm_q7.dbf always,
/// Dos3_1, Dos3_2, Dos3_3 and Pat_2 when they hold rows. An earlier file of
/// that name is replaced only by a whole one, and only then does serv note
/// the kind "0" and the year of the last file written. Gives the file's full
/// native path.
[[nodiscard]] Result<QString> writeOrganisationFile(Workspace& workspace);

/// Q7_Exp: writes the region transfer file of gnYearW for region gcCodT:
/// every organisation of the year with its form, the responsible organisation
/// (comm_SF3.dbf, always), the generalised form and the passport figures when
/// they hold rows; serv notes the kind "1". Gives the file's full native path.
[[nodiscard]] Result<QString> writeRegionFile(Workspace& workspace);

}  // namespace voskel::exchange
