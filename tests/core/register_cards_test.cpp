// The register's name and OKPO checks, and the rules of the cards on real data
// folders: finding, adding and writing the row, the checks of a box, the exit
// steps and the carry-over of last year's row.
#include "dbf_support.h"
#include "register/general_data.h"
#include "register/name_checks.h"
#include "support/installation.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace voskel::register_ {
namespace {

using dbf::test::snapshot;
using dbf::test::take;

// For eight digits, the first seven are weighted 1 to 7, and the sum modulo 11 is the check
// number. If that gives 10, the weights 3 to 9 are used. For 0000281 the first sum is 10 + 48 + 7
// = 65, remainder 10, and the second 14 + 64 + 9 = 87, again 10, so the last digit must be 0. Ten
// digits are accepted without a check number.
TEST(NameChecks, OkpoIsEightDigitsWithTheirCheckNumberOrAnyTen)
{
    const std::vector<std::pair<QString, bool>> cases {
        // 1..7 weigh 140, remainder 8.
        {u"12345678"_s, true},
        {u"12345670"_s, false},
        {u"12345679"_s, false},
        // Remainder 10 by the first weights: the second give 27, remainder 5.
        {u"00000035"_s, true},
        {u"00000030"_s, false},
        // Both remainders 10: the check number is 0.
        {u"00002810"_s, true},
        {u"00002811"_s, false},
        {u"1234567890"_s, true},
        {u"0000000001"_s, true},
        {u"123456789"_s, false},
        {u"12345678901"_s, false},
        {QString(), false},
        {u"1234567a"_s, false},
        {u"1234 678"_s, false},
        {u" 12345678"_s, false},
        {u"123456789a"_s, false},
        // Digits of another script are no decimal digits 0 to 9.
        {u"１２３４５６７８"_s, false},
    };
    // The blank in front of " 12345678" makes the number invalid here. Trimming is left to the
    // caller, as `leaveBox` shows further down.
    for (const auto& [code, valid] : cases) {
        EXPECT_EQ(isValidOkpo(code), valid) << code.toStdString();
    }
}

// The rules act together: outer and repeated blanks go, blanks around a hyphen go, an apostrophe
// becomes a quotation mark, a doubled quotation mark becomes one, and Ё becomes Е. Latin letters
// that look like Cyrillic ones are exchanged one by one, even in a wholly Latin word, and by case:
// H changes but h does not, y changes but Y does not.
TEST(NameChecks, OrganisationNamesTakeOneWrittenForm)
{
    const std::vector<std::pair<QString, QString>> cases {
        {u"Лечебно - диагностический"_s, u"Лечебно-диагностический"_s},
        {u"Лечебно -диагностический"_s, u"Лечебно-диагностический"_s},
        {u"Лечебно- диагностический"_s, u"Лечебно-диагностический"_s},
        {u"  Городская   больница  "_s, u"Городская больница"_s},
        {u"ООО 'Кварц'"_s, u"ООО \"Кварц\""_s},
        {u"ООО \"\"Кварц\"\""_s, u"ООО \"Кварц\""_s},
        // One pass from the left: three quotes become two.
        {u"\"\"\"Кварц"_s, u"\"\"Кварц"_s},
        // Latin M, e and c become Cyrillic; d, i, u and s stay Latin.
        {u"Medicus"_s, u"\u041C\u0435di\u0441us"_s},
        // Latin C, K, O and P typed into a Cyrillic word.
        {u"Станция CKOPOЙ помощи"_s, u"Станция СКОРОЙ помощи"_s},
        {u"Yy Hh Tt"_s, u"Y\u0443 \u041Dh \u0422t"_s},
        {u"Ёлкин и ёлка"_s, u"Елкин и елка"_s},
        {u"больница №1"_s, u"больница №1"_s},
        {QString(), QString()},
    };
    for (const auto& [typed, written] : cases) {
        EXPECT_EQ(T_Org(typed), written) << typed.toStdString();
    }
}

// Names get the same treatment of blanks, hyphens, look-alikes and Ё, but keep their apostrophes.
// Then the first letter after a blank or a hyphen becomes a capital and the other Cyrillic letters
// small, so "СОКОЛОВА-БЕЛАЯ" gives "Соколова-Белая".
TEST(NameChecks, PersonNamesBeginEachPartWithACapital)
{
    const std::vector<std::pair<QString, QString>> cases {
        {u"сидорова  анна петровна"_s, u"Сидорова Анна Петровна"_s},
        {u"СОКОЛОВА-БЕЛАЯ анна"_s, u"Соколова-Белая Анна"_s},
        {u"иванов - петров иван"_s, u"Иванов-Петров Иван"_s},
        // A Latin o: seven Cyrillic letters.
        {u"сидoров"_s, u"Сидоров"_s},
        // The second hyphen is taken with the first and not examined.
        {u"Сидоров--петров"_s, u"Сидоров--петров"_s},
        {u"ёлкин"_s, u"Елкин"_s},
        {u"ЁЛКИН"_s, u"Елкин"_s},
        // Apostrophes are left alone. Latin letters outside the look-alikes keep their case;
        // the look-alikes become Cyrillic first and then small.
        {u"д'арк жанна"_s, u"Д'арк Жанна"_s},
        {u"Smith JOHN"_s, u"Smith J\u043E\u043DN"_s},
        {QString(), QString()},
    };
    for (const auto& [typed, written] : cases) {
        EXPECT_EQ(T_FIO(typed), written) << typed.toStdString();
    }
}

TEST(CardBoxes, EachCheckStoresRefusesOrWarns)
{
    // The warning is compared line by line with its inner blanks, so tidying the spacing of the
    // message fails this test.
    const QStringList okpoWarning {u"НЕПРАВИЛЬНЫЙ номер ОКПО!"_s, QString(), u"Проверьте    информацию!"_s};
    struct Case
    {
        BoxCheck check;
        QString typed;
        // No value means that the text is refused and nothing is to be stored. An empty string is
        // different: it is a value to store, as the empty OKPO below shows.
        std::optional<QString> stored;
        QStringList warning;
    };
    // Refusing and warning are separate outcomes. A name with dots is refused with a warning,
    // while a wrong OKPO is warned about and stored all the same. " 12345678 " passes without a
    // warning though `isValidOkpo` rejects outer blanks, so the check sees trimmed text while the
    // box stores what was typed.
    const std::vector<Case> cases {
        {BoxCheck::None, u"  как   есть "_s, u"  как   есть "_s, {}},
        {BoxCheck::OrganisationName, u"  ГБУЗ  'Поликлиника' "_s, u"ГБУЗ \"Поликлиника\""_s, {}},
        {BoxCheck::PersonName, u"  иванов  иван  "_s, u"Иванов Иван"_s, {}},
        {BoxCheck::PersonName, u"Иванов И.И."_s, std::nullopt, {u"Необходимо ввести ФИО полностью без точек!"_s}},
        {BoxCheck::Okpo, u" 12345678 "_s, u" 12345678 "_s, {}},
        {BoxCheck::Okpo, u"12345679"_s, u"12345679"_s, okpoWarning},
        {BoxCheck::Okpo, QString(), QString(), okpoWarning},
    };
    // The warning is compared in every case, so a text that passes must also bring no message.
    for (const Case& c : cases) {
        const Leaving leaving = leaveBox(c.check, c.typed);
        EXPECT_EQ(leaving.stored, c.stored) << c.typed.toStdString();
        EXPECT_EQ(leaving.warning, c.warning) << c.typed.toStdString();
    }
}

using Bank = test::NewBank;

// The organisation of the card tests. Region cards use a five-character installation code instead.
const QString code = u"77001m000003"_s;

TEST(CardRow, WritesTheOneFieldOfItsOwnRow)
{
    Bank bank;
    // The three rows differ from one another in year or code, so a search by only one of the two
    // could land on the wrong row.
    bank.appendRegisterRow(u"Comm_Q7"_s, {{"year", u"2013"_s}, {"cod", code}, {"s_name", u"Первая"_s}});
    bank.appendRegisterRow(u"Comm_Q7"_s, {{"year", u"2014"_s}, {"cod", code}, {"s_name", u"Вторая"_s}});
    bank.appendRegisterRow(u"Comm_Q7"_s, {{"year", u"2014"_s}, {"cod", u"77001m000004"_s}, {"s_name", u"Третья"_s}});

    const CardLayout& card = cardLayout(CardSubject::Organisation, u"2014"_s);
    // The last argument says whether the year can be edited. It decides whether a missing row is
    // added and whether `store` is allowed.
    CardRow row = take(CardRow::open(*bank.bank, card, u"2014"_s, code, true));
    EXPECT_EQ(row.value("s_name"), u"Вторая"_s);
    // The width reported is 14 characters, more than the eight or ten digits of a valid number, so
    // it sets no limit on wrong input.
    EXPECT_EQ(row.width("okpo"), 14);
    take(row.store("chief", u"Иванов Иван Иванович"_s));
    // A letter that code page 1251 lacks is refused, and nothing is written.
    EXPECT_FALSE(row.store("city", u"Город\u4E2D"_s));

    // The whole table is listed, so a value put into a neighbouring row would show. The city is
    // empty in the second row, and the chief stored before the refusal is still there.
    EXPECT_EQ(bank.rows(u"Comm_Q7"_s, u"year,cod,s_name,chief,city"_s),
        u"2013|77001m000003|Первая||\n2014|77001m000003|Вторая|Иванов Иван Иванович|\n"
        "2014|77001m000004|Третья||"_s);
}

TEST(CardRow, AMissingRowIsAddedInAnEditableYearAndLeftAloneInAnArchivedOne)
{
    Bank bank;
    const CardLayout& card = cardLayout(CardSubject::Organisation, u"2012"_s);
    const auto before = snapshot(bank.folder.dataFolder());
    {
        // The scope ends the read-only row before `closeAll` closes the tables.
        CardRow shown = take(CardRow::open(*bank.bank, card, u"2012"_s, code, false));
        // A row that is missing reads as empty text and not as a failure, so an archived year
        // without data can still be shown.
        EXPECT_EQ(shown.value("s_name"), QString());
        EXPECT_FALSE(shown.store("s_name", u"Нельзя"_s));
    }
    bank.bank->closeAll();
    // Opening, reading and the refused `store` must leave every file of the folder as it was.
    EXPECT_EQ(snapshot(bank.folder.dataFolder()), before);

    // The same call with an editable year adds the row. The test stores only the name, yet year
    // and code are found filled in below.
    CardRow added = take(CardRow::open(*bank.bank, card, u"2012"_s, code, true));
    take(added.store("s_name", u"Поликлиника"_s));
    EXPECT_EQ(bank.rows(u"Comm_Q7"_s, u"year,cod,s_name"_s), u"2012|77001m000003|Поликлиника"_s);
}

TEST(CardRow, CarryOverBringsLastYearsRowButNotItsArchiveStatus)
{
    Bank bank;
    const QString region = u"77005"_s;
    // The closing `true` sets the archive mark of the 2013 row, which the list at the end shows as
    // True. The hidden name stands for a field that is carried over with the rest.
    bank.appendRegisterRow(u"Comm_SF3"_s,
        {{"year", u"2013"_s}, {"cod", region}, {"s_name", u"Департамент"_s}, {"name", u"Скрытое имя"_s},
            {"chief", u"Петров Петр"_s}, {"okpo", u"12345678"_s}, {"e_mail", u"dep@example.ru"_s},
            {"phone3", u"123-45-67"_s}},
        true);
    // A row of another installation code and one marked deleted are not last year's row.
    bank.appendRegisterRow(u"Comm_SF3"_s, {{"year", u"2014"_s}, {"cod", u"77006"_s}, {"s_name", u"Чужой"_s}});
    bank.appendRegisterRow(u"Comm_SF3"_s, {{"year", u"2014"_s}, {"cod", region}, {"s_name", u"Удаленный"_s}});
    {
        // Records are numbered from 0, so 2 is the third row appended, the one named "Удаленный".
        dbf::Table* table = take(bank.bank->table(u"Comm_SF3"_s));
        dbf::Transaction change(*bank.bank);
        table->setDeleted(2, true);
        take(change.commit());
    }
    const CardLayout& card = cardLayout(CardSubject::Region, u"2015"_s);
    // Last year means the year directly before: for 2015 the live row of 2013 does not serve. The
    // year is opened as not editable, so no row of 2015 is added, and none appears in the final
    // list.
    EXPECT_FALSE(take(CardRow::open(*bank.bank, card, u"2015"_s, region, false)).hasLastYear());

    // A row already typed for 2014, with a chief and a fax of its own, to show what the carry-over
    // does to existing values.
    bank.appendRegisterRow(
        u"Comm_SF3"_s, {{"year", u"2014"_s}, {"cod", region}, {"chief", u"Набранный"_s}, {"fax", u"1"_s}});
    CardRow row = take(CardRow::open(*bank.bank, card, u"2014"_s, region, true));
    EXPECT_EQ(row.value("chief"), u"Набранный"_s);
    ASSERT_TRUE(row.hasLastYear());
    take(row.carryOverLastYear());
    // The open row shows the new value at once, without being opened again.
    EXPECT_EQ(row.value("chief"), u"Петров Петр"_s);

    // The carry-over replaces the row and does not merely fill its gaps: the typed chief gives
    // way, and the fax "1" becomes empty because 2013 had none. Only the key and the archive mark
    // stay those of 2014, hence False beside the True of 2013.
    const QString fields = u"year,cod,arch,s_name,name,chief,okpo,e_mail,phone3,fax"_s;
    EXPECT_EQ(bank.rows(u"Comm_SF3"_s, fields),
        u"2013|77005|True|Департамент|Скрытое имя|Петров Петр|12345678|dep@example.ru|123-45-67|\n"
        "2014|77006|False|Чужой||||||\n"
        "2014|77005|False|Департамент|Скрытое имя|Петров Петр|12345678|dep@example.ru|123-45-67|"_s);
}

TEST(CardExit, EachCardAsksForWhatItNeeds)
{
    const QString shortName = u"Не заполнено поле \"Сокращенное наименование организации\" "_s;
    const QString fullName = u"Не заполнено поле \"Полное наименование организации\" "_s;
    const QStringList okpoWarning {u"НЕПРАВИЛЬНЫЙ номер ОКПО!"_s, QString(), u"Проверьте    информацию!"_s};
    struct Case
    {
        CardSubject subject;
        QString year;
        QString name;
        QString okpo;
        bool editable;
        CardExit expected;
    };
    // An organisation without a name cannot be left. With a name, a bad OKPO only warns. The
    // region's card of 2012 warns about the name but closes, and does not mind the OKPO "1"; that
    // of 2013 asks for nothing. A year that cannot be edited never asks, since the user could not
    // supply what is missing.
    const std::vector<Case> cases {
        {CardSubject::Organisation, u"2013"_s, QString(), u"12345678"_s, true, {false, true, {shortName}}},
        {CardSubject::Organisation, u"2012"_s, QString(), u"12345678"_s, true, {false, true, {shortName}}},
        {CardSubject::Organisation, u"2013"_s, u"Имя"_s, QString(), true, {true, false, okpoWarning}},
        {CardSubject::Organisation, u"2013"_s, u"Имя"_s, u"12345678"_s, true, {true, false, {}}},
        {CardSubject::Organisation, u"2013"_s, QString(), QString(), false, {true, false, {}}},
        {CardSubject::Region, u"2012"_s, QString(), QString(), true, {true, true, {fullName}}},
        {CardSubject::Region, u"2012"_s, u"Имя"_s, u"1"_s, true, {true, false, {}}},
        {CardSubject::Region, u"2012"_s, QString(), QString(), false, {true, false, {}}},
        {CardSubject::Region, u"2013"_s, QString(), QString(), true, {true, false, {}}},
    };
    for (const Case& c : cases) {
        Bank bank;
        const CardLayout& card = cardLayout(c.subject, c.year);
        const QString rowCode = c.subject == CardSubject::Organisation ? code : u"77005"_s;
        // The row is written directly and not through `CardRow::store`, and it exists before the
        // card is opened. The exit step therefore judges exactly these values, blank ones
        // included.
        bank.appendRegisterRow(
            card.tableName, {{"year", c.year}, {"cod", rowCode}, {"s_name", c.name}, {"okpo", c.okpo}});
        const CardRow row = take(CardRow::open(*bank.bank, card, c.year, rowCode, c.editable));
        // The three parts of the answer are checked separately, because they vary independently:
        // the region's card of 2012 closes and yet shows its first page.
        const CardExit exit = leaveCard(card, row, c.editable);
        const std::string which = card.tableName.toStdString() + ' ' + c.year.toStdString();
        EXPECT_EQ(exit.closes, c.expected.closes) << which;
        EXPECT_EQ(exit.showsFirstPage, c.expected.showsFirstPage) << which;
        EXPECT_EQ(exit.warning, c.expected.warning) << which;
    }
}

TEST(OrganisationKinds, AreOfferedInTheOrderOfTheTable)
{
    Bank bank;
    const QStringList kinds = take(organisationKinds(*bank.bank));
    // Needed before `first()`, which must not be called on an empty list.
    ASSERT_FALSE(kinds.isEmpty());
    EXPECT_EQ(kinds.first(), u"медучреждения"_s);
    // The list is compared with the rows in table order, so sorting the kinds by name would fail
    // here.
    EXPECT_EQ(kinds.join(u'|'), bank.rows(u"class_ww"_s, u"type"_s).replace(u'\n', u'|'));
}

}  // namespace
}  // namespace voskel::register_
