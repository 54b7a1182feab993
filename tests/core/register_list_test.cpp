// The list of organisations and the two deletions on real data folders.
#include "dbf_support.h"
#include "register/deletion.h"
#include "register/organisation_list.h"
#include "register/register_reports.h"
#include "support/installation.h"
#include "tables/owner_records.h"

#include <QDir>
#include <QPersistentModelIndex>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace voskel::register_ {
namespace {

using dbf::test::python;
using dbf::test::take;
using Values = std::vector<std::pair<QByteArray, QString>>;

/// Appends one row to a table of the bank, its fields given as text.
void append(dbf::Database& bank, const QString& name, const Values& values)
{
    // One call enters one row in a transaction of its own, so rows keep the order of the calls and
    // become the physical order the later tests rely on.
    dbf::Table* table = take(bank.table(name));
    dbf::Transaction change(bank);
    const dbf::Rec record = take(table->append());
    for (const auto& [field, value] : values) {
        const int at = take(table->requireField(field));
        // The layout decides the setter, so callers can pass plain text for both kinds of field.
        // Just the exact text "T" stores true in a logical field; "F", "t" or an empty string
        // store false.
        if (table->layout()[static_cast<std::size_t>(at)].type == dbf::FieldType::Logical) {
            take(table->setLogical(record, at, value == u"T"_s));
        } else {
            take(table->setText(record, at, value));
        }
    }
    take(change.commit());
}

/// A register row: year, code, short name and archive status.
void enter(dbf::Database& bank, const QString& year, const QString& code, const QString& name, bool archived = false)
{
    // The status goes in as the text "T" or "F", which append turns into a logical value when it
    // sees the field's type.
    append(
        bank, u"All_Org2"_s, {{"year", year}, {"cod", code}, {"s_name", name}, {"arch", archived ? u"T"_s : u"F"_s}});
}

using Bank = test::NewBank;

// Reads through rowCount() and row(), so the result follows the model's present order and any
// narrowing by a search, not the table.
QStringList namesShown(const OrganisationList& list)
{
    QStringList names;
    for (int row = 0; row < list.rowCount(); ++row) {
        names.push_back(list.row(row).shortName);
    }
    return names;
}

// With the four characters of the year these 56 letters fill a key of 60, so a 57th letter falls
// outside it. Two names built on this one differ only where such a key no longer reaches.
const QString longName = QString(56, u'Ж');

/// A year of seven organisations, one archived, and one of another year.
struct Register : Bank
{
    Register()
    {
        // The rows are entered in code order, which is not name order: the capital "Больница №1"
        // is fourth here and first in the list. A test can therefore tell the two orders apart.
        enter(*bank, u"2021"_s, u"771Aamp00005"_s, u"Поликлиника 2"_s);
        enter(*bank, u"2021"_s, u"771Abmp00005"_s, u"Поликлиника"_s);
        enter(*bank, u"2021"_s, u"771Acmp00005"_s, u"больница №1"_s);
        enter(*bank, u"2021"_s, u"771Admp00005"_s, u"Больница №1"_s);
        enter(*bank, u"2021"_s, u"771Aemp00005"_s, u"ЦРБ"_s, true);
        // The name ending in Б goes in before the one ending in А, so showing А first proves that
        // sorting looks at the 57th letter too.
        enter(*bank, u"2021"_s, u"771Afmp00005"_s, longName + u"Б"_s);
        enter(*bank, u"2021"_s, u"771Agmp00005"_s, longName + u"А"_s);
        // Same code and short name as the second row, in another year: code or name alone does not
        // identify a row, the year is needed as well.
        enter(*bank, u"2022"_s, u"771Abmp00005"_s, u"Поликлиника"_s);
        enter(*bank, u"2021"_s, u"771Ahmp00005"_s, u"Удалённая"_s);
        dbf::Table* table = take(bank->table(u"All_Org2"_s));
        dbf::Transaction change(*bank);
        // Records count from 0, so recordCount() - 1 is the row entered last, "Удалённая". A row
        // added below that one would be flagged in its place.
        table->setDeleted(table->recordCount() - 1, true);
        take(change.commit());
    }
};

TEST(OrganisationList, ShowsTheYearInNameOrderAndSearchesWithLetterCase)
{
    Register data;
    auto list = take(OrganisationList::open(*data.bank));
    EXPECT_FALSE(list->isRegisterEmpty());
    list->showYear(u"2021"_s);
    // Code page 1251 puts capitals before small letters, and a blank before any letter.
    const QStringList year {u"Больница №1"_s, longName + u"А"_s, longName + u"Б"_s, u"Поликлиника"_s,
        u"Поликлиника 2"_s, u"ЦРБ"_s, u"больница №1"_s};
    EXPECT_EQ(namesShown(*list), year);
    // Row 5 is "ЦРБ", the one organisation entered as archived; row 3, "Поликлиника", stands for
    // the others.
    EXPECT_EQ(list->data(list->index(5, OrganisationList::ArchiveColumn), Qt::DisplayRole).toString(), u"да"_s);
    EXPECT_EQ(list->data(list->index(3, OrganisationList::ArchiveColumn), Qt::DisplayRole).toString(), u"нет"_s);
    // The codes follow the order shown. In physical order the first would be 771Aamp00005.
    EXPECT_EQ(list->codesShown().front(), u"771Admp00005"_s);

    // The text typed, the outcome reported and the names on view afterwards.
    struct Case
    {
        QString text;
        SearchOutcome outcome;
        QStringList shown;
    };
    // The cases run on one list, so their order matters. "ни" shows four rows right after a search
    // that left one, which proves that a search starts from the whole year and not from the last
    // result. It also matches inside a name, as in "Больница". The deleted row is not found, and a
    // search without a hit brings the whole year back.
    const Case cases[] {
        {u"  Больница "_s, SearchOutcome::Found, {u"Больница №1"_s}},
        {u"ни"_s, SearchOutcome::Found, {u"Больница №1"_s, u"Поликлиника"_s, u"Поликлиника 2"_s, u"больница №1"_s}},
        {u"поликлиника"_s, SearchOutcome::NothingFound, year},
        {u"Удалённая"_s, SearchOutcome::NothingFound, year},
        {u"   "_s, SearchOutcome::WholeYear, year},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list->search(c.text), c.outcome) << c.text.toStdString();
        EXPECT_EQ(namesShown(*list), c.shown) << c.text.toStdString();
        // Only a hit narrows the list; a blank text and a miss both leave it whole.
        EXPECT_EQ(list->isNarrowed(), c.outcome == SearchOutcome::Found) << c.text.toStdString();
    }
    // "Поликлиника" of 2022 contains "ни" as well, so the names alone would not show whether the
    // search survived the change of year. isNarrowed() settles it.
    list->search(u"ни"_s);
    list->showYear(u"2022"_s);
    EXPECT_EQ(namesShown(*list), QStringList {u"Поликлиника"_s});
    EXPECT_FALSE(list->isNarrowed());

    // The row deleted before the list opened is packed away for good.
    list.reset();
    // Nine rows were entered and one flagged, which leaves seven of 2021 and one of 2022.
    EXPECT_EQ(data.records(u"All_Org2"_s, u"year,cod"_s).size(), 8);
}

TEST(OrganisationList, FindsTheOrganisationAgainByItsNameAndTheEnteredOneByItsWholeKey)
{
    Register data;
    auto list = take(OrganisationList::open(*data.bank));
    list->showYear(u"2021"_s);
    const auto nameAt = [&](int row) { return list->row(row).shortName; };
    // The trailing blank keeps "Поликлиника" from finding "Поликлиника 2" first.
    EXPECT_EQ(nameAt(list->rowFoundAgain(u" Поликлиника "_s)), u"Поликлиника"_s);
    // The full name leads to row 4, although row 3 holds a name that is its beginning.
    EXPECT_EQ(nameAt(list->rowFoundAgain(u"Поликлиника 2"_s)), u"Поликлиника 2"_s);
    // A name of 57 letters is cut to 56 with the year: the first name so beginning is found.
    EXPECT_EQ(nameAt(list->rowFoundAgain(longName + u"Б"_s)), longName + u"А"_s);
    // A name that is not found gives row 0, the same answer as a hit on the first row, so the
    // caller always has a row to select but cannot tell the two apart.
    EXPECT_EQ(list->rowFoundAgain(u"Нет такой"_s), 0);

    // The key is the year followed by the name padded with blanks to 60, 64 characters together.
    // The padding makes the comparison cover the end of the name, not just its beginning.
    const auto entered = list->firstRowBeginningWith(u"2021"_s + u"Поликлиника"_s.leftJustified(60));
    ASSERT_TRUE(entered.has_value());
    EXPECT_EQ(nameAt(*entered), u"Поликлиника"_s);
    // One letter short: the eleventh character of the key is a blank where the stored name has
    // "а". Unlike rowFoundAgain, this lookup reports a miss as an empty value.
    EXPECT_FALSE(list->firstRowBeginningWith(u"2021"_s + u"Поликлиник"_s.leftJustified(60)).has_value());

    // Re-finding looks among the rows shown.
    list->search(u"ни"_s);
    // Row 4 of the whole year is row 2 of the four rows left by the search; the number returned
    // counts the rows shown.
    EXPECT_EQ(nameAt(list->rowFoundAgain(u"Поликлиника 2"_s)), u"Поликлиника 2"_s);
    // The name is in the year but hidden by the search, so it counts as not found.
    EXPECT_EQ(list->rowFoundAgain(longName + u"А"_s), 0);
}

TEST(OrganisationList, StoresAShortNameAsTypedAndMovesItsRowButRefusesABlankOne)
{
    Register data;
    auto list = take(OrganisationList::open(*data.bank));
    list->showYear(u"2021"_s);
    // Persistent indexes follow their row only if the model announces its moves. They check that a
    // view would keep its selection on the same organisation while rename sorts the row to a new
    // place.
    const QPersistentModelIndex renamed = list->index(4, OrganisationList::NameColumn);  // Поликлиника 2
    const QPersistentModelIndex below = list->index(5, OrganisationList::NameColumn);  // ЦРБ
    const QPersistentModelIndex first = list->index(0, OrganisationList::NameColumn);  // Больница №1

    // A null name, one of blanks, and one with a character that code page 1251 does not have. Each
    // must be refused with the old name left in place.
    for (const QString& refusedName : {QString(), u"   "_s, u"Поликлиника ☺"_s}) {
        const auto refused = list->rename(4, refusedName);
        ASSERT_FALSE(refused.has_value()) << refusedName.toStdString();
        EXPECT_EQ(list->row(4).shortName, u"Поликлиника 2"_s);
    }
    // The message names the organisation by the short name it keeps, since the refused one is
    // blank.
    EXPECT_TRUE(list->rename(4, QString()).error().message.contains(u"Поликлиника 2"_s));

    // Down past ЦРБ, then up to the top.
    EXPECT_EQ(take(list->rename(4, u"Ясли  \"Зорька\""_s)), 5);
    EXPECT_EQ(renamed.row(), 5);
    EXPECT_EQ(below.row(), 4);
    EXPECT_EQ(list->data(renamed, Qt::DisplayRole).toString(), u"Ясли  \"Зорька\""_s);
    // А comes before Б, so the row goes to the top and "Больница №1" is pushed from 0 to 1.
    EXPECT_EQ(take(list->rename(5, u"Аптека"_s)), 0);
    EXPECT_EQ(renamed.row(), 0);
    EXPECT_EQ(first.row(), 1);
    // The new name sorts to the same place, so the row stays at 0: a rename without a move.
    EXPECT_EQ(take(list->rename(0, u"Аптека №1"_s)), 0);
    EXPECT_EQ(namesShown(*list).mid(0, 3), (QStringList {u"Аптека №1"_s, u"Больница №1"_s, longName + u"А"_s}));

    // Row 1 is "Больница №1" by now, since the renamed organisation stands above it.
    take(list->setArchived(1, true));
    EXPECT_EQ(list->data(list->index(1, OrganisationList::ArchiveColumn), Qt::DisplayRole).toString(), u"да"_s);
    // A search after the changes finds the names and the status as they now are.
    EXPECT_EQ(list->search(u"Поликлиника 2"_s), SearchOutcome::NothingFound);
    EXPECT_EQ(list->search(u"№1"_s), SearchOutcome::Found);
    EXPECT_EQ(namesShown(*list), (QStringList {u"Аптека №1"_s, u"Больница №1"_s, u"больница №1"_s}));
    EXPECT_TRUE(list->row(1).archived);
    EXPECT_FALSE(list->row(0).archived);
    list.reset();
    // Read from the table after the list is gone, so the changes must have reached the file and
    // not just the model. The codes tie each new value to its organisation.
    const QStringList stored = data.records(u"All_Org2"_s, u"cod,s_name,arch"_s);
    EXPECT_TRUE(stored.contains(u"771Aamp00005|Аптека №1|False"_s)) << stored.join(u'\n').toStdString();
    EXPECT_TRUE(stored.contains(u"771Admp00005|Больница №1|True"_s)) << stored.join(u'\n').toStdString();
    EXPECT_TRUE(stored.contains(u"771Abmp00005|Поликлиника|False"_s)) << stored.join(u'\n').toStdString();
}

TEST(OrganisationList, TheRecordsOfAYearAreTheLiveOnesOfExactlyThatYearInPhysicalOrder)
{
    Register data;
    dbf::Table* table = take(data.bank->table(u"All_Org2"_s));
    const int code = take(table->requireField("cod"));
    // The entry order of Register, archived organisation included. 771Ahmp00005 is absent because
    // its row is flagged as deleted.
    const QStringList year2021 {u"771Aamp00005"_s, u"771Abmp00005"_s, u"771Acmp00005"_s, u"771Admp00005"_s,
        u"771Aemp00005"_s, u"771Afmp00005"_s, u"771Agmp00005"_s};
    // The year must match as a whole: a shorter text, a trailing blank, an extra digit and a null
    // string find nothing. None of them is an error, as take still gets its list.
    const std::pair<QString, QStringList> cases[] {
        {u"2021"_s, year2021},
        {u"2022"_s, {u"771Abmp00005"_s}},
        {u"2023"_s, {}},
        {u"202"_s, {}},
        {u"2021 "_s, {}},
        {u"20211"_s, {}},
        {QString(), {}},
    };
    for (const auto& [year, codes] : cases) {
        QStringList found;
        for (const dbf::Rec record : take(tables::recordsOfYear(*table, year))) {
            found.push_back(table->text(record, code));
        }
        EXPECT_EQ(found, codes) << year.toStdString();
    }
}

/// Two organisations of 2021 and one of 2022 with rows in every table they
/// live in, and the region's generalised form of both years.
struct FullBank : Bank
{
    FullBank()
    {
        // The first and third pair share a code, the first and second a year. A deletion that
        // matched on just one of the two fields would take a neighbour's row with it.
        for (const auto& [year, code] : {std::pair {u"2021"_s, u"771Aamp00005"_s},
                 std::pair {u"2021"_s, u"771Abmp00005"_s}, std::pair {u"2022"_s, u"771Aamp00005"_s}}) {
            enter(*bank, year, code, u"Организация "_s + code, code.contains(u"Ab"_s));
            // Every organisation gets passport rows in both Met_DosF and Met_DosF_2021, whatever
            // its year. What is left afterwards shows which of the two a deletion went to.
            for (const QString& table : {u"Comm_Q7"_s, u"Dos3_3"_s, u"Pat_2"_s, u"Met_DosF"_s, u"Met_DosF_2021"_s}) {
                append(*bank, table, {{"year", year}, {"cod", code}});
            }
            // These two tables hold one row per kind of dose, so an organisation has two rows in a
            // year and a deletion must take both.
            for (const QString& table : {u"Dos3_1"_s, u"Dos3_2"_s}) {
                for (const QString& kind : {u"1"_s, u"2"_s}) {
                    append(*bank, table, {{"year", year}, {"cod", code}, {"typ", kind}});
                }
            }
        }
        for (const QString& year : {u"2021"_s, u"2022"_s}) {
            // The region's rows carry the same years under the code 77005, so deleting by year in
            // these tables would show.
            append(*bank, u"Comm_SF3"_s, {{"year", year}, {"cod", u"77005"_s}});
            append(*bank, u"Dos3_1r"_s, {{"year", year}, {"cod", u"77005"_s}, {"typ", u"1"_s}});
        }
    }

    /// year|cod of every live row of each table the deletions touch, and of the region's.
    std::map<QString, QStringList> state()
    {
        std::map<QString, QStringList> rowsByTable;
        for (const QString& table : {u"All_Org2"_s, u"Comm_Q7"_s, u"Dos3_1"_s, u"Dos3_2"_s, u"Dos3_3"_s, u"Pat_2"_s,
                 u"Met_DosF"_s, u"Met_DosF_2021"_s, u"Comm_SF3"_s, u"Dos3_1r"_s, u"All_Year"_s}) {
            // All_Year is read by its year alone; the other tables give year and code.
            rowsByTable[table] = records(table, table == u"All_Year"_s ? u"year"_s : u"year,cod"_s);
        }
        return rowsByTable;
    }
};

TEST(Deletion, RemovesAnOrganisationYearOrAWholeYearFromEveryTableOfItsLayout)
{
    const QString a21 = u"2021|771Aamp00005"_s;
    const QString b21 = u"2021|771Abmp00005"_s;
    const QString a22 = u"2022|771Aamp00005"_s;
    FullBank data;
    const auto before = data.state();
    // Guards the starting point: two rows for each organisation and year, one per kind. Without
    // them the checks below could pass on tables that were empty from the start.
    ASSERT_EQ(before.at(u"Dos3_1"_s), (QStringList {a21, a21, b21, b21, a22, a22}));

    // Takes the year and the code together: b21 shares the year and a22 the code, and both must
    // stay.
    take(deleteOrganisationYear(*data.bank, u"2021"_s, u"771Aamp00005"_s));
    auto after = data.state();
    for (const QString& table : {u"All_Org2"_s, u"Comm_Q7"_s, u"Dos3_3"_s, u"Pat_2"_s, u"Met_DosF"_s}) {
        EXPECT_EQ(after.at(table), (QStringList {b21, a22})) << table.toStdString();
    }
    EXPECT_EQ(after.at(u"Dos3_2"_s), (QStringList {b21, b21, a22, a22}));
    // 2021 keeps its passport figures in Met_DosF; the region and the year list stay.
    for (const QString& table : {u"Met_DosF_2021"_s, u"Comm_SF3"_s, u"Dos3_1r"_s, u"All_Year"_s}) {
        EXPECT_EQ(after.at(table), before.at(table)) << table.toStdString();
    }

    // The whole of 2022: its passport figures lie in Met_DosF_2021.
    take(deleteYear(*data.bank, u"2022"_s));
    after = data.state();
    // b21 is what remains after both deletions: a21 went in the first step, a22 in this one.
    EXPECT_EQ(after.at(u"All_Org2"_s), QStringList {b21});
    EXPECT_EQ(after.at(u"Dos3_1"_s), (QStringList {b21, b21}));
    // a22 stays in Met_DosF because the deletion of 2022 turns to Met_DosF_2021, where a21 and b21
    // stay in their turn.
    EXPECT_EQ(after.at(u"Met_DosF"_s), (QStringList {b21, a22}));
    EXPECT_EQ(after.at(u"Met_DosF_2021"_s), (QStringList {a21, b21}));
    // Still compared with the state before the first deletion, so the region's rows of 2022 have
    // outlived the deletion of their year.
    for (const QString& table : {u"Comm_SF3"_s, u"Dos3_1r"_s, u"All_Year"_s}) {
        EXPECT_EQ(after.at(table), before.at(table)) << table.toStdString();
    }

    // The archived organisation goes with its year.
    take(deleteYear(*data.bank, u"2021"_s));
    // b21 was the last row left and is the archived one, so the archive status does not keep an
    // organisation from going.
    EXPECT_TRUE(data.state().at(u"All_Org2"_s).isEmpty());
}

TEST(Deletion, AWholeYearLeavesTheDoseRecordsOfTheOtherYears)
{
    FullBank data;
    take(deleteYear(*data.bank, u"2021"_s));
    // Two rows, since the one organisation of 2022 has a record for each kind of dose.
    EXPECT_EQ(data.records(u"Dos3_2"_s, u"year"_s), (QStringList {u"2022"_s, u"2022"_s}));
}

TEST(TransferFileCheck, ListsARejectedOkpoCodeAsErrorOne)
{
    Bank data;
    // The name is stored with blanks around it and must be listed without them. In the second
    // record the blanks stand around the code, where they must not make a sound code fail.
    append(*data.bank, u"Comm_Q7"_s,
        {{"year", u"2021"_s}, {"cod", u"771Aamp00005"_s}, {"okpo", u"12345670"_s}, {"s_name", u" Поликлиника "_s}});
    append(*data.bank, u"Comm_Q7"_s,
        {{"year", u"2021"_s}, {"cod", u"771Abmp00005"_s}, {"okpo", u" 12345678 "_s}, {"s_name", u"ЦРБ"_s}});
    const QString fields = u"okpo,s_name,year,nom"_s;

    // 1·1 + 2·2 + ... + 7·7 = 140, which leaves 8 after elevens: 12345678 is sound, 12345670 is not.
    EXPECT_TRUE(take(listOkpoError(*data.bank, u"2021"_s, u"771Aamp00005"_s)));
    // The tables are closed before another process opens the file; the calls further down go on
    // using the same bank.
    data.bank->closeAll();
    const auto output = python(uR"(
import sys, dbfread
for r in dbfread.DBF(sys.argv[1], encoding='cp1251', lowernames=True):
    print(repr(r['nom']) + '|' + r['okpo'] + '|' + r['s_name'] + '|' + r['year'])
)"_s,
        {data.dataFile(u"comm_err.dbf"_s)});
    // repr shows that nom is text, with the number set to the right in four places: three blanks
    // and a 1.
    EXPECT_EQ(output.out.trimmed(), u"'   1'|12345670|Поликлиника|2021"_s);

    EXPECT_FALSE(take(listOkpoError(*data.bank, u"2021"_s, u"771Abmp00005"_s)));
    // A sound code leaves the list empty, so the row of the call before is gone: each check
    // replaces the list instead of adding to it.
    EXPECT_TRUE(data.records(u"comm_err"_s, fields).isEmpty());

    // No general data: the empty code is rejected like any other.
    EXPECT_TRUE(take(listOkpoError(*data.bank, u"2022"_s, u"771Abmp00005"_s)));
    // Without a Comm_Q7 row the code and the name stay blank; the year comes from the argument.
    EXPECT_EQ(data.records(u"comm_err"_s, fields), QStringList {u"||2022|1"_s});

    // Written twice to show that the header stays a single row and that the later year replaces
    // the earlier.
    take(writeReportHeader(*data.bank, u"2021"_s, u"Москва"_s));
    take(writeReportHeader(*data.bank, u"2022"_s, u"Москва"_s));
    EXPECT_EQ(data.records(u"wrk01"_s, u"year,s_name,txt1"_s), QStringList {u"2022|Москва|"_s});
}

}  // namespace
}  // namespace voskel::register_
