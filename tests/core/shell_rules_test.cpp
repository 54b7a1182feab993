/*
 * Checks the shell's rules for the list of years, registration codes and passwords without opening
 * a bank. The year and registration functions take plain values and their results are compared
 * directly. Passwords are matched first against a stored digest or an older plain text, then
 * against a settings file in a temporary folder.
 */
#include "shell/passwords.h"
#include "shell/registration.h"
#include "shell/settings.h"
#include "shell/year_list.h"
#include "support/fixture.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {
namespace {

TEST(YearList, CompletesAnEmptyListInAscendingOrder)
{
    // The list has to hold the current year and the two before it, here 2020 to 2022.
    const YearListChange change = completeYears({}, 2022);
    EXPECT_TRUE(change.duplicateRows.empty());
    EXPECT_EQ(change.appended, (QStringList {u"2020"_s, u"2021"_s, u"2022"_s}));
}

TEST(YearList, AddsTheMissingRecentYearsAndKeepsOlderOnes)
{
    // With a list already begun the order differs from that of an empty one: 2021 is added before
    // 2020.
    const YearListChange change = completeYears({u"2018"_s, u"2019"_s}, 2022);
    EXPECT_TRUE(change.duplicateRows.empty());
    EXPECT_EQ(change.appended, (QStringList {u"2021"_s, u"2020"_s, u"2022"_s}));
}

TEST(YearList, KeepsTheFirstOfEqualYears)
{
    const YearListChange change
        = completeYears({u"2021"_s, u"2020"_s, u"2021"_s, u"2020"_s, u"2020 "_s, u"2022"_s}, 2022);
    // Rows count from zero. Row 2 repeats the 2021 of row 0, and rows 3 and 4 repeat the 2020 of
    // row 1, the last in spite of its trailing blank.
    EXPECT_EQ(change.duplicateRows, (std::vector<int> {2, 3, 4}));
    EXPECT_TRUE(change.appended.isEmpty());
}

TEST(Registration, MakesTheInstallationCodeAndTheNumberShown)
{
    // The number takes three digits after the region and is held between 0 and 99, so 150 gives
    // 099 and -3 gives 000.
    EXPECT_EQ(installationCode(u"77"_s, 5), u"77005"_s);
    EXPECT_EQ(installationCode(u"78"_s, 150), u"78099"_s);
    EXPECT_EQ(installationCode(u"01"_s, -3), u"01000"_s);
    EXPECT_EQ(registrationNumber(u"78005"_s), u"78---005"_s);
}

TEST(Passwords, MatchOnlyTheWholePasswordWithoutOuterBlanks)
{
    const QString digest = *passwordDigest(u"Secret1"_s);
    EXPECT_NE(digest, u"Secret1"_s);
    for (const QString& stored : {digest, u"Secret1 "_s}) {  // a digest, and a plain password of an older bank
        EXPECT_TRUE(matchesPassword(u"  Secret1 "_s, stored));
        EXPECT_FALSE(matchesPassword(u"Secret"_s, stored));
        EXPECT_FALSE(matchesPassword(u"secret1"_s, stored));
        EXPECT_FALSE(matchesPassword(u"Secret12"_s, stored));
        EXPECT_FALSE(matchesPassword(QString(), stored));
    }
    // An empty or blank password matches nothing, not even a stored value that is just as blank.
    EXPECT_FALSE(matchesPassword(QString(), QString()));
    EXPECT_FALSE(matchesPassword(u"   "_s, u"   "_s));
}

TEST(Passwords, AdministratorPasswordLivesInTheSettingsFile)
{
    test::TempFolder folder;
    Settings settings(folder.file(u"voskel.ini"_s));
    EXPECT_FALSE(settings.hasAdministratorPassword());
    EXPECT_FALSE(matchesAdministratorPassword(settings, QString()));
    ASSERT_TRUE(settings.setAdministratorPassword(u"Админ"_s));
    // A second Settings object reads the file again, which shows that the password reached the
    // disk.
    EXPECT_TRUE(matchesAdministratorPassword(Settings(folder.file(u"voskel.ini"_s)), u" Админ"_s));
    EXPECT_FALSE(matchesAdministratorPassword(settings, u"Админ1"_s));
}

TEST(Passwords, AnAdministratorSettingThatIsNoDigestMatchesNothing)
{
    // The second value begins like a digest but is not a whole one. Neither may be taken as a
    // plain password, unlike the older passwords kept in a bank.
    for (const QByteArray& value : {QByteArray("plain1"), QByteArray("$argon2id$plain1")}) {
        test::TempFolder folder;
        QFile ini(folder.file(u"voskel.ini"_s));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[passwords]\nadministrator=" + value + "\n");
        ini.close();
        const Settings settings(ini.fileName());
        EXPECT_FALSE(settings.hasAdministratorPassword()) << value.toStdString();
        EXPECT_FALSE(matchesAdministratorPassword(settings, u"plain1"_s)) << value.toStdString();
    }
}

}  // namespace
}  // namespace voskel::shell
