#pragma once
// The rules of the three code forms: the entry of a new organisation, the copy
// of an organisation into another year, and the replacement of an
// organisation-year's registration code.

#include "platform/result.h"

#include <QDate>
#include <QString>

namespace voskel::dbf {
class Database;
}

namespace voskel::register_ {

/// The years the entry and the copy offer: last calendar year and this one.
struct OfferedYears
{
    QString lastYear;
    QString currentYear;
};

[[nodiscard]] OfferedYears offeredYears(int currentYear);

/// The department number of the installation (ind_d of serv_Q7), 0 while it is not registered.
[[nodiscard]] Result<int> installationDepartment(dbf::Database& bank);

/// The refusal of a short name that is blank: such an organisation could not
/// be found in the list, and the correction would drop it with its forms.
[[nodiscard]] QString blankShortNameMessage();

/// What the short-name test found.
enum class ShortNameTest {
    Blank,  ///< nothing to test: the short name is blank
    Registered,  ///< the year registers an organisation of exactly this short name
    Free,
};

/// The short-name test: the year's register rows compared with `shortName`
/// exactly, letter case counting, trailing blanks aside.
[[nodiscard]] Result<ShortNameTest> testShortName(dbf::Database& bank, const QString& year, const QString& shortName);

/// The registration-code test: whether the register holds the organisation-year
/// key year + code (compared with letter case).
[[nodiscard]] Result<bool> isCodeRegistered(dbf::Database& bank, const QString& year, const QString& code);

/// The organisation-year that the entry or the copy registers.
struct NewOrganisationYear
{
    QString year;
    QString code;
    QString shortName;
    QDate entered;  ///< the start date of the program run, date_in
};

/// "Ввод информации": the register row (not archived) and a general-data row
/// holding the key, the short name, the kind "медучреждения" and the head's
/// position "Главный врач", both or neither. A blank short name or a key the
/// register already holds is refused.
[[nodiscard]] Result<> registerNewOrganisation(dbf::Database& bank, const NewOrganisationYear& organisation);

/// "Копирование информации": the register row (not archived) and a copy of
/// every field of the source's general data with the new key and short name
/// (only those three when the source has none), both or neither. No table of
/// the form is copied. Refused like registerNewOrganisation.
[[nodiscard]] Result<> copyOrganisationYear(
    dbf::Database& bank, const QString& sourceYear, const QString& sourceCode, const NewOrganisationYear& copy);

/// Str_NewO: the year followed by the short name filled with blanks to 60
/// characters, the key on which the list opens after an entry.
[[nodiscard]] QString newOrganisationKey(const QString& year, const QString& shortName);

/// The short name that the register holds for an organisation-year, trimmed; empty when it has no such row.
[[nodiscard]] Result<QString> registeredShortName(dbf::Database& bank, const QString& year, const QString& code);

/// A code replacement being considered: the organisation-year, and the new
/// department and organisation number typed.
struct CodeReplacement
{
    QString year;
    QString oldCode;
    QString regionCode;  ///< the installation's, which the new code starts with
    int department = 0;
    int organisationNumber = 1;

    /// The region code, wrk1062 of the two numbers, and "mp00001".
    [[nodiscard]] QString newCode() const;
    /// Whether the numbers are those of the old code and its computer number is
    /// already "00001": the new code would be the old one.
    [[nodiscard]] bool keepsOldCode() const;
};

/// The code replacement's test: the new code is free when it is not the old
/// one and neither the register nor the general data of the year hold it.
[[nodiscard]] Result<bool> isReplacementCodeFree(dbf::Database& bank, const CodeReplacement& replacement);

/// "Замена в БД кода регистрации": every row of the organisation-year in
/// All_Org2, Comm_Q7, Dos3_1, Dos3_2, Dos3_3 and Pat_2 takes the new code, all
/// or none. Other years, the region's tables and the passport tables stay. A
/// code that the test would not pass is refused.
[[nodiscard]] Result<> replaceRegistrationCode(dbf::Database& bank, const CodeReplacement& replacement);

}  // namespace voskel::register_
