#pragma once
// The code forms: Org_nQ7 (entry of a new organisation), Copy_3 (copy of an
// organisation into another year), Reg_oQ7 (replacement of an
// organisation-year's registration code) and In_oF3 (input of the one
// organisation of a transfer file under a code made here).

#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace voskel {
struct Workspace;
}

namespace voskel::register_ {

struct NewOrganisationYear;

/// Org_nQ7, from the menu. True when an organisation was entered: then
/// context.gnYearW holds its year and context.Str_NewO its year and short name,
/// on which the list of organisations is to open.
bool enterNewOrganisation(Workspace& workspace);

/// What the copy window leaves behind.
struct CopyOutcome
{
    bool copied = false;  ///< copied at least once
    QString shortName;  ///< c_sN: the short name as the window left it
};

/// Copy_3, from the list: registers the organisation-year `year` + `cod` in
/// last year or this year under a new code, with its general data.
CopyOutcome copyOrganisation(Workspace& workspace, const QString& year, const QString& cod);

/// Reg_oQ7, from the list: gives the organisation-year `year` + `cod` a new
/// registration code in the register and the form tables.
void replaceCode(Workspace& workspace, const QString& year, const QString& cod);

/// The one organisation of a transfer file as its code form shows it.
struct ArrivingOrganisation
{
    QString programLabel;  ///< c_P: the program that wrote the file
    QString programVersion;  ///< n_V
    QString year;  ///< c_y: the file's year
    QString fullName;  ///< c_N
    QString shortName;  ///< c_sN
};

/// Enters the arriving organisation under the year, code and short name of
/// the form and the full name as edited there. Gives the lines the user is to
/// be told beside the success, none when there is nothing to tell.
using ArrivalInput
    = std::function<Result<QStringList>(const NewOrganisationYear& organisation, const QString& fullName)>;

/// In_oF3, from the receipt of a transfer file: the names may be edited, the
/// short name is tested in the file's year, the department and organisation
/// numbers give the new code, which is tested, and `input` enters the
/// organisation. True when it was entered.
bool receiveOrganisation(Workspace& workspace, const ArrivingOrganisation& arriving, const ArrivalInput& input);

}  // namespace voskel::register_
