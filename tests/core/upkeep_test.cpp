// The database correction, the change of registration and the developer
// procedures on real data folders, judged by dbfread.
#include "dbf_support.h"
#include "shell/correction.h"
#include "shell/developer_procedures.h"
#include "shell/registration_change.h"
#include "support/installation.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {
namespace {

using dbf::test::python;
using dbf::test::snapshot;
using dbf::test::take;

/// A new installation's program folder with its bank open.
struct Installation : test::NewBank
{
    [[nodiscard]] QString table(const QString& name) const { return dataFile(name + u".dbf"_s); }
    [[nodiscard]] QString developerTable(const QString& name) const
    {
        // Developer tables live in the wrk folder beside the program's other folders, not in the
        // data folder.
        return QDir(folder.root()).filePath(u"wrk/"_s + name + u".dbf"_s);
    }
};

/// Appends rows to a table: each row gives the values of `fields` as text
/// (numbers parsed, "T" for a true logical); a row whose first value is "*" is
/// marked deleted, its values following.
void append(dbf::Database& database, const QString& name, const QList<QByteArray>& fields, QList<QStringList> rows)
{
    dbf::Table& table = *take(database.table(name));
    dbf::Transaction change(database);
    // The rows are taken by value because the deletion mark is cut off the front here, which moves
    // the values to the indexes of their fields.
    for (QStringList& row : rows) {
        const bool deleted = row.front() == u"*"_s;
        if (deleted) {
            row.removeFirst();
        }
        const dbf::Rec record = take(table.append());
        // The loop runs over the fields, so a row needs at least as many values as there are
        // fields and further values are ignored. Several tests rely on that and give the same
        // three-value rows to tables without a short name.
        for (int i = 0; i < fields.size(); ++i) {
            const int field = take(table.requireField(fields[i]));
            // The type comes from the table's own layout, so callers write everything as text and
            // need not know how a field is stored.
            switch (table.layout()[std::size_t(field)].type) {
            case dbf::FieldType::Numeric:
                take(table.setNumber(record, field, *Decimal::parse(row[i])));
                break;
            case dbf::FieldType::Logical:
                take(table.setLogical(record, field, row[i] == u"T"_s));
                break;
            default:
                take(table.setText(record, field, row[i]));
            }
        }
        table.setDeleted(record, deleted);
    }
    take(change.commit());
}

/// The records of a table as dbfread gives them in file order, one line each,
/// fields joined by "|"; deleted records are left out.
QString records(const QString& path, const QString& fields)
{
    // An outside reader does the reading, so an error shared by the program's own reading and
    // writing cannot hide. Strict decoding makes a byte that is not valid in code page 1251 fail
    // the script, and with it the exit code check.
    const auto output = python(uR"(
import sys, dbfread
for r in dbfread.DBF(sys.argv[1], encoding='cp1251', lowernames=True, char_decode_errors='strict'):
    print('|'.join(str(r[f]).rstrip() for f in sys.argv[2].split(',')))
)"_s,
        {path, fields});
    EXPECT_EQ(output.exitCode, 0) << output.err.toStdString();
    // Trimming removes the last line end, so an empty table gives an empty string.
    return output.out.trimmed();
}

/// The number of records the file holds, deleted ones included, as dbfread reads its header.
int storedRecords(const QString& path)
{
    // The header count still includes records marked deleted, which tells a packed table from one
    // that merely has marks.
    const auto output = python(u"import sys, dbfread\nprint(dbfread.DBF(sys.argv[1]).header.numrecords)"_s, {path});
    EXPECT_EQ(output.exitCode, 0) << output.err.toStdString();
    return output.out.trimmed().toInt();
}

/// The tables of the data folder with their content.
std::map<QString, QByteArray> tables(const QString& folder)
{
    auto files = snapshot(folder);
    // Index files and the rest are dropped, so a comparison of two results speaks of the tables
    // alone.
    std::erase_if(files, [](const auto& file) { return !file.first.endsWith(u".dbf"_s, Qt::CaseInsensitive); });
    return files;
}

// ---- the database correction ----

// Codes of the region 77, department 05.
const QString first = u"77001mp00005"_s;
const QString second = u"77002mp00005"_s;
const QString unnamed = u"77003mp00005"_s;
// This code and the next differ only in the case of one letter. They stand for two organisations
// and must not be merged as repeats.
const QString lowerCase = u"7700amp00005"_s;
const QString upperCase = u"7700Amp00005"_s;
// The leading blank fills the field to twelve characters, so the code looks complete until it is
// trimmed.
const QString shortCode = u" 77004mp0000"_s;  // eleven characters once trimmed

/// A bank with repeats, orphans, register records that name no
/// organisation-year and records marked deleted.
void fillUntidyBank(dbf::Database& bank)
{
    // Of the ten records not marked deleted, five survive. Two go as repeats, one for each doubled
    // key; three go because they have no short name, a code that is too short or no year. For
    // `second` the later record wins, since the first has no name.
    append(bank, u"All_Org2"_s, {"year", "cod", "s_name"},
        {
            {u"2021"_s, first, u"Поликлиника 1"_s},
            {u"2021"_s, second, QString()},  // the first of its key has no short name
            {u"2021"_s, first, u"Поликлиника 1, повтор"_s},
            {u"2021"_s, second, u"Больница 2"_s},
            {u"2021"_s, unnamed, QString()},
            {u"2021"_s, shortCode, u"Короткий код"_s},
            {QString(), u"77005mp00005"_s, u"Без года"_s},
            {u"2021"_s, lowerCase, u"Аптека малая"_s},
            {u"2021"_s, upperCase, u"Аптека большая"_s},
            {u"*"_s, u"2022"_s, first, u"Удаленная"_s},
            {u"2022"_s, first, u"Поликлиника 1"_s},
        });
    // The year counts as well as the code: `first` is registered for 2021 and 2022, so its record
    // of 2023 belongs to no registered organisation and is dropped.
    append(bank, u"Comm_Q7"_s, {"year", "cod", "s_name"},
        {
            {u"2021"_s, first, u"первая"_s},
            {u"2021"_s, first, u"повтор"_s},
            {u"2021"_s, unnamed, u"без названия"_s},
            {u"2021"_s, second, u"вторая"_s},
            {u"2021"_s, shortCode, u"короткий код"_s},
            {u"2023"_s, first, u"год без регистра"_s},
        });
    // The key here includes typ. The records with 10 and 20 both stay, and 99 is a repeat of the
    // first. `second` is registered for 2021 alone, so its 2022 record goes.
    append(bank, u"Dos3_1"_s, {"year", "cod", "typ", "pp0121"},
        {
            {u"2021"_s, first, u"1"_s, u"10"_s},
            {u"2021"_s, first, u"2"_s, u"20"_s},
            {u"2021"_s, first, u"1"_s, u"99"_s},
            {u"2021"_s, unnamed, u"1"_s, u"30"_s},
            {u"2021"_s, second, u"1"_s, u"5"_s},
            {u"2022"_s, second, u"1"_s, u"7"_s},
        });
    // Regional tables are checked for repeats but not against the register of organisations, which
    // holds no such code. The year 2020 therefore stays.
    append(bank, u"Dos3_1r"_s, {"year", "cod", "typ", "pp0121"},
        {
            {u"2021"_s, u"77005"_s, u"1"_s, u"100"_s},
            {u"2021"_s, u"77005"_s, u"1"_s, u"101"_s},
            {u"2021"_s, u"77005"_s, u"2"_s, u"200"_s},
            {u"2020"_s, u"77005"_s, u"1"_s, u"300"_s},
        });
    // No record here is a repeat or an orphan. The one marked deleted is packed away without the
    // table being named in the outcome.
    append(bank, u"Dos3_2"_s, {"year", "cod", "typ"}, {{u"2021"_s, first, u"1"_s}, {u"*"_s, u"2021"_s, first, u"2"_s}});
    append(bank, u"Dos3_3"_s, {"year", "cod", "r01_03"},
        {
            {u"2021"_s, upperCase, u"1"_s},
            {u"2021"_s, lowerCase, u"2"_s},
            {u"2021"_s, unnamed, u"3"_s},
        });
    // In this table typ is not part of the key, so the second record is a repeat in spite of its
    // different typ.
    append(
        bank, u"Dos3_3r"_s, {"year", "cod", "typ"}, {{u"2021"_s, u"77005"_s, u"1"_s}, {u"2021"_s, u"77005"_s, u"2"_s}});
    append(bank, u"Pat_2"_s, {"year", "cod"}, {{u"2021"_s, shortCode}, {u"2021"_s, first}});
}

TEST(Correction, LeavesOneRecordPerKeyAndNoFormWithoutItsOrganisation)
{
    Installation installation;
    // The shipped tables alone must not trigger a rewrite.
    EXPECT_TRUE(take(correctBank(*installation.bank)).rewrittenTables.isEmpty()) << "an empty bank needs nothing";

    fillUntidyBank(*installation.bank);
    const CorrectionOutcome outcome = take(correctBank(*installation.bank));
    // Only tables that lose a live record are listed. Dos3_2 is missing because its pack removed
    // nothing but a record already marked deleted.
    EXPECT_EQ(outcome.rewrittenTables,
        (QStringList {u"All_Org2"_s, u"Comm_Q7"_s, u"Dos3_1"_s, u"Dos3_1r"_s, u"Dos3_3"_s, u"Dos3_3r"_s, u"Pat_2"_s}));
    // Every record dropped is counted, as a repeat or as one of no registered organisation.
    EXPECT_EQ(correctionMessage(outcome),
        (QStringList {u"Проведена коррекция базы данных!"_s, QString(),
            u"All_Org2: удалено повторных записей 2, записей незарегистрированных организаций 3"_s,
            u"Comm_Q7: удалено повторных записей 1, записей незарегистрированных организаций 3"_s,
            u"Dos3_1: удалено повторных записей 1, записей незарегистрированных организаций 2"_s,
            u"Dos3_1r: удалено повторных записей 1, записей незарегистрированных организаций 0"_s,
            u"Dos3_3: удалено повторных записей 0, записей незарегистрированных организаций 1"_s,
            u"Dos3_3r: удалено повторных записей 1, записей незарегистрированных организаций 0"_s,
            u"Pat_2: удалено повторных записей 0, записей незарегистрированных организаций 1"_s}));
    // The bank is closed before the outside reader opens the files.
    installation.bank->closeAll();

    // The survivors come back sorted by their key. Capital letters sort before small ones, so
    // 7700Amp00005 now precedes 7700amp00005, the reverse of the order in which they were
    // appended.
    EXPECT_EQ(records(installation.table(u"All_Org2"_s), u"year,cod,s_name"_s),
        u"2021|77001mp00005|Поликлиника 1\n"
        u"2021|77002mp00005|Больница 2\n"
        u"2021|7700Amp00005|Аптека большая\n"
        u"2021|7700amp00005|Аптека малая\n"
        u"2022|77001mp00005|Поликлиника 1"_s);
    EXPECT_EQ(records(installation.table(u"Comm_Q7"_s), u"year,cod,s_name"_s),
        u"2021|77001mp00005|первая\n2021|77002mp00005|вторая"_s);
    // Of two records with the same key the earlier one is kept, here with the value 10 and not 99.
    EXPECT_EQ(records(installation.table(u"Dos3_1"_s), u"year,cod,typ,pp0121"_s),
        u"2021|77001mp00005|1|10\n2021|77001mp00005|2|20\n2021|77002mp00005|1|5"_s);
    EXPECT_EQ(records(installation.table(u"Dos3_1r"_s), u"year,cod,typ,pp0121"_s),
        u"2020|77005|1|300\n2021|77005|1|100\n2021|77005|2|200"_s);
    EXPECT_EQ(records(installation.table(u"Dos3_2"_s), u"year,cod,typ"_s), u"2021|77001mp00005|1"_s);
    EXPECT_EQ(storedRecords(installation.table(u"Dos3_2"_s)), 1) << "the pack removes the deleted record";
    EXPECT_EQ(records(installation.table(u"Dos3_3"_s), u"cod,r01_03"_s), u"7700Amp00005|1\n7700amp00005|2"_s);
    EXPECT_EQ(records(installation.table(u"Dos3_3r"_s), u"year,cod,typ"_s), u"2021|77005|1"_s);
    EXPECT_EQ(records(installation.table(u"Pat_2"_s), u"year,cod"_s), u"2021|77001mp00005"_s);
    // Each of the nine tables must have its index afterwards, including Dos3_2r, which the test
    // never filled.
    for (const char* index :
        {"All_Org2", "Comm_Q7", "Dos3_1", "Dos3_1r", "Dos3_2", "Dos3_2r", "Dos3_3", "Dos3_3r", "Pat_2"}) {
        EXPECT_TRUE(
            QFile::exists(QDir(installation.folder.dataFolder()).filePath(QString::fromLatin1(index) + u".idx"_s)))
            << index;
    }

    // A corrected bank must pass unchanged. Otherwise every run would report work that had already
    // been done.
    EXPECT_TRUE(take(correctBank(*installation.bank)).rewrittenTables.isEmpty()) << "a second correction";
}

TEST(Correction, AShortNameOfWhiteSpaceAloneNamesNoOrganisation)
{
    struct Case
    {
        QString shortName;
        bool named;
    };
    const std::vector<Case> cases {
        {u"\u00A0"_s, false},  // a no-break space, 0xA0 in code page 1251
        {u"\t \u00A0"_s, false},
        {QString(QChar(0)), false},  // zero bytes at the end are no text
        {QString(QChar(0)) + u"Б"_s, true},
        {u" \u00A0Б"_s, true},
        {u"1"_s, true},
    };
    Installation installation;
    QList<QStringList> register_;
    QStringList named;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The case number becomes the last digit, which keeps the code at twelve characters as
        // long as there are no more than nine cases. A longer or shorter code could be dropped for
        // a reason this test does not mean to check.
        const QString code = u"77001mp0000%1"_s.arg(i + 1);
        register_.push_back({u"2021"_s, code, cases[i].shortName});
        if (cases[i].named) {
            named.push_back(code);
        }
    }
    append(*installation.bank, u"All_Org2"_s, {"year", "cod", "s_name"}, register_);
    // The same rows go to a table that has no short name; the third value is ignored. The records
    // then survive or go purely by what the register says about their code.
    append(*installation.bank, u"Pat_2"_s, {"year", "cod"}, register_);
    take(correctBank(*installation.bank));
    installation.bank->closeAll();
    // The codes were made in rising order, so the sorted table must list them as they were
    // collected: cases 4, 5 and 6.
    EXPECT_EQ(records(installation.table(u"All_Org2"_s), u"cod"_s), named.join(u'\n'));
    EXPECT_EQ(records(installation.table(u"Pat_2"_s), u"cod"_s), named.join(u'\n'));
}

TEST(Correction, RunEmptiesTheScratchFolderAndNamesTheOutcome)
{
    Installation installation;
    // A leftover file stands for what an earlier run may have left in the scratch folder.
    QFile left(QDir(installation.folder.scratchFolder()).filePath(u"left.dbf"_s));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();
    const auto outcome = runCorrection(*installation.bank, installation.folder);
    EXPECT_FALSE(left.exists());
    EXPECT_EQ(correctionMessage(outcome), QStringList {u"Коррекция базы данных не требуется!"_s});
    // An outcome made by hand: table name, repeats, records of unregistered organisations. A count
    // of zero is still written out.
    EXPECT_EQ(correctionMessage(CorrectionOutcome {{u"Pat_2"_s}, {{u"Pat_2"_s, 0, 4}}}),
        (QStringList {u"Проведена коррекция базы данных!"_s, QString(),
            u"Pat_2: удалено повторных записей 0, записей незарегистрированных организаций 4"_s}));
}

// ---- the change of registration ----

const Registration moscowFirst {u"77"_s, u"01"_s, u"Москва"_s, u"77001"_s};

/// A bank registered as region 77, department 1, with an organisation of its
/// own, one from department 3 and a deleted record.
void fillRegisteredBank(dbf::Database& bank)
{
    append(bank, u"serv_Q7"_s, {"ind_t", "ind_d", "name_t", "codpr"}, {{u"77"_s, u"01"_s, u"Москва"_s, u"77001"_s}});
    // Two of the tables below have a short name and the others do not, so the key is cut to two
    // fields for those. The rows stay the same for all of them.
    const QList<QByteArray> key {"year", "cod", "s_name"};
    for (const QString& table : {u"Dos3_1"_s, u"Dos3_2"_s, u"Dos3_3"_s, u"Pat_2"_s, u"All_Org2"_s, u"Comm_Q7"_s}) {
        const bool named = table == u"All_Org2"_s || table == u"Comm_Q7"_s;
        append(bank, table, named ? key : key.mid(0, 2),
            {{u"2021"_s, u"77001mp00001"_s, u"Своя"_s}, {u"2021"_s, u"7700Bmp00003"_s, u"Из отделения 3"_s},
                {u"*"_s, u"2021"_s, u"77002mp00001"_s, u"Удаленная"_s},
                {u"2021"_s, u"77001мп00004"_s, u"Код с русскими буквами"_s}});
    }
    for (const QString& table : {u"Dos3_1r"_s, u"Dos3_2r"_s, u"Dos3_3r"_s, u"Comm_SF3"_s}) {
        append(bank, table, key.mid(0, 2), {{u"2021"_s, u"77001"_s}, {u"2020"_s, u"77001"_s}});
    }
}

/// The codes of a table's records not marked deleted.
QString codes(const Installation& installation, const QString& table)
{
    // Line ends become blanks, so that a whole column of codes can be compared as one short
    // string.
    return records(installation.table(table), u"cod"_s).replace(u'\n', u' ');
}

TEST(RegistrationChange, RewritesEveryCodeWithTheNewRegionAndDepartment)
{
    struct Case
    {
        const char* what;
        ChosenRegistration chosen;
        QString organisationCodes;
        QString regionCodes;
        QString stored;
    };
    // The region replaces the first two characters of a code and the department its end:
    // 77001mp00001 becomes 77001mp00002. The record from department 3 takes the new department
    // too. Even when only the region's name changes the codes are rewritten, so 7700Bmp00003
    // becomes 7700Bmp00001.
    const Case cases[] = {
        {"department 1 to 2", {u"77"_s, u"Москва"_s, 2}, u"77001mp00002 7700Bmp00002 77001мп00002"_s, u"77002 77002"_s,
            u"77|02|Москва|77002"_s},
        {"region 77 to 78", {u"78"_s, u"Санкт-Петербург"_s, 1}, u"78001mp00001 7800Bmp00001 78001мп00001"_s,
            u"78001 78001"_s, u"78|01|Санкт-Петербург|78001"_s},
        {"only the region name", {u"77"_s, u"г. Москва"_s, 1}, u"77001mp00001 7700Bmp00001 77001мп00001"_s,
            u"77001 77001"_s, u"77|01|г. Москва|77001"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Installation installation;
        fillRegisteredBank(*installation.bank);
        // The registration in force is passed in beside the chosen one. Each case starts from a
        // new installation, because the change rewrites the bank for good.
        const RegistrationChange change = take(confirmRegistrationChange(*installation.bank, moscowFirst, c.chosen));
        EXPECT_EQ(change.kind, RegistrationChange::Kind::Rewritten);
        EXPECT_EQ(change.message,
            (QStringList {u"Регистрационный код ЗАМЕНЕН!"_s, QString(), u"Программа работу закончила."_s}));
        installation.bank->closeAll();
        for (const QString& table : {u"Dos3_1"_s, u"Dos3_2"_s, u"Dos3_3"_s, u"Pat_2"_s, u"All_Org2"_s, u"Comm_Q7"_s}) {
            EXPECT_EQ(codes(installation, table), c.organisationCodes) << table.toStdString();
        }
        for (const QString& table : {u"Dos3_1r"_s, u"Dos3_2r"_s, u"Dos3_3r"_s, u"Comm_SF3"_s}) {
            EXPECT_EQ(codes(installation, table), c.regionCodes) << table.toStdString();
        }
        // The department is given as a plain number and stored as two digits, 02, while the
        // registration code carries it with three, 77002.
        EXPECT_EQ(records(installation.table(u"serv_Q7"_s), u"ind_t,ind_d,name_t,codpr"_s), c.stored);
        // The usual helper leaves out deleted records, so this one is read through dbfread's
        // separate list of them.
        const auto deleted = python(uR"(
import sys, dbfread
print([r['cod'] for r in dbfread.DBF(sys.argv[1], lowernames=True).deleted])
)"_s,
            {installation.table(u"All_Org2"_s)});
        EXPECT_EQ(deleted.out.trimmed(), u"['77002mp00001']"_s)
            << "a deleted record keeps its code" << deleted.err.toStdString();
    }
}

TEST(RegistrationChange, WritesNothingWhenNothingChangesOrTwoOrganisationsWouldShareACode)
{
    Installation installation;
    fillRegisteredBank(*installation.bank);
    // Department 2 sent 77001mp00002: under department 2 it meets our 77001mp00001.
    append(*installation.bank, u"All_Org2"_s, {"year", "cod", "s_name"},
        {{u"2021"_s, u"77001mp00002"_s, u"Из отделения 2"_s}, {u"2020"_s, u"7700Bmp00002"_s, u"Другой год"_s}});
    installation.bank->closeAll();
    const auto before = tables(installation.folder.dataFolder());

    // Same region, same name, same department: nothing is rewritten, not even the codes that came
    // from other departments.
    const auto same = take(confirmRegistrationChange(*installation.bank, moscowFirst, {u"77"_s, u"Москва"_s, 1}));
    EXPECT_EQ(same.kind, RegistrationChange::Kind::Unchanged);
    EXPECT_EQ(same.message, QStringList {u"Код программы остался прежним!"_s});

    const auto refused = take(confirmRegistrationChange(*installation.bank, moscowFirst, {u"77"_s, u"Москва"_s, 2}));
    EXPECT_EQ(refused.kind, RegistrationChange::Kind::Refused);
    // The refusal names the year, the code that would be shared and both organisations, each with
    // its present code, so that the user can settle the clash by hand.
    EXPECT_EQ(refused.message,
        (QStringList {u"Замена регистрации НЕВОЗМОЖНА!"_s, QString(),
            u"В 2021 году две организации получили бы один код 77001mp00002:"_s, u"«Своя» (код 77001mp00001)"_s,
            u"«Из отделения 2» (код 77001mp00002)"_s, QString(), u"Регистрационный код НЕ заменен."_s}));
    installation.bank->closeAll();
    // One comparison covers both calls, the unchanged one and the refused one.
    EXPECT_EQ(tables(installation.folder.dataFolder()), before);
}

TEST(RegistrationChange, OffersTheRegionsInCodeOrder)
{
    Installation installation;
    const auto regions = take(federationSubjectsByCode(*installation.bank));
    // Fewer records would make the check of the order below say very little.
    ASSERT_GT(regions.size(), 2u);
    EXPECT_TRUE(std::is_sorted(regions.begin(), regions.end(),
        [](const FederationSubject& a, const FederationSubject& b) { return a.code < b.code; }));
}

// ---- the developer procedures ----

/// A small catalogue in place of the shipped one: name, extension, del, copy.
void useSmallCatalogue(dbf::Database& bank)
{
    dbf::Table& catalogue = *take(bank.table(u"f_tabQ7"_s));
    {
        // The old rows are removed and committed in a transaction of their own, which ends with
        // the block, before append opens another.
        dbf::Transaction change(bank);
        take(catalogue.zap());
        take(change.commit());
    }
    // The rows are deliberately out of order, so that the numbering has something to sort. The
    // flags differ between tables to tell the effects of del and copy apart.
    append(bank, u"f_tabQ7"_s, {"file_n", "file_e", "del", "copy"},
        {
            {u"serv_Q7"_s, u"dbf"_s, u"T"_s, u"F"_s},
            {u"SRF"_s, u"dbf"_s, u"F"_s, u"T"_s},
            {u"Org4_rp"_s, u"sab"_s, u"F"_s, u"F"_s},
            {u"Comm_Q7"_s, u"dbf"_s, u"T"_s, u"T"_s},
            {u"Dos3_1"_s, u"dbf"_s, u"T"_s, u"T"_s},
            {u"All_Org2"_s, u"dbf"_s, u"T"_s, u"T"_s},
        });
}

QStringList run(const Installation& installation, const char* procedure)
{
    return take(runDeveloperProcedure(installation.folder, QString::fromLatin1(procedure)));
}

/// Puts the developer template `name` into the developer folder.
void copyDeveloperTemplate(const Installation& installation, const QString& name)
{
    QDir().mkpath(QDir(installation.folder.root()).filePath(u"wrk"_s));
    // QFile::copy does not overwrite, so copying the same template twice into one installation
    // fails here. The assertion leaves just this helper; the calling test goes on.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VOSKEL_TEST_DATA "/../../resources/templates/wrk/") + name,
        QDir(installation.folder.root()).filePath(u"wrk/"_s + name)));
}

QByteArray fileContent(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

TEST(DeveloperProcedures, NumberTheCatalogueAndPrintIt)
{
    Installation installation;
    useSmallCatalogue(*installation.bank);
    // The procedures get the folder and not this open bank, so the bank is closed before the first
    // run.
    installation.bank->closeAll();
    run(installation, "wrk_ff");
    const QString numbered = installation.developerTable(u"f_f"_s);
    // The numbers follow the sorted names, with capitals before small letters; that puts serv_Q7
    // last.
    EXPECT_EQ(records(numbered, u"nom,file_n,file_e,del,copy"_s),
        u"01|All_Org2|dbf|True|True\n"
        u"02|Comm_Q7|dbf|True|True\n"
        u"03|Dos3_1|dbf|True|True\n"
        u"04|Org4_rp|sab|False|False\n"
        u"05|SRF|dbf|False|True\n"
        u"06|serv_Q7|dbf|True|False"_s);

    {
        auto developer = take(dbf::Database::open(QFileInfo(numbered).absolutePath()));
        dbf::Table& rows = *take(developer->table(u"f_f"_s));
        dbf::Transaction change(*developer);
        // Records count from 0, so this marks Comm_Q7, which was number 02.
        rows.setDeleted(1, true);
        take(change.commit());
    }
    run(installation, "wrk08");
    // The second procedure closes the gap: Dos3_1 moves from 03 to 02 and the deleted row is no
    // longer listed.
    EXPECT_EQ(records(numbered, u"nom,file_n"_s), u"01|All_Org2\n02|Dos3_1\n03|Org4_rp\n04|SRF\n05|serv_Q7"_s);

    copyDeveloperTemplate(installation, u"wrk_pr7.sab"_s);
    const QStringList told = run(installation, "wrk_pr7");
    const QString report = QDir(installation.folder.root()).filePath(u"wrk/wrk_pr7.rtf"_s);
    // The procedure's last line gives the path of the report, which is written beside its template
    // in the wrk folder.
    EXPECT_EQ(told.last(), u"Отчет: "_s + nativePath(report));
    EXPECT_TRUE(fileContent(report).contains("Org4_rp"));
}

TEST(DeveloperProcedures, MergeACopyOrEmptyTheBankByTheCatalogueFlags)
{
    Installation installation;
    useSmallCatalogue(*installation.bank);
    append(*installation.bank, u"All_Org2"_s, {"year", "cod", "s_name"}, {{u"2021"_s, first, u"Своя"_s}});
    append(*installation.bank, u"serv_Q7"_s, {"codpr"}, {{u"77005"_s}});
    // The shipped number of regions is taken as the base, so the test does not depend on how many
    // there are.
    const int regions = int(take(installation.bank->table(u"SRF"_s))->recordCount());
    ASSERT_GT(regions, 0);
    {
        // Copies in tmp of a register (marked copy), of SRF (marked copy, a
        // reference table here) and none of Dos3_1 (marked, passed over).
        auto scratch = take(dbf::Database::openScratch(installation.folder.scratchFolder()));
        dbf::Transaction change(*scratch);
        // The copies take their layout from the bank's own tables. The second is named in small
        // letters while the catalogue has capitals, and it must be found all the same.
        take(scratch->create(u"All_Org2"_s, take(installation.bank->table(u"All_Org2"_s))->layout()));
        take(scratch->create(u"srf"_s, take(installation.bank->table(u"SRF"_s))->layout()));
        take(change.commit());
        append(*scratch, u"All_Org2"_s, {"year", "cod", "s_name"},
            {{u"2021"_s, second, u"Чужая"_s}, {u"*"_s, u"2021"_s, unnamed, u"Удаленная"_s}});
        append(*scratch, u"srf"_s, {"ind_t", "name_t"}, {{u"99"_s, u"Новый"_s}});
    }
    installation.bank->closeAll();

    EXPECT_EQ(run(installation, "wq7_Copy"), QStringList {u"База данных VOSKEL скопирована!"_s});
    // Merging adds to the table: the bank's own organisation stays and the one from the copy
    // follows it.
    EXPECT_EQ(records(installation.table(u"All_Org2"_s), u"cod,s_name"_s), u"77001mp00005|Своя\n77002mp00005|Чужая"_s);
    EXPECT_EQ(storedRecords(installation.table(u"SRF"_s)), regions + 1);

    EXPECT_EQ(run(installation, "wrk_Del"), QStringList {u"База данных VOSKEL готова для Setup!"_s});
    // The count includes records marked deleted, so zero means that the table was really emptied.
    EXPECT_EQ(storedRecords(installation.table(u"All_Org2"_s)), 0);
    EXPECT_EQ(storedRecords(installation.table(u"serv_Q7"_s)), 0);
    // SRF is not flagged for emptying and keeps the record merged before.
    EXPECT_EQ(storedRecords(installation.table(u"SRF"_s)), regions + 1);
}

TEST(DeveloperProcedures, RepairCodesAndYearsByHand)
{
    Installation installation;
    append(*installation.bank, u"Dos3_2r"_s, {"year", "cod", "typ"},
        {{u"2021"_s, u"77005"_s, u"1"_s}, {u"2021"_s, u"12345"_s, u"2"_s}});
    append(*installation.bank, u"Dos3_3r"_s, {"year", "cod"},
        {{u"2015"_s, u"77005"_s}, {u"2016"_s, u"77005"_s}, {u"2015"_s, u"77006"_s}});
    installation.bank->closeAll();

    run(installation, "wrk_cod");
    // The first two characters are replaced by 49 whatever they were, and the rest stays: 12345
    // becomes 49345.
    EXPECT_EQ(records(installation.table(u"Dos3_2r"_s), u"cod"_s), u"49005\n49345"_s);
    run(installation, "WRK_YEAR");
    // Records of 2015 move to 2014, whatever their code, and 2016 is left alone.
    EXPECT_EQ(records(installation.table(u"Dos3_3r"_s), u"year,cod"_s), u"2014|77005\n2016|77005\n2014|77006"_s);
}

TEST(DeveloperProcedures, CountAndListWhatTheTablesHold)
{
    Installation installation;
    append(*installation.bank, u"Dos3_1"_s, {"year", "cod", "typ", "pp0121", "pp0421"},
        {
            {u"2021"_s, first, u"2"_s, u"10"_s, u"7"_s},
            {u"2021"_s, second, u"2"_s, u"5"_s, u"0"_s},
            {u"2021"_s, first, u"1"_s, u"100"_s, u"100"_s},
            {u"*"_s, u"2020"_s, first, u"2"_s, u"1000"_s, u"1000"_s},
        });
    append(*installation.bank, u"All_Org2"_s, {"year", "cod", "s_name"},
        {{u"2020"_s, first, u"  Первая  "_s}, {u"2021"_s, first, u"Первая новая"_s}, {u"2021"_s, second, u"Вторая"_s}});
    append(*installation.bank, u"Dos3_3"_s, {"year", "cod"},
        {{u"2021"_s, first}, {u"2021"_s, unnamed}, {u"2020"_s, second}});
    installation.bank->closeAll();

    // The two sums take in typ 2 without deleted records: 10 + 5 and 7 + 0. The large values in
    // the typ 1 and deleted records would make any slip obvious.
    EXPECT_EQ(run(installation, "wrk_2"), QStringList {u"          15           7"_s});

    EXPECT_EQ(run(installation, "wrk_com"), (QStringList {u"k =           0"_s, QString(), u"n =           0"_s}));
    {
        // The block relies on wrk already holding a comm table at this point, since append looks
        // the table up and does not create it. Keep it after the first run of the procedure.
        auto developer = take(dbf::Database::open(QDir(installation.folder.root()).filePath(u"wrk"_s)));
        append(*developer, u"comm"_s, {"year", "cod"}, {{u"2020"_s, first}, {u"2021"_s, first}, {u"2021"_s, second}});
    }
    EXPECT_EQ(run(installation, "wrk_com"), (QStringList {u"k =           3"_s, QString(), u"n =           2"_s}));

    copyDeveloperTemplate(installation, u"wrk_pr1.sab"_s);
    run(installation, "wrk_1");
    // One line per code, although `first` is registered in two years. The name comes from its 2020
    // record, without the blanks around it, and not from the later one.
    EXPECT_EQ(records(installation.developerTable(u"f_f1"_s), u"cod,s_name"_s),
        u"77001mp00005|Первая\n77002mp00005|Вторая"_s);
    EXPECT_TRUE(fileContent(QDir(installation.folder.root()).filePath(u"wrk/wrk_pr1.rtf"_s)).contains("77002mp00005"));

    const auto unknown = runDeveloperProcedure(installation.folder, u"wrk_zz"_s);
    // The message is read from the error below, so the test must stop here if the call succeeded.
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().message, u"Нет процедуры «wrk_zz»."_s);
}

// ---- voskel-maint ----

TEST(MaintainersProgram, RunsAProcedureByNameUnderTheProgramsLock)
{
    Installation installation;
    installation.bank->closeAll();
    const QString program = test::builtProgram(u"tools/voskel-maint"_s);
    const QString root = installation.folder.root();

    // A missing name and an unknown one are treated alike: exit code 2 and the full list of
    // procedures on the error stream.
    for (const QStringList& arguments : {QStringList {}, QStringList {u"wrk_zz"_s}}) {
        const test::ProcessOutput listed = test::run(program, arguments, root);
        EXPECT_EQ(listed.exitCode, 2);
        for (const DeveloperProcedure& procedure : developerProcedures()) {
            EXPECT_TRUE(listed.err.contains(procedure.name)) << procedure.name.toStdString();
        }
    }

    {
        // The lock is held by this process while the program runs in another, so the program must
        // give up with an error and print nothing as a result. The block releases the lock;
        // without that the runs below would be refused too.
        const auto held = take(ProgramFolderLock::take(installation.folder));
        const test::ProcessOutput refused = test::run(program, {u"wrk_2"_s}, root);
        EXPECT_NE(refused.exitCode, 0);
        EXPECT_EQ(refused.out, QString());
        EXPECT_FALSE(refused.err.trimmed().isEmpty());
    }

    const test::ProcessOutput summed = test::run(program, {u"wrk_2"_s}, root);
    EXPECT_EQ(summed.exitCode, 0) << summed.err.toStdString();
    // An empty bank gives two zeros, not an error or an empty line.
    EXPECT_EQ(summed.out, u"           0           0\n"_s);

    // The developer templates ship inside the program for a developer folder without them.
    ASSERT_EQ(test::run(program, {u"wrk_ff"_s}, root).exitCode, 0);
    const test::ProcessOutput printed = test::run(program, {u"wrk_pr7"_s}, root);
    EXPECT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    // No template was copied in this test, so the output must say that the built-in one was used.
    EXPECT_TRUE(printed.out.contains(u"(встроенный в программу)"_s)) << printed.out.toStdString();
    EXPECT_TRUE(fileContent(QDir(root).filePath(u"wrk/wrk_pr7.rtf"_s)).contains("All_Org2"));
}

}  // namespace
}  // namespace voskel::shell
