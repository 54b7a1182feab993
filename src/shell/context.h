#pragma once
// The context that passes between screens: the installation's values fixed at
// start-up and the values of the screen being worked on.

#include <QDate>
#include <QString>
#include <QStringList>

namespace voskel {

/// The first reporting year of the new layout.
inline constexpr int ChYear = 2013;
inline constexpr auto programVersion = "6.43";
inline constexpr auto programId = "VOSKEL";

struct Context
{
    // The installation, set at start-up.
    QString gcCodT;  ///< region code, 2 characters
    QString name_ter;  ///< region name
    QString CodDist;  ///< department number, two digits
    QDate iDate;  ///< date the program was started
    QString idates;  ///< iDate as YYYYMMDD
    int gnCurrYear = 0;  ///< calendar year of iDate
    bool gM11 = false;  ///< the integrity check found a file missing
    bool LcorInf = false;  ///< the database correction has run since start

    // The screen being worked on.
    QString gcCodPr;  ///< installation code; an organisation's code while the list runs its screen
    QString gnYearW;  ///< working year, 4 characters
    QString gcStrF;  ///< organisation-year key: gnYearW + code
    bool glYearE = true;  ///< the organisation-year or region-year is editable
    QString sh_name;  ///< short name followed by one blank
    QString name_W1;  ///< header line: short name, blanks, year and " год"
    QString n_form;  ///< subtitle of the main-table editor and the patients table
    QString Str_NewO;  ///< year + short name of an organisation just entered

    /// Whether a working year uses the old layout (before ChYear).
    [[nodiscard]] static bool isOldLayout(const QString& year) { return year.toInt() < ChYear; }
};

}  // namespace voskel
