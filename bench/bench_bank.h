#pragma once
// The made-up bank the benchmark runs on: who is in it, under which codes, and
// where its folders lie.

#include "register/registration_code.h"

#include <QDir>
#include <QString>

namespace voskel::bench {

using namespace Qt::Literals::StringLiterals;

inline constexpr int organisationsPerYear = 2000;
inline constexpr int firstYear = 2009;
inline constexpr int yearCount = 15;
/// The year that both banks hold and that every operation works on.
inline constexpr int workingYear = firstYear + yearCount - 1;

inline const QString regionCode = u"77"_s;
inline const QString department = u"03"_s;
inline const QString regionName = u"Московская область"_s;
inline const QString installationCode = u"77003"_s;

/// The registration code of the organisation numbered from 0: departments 1
/// to 3 with up to 999 organisations each.
inline QString organisationCode(int organisation)
{
    return register_::newRegistrationCode(regionCode, 1 + organisation / 999, 1 + organisation % 999);
}

/// A code that no organisation of the made-up bank has: departments 50 on.
inline QString arrivingCode(int arrival)
{
    return register_::newRegistrationCode(regionCode, 50 + arrival / 999, 1 + arrival % 999);
}

/// The organisations of the working year in the large bank, and in the
/// transfer file of many organisations.
inline constexpr int largeYearOrganisations = 30000;
inline constexpr int manyOrganisationCount = 5000;

/// The code of an organisation of the file of many organisations: departments
/// 60 to 65, which neither the banks nor the arrivals of one organisation use.
inline QString arrivingManyCode(int organisation)
{
    return register_::newRegistrationCode(regionCode, 60 + organisation / 999, 1 + organisation % 999);
}

inline QString yearText(int year)
{
    return QString::number(year);
}

/// The program folders that the maker leaves in its output folder.
inline QString fifteenYearBank(const QString& output)
{
    return QDir(output).filePath(u"fifteen_years"_s);
}
inline QString oneYearBank(const QString& output)
{
    return QDir(output).filePath(u"one_year"_s);
}
/// The program folder of the working year alone with 30,000 organisations.
inline QString largeYearBank(const QString& output)
{
    return QDir(output).filePath(u"large_year"_s);
}
/// The region's transfer file of the working year with 5,000 organisations, written by the program.
inline QString manyOrganisationFile(const QString& output)
{
    return QDir(output).filePath(u"many_organisations.7z"_s);
}
/// The transfer file of one organisation of the working year, written by the program.
inline QString oneOrganisationFile(const QString& output)
{
    return QDir(output).filePath(u"one_organisation.7z"_s);
}

}  // namespace voskel::bench
