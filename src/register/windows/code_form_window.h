#pragma once
// The three code forms: Org_nQ7 (entry of a new organisation), Copy_3 (copy
// of an organisation into another year) and Reg_oQ7 (replacement of an
// organisation-year's registration code).

#include <QString>

namespace voskel {
struct Workspace;
}

namespace voskel::register_ {

/// Org_nQ7, from the menu. True when an organisation was entered: then
/// context.gnYearW holds its year and context.Str_NewO its year and short name,
/// on which the list of organisations is to open.
bool enterNewOrganisation(Workspace& workspace);

/// Copy_3, from the list: registers the organisation-year `year` + `cod` in
/// last year or this year under a new code, with its general data. True when
/// it was copied at least once.
bool copyOrganisation(Workspace& workspace, const QString& year, const QString& cod);

/// Reg_oQ7, from the list: gives the organisation-year `year` + `cod` a new
/// registration code in the register and the form tables.
void replaceCode(Workspace& workspace, const QString& year, const QString& cod);

}  // namespace voskel::register_
