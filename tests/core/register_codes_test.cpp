// Registration codes, and the entry, copy and code replacement on real data folders.
#include "dbf_support.h"
#include "register/organisation_entry.h"
#include "register/registration_code.h"
#include "shell/service_tables.h"
#include "support/installation.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace voskel::register_ {
namespace {

using dbf::test::snapshot;
using dbf::test::take;

TEST(RegistrationCode, EncodesAndDecodesTheWorkedExamples)
{
    // The digits are 0 to 9, then a to z for 10 to 35, then A to Z for 36 to 61, always three of
    // them. 12345 = 3 × 3844 + 13 × 62 + 7 gives "3d7", and 99999 = 26 × 3844 + 0 × 62 + 55 gives
    // "q0T". The largest number is 62³ − 1 = 238327.
    const std::pair<int, const char*> encoded[] = {
        {0, "000"},
        {61, "00Z"},
        {62, "010"},
        {3844, "100"},
        {3001, "0Mp"},  // department 3, organisation 1
        {12345, "3d7"},
        {99999, "q0T"},
        {largestThreeDigitNumber, "ZZZ"},
    };
    for (const auto& [number, digits] : encoded) {
        EXPECT_EQ(wrk1062(number), QString::fromLatin1(digits)) << number;
    }
    // Decoding gives six digits filled with zeros from the left, so that department and
    // organisation number can be cut out by position. Three characters outside the alphabet make
    // −3844 − 62 − 1 = −3907, and filling this to six places puts the zero before the sign.
    const std::pair<const char*, const char*> decoded[] = {
        {"q0T", "099999"}, {"001", "000001"}, {"a00", "038440"},  // small letters are 10 to 35
        {"A00", "138384"},  // capitals 36 to 61
        {"!!!", "0-3907"},  // each character outside the alphabet counts as -1
    };
    for (const auto& [digits, number] : decoded) {
        EXPECT_EQ(wrk6210(QString::fromLatin1(digits)), QString::fromLatin1(number)) << digits;
    }
}

TEST(RegistrationCode, DecodingUndoesEncodingForEveryThreeDigits)
{
    // Going through the whole range also proves that no two numbers share a code, since each code
    // leads back to its own number.
    for (int number = 0; number <= largestThreeDigitNumber; ++number) {
        const QString digits = wrk1062(number);
        // ASSERT ends the loop at the first mismatch instead of reporting up to 238328 of them.
        ASSERT_EQ(wrk6210(digits), u"%1"_s.arg(number, 6, 10, QChar(u'0'))) << digits.toStdString();
    }
}

TEST(RegistrationCode, MakesCodesOfDepartmentAndOrganisationNumber)
{
    struct Case
    {
        const char* region;
        int department;
        int organisation;
        const char* made;
        const char* replacing;
    };
    // A code is the region's two digits, three characters for 1000 × department + organisation,
    // the letters "mp" and a five-digit computer number. Department 12 and organisation 345 make
    // 12345, so "3d7". A new code takes the department as its computer number, a replacement
    // always takes 00001.
    const Case cases[] = {
        {"05", 12, 345, "053d7mp00012", "053d7mp00001"},
        {"77", 0, 1, "77001mp00000", "77001mp00001"},
        {"77", 3, 1, "770Mpmp00003", "770Mpmp00001"},
        {"77", 99, 999, "77q0Tmp00099", "77q0Tmp00001"},
    };
    for (const Case& c : cases) {
        const QString region = QString::fromLatin1(c.region);
        EXPECT_EQ(newRegistrationCode(region, c.department, c.organisation), QString::fromLatin1(c.made));
        EXPECT_EQ(replacementCode(region, c.department, c.organisation), QString::fromLatin1(c.replacing));
        // Reading the parts back gives the numbers it was made from: "3d7" decodes to 012345,
        // which splits into 012 and 345.
        const CodeParts parts = codeParts(QString::fromLatin1(c.made));
        EXPECT_EQ(parts.regionCode, region);
        EXPECT_EQ(parts.department, c.department);
        EXPECT_EQ(parts.organisationNumber, c.organisation);
    }
    EXPECT_EQ(codeParts(u"053d7mp00012"_s).computerNumber, u"00012"_s);
    EXPECT_EQ(codeParts(u"053d7mp001"_s).computerNumber, u"00001"_s);  // left-filled with zeros
    // These two codes differ only in the case of one letter, so codes must never be compared
    // without regard to case.
    EXPECT_NE(newRegistrationCode(u"77"_s, 0, 10), newRegistrationCode(u"77"_s, 0, 36));  // "00a" and "00A"
    // The organisation number has three places within the encoded number. With 1000 it would run
    // over into the department: department 0 and organisation 1000 make the same number as
    // department 1 and organisation 0.
    EXPECT_EQ(clampOrganisationNumber(0), 1);
    EXPECT_EQ(clampOrganisationNumber(1000), 999);
    EXPECT_EQ(clampOrganisationNumber(345), 345);
}

TEST(RegistrationCode, ReplacementKeepsTheOldCodeOnlyOverComputerNumberOne)
{
    // The fields are the year, the old code, the region, the department and the organisation
    // number. The new code is made from the last three.
    CodeReplacement replacement {u"2021"_s, u"053d7mp00001"_s, u"05"_s, 12, 345};
    EXPECT_TRUE(replacement.keepsOldCode());
    // The replacement code ends in 00001, so an old code ending in 00012 changes even though
    // region, department and organisation stay the same.
    replacement.oldCode = u"053d7mp00012"_s;
    EXPECT_FALSE(replacement.keepsOldCode());
    EXPECT_EQ(replacement.newCode(), u"053d7mp00001"_s);
    // Organisation 346 makes 12346, "3d8" instead of "3d7", so here the middle of the code changes
    // while the computer number was 1 already.
    replacement = {u"2021"_s, u"053d7mp00001"_s, u"05"_s, 12, 346};
    EXPECT_FALSE(replacement.keepsOldCode());
}

TEST(RegistrationCode, TextIsTwelveLatinLettersAndDigits)
{
    // Capitals and small letters are both allowed. The Cyrillic "р" looks exactly like the Latin
    // one on the screen but would never match a code made by the program.
    const std::pair<QString, bool> cases[] = {
        {u"053d7mp00001"_s, true},
        {u"77ZZZmp00003"_s, true},
        {u"053d7mp0000"_s, false},  // eleven
        {u"053d7mp000012"_s, false},  // thirteen
        {u"053d7mр00001"_s, false},  // a Cyrillic "р"
        {u"053d7mp 0001"_s, false},
        {u"053d7-p00001"_s, false},
        {QString(), false},
    };
    for (const auto& [code, expected] : cases) {
        EXPECT_EQ(isRegistrationCodeText(code), expected) << code.toStdString();
    }
}

/// A registered installation (region 77, department 3) with its bank open.
struct Installation : test::NewBank
{
    // The base class has already opened the bank when this body runs. The department is stored as
    // the text "03", and a test below reads it back as the number 3.
    Installation() { take(shell::storeRegistration(*bank, {u"77"_s, u"03"_s, u"Москва"_s, u"77003"_s})); }

    /// Appends rows of text fields, field name to value, in one change.
    void addRows(const QString& name, const QList<QList<std::pair<QByteArray, QString>>>& rows)
    {
        dbf::Table* table = take(bank->table(name));
        // All rows of a call share one transaction. The helper writes text fields only, so a
        // logical field such as `arch` has to be set separately.
        dbf::Transaction change(*bank);
        for (const auto& row : rows) {
            const dbf::Rec record = take(table->append());
            for (const auto& [field, value] : row) {
                take(table->setText(record, take(table->requireField(field)), value));
            }
        }
        take(change.commit());
    }
};

// A fixed date lets `date_in` be compared as text. Its year differs from the working year 2021, so
// taking one for the other would show.
const QDate started(2022, 3, 14);

TEST(OrganisationEntry, RegistersTheOrganisationWithItsGeneralData)
{
    Installation installation;
    EXPECT_EQ(take(installationDepartment(*installation.bank)), 3);
    // 3 × 1000 + 1 = 3001 is "0Mp", and department 3 gives the tail 00003, hence 770Mpmp00003.
    const QString code = newRegistrationCode(u"77"_s, 3, 1);
    EXPECT_FALSE(take(isCodeRegistered(*installation.bank, u"2021"_s, code)));
    take(registerNewOrganisation(*installation.bank, {u"2021"_s, code, u"ГБУЗ \"Поликлиника\""_s, started}));

    EXPECT_TRUE(take(isCodeRegistered(*installation.bank, u"2021"_s, code)));
    // The register is kept by year, so the same code is still unused in 2022.
    EXPECT_FALSE(take(isCodeRegistered(*installation.bank, u"2022"_s, code)));
    // Changing the case makes another code: "p" is the digit 25 and "P" the digit 51.
    EXPECT_FALSE(take(isCodeRegistered(*installation.bank, u"2021"_s, code.toUpper())));
    EXPECT_EQ(installation.rows(u"All_Org2"_s, u"year,cod,arch,s_name,date_in"_s),
        u"2021|770Mpmp00003|False|ГБУЗ \"Поликлиника\"|2022-03-14"_s);
    // Registration also makes the general data row, with the kind and the post of the head already
    // filled in. The full name, the OKPO and the chief stay empty for the card.
    EXPECT_EQ(installation.rows(u"Comm_Q7"_s, u"year,cod,s_name,type,post_ch,name,okpo,chief"_s),
        u"2021|770Mpmp00003|ГБУЗ \"Поликлиника\"|медучреждения|Главный врач|||"_s);
    // The key is the year and the name filled with blanks to 60 characters: 4 letters and 56
    // blanks.
    EXPECT_EQ(newOrganisationKey(u"2021"_s, u"ГБУЗ"_s), u"2021ГБУЗ"_s + QString(56, u' '));
}

TEST(OrganisationEntry, ShortNameTestComparesTheWholeNameOfTheYear)
{
    Installation installation;
    take(registerNewOrganisation(*installation.bank, {u"2021"_s, u"77001mp00003"_s, u"Поликлиника"_s, started}));
    // The longer name and the beginning guard against a comparison by prefix. Trailing blanks do
    // not make a new name, but a different case does, and a name made only of blanks counts as not
    // given.
    const std::tuple<const char*, QString, ShortNameTest> cases[] = {
        {"same name", u"Поликлиника"_s, ShortNameTest::Registered},
        {"trailing blanks aside", u"Поликлиника   "_s, ShortNameTest::Registered},
        {"a longer name", u"Поликлиника 2"_s, ShortNameTest::Free},
        {"its beginning", u"Поли"_s, ShortNameTest::Free},
        {"small letters", u"поликлиника"_s, ShortNameTest::Free},
        {"empty", QString(), ShortNameTest::Blank},
        {"blanks", u"   "_s, ShortNameTest::Blank},
    };
    for (const auto& [what, name, found] : cases) {
        EXPECT_EQ(take(testShortName(*installation.bank, u"2021"_s, name)), found) << what;
    }
    EXPECT_EQ(take(testShortName(*installation.bank, u"2022"_s, u"Поликлиника"_s)), ShortNameTest::Free);
}

TEST(OrganisationEntry, RefusesABlankShortNameOrATakenKeyAndWritesNothing)
{
    Installation installation;
    take(registerNewOrganisation(*installation.bank, {u"2021"_s, u"77001mp00003"_s, u"Поликлиника"_s, started}));
    const auto before = snapshot(installation.folder.dataFolder());
    const std::pair<NewOrganisationYear, QString> refused[] = {
        {{u"2022"_s, u"77002mp00003"_s, u"  "_s, started}, blankShortNameMessage()},
        {{u"2022"_s, u"77002mp00003"_s, QString(), started}, blankShortNameMessage()},
        {{u"2021"_s, u"77001mp00003"_s, u"Больница"_s, started},
            u"Код регистрации 77001mp00003 за 2021 год уже есть в "_s
                + nativePath(installation.dataFile(u"All_Org2.dbf"_s)) + u"."_s},
    };
    for (const auto& [organisation, message] : refused) {
        // Both ways of making an organisation-year must refuse with the same message. The list
        // runs both calls before the first result is looked at, so a write by either would reach
        // the comparison after the loops.
        for (const Result<>& result : {registerNewOrganisation(*installation.bank, organisation),
                 copyOrganisationYear(*installation.bank, u"2021"_s, u"77001mp00003"_s, organisation)}) {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().message, message);
        }
    }
    // One comparison after all six refusals covers them together. It is written with `==` inside
    // EXPECT_TRUE, so a failure does not print the contents of the files.
    EXPECT_TRUE(snapshot(installation.folder.dataFolder()) == before) << "a refused change wrote";
}

TEST(OrganisationCopy, CopiesTheGeneralDataUnderTheNewKeyAndNothingOfTheForm)
{
    Installation installation;
    // The name in the register differs from the one on the card on purpose, so that the copy shows
    // which name it received.
    installation.addRows(u"All_Org2"_s, {{{"year", u"2019"_s}, {"cod", u"77001mp00003"_s}, {"s_name", u"Клиника"_s}}});
    installation.addRows(u"Comm_Q7"_s,
        {{{"year", u"2019"_s}, {"cod", u"77001mp00003"_s}, {"s_name", u"Клиника (карточка)"_s},
            {"name", u"Городская клиника № 1"_s}, {"ved", u"Минздрав"_s}, {"okdp", u"86.10"_s}, {"okpo", u"01234567"_s},
            {"chief", u"Иванов Иван Иванович"_s}, {"e_mail3", u"x@y.ru"_s}}});
    // A form record of the source year, which must not be found under 2021 afterwards.
    installation.addRows(u"Dos3_1"_s, {{{"year", u"2019"_s}, {"cod", u"77001mp00003"_s}, {"typ", u"1"_s}}});
    {
        // `addRows` sets text only, so the source year is archived here. Record 0 is the only row
        // in the register at this point.
        dbf::Table* registry = take(installation.bank->table(u"All_Org2"_s));
        dbf::Transaction change(*installation.bank);
        take(registry->setLogical(0, take(registry->requireField("arch")), true));
        take(change.commit());
    }
    take(copyOrganisationYear(
        *installation.bank, u"2019"_s, u"77001mp00003"_s, {u"2021"_s, u"77001mp00003"_s, u"Клиника"_s, started}));
    // No row exists for this source, neither in the register nor in the general data. The copy
    // still succeeds and makes both rows, with just the key and the given name in the general
    // data.
    take(copyOrganisationYear(
        *installation.bank, u"2020"_s, u"77009mp00003"_s, {u"2021"_s, u"77002mp00003"_s, u"Без карточки"_s, started}));

    // The copy starts as not archived though its source is, and it gets the date passed in, where
    // the source has none.
    EXPECT_EQ(installation.rows(u"All_Org2"_s, u"year,cod,arch,s_name,date_in"_s),
        u"2019|77001mp00003|True|Клиника|None\n"
        u"2021|77001mp00003|False|Клиника|2022-03-14\n"
        u"2021|77002mp00003|False|Без карточки|2022-03-14"_s);
    // The card's name comes from the new entry, the other fields from the source. `type` stays
    // empty as in the source: the default kind that a new registration gets is not applied to a
    // copy.
    const QString fields = u"year,cod,s_name,name,ved,okdp,okpo,chief,e_mail3,type"_s;
    EXPECT_EQ(installation.rows(u"Comm_Q7"_s, fields),
        u"2019|77001mp00003|Клиника (карточка)|Городская клиника № 1|Минздрав|86.10|01234567|Иванов Иван "
        u"Иванович|x@y.ru|\n"
        u"2021|77001mp00003|Клиника|Городская клиника № 1|Минздрав|86.10|01234567|Иванов Иван Иванович|x@y.ru|\n"
        u"2021|77002mp00003|Без карточки|||||||"_s);
    EXPECT_EQ(installation.rows(u"Dos3_1"_s, u"year,cod"_s), u"2019|77001mp00003"_s);
}

TEST(CodeReplacement, RewritesTheOrganisationYearInEveryTable)
{
    Installation installation;
    const QString old = u"77001mp00003"_s;
    const QString other = u"77002mp00003"_s;
    // The old code in another year and another code in the same year stand beside the row to be
    // changed. A replacement that compared only one of the two would touch one of them.
    installation.addRows(u"All_Org2"_s,
        {{{"year", u"2021"_s}, {"cod", old}, {"s_name", u"Клиника"_s}},
            {{"year", u"2020"_s}, {"cod", old}, {"s_name", u"Клиника"_s}},
            {{"year", u"2021"_s}, {"cod", other}, {"s_name", u"Больница"_s}}});
    installation.addRows(u"Comm_Q7"_s,
        {{{"year", u"2021"_s}, {"cod", old}}, {{"year", u"2020"_s}, {"cod", old}},
            {{"year", u"2021"_s}, {"cod", other}}});
    // Two records of the year share the old code and differ in kind, so the replacement must go on
    // after its first hit.
    for (const QString& table : {u"Dos3_1"_s, u"Dos3_2"_s}) {
        installation.addRows(table,
            {{{"year", u"2021"_s}, {"cod", old}, {"typ", u"1"_s}}, {{"year", u"2021"_s}, {"cod", old}, {"typ", u"2"_s}},
                {{"year", u"2020"_s}, {"cod", old}, {"typ", u"1"_s}},
                {{"year", u"2021"_s}, {"cod", other}, {"typ", u"1"_s}}});
    }
    // No patients table in 2021: it is skipped, the other tables rewritten.
    installation.addRows(u"Dos3_3"_s, {{{"year", u"2021"_s}, {"cod", old}}});
    installation.addRows(u"Pat_2"_s, {{{"year", u"2020"_s}, {"cod", old}}});
    // The region's record of the same year has the installation code as its key and must stay as
    // it is.
    installation.addRows(u"Dos3_1r"_s, {{{"year", u"2021"_s}, {"cod", u"77003"_s}, {"typ", u"1"_s}}});

    const CodeReplacement replacement {u"2021"_s, old, u"77"_s, 5, 7};
    ASSERT_TRUE(take(isReplacementCodeFree(*installation.bank, replacement)));
    take(replaceRegistrationCode(*installation.bank, replacement));

    const QString made = u"771iLmp00001"_s;  // 5007 = 1 × 3844 + 18 × 62 + 47
    ASSERT_EQ(replacement.newCode(), made);
    // The rows keep their places, which shows that the code is changed in the existing records and
    // not by appending new ones.
    EXPECT_EQ(
        installation.rows(u"All_Org2"_s, u"year,cod"_s), u"2021|771iLmp00001\n2020|77001mp00003\n2021|77002mp00003"_s);
    EXPECT_EQ(
        installation.rows(u"Comm_Q7"_s, u"year,cod"_s), u"2021|771iLmp00001\n2020|77001mp00003\n2021|77002mp00003"_s);
    for (const QString& table : {u"Dos3_1"_s, u"Dos3_2"_s}) {
        EXPECT_EQ(installation.rows(table, u"year,cod,typ"_s),
            u"2021|771iLmp00001|1\n2021|771iLmp00001|2\n2020|77001mp00003|1\n2021|77002mp00003|1"_s);
    }
    EXPECT_EQ(installation.rows(u"Dos3_3"_s, u"year,cod"_s), u"2021|771iLmp00001"_s);
    EXPECT_EQ(installation.rows(u"Pat_2"_s, u"year,cod"_s), u"2020|77001mp00003"_s);
    EXPECT_EQ(installation.rows(u"Dos3_1r"_s, u"year,cod"_s), u"2021|77003"_s);

    // The same replacement again: the new code is now taken and the old one is gone from 2021. The
    // message speaks of the taken code, so that test comes before the search for the old one.
    const auto refused = replaceRegistrationCode(*installation.bank, replacement);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message,
        u"Код регистрации 771iLmp00001 за 2021 год уже есть в базе данных "_s
            + nativePath(installation.folder.dataFolder()) + u"."_s);
}

TEST(CodeReplacement, TestFindsTheCodeInTheWorkingYearOnly)
{
    Installation installation;
    const QString old = u"77001mp00003"_s;
    installation.addRows(u"All_Org2"_s,
        {{{"year", u"2021"_s}, {"cod", old}}, {{"year", u"2021"_s}, {"cod", u"77002mp00001"_s}},
            {{"year", u"2021"_s}, {"cod", u"77003mp00001"_s}}});
    // 77002mp00001 has general data in 2021, 77004mp00001 only in 2020,
    // 77003mp00001 is in the register without general data.
    installation.addRows(u"Comm_Q7"_s,
        {{{"year", u"2021"_s}, {"cod", old}}, {{"year", u"2021"_s}, {"cod", u"77002mp00001"_s}},
            {{"year", u"2020"_s}, {"cod", u"77004mp00001"_s}}});
    // Department 0 and organisation n make 7700nmp00001. In the second case the old code is that
    // very code and stands nowhere in the bank, so the answer follows from old and new being
    // equal. The fourth shows that the register is searched too, the last that other years do not
    // count.
    const std::tuple<const char*, QString, int, int, bool> cases[] = {
        {"the same numbers over 000 and the department", old, 0, 1, true},
        {"the same numbers over 00001", u"77001mp00001"_s, 0, 1, false},
        {"another organisation's code in the year", old, 0, 2, false},
        {"a code of the register without general data", old, 0, 3, false},
        {"a code of another year only", old, 0, 4, true},
    };
    for (const auto& [what, oldCode, department, organisation, free] : cases) {
        const CodeReplacement replacement {u"2021"_s, oldCode, u"77"_s, department, organisation};
        EXPECT_EQ(take(isReplacementCodeFree(*installation.bank, replacement)), free) << what;
    }
    // The new code 77009mp00001 is free, so the failure can only be about the old code, which has
    // no row in 2022.
    const auto missing = replaceRegistrationCode(*installation.bank, {u"2022"_s, old, u"77"_s, 0, 9});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message,
        u"В "_s + nativePath(installation.dataFile(u"All_Org2.dbf"_s))
            + u" нет организации с кодом регистрации 77001mp00003 за 2022 год."_s);
}

}  // namespace
}  // namespace voskel::register_
