/*
 * Turns an owner's side into the names of the three tables that hold its records, with the year
 * and code carried along as the key for finding them there.
 */
#include "tables/form_owner.h"

#include "shell/context.h"

using namespace Qt::Literals::StringLiterals;

namespace voskel::tables {

QString doseKindCode(DoseKind kind)
{
    return kind == DoseKind::Calculated ? u"1"_s : u"2"_s;
}

FormLayout formLayoutOf(const QString& year)
{
    return Context::isOldLayout(year) ? FormLayout::Old : FormLayout::New;
}

FormOwner FormOwner::organisation(QString year, QString registrationCode)
{
    // The code is stored as given, neither trimmed nor padded, so the caller must pass it at full
    // length.
    return {Side::Organisation, std::move(year), std::move(registrationCode)};
}

FormOwner FormOwner::region(QString year, QString installationCode)
{
    return {Side::Region, std::move(year), std::move(installationCode)};
}

QString FormOwner::countTable() const
{
    return isRegion() ? u"Dos3_1r"_s : u"Dos3_1"_s;
}

QString FormOwner::doseTable() const
{
    return isRegion() ? u"Dos3_2r"_s : u"Dos3_2"_s;
}

QString FormOwner::radionuclideTable() const
{
    return isRegion() ? u"Dos3_3r"_s : u"Dos3_3"_s;
}

}  // namespace voskel::tables
