// Transfer files: what the writers put into them, judged by the plain archiver
// and dbfread, and how a chosen file is opened, whoever wrote it.
#include "dbf_support.h"
#include "exchange/transfer_file.h"
#include "exchange/transfer_writers.h"
#include "shell/service_tables.h"
#include "support/installation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace voskel::exchange {
namespace {

using dbf::test::python;
using dbf::test::snapshot;
using dbf::test::take;

using Values = test::FieldValues;

const QString organisationCode = u"770gfmp00005"_s;

/// An installation of region 77, department 05, with its bank open and the
/// working year 2021.
struct Installation : test::NewWorkspace
{
    // Registers the workspace's bank before any test writes to it. The four values stored here
    // come back in the writing tests as the serv_q7 row 77|05|Москва|77005.
    Installation()
    {
        take(shell::storeRegistration(*bank, {u"77"_s, u"05"_s, u"Москва"_s, u"77005"_s}));
        (void)take(shell::stampServiceTable(*bank));
        set(u"serv"_s, 0, {{"p_word", u"secret"_s}, {"p_arch", u"1"_s}});
        // The writers take the region, the year and the organisation from this context. gcCodPr is
        // left unset here, so a test has to set it before it calls writeOrganisationFile.
        context.gcCodT = u"77"_s;
        context.gnYearW = u"2021"_s;
    }

    // Stores fields of one existing record in a transaction of its own, opened before the fields
    // are touched and committed at once. Record numbers count from 0, so the constructor's call
    // changes the first row of serv.
    void set(const QString& name, dbf::Rec record, const Values& values)
    {
        dbf::Table* table = take(bank->table(name));
        dbf::Transaction change(*bank);
        test::storeFields(*table, record, values);
        take(change.commit());
    }

    /// Organisation 5 of department 0 in 2021 with counts of both dose
    /// kinds, a dose record and patients; beside it rows that its file must
    /// not take: another organisation, another year, a deleted record.
    void addOrganisationWithForm()
    {
        // The one row that the organisation file for 2021 must hold. Each row added after it
        // differs from it in one selecting property (code, year or deletion mark), so a dropped
        // condition in the writer would show up as an extra line.
        appendRecord(u"Comm_Q7"_s,
            {{"year", u"2021"_s}, {"cod", organisationCode}, {"s_name", u"ГБУЗ Больница №5"_s},
                {"name", u"Городская больница №5"_s}, {"okpo", u"12345678"_s}});
        // The code differs from organisationCode in its fifth character only, G instead of f. The
        // row stays out of the organisation file but belongs in the region file of the same year.
        appendRecord(u"Comm_Q7"_s, {{"year", u"2021"_s}, {"cod", u"770gGmp00005"_s}, {"s_name", u"Другая"_s}});
        appendRecord(u"Comm_Q7"_s, {{"year", u"2020"_s}, {"cod", organisationCode}, {"s_name", u"Прошлый год"_s}});
        // The trailing true marks the record as deleted. Its year and code match the wanted
        // organisation, so only that mark keeps it out.
        appendRecord(u"Comm_Q7"_s, {{"year", u"2021"_s}, {"cod", organisationCode}, {"s_name", u"Удаленная"_s}}, true);
        // The two rows of this organisation fill different fields, pp0111 in typ 1 and pp188 in
        // typ 2. When they are read back, each has to show its own number and None for the field
        // that was left blank.
        appendRecord(
            u"Dos3_1"_s, {{"year", u"2021"_s}, {"cod", organisationCode}, {"typ", u"1"_s}, {"pp0111", u"1234567"_s}});
        appendRecord(
            u"Dos3_1"_s, {{"year", u"2021"_s}, {"cod", organisationCode}, {"typ", u"2"_s}, {"pp188", u"42"_s}});
        appendRecord(u"Dos3_1"_s, {{"year", u"2021"_s}, {"cod", u"770gGmp00005"_s}, {"typ", u"1"_s}});
        appendRecord(
            u"Dos3_2"_s, {{"year", u"2021"_s}, {"cod", organisationCode}, {"typ", u"1"_s}, {"dd0111", u"12.345678"_s}});
        appendRecord(u"Pat_2"_s, {{"year", u"2021"_s}, {"cod", organisationCode}});
        // The only Dos3_3 row is of 2020, so for 2021 this table has nothing to give. The tests
        // rely on that: Dos3_3.dbf is absent from both kinds of written archive, and the reader
        // reports it as a missing member.
        appendRecord(u"Dos3_3"_s, {{"year", u"2020"_s}, {"cod", organisationCode}});
    }

    [[nodiscard]] QString path(const QString& relative) const { return QDir(folder.root()).filePath(relative); }
};

/// Every file under a folder, relative to it, sorted.
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    // Hidden and special files are listed too, so that nothing left behind escapes the
    // comparisons. Linked folders are not entered, and folders themselves give no entry: a tree of
    // empty folders yields an empty list.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files.append(QDir(folder).relativeFilePath(it.next()));
    }
    files.sort();
    return files;
}

test::ProcessOutput sevenZip(const QStringList& arguments, const QString& folder = {})
{
    // The folder is where the archiver is started. Members passed by relative name are stored
    // under that name, so running it in the source folder is what produces entries such as
    // tmp/serv.dbf.
    return test::run(u"7za"_s, arguments, folder);
}

/// The entries of an archive as the plain archiver lists them, sorted.
QStringList listed(const QString& archive)
{
    // With -slt the archiver prints a block of properties per entry, each with a line "Path =
    // name". The name begins after those 7 characters. Folder entries would be listed as well, so
    // an exact comparison also shows that an archive has none.
    const test::ProcessOutput output = sevenZip({u"l"_s, u"-slt"_s, archive});
    EXPECT_EQ(output.exitCode, 0) << output.err.toStdString();
    QStringList paths;
    for (const QString& line : output.out.split(u'\n')) {
        if (line.startsWith(u"Path = "_s)) {
            paths.append(line.mid(7).trimmed());
        }
    }
    // This has to come before the sort: the archive's own path is first only in the order in which
    // the archiver prints it.
    paths.removeFirst();  // the archive itself
    paths.sort();
    return paths;
}

/// The records of an archive's member as dbfread reads them after the plain
/// archiver extracted it: the fields asked for, joined by '|', one line each.
QString readMember(const QString& archive, const QString& member, const QString& fields)
{
    // The extracted copy lives as long as this object, so the rows are read into a string before
    // the function returns. The archiver wants -o joined to its folder without a space, and -y
    // keeps it from waiting for an answer.
    test::TempFolder out;
    EXPECT_EQ(sevenZip({u"x"_s, u"-y"_s, u"-o"_s + out.path(), archive, member}).exitCode, 0);
    return test::dbfreadRows(QDir(out.path()).filePath(member), fields);
}

/// A file as another program writes it: tables made by python3-dbf after a
/// description (file name, field list, records by field name, deleted
/// records, dBASE III or Visual FoxPro), archived by the plain archiver with
/// the member names given, then optionally renamed inside the archive.
QString foreignArchive(
    const test::TempFolder& place, const QString& name, const QJsonArray& tables, const QStringList& renames = {})
{
    // The tables are built in a folder of their own beside the archive, which becomes the
    // archiver's working folder further down and is removed at the end.
    const QString source = place.file(name + u".src/"_s);
    // The script gets the folder as its first argument and the table descriptions as JSON in the
    // second. Deletion only marks a record, after all have been appended, so a deleted record
    // keeps its place and the numbers of those behind it do not shift.
    const auto made = python(uR"(
import sys, json, os, dbf
folder = sys.argv[1]
for t in json.loads(sys.argv[2]):
    path = os.path.join(folder, t['file'])
    os.makedirs(os.path.dirname(path), exist_ok=True)
    table = dbf.Table(path, t['fields'], dbf_type=t.get('type', 'db3'), codepage='cp1251')
    table.open(dbf.READ_WRITE)
    for record in t['records']:
        table.append(record)
    for index in t.get('deleted', []):
        dbf.delete(table[index])
    table.close()
)"_s,
        {source, QString::fromUtf8(QJsonDocument(tables).toJson(QJsonDocument::Compact))});
    EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QString archive = place.file(name + u".7z"_s);
    QStringList members;
    // The members are named one by one, just as the descriptions spell them, so their letter case
    // and folders reach the archive. Side files that the table library may create, such as memo
    // files, are not packed.
    for (const QJsonValue& table : tables) {
        members.append(table[u"file"_s].toString());
    }
    EXPECT_EQ(sevenZip(QStringList {u"a"_s, u"-mx=1"_s, archive} + members, source).exitCode, 0);
    // The list holds pairs, the old name followed by the new one, as the archiver's rn command
    // expects.
    if (!renames.isEmpty()) {
        EXPECT_EQ(sevenZip(QStringList {u"rn"_s, archive} + renames).exitCode, 0);
    }
    QDir(source).removeRecursively();
    return archive;
}

// The smallest serv that identifies a sender: a program id and a version, without the password,
// inf1 or year fields that this program's own serv has. An empty programId gives a record with a
// blank id.
QJsonObject servTable(const QString& file, const QString& programId)
{
    return {{u"file"_s, file}, {u"fields"_s, u"PRG_N C(10); VER C(8)"_s},
        {u"records"_s, QJsonArray {QJsonObject {{u"prg_n"_s, programId}, {u"ver"_s, u"3.1"_s}}}}};
}

QJsonObject organisationTable(const QString& file, const QJsonArray& records)
{
    return {{u"file"_s, file}, {u"fields"_s, u"YEAR C(4); COD C(12); S_NAME C(60); NAME C(100)"_s},
        {u"records"_s, records}};
}

// The short name also serves as the full name. A table made from this therefore cannot show which
// of the two fields was read; tests that care give different names.
QJsonObject organisation(const QString& year, const QString& code, const QString& shortName)
{
    return {{u"year"_s, year}, {u"cod"_s, code}, {u"s_name"_s, shortName}, {u"name"_s, shortName}};
}

/// A plain file from another program: serv and one organisation in comm_q7.
QString plainForeignFile(const test::TempFolder& place, const QString& name, const QString& year = u"2021"_s)
{
    // The year goes into the table as given, without a check, so that a caller can also build a
    // file whose year has to be refused.
    return foreignArchive(place, name,
        {servTable(u"tmp/serv.dbf"_s, u"VOSKEL"_s),
            organisationTable(u"tmp/comm_q7.dbf"_s, {organisation(year, u"770abmp00001"_s, u"Поликлиника"_s)})});
}

TEST(TransferFileWriting, TheOrganisationFileHoldsExactlyItsMembersAndRowsWithABlankPassword)
{
    Installation installation;
    installation.addOrganisationWithForm();
    installation.context.gcCodPr = organisationCode;
    // A real table lying in tmp before the writer starts. It must neither be packed with the
    // members, which are stored under tmp/ too, nor be swept away with the staging files; the last
    // check of this test expects it as the only file left.
    QFile::copy(installation.path(u"dbf/serv.dbf"_s), installation.path(u"tmp/leftover.dbf"_s));

    const QString written = take(writeOrganisationFile(installation.workspace));

    // The name is built from Q7, the last two digits of the year, and the third to fifth
    // characters of the code: 2021 and 770gfmp00005 give Q7, 21, _ and 0gf.
    const QString archive = installation.path(u"archive/Q721_0gf.7z"_s);
    EXPECT_EQ(written, nativePath(archive));
    // The sort goes by character code, so capitals come before small letters and the point comes
    // before the underscore: Dos3_1 stands before comm_q7, and serv.dbf before serv_q7.dbf.
    EXPECT_EQ(listed(archive),
        (QStringList {u"tmp/Dos3_1.dbf"_s, u"tmp/Dos3_2.dbf"_s, u"tmp/Pat_2.dbf"_s, u"tmp/comm_q7.dbf"_s,
            u"tmp/serv.dbf"_s, u"tmp/serv_q7.dbf"_s}));
    // The empty third value is the blanked password, although the bank holds "secret". inf1 is 0
    // for a file of one organisation; the region file carries 1 in the same place.
    EXPECT_EQ(
        readMember(archive, u"tmp/serv.dbf"_s, u"ver,prg_n,p_word,inf1,year,p_arch"_s), u"6.43|VOSKEL||0|2021|1"_s);
    EXPECT_EQ(readMember(archive, u"tmp/serv_q7.dbf"_s, u"ind_t,ind_d,name_t,codpr"_s), u"77|05|Москва|77005"_s);
    EXPECT_EQ(readMember(archive, u"tmp/comm_q7.dbf"_s, u"year,cod,s_name,name,okpo"_s),
        u"2021|770gfmp00005|ГБУЗ Больница №5|Городская больница №5|12345678"_s);
    // None is how a blank numeric field reads, which differs from a stored 0. The writer thus has
    // to keep empty counts empty.
    EXPECT_EQ(readMember(archive, u"tmp/Dos3_1.dbf"_s, u"cod,typ,pp0111,pp188"_s),
        u"770gfmp00005|1|1234567|None\n770gfmp00005|2|None|42"_s);
    EXPECT_EQ(readMember(archive, u"tmp/Dos3_2.dbf"_s, u"typ,dd0111"_s), u"1|12.345678"_s);
    EXPECT_EQ(readMember(archive, u"tmp/Pat_2.dbf"_s, u"year,cod"_s), u"2021|770gfmp00005"_s);

    // The installation keeps its password and notes the file written; the staging folder is gone.
    installation.bank->closeAll();
    const auto serv = python(uR"(
import sys, dbfread
r = next(iter(dbfread.DBF(sys.argv[1], encoding='cp1251', lowernames=True)))
print(r['p_word'].strip(), r['inf1'], r['year'])
)"_s,
        {installation.path(u"dbf/serv.dbf"_s)});
    EXPECT_EQ(serv.out.trimmed(), u"secret 0 2021"_s);
    // Whatever the writer staged in tmp is gone, while the file that was there before it still is.
    EXPECT_EQ(filesUnder(installation.path(u"tmp"_s)), QStringList {u"leftover.dbf"_s});
}

TEST(TransferFileWriting, TheRegionFileHoldsTheYearsOrganisationsAndTheRegionMembersThatHaveRows)
{
    Installation installation;
    installation.addOrganisationWithForm();
    // Region rows carry the registration's own code, 77005, in place of an organisation's. This
    // 2021 row brings Dos3_3r.dbf into the archive, while the 2020 row of Dos3_1r below must leave
    // that member out altogether.
    installation.appendRecord(u"Dos3_3r"_s, {{"year", u"2021"_s}, {"cod", u"77005"_s}, {"r10_06", u"7"_s}});
    installation.appendRecord(u"Dos3_1r"_s, {{"year", u"2020"_s}, {"cod", u"77005"_s}, {"typ", u"1"_s}});

    const QString written = take(writeRegionFile(installation.workspace));

    const QString archive = installation.path(u"archive/Q7_77_21.7z"_s);
    EXPECT_EQ(written, nativePath(archive));
    // comm_SF3.dbf is expected although it has no rows, as the check further down shows. An empty
    // table is thus not dropped in every case: Dos3_1r, which has no row of the year, is missing.
    EXPECT_EQ(listed(archive),
        (QStringList {u"tmp/Dos3_1.dbf"_s, u"tmp/Dos3_2.dbf"_s, u"tmp/Dos3_3r.dbf"_s, u"tmp/Pat_2.dbf"_s,
            u"tmp/comm_SF3.dbf"_s, u"tmp/comm_q7.dbf"_s, u"tmp/serv.dbf"_s, u"tmp/serv_q7.dbf"_s}));
    EXPECT_EQ(readMember(archive, u"tmp/serv.dbf"_s, u"p_word,inf1,year"_s), u"|1|2021"_s);
    // Both organisations of 2021 are there once each. The rows for the previous year and the
    // deleted one carry the code 770gfmp00005 as well, so taking either would repeat the first
    // line.
    EXPECT_EQ(readMember(archive, u"tmp/comm_q7.dbf"_s, u"cod"_s), u"770gfmp00005\n770gGmp00005"_s);
    EXPECT_EQ(
        readMember(archive, u"tmp/Dos3_1.dbf"_s, u"cod,typ"_s), u"770gfmp00005|1\n770gfmp00005|2\n770gGmp00005|1"_s);
    EXPECT_EQ(readMember(archive, u"tmp/comm_SF3.dbf"_s, u"year"_s), QString());
    EXPECT_EQ(readMember(archive, u"tmp/Dos3_3r.dbf"_s, u"cod,r10_06"_s), u"77005|7"_s);
}

TEST(TransferFileWriting, TheRegionFileTakesEveryRowOfAMemberOfThousandsInStoredOrder)
{
    // 2,101 organisations; every 50th from the 8th is of 2020 (42), every 100th
    // from the 14th deleted (21): the member holds the other 2,038.
    Installation installation;
    // The rows are written straight through the table with field numbers looked up once, and all
    // 2,101 go into a single transaction.
    dbf::Table& general = *take(installation.bank->table(u"Comm_Q7"_s));
    const int year = take(general.requireField("year"));
    const int code = take(general.requireField("cod"));
    QStringList expected;
    {
        dbf::Transaction change(*installation.bank);
        for (int i = 0; i < 2101; ++i) {
            const dbf::Rec record = take(general.append());
            // The number is written in base 36 with three digits, padded with zeros: 35 becomes
            // 00z, 36 becomes 010 and the last, 2100, becomes 1mc. Every code is therefore
            // different and exactly 12 characters long, the width of the field.
            const QString organisation = u"77%1mp00005"_s.arg(i, 3, 36, QChar(u'0'));
            // The two conditions never meet: a deleted row has a remainder of 13 when divided by
            // 50, never 7. The excluded rows can therefore simply be added up, 42 + 21 = 63, and
            // 2101 - 63 = 2038.
            const bool lastYear = i % 50 == 7;
            const bool deleted = i % 100 == 13;
            take(general.setText(record, year, lastYear ? u"2020"_s : u"2021"_s));
            take(general.setText(record, code, organisation));
            general.setDeleted(record, deleted);
            if (!lastYear && !deleted) {
                expected.append(organisation);
            }
        }
        take(change.commit());
    }
    // Checks the test's own arithmetic first, so that a change to the loop cannot quietly weaken
    // the comparison below.
    ASSERT_EQ(expected.size(), 2038);

    const QString written = take(writeRegionFile(installation.workspace));

    // Comparing the joined text covers completeness, duplicates and order at once. A row lost or
    // moved anywhere among the thousands makes the two strings differ.
    EXPECT_EQ(readMember(written, u"tmp/comm_q7.dbf"_s, u"cod"_s), expected.join(u'\n'));
}

TEST(TransferFileWriting, AFailedArchiverIsReportedAndTheEarlierFileAndNoteStay)
{
    Installation installation;
    installation.addOrganisationWithForm();
    installation.context.gcCodPr = organisationCode;
    (void)take(writeOrganisationFile(installation.workspace));
    // A second file, for 2020, is written after the one for 2021, so serv now notes 2020. The
    // failing attempts below are for 2021 again: they aim at an archive that already exists, and a
    // note written too early would turn the 2020 in serv into 2021.
    installation.context.gnYearW = u"2020"_s;
    (void)take(writeOrganisationFile(installation.workspace));
    installation.context.gnYearW = u"2021"_s;
    const auto before = snapshot(installation.path(u"archive"_s));
    const QString target = nativePath(installation.path(u"archive/Q721_0gf.7z"_s));

    // A program folder's own 7za is used before the one on the path.
    const struct
    {
        const char* what;
        QByteArray script;
    } archivers[] = {
        {"an archiver that fails", "#!/bin/sh\necho 'ERROR: disk full' >&2\nexit 2\n"},
        {"an archiver that says it succeeded and wrote nothing", "#!/bin/sh\nexit 0\n"},
    };
    for (const auto& archiver : archivers) {
        // Each round overwrites the same file, hence Truncate. Closing it writes out the buffered
        // script before it is started, and without the owner's execute permission it could not be
        // run as a program.
        QFile fake(installation.path(u"7za"_s));
        ASSERT_TRUE(fake.open(QIODevice::WriteOnly | QIODevice::Truncate));
        fake.write(archiver.script);
        fake.close();
        fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        const Result<QString> written = writeOrganisationFile(installation.workspace);
        ASSERT_FALSE(written) << archiver.what;
        // The message has to name the archive that was to be replaced and say that the earlier one
        // was kept; the snapshot then proves that this is true.
        EXPECT_TRUE(written.error().message.contains(target))
            << archiver.what << ": " << written.error().message.toStdString();
        EXPECT_TRUE(written.error().message.contains(u"Прежний архив оставлен"_s)) << archiver.what;
        EXPECT_EQ(snapshot(installation.path(u"archive"_s)), before) << archiver.what;
        // The staging files have to go on the failing path too, not only after a successful write.
        EXPECT_TRUE(filesUnder(installation.path(u"tmp"_s)).isEmpty()) << archiver.what;
    }
    // serv still names the last file that was written.
    installation.bank->closeAll();
    // inf1 is still 0 and the year still 2020, the values of the last successful write. So the
    // note is made only once the archive is in place.
    const auto serv = python(
        u"import sys, dbfread\nr = next(iter(dbfread.DBF(sys.argv[1], lowernames=True)))\nprint(r['inf1'], r['year'])"_s,
        {installation.path(u"dbf/serv.dbf"_s)});
    EXPECT_EQ(serv.out.trimmed(), u"0 2020"_s);
}

TEST(TransferFileNames, AreBuiltOnlyFromBase62DigitsOfTheCodeAndAFourDigitYear)
{
    // Letter case is kept, so 0gf and 0GF give two different names. The refused rows cover a year
    // that is too short, has a letter or has a trailing space, and codes whose characters would be
    // path separators, lie outside the base 62 digits or are too few.
    const struct
    {
        QString year;
        QString code;
        QString name;  ///< or, when refused, the value the message names
    } organisations[] = {
        {u"2021"_s, u"770gfmp00001"_s, u"Q721_0gf.7z"_s},
        {u"2021"_s, u"770GFmp00001"_s, u"Q721_0GF.7z"_s},
        {u"2013"_s, u"27001mp00000"_s, u"Q713_001.7z"_s},
        {u"21"_s, u"770gfmp00001"_s, u"«21»"_s},
        {u"20a1"_s, u"770gfmp00001"_s, u"«20a1»"_s},
        {u"2021 "_s, u"770gfmp00001"_s, u"«2021 »"_s},
        {u"2021"_s, u"77../mp00001"_s, u"«77../mp00001»"_s},
        {u"2021"_s, u"77\\ämp00001"_s, u"«77\\ämp00001»"_s},
        {u"2021"_s, u"770g"_s, u"«770g»"_s},
    };
    for (const auto& c : organisations) {
        const Result<QString> name = organisationFileName(c.year, c.code);
        const QString given = name ? *name : name.error().message;
        // An accepted name must match exactly. For a refusal the message need only contain the
        // offending value in its quotation marks, where the space in «2021 » stays visible.
        EXPECT_TRUE(name ? given == c.name : given.contains(c.name))
            << c.year.toStdString() << ' ' << c.code.toStdString() << ": " << given.toStdString();
    }
    EXPECT_EQ(regionFileName(u"77"_s, u"2021"_s).value_or(QString()), u"Q7_77_21.7z"_s);
    // A region must be exactly two characters long and made of digits: 7 and 777 fail by length,
    // while 7/ and .. have the right length and fail by their characters.
    for (const QString& region : {u"7/"_s, u"7"_s, u"777"_s, u".."_s}) {
        EXPECT_FALSE(regionFileName(region, u"2021"_s)) << region.toStdString();
    }

    // The same rules have to hold when the values reach the writer through the context, not only
    // when the name functions are called directly.
    Installation installation;
    installation.context.gcCodPr = u"77../mp00001"_s;
    EXPECT_FALSE(writeOrganisationFile(installation.workspace));
    installation.context.gcCodPr = u"770gfmp00001"_s;
    // This year is four characters long, so a check of the length alone would let it through and
    // put a path into the file name.
    installation.context.gnYearW = u"../1"_s;
    EXPECT_FALSE(writeOrganisationFile(installation.workspace));
    EXPECT_TRUE(filesUnder(installation.path(u"archive"_s)).isEmpty());
}

TEST(TransferFileReading, AFileOfOneInstallationIsReadByAnotherWithEveryFigureEqual)
{
    Installation sender;
    sender.addOrganisationWithForm();
    sender.context.gcCodPr = organisationCode;
    const QString written = take(writeOrganisationFile(sender.workspace));

    Installation receiver;
    // Taken before the file is opened and compared at the end, so that any write to the receiver's
    // bank while reading would show.
    const auto bankBefore = snapshot(receiver.folder.dataFolder());
    {
        // The inner block limits the life of the opened file. Its staged members in tmp are needed
        // while tables are read from it and must be gone once it is destroyed, which is checked
        // right after the block.
        TransferFile file = take(openTransferFile(receiver.workspace, written));
        ASSERT_FALSE(file.isForeign());
        EXPECT_EQ(file.sender(), Sender::Voskel);
        EXPECT_EQ(file.programMessage(), u"Информация передана программой VOSKEL  версия 6.43"_s);
        EXPECT_EQ(file.kind(), FileKind::OneOrganisation);
        EXPECT_EQ(file.year(), u"2021"_s);
        ASSERT_EQ(file.organisations().size(), 1u);
        EXPECT_EQ(file.organisations()[0].code, organisationCode);
        EXPECT_EQ(file.organisations()[0].shortName, u"ГБУЗ Больница №5"_s);
        EXPECT_EQ(file.organisations()[0].fullName, u"Городская больница №5"_s);
        // Members are found whatever the letter case of the name asked for, and the comparison of
        // addresses shows that both ways lead to the same open table, not to a second copy.
        EXPECT_EQ(&file.organisationMember(), take(file.member(u"COMM_Q7.DBF"_s)));

        const dbf::Table* counts = take(file.member(QString::fromUtf16(member::counts)));
        ASSERT_NE(counts, nullptr);
        ASSERT_EQ(counts->recordCount(), 2u);
        // Numbers are compared as text with a fixed count of decimals, 0 for counts and 6 for
        // doses, so no rounding of a floating-point value can blur the result.
        EXPECT_EQ(counts->number(0, *counts->fieldIndex("pp0111")).toQString(0), u"1234567"_s);
        EXPECT_EQ(counts->number(1, *counts->fieldIndex("pp188")).toQString(0), u"42"_s);
        const dbf::Table* doses = take(file.member(QString::fromUtf16(member::doses)));
        EXPECT_EQ(doses->number(0, *doses->fieldIndex("dd0111")).toQString(6), u"12.345678"_s);
        // An absent member is no error for member(), which succeeds with a null pointer. A caller
        // that cannot do without the table uses requireMember(), which turns the same absence into
        // a message naming the file and the table.
        EXPECT_EQ(take(file.member(QString::fromUtf16(member::radionuclides))), nullptr);
        const Result<dbf::Table*> required = file.requireMember(QString::fromUtf16(member::radionuclides));
        ASSERT_FALSE(required);
        EXPECT_EQ(
            required.error().message, u"В файле передачи %1 нет таблицы tmp\\Dos3_3.dbf."_s.arg(nativePath(written)));
    }
    EXPECT_TRUE(filesUnder(receiver.path(u"tmp"_s)).isEmpty());
    receiver.bank->closeAll();
    EXPECT_EQ(snapshot(receiver.folder.dataFolder()), bankBefore);
}

TEST(TransferFileReading, SendersAreKnownByTheBeginningOfTheirIdInItsOwnLetterCase)
{
    // Surrounding spaces are ignored and text after the known beginning is allowed, as in "
    // VOSKEL-X 2 ". Small letters, a letter in front, a beginning cut short as in ZOK and an empty
    // id all give no sender.
    const struct
    {
        QString id;
        std::optional<Sender> sender;
    } ids[] = {
        {u"VOSKEL"_s, Sender::Voskel},
        {u"  VOSKEL-X 2 "_s, Sender::Voskel},
        {u"PELSUN"_s, Sender::Pelsun},
        {u"ZOKA3"_s, Sender::Zoka},
        {u"NUVAK"_s, Sender::Nuvak},
        {u"NUVEL"_s, Sender::Nuvel},
        {u"voskel"_s, std::nullopt},
        {u"XVOSKEL"_s, std::nullopt},
        {u"ZOK"_s, std::nullopt},
        {u""_s, std::nullopt},
    };
    for (const auto& c : ids) {
        EXPECT_EQ(senderOf(c.id), c.sender) << c.id.toStdString();
    }
    // The sender decides which member holds the organisations, so it has to be known before that
    // table can be looked up.
    EXPECT_EQ(organisationMemberOf(Sender::Pelsun), u"comm_q7.dbf"_s);
    EXPECT_EQ(organisationMemberOf(Sender::Nuvel), u"common.dbf"_s);
}

TEST(TransferFileReading, FilesOfOtherProgramsAreReadByFieldNameWhateverTheirLetterCaseOrder)
{
    test::TempFolder place;
    // Visual FoxPro tables, members in capitals, fields in another order and
    // widths, an extra field, no full name, and a deleted first record.
    const QJsonArray tables {
        QJsonObject {{u"file"_s, u"TMP/SERV.DBF"_s}, {u"fields"_s, u"VER C(3); EXTRA N(3,0); PRG_N C(6)"_s},
            {u"type"_s, u"vfp"_s},
            {u"records"_s, QJsonArray {QJsonObject {{u"prg_n"_s, u"ZOKA"_s}, {u"ver"_s, u"2.5"_s}}}}},
        QJsonObject {{u"file"_s, u"Tmp/Common.DBF"_s},
            {u"fields"_s, u"S_NAME C(120); OKPO C(10); COD C(12); YEAR C(4)"_s}, {u"type"_s, u"vfp"_s},
            {u"records"_s,
                QJsonArray {
                    QJsonObject {{u"year"_s, u"2019"_s}, {u"cod"_s, u"27001mp00001"_s}, {u"s_name"_s, u"Удалена"_s}},
                    QJsonObject {{u"year"_s, u"2022"_s}, {u"cod"_s, u"27001mp00002"_s},
                        {u"s_name"_s,
                            u"  Больница, у которой очень длинное сокращенное наименование "
                            u"- длиннее шестидесяти знаков  "_s}},
                    QJsonObject {{u"year"_s, u"2022"_s}, {u"cod"_s, u"27002xp00002"_s}, {u"s_name"_s, u"Аптека"_s}},
                }},
            {u"deleted"_s, QJsonArray {0}}},
        QJsonObject {{u"file"_s, u"tmp/DOS3_1.dbf"_s},
            {u"fields"_s, u"TYP C(1); PP188 N(12,0); COD C(12); YEAR C(4)"_s},
            {u"records"_s,
                QJsonArray {QJsonObject {
                    {u"year"_s, u"2022"_s}, {u"cod"_s, u"27001mp00002"_s}, {u"typ"_s, u"1"_s}, {u"pp188"_s, 987654}}}}},
    };
    Installation installation;
    TransferFile file = take(openTransferFile(installation.workspace, foreignArchive(place, u"zoka"_s, tables)));

    ASSERT_FALSE(file.isForeign());
    EXPECT_EQ(file.sender(), Sender::Zoka);
    EXPECT_EQ(file.programMessage(), u"Информация передана программой ZOKA  версия 2.5"_s);
    // This serv has no inf1 field, and the two organisations that are not deleted still make it a
    // file of several.
    EXPECT_EQ(file.kind(), FileKind::SeveralOrganisations);
    EXPECT_EQ(file.year(), u"2022"_s);
    ASSERT_EQ(file.organisations().size(), 2u);
    // The number is the position in the table, not in the list: the deleted record 0 is skipped
    // but still counted.
    EXPECT_EQ(file.organisations()[0].record, 1u);
    // The spaces around the name are removed, but the text is not cut, although it is longer than
    // the 60 characters that the other test tables give to this field.
    EXPECT_EQ(file.organisations()[0].shortName,
        u"Больница, у которой очень длинное сокращенное наименование - длиннее шестидесяти знаков"_s);
    // The table has no name field at all. That gives an empty full name and does not refuse the
    // file, unlike a missing cod field.
    EXPECT_EQ(file.organisations()[0].fullName, QString());
    EXPECT_EQ(file.organisations()[1].code, u"27002xp00002"_s);
    const dbf::Table* counts = take(file.member(u"dos3_1.dbf"_s));
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(counts->number(0, *counts->fieldIndex("pp188")).toQString(0), u"987654"_s);
    // ZOKA's organisations are in common.dbf, and they are not offered under the name of the other
    // programs' member.
    EXPECT_EQ(take(file.member(u"comm_q7.dbf"_s)), nullptr);
}

TEST(TransferFileReading, AFileThatNoSenderWroteIsForeignAndLeavesNothing)
{
    test::TempFolder place;
    const QJsonArray organisations {
        organisationTable(u"tmp/comm_q7.dbf"_s, {organisation(u"2021"_s, u"770abmp00001"_s, u"Поликлиника"_s)})};
    // Works on a copy of the organisation table's description, so each archive gets exactly one
    // serv and no serv from an earlier call.
    const auto with = [&](const QJsonObject& serv) {
        QJsonArray tables = organisations;
        tables.append(serv);
        return tables;
    };
    const struct
    {
        const char* what;
        QString archive;
    } files[] = {
        {"an id in small letters", foreignArchive(place, u"small"_s, with(servTable(u"tmp/serv.dbf"_s, u"voskel"_s)))},
        {"an empty id", foreignArchive(place, u"empty"_s, with(servTable(u"tmp/serv.dbf"_s, QString())))},
        {"serv stored outside tmp", foreignArchive(place, u"top"_s, with(servTable(u"serv.dbf"_s, u"VOSKEL"_s)))},
        {"no serv at all", foreignArchive(place, u"none"_s, organisations)},
    };
    Installation installation;
    for (const auto& c : files) {
        // A foreign file is a successful result with a flag, not an error: the archive itself can
        // be read, only its sender is unknown. Nothing may remain in tmp even while the object
        // still exists.
        const TransferFile file = take(openTransferFile(installation.workspace, c.archive));
        EXPECT_TRUE(file.isForeign()) << c.what;
        EXPECT_TRUE(filesUnder(installation.path(u"tmp"_s)).isEmpty()) << c.what;
    }
}

TEST(TransferFileReading, MembersOfOtherFoldersAndEndingsAreLeftInTheArchive)
{
    test::TempFolder place;
    const QString archive = plainForeignFile(place, u"stray"_s);
    // The stray entries are laid out in a folder of their own and then added to a file that is
    // otherwise good, so only they could change the outcome.
    const QString strays = place.file(u"strays/"_s);
    for (const QString& name : {u"dbf/All_Org2.dbf"_s, u"tmp/notes.txt"_s, u"tmp/deep/Dos3_1.dbf"_s, u"Dos3_3.dbf"_s}) {
        QFile stray(place.file(u"strays/"_s + name));
        ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
        stray.write("stray");
    }
    // With -snl the archiver stores the link itself and not the contents it points to. Because its
    // name does not end in .dbf it is simply left in the archive; the next test shows that a link
    // under a table's name refuses the file.
    ASSERT_TRUE(QFile::link(u"/etc/hostname"_s, strays + u"tmp/readme.txt"_s));
    ASSERT_EQ(sevenZip({u"a"_s, u"-snl"_s, archive, u"dbf"_s, u"tmp"_s, u"Dos3_3.dbf"_s}, strays).exitCode, 0);
    // Makes sure the strays really are in the archive. Without this the test would also pass if
    // the archiver had skipped them.
    for (const QString& stray : {u"tmp/deep/Dos3_1.dbf"_s, u"tmp/readme.txt"_s, u"dbf/All_Org2.dbf"_s}) {
        ASSERT_TRUE(listed(archive).contains(stray)) << stray.toStdString();
    }

    Installation installation;
    const auto bankBefore = snapshot(installation.folder.dataFolder());
    TransferFile file = take(openTransferFile(installation.workspace, archive));
    ASSERT_FALSE(file.isForeign());
    // Exactly the two tables directly under tmp/ are extracted. A table of the right name in
    // tmp/deep does not stand in for tmp/Dos3_1.dbf, which is why the lookup below finds nothing.
    EXPECT_EQ(filesUnder(file.stagingFolder()), (QStringList {u"comm_q7.dbf"_s, u"serv.dbf"_s}));
    EXPECT_EQ(take(file.member(u"Dos3_1.dbf"_s)), nullptr);
    installation.bank->closeAll();
    EXPECT_EQ(snapshot(installation.folder.dataFolder()), bankBefore);
}

/// An entry that would otherwise stay behind unseen, a member that is no
/// plain file or a path out of tmp/, refuses the whole file and is named; no
/// link is followed and nothing lands outside tmp/.
TEST(TransferFileReading, MembersThatAreLinksOrLeaveTmpRefuseTheFileNamingThem)
{
    test::TempFolder place;
    Installation installation;
    const QString bankTable = installation.path(u"dbf/Dos3_1.dbf"_s);
    /// A plain file of one organisation with the entry `name` added: a link to `target`, else a table renamed to
    /// `name`.
    const auto withEntry = [&](const QString& file, const QString& name, const QString& target) {
        // The entry is first packed under the harmless name tmp/Dos3_3.dbf and then renamed inside
        // the archive, because a name such as tmp/../../x.dbf cannot exist as such on disk.
        const QString archive = plainForeignFile(place, file);
        const QString source = place.file(file + u".extra/"_s);
        const QString made = place.file(file + u".extra/tmp/Dos3_3.dbf"_s);
        if (!target.isEmpty()) {
            EXPECT_TRUE(QFile::link(target, made));
        } else {
            EXPECT_TRUE(QFile::copy(bankTable, made));
        }
        // Without -snl the contents of the link's target would be packed as an ordinary file, and
        // the case of a link would not be tested.
        EXPECT_EQ(sevenZip({u"a"_s, u"-snl"_s, archive, u"tmp/Dos3_3.dbf"_s}, source).exitCode, 0);
        EXPECT_EQ(sevenZip({u"rn"_s, archive, u"tmp/Dos3_3.dbf"_s, name}).exitCode, 0);
        // Confirms that the archiver kept the name as given and did not tidy up its dots.
        EXPECT_TRUE(listed(archive).contains(name)) << name.toStdString();
        return archive;
    };
    const QString link = u"ссылка или особый файл (устройство, канал), а не обычный файл"_s;
    const QString leaves = u"выводит за пределы папки, в которую извлекается архив"_s;
    // The links use names that a transfer file may well hold, so the name alone cannot give them
    // away. The path tmp/../dbf/Comm_Q7.dbf would stay within the program folder but still leaves
    // tmp/, and that is enough for a refusal.
    const struct
    {
        const char* what;
        QString archive;
        QString reason;
    } files[] = {
        {"a link to a bank table", withEntry(u"bank"_s, u"tmp/Dos3_1.dbf"_s, bankTable),
            u"запись tmp/Dos3_1.dbf — "_s + link},
        {"a link to a system file", withEntry(u"system"_s, u"tmp/Pat_2.dbf"_s, u"/etc/passwd"_s),
            u"запись tmp/Pat_2.dbf — "_s + link},
        {"a path up out of the program folder", withEntry(u"up"_s, u"tmp/../../x.dbf"_s, {}),
            u"путь записи tmp/../../x.dbf "_s + leaves},
        {"a path beside tmp", withEntry(u"beside"_s, u"../x.dbf"_s, {}), u"путь записи ../x.dbf "_s + leaves},
        {"a path into the bank", withEntry(u"bank-path"_s, u"tmp/../dbf/Comm_Q7.dbf"_s, {}),
            u"путь записи tmp/../dbf/Comm_Q7.dbf "_s + leaves},
    };
    const auto bankBefore = snapshot(installation.folder.dataFolder());
    for (const auto& c : files) {
        const Result<TransferFile> file = openTransferFile(installation.workspace, c.archive);
        ASSERT_FALSE(file) << c.what;
        // The whole message is compared, not a part of it, so the entry and its own reason must
        // both be right.
        EXPECT_EQ(file.error().message, u"Архив %1 не принят: %2."_s.arg(nativePath(c.archive), c.reason))
            << c.what << ": " << file.error().message.toStdString();
        EXPECT_TRUE(filesUnder(installation.path(u"tmp"_s)).isEmpty()) << c.what;
    }
    // The paths with dots could come out in the program folder or one level above it, so both
    // places are checked, and the snapshot below covers the bank.
    EXPECT_FALSE(QFileInfo::exists(installation.path(u"x.dbf"_s)));
    EXPECT_FALSE(QFileInfo::exists(QDir(installation.folder.root()).filePath(u"../x.dbf"_s)));
    installation.bank->closeAll();
    EXPECT_EQ(snapshot(installation.folder.dataFolder()), bankBefore);
}

TEST(TransferFileReading, BadFilesAreRefusedSayingWhyAndTheBankLosesNothing)
{
    test::TempFolder place;
    Installation sender;
    sender.addOrganisationWithForm();
    sender.context.gcCodPr = organisationCode;
    // An intact archive from the real writer is the raw material for the cut and the damaged ones,
    // so each of them differs from a good file in one respect only.
    QFile good(take(writeOrganisationFile(sender.workspace)));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();

    const auto fileOf = [&](const QString& name, const QByteArray& content) {
        QFile file(place.file(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    };
    QByteArray damaged = bytes;
    // A 7z archive begins with a header of 32 bytes, followed by the packed data, so bytes 40 to
    // 47 lie within that data. Eight bytes replace eight: the length and the header stay valid and
    // only the contents are wrong.
    damaged.replace(40, 8, "XXXXXXXX");

    // QFile::copy creates no folders, so the preparations here and below count on place.file()
    // having made the folder for the target.
    const QString sealedSource = place.file(u"sealed/tmp/serv.dbf"_s);
    QFile::copy(sender.path(u"dbf/serv.dbf"_s), sealedSource);
    const QString sealed = place.file(u"sealed.7z"_s);
    // A password given with -p alone encrypts the contents but not the list of names. The archive
    // can still be listed, and the refusal must come from noticing that its entries are encrypted.
    ASSERT_EQ(sevenZip({u"a"_s, u"-psecret"_s, sealed, u"tmp/serv.dbf"_s}, place.file(u"sealed"_s)).exitCode, 0);

    // A member listed at more than the archiver takes from outside, which packs to a few hundred kB.
    const QString hugeFolder = place.file(u"huge/tmp/"_s);
    QFile::copy(sender.path(u"dbf/serv.dbf"_s), hugeFolder + u"serv.dbf"_s);
    {
        // The size is 2 GiB and one byte, 2,147,483,649 bytes. It is set without writing data, so
        // the file reads as zeros and packs small, while the archive lists it at its full size.
        QFile sparse(hugeFolder + u"Dos3_1.dbf"_s);
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly) && sparse.resize((qint64(2) << 30) + 1));
    }
    const QString huge = place.file(u"huge.7z"_s);
    ASSERT_EQ(sevenZip({u"a"_s, u"-mx=1"_s, huge, u"tmp"_s}, place.file(u"huge"_s)).exitCode, 0);
    QDir(place.file(u"huge"_s)).removeRecursively();

    // A table whose header claims more records than the file holds.
    const QString lyingFolder = place.file(u"lying/tmp/"_s);
    QFile::copy(sender.path(u"dbf/serv.dbf"_s), lyingFolder + u"serv.dbf"_s);
    QFile::copy(sender.path(u"dbf/Dos3_1.dbf"_s), lyingFolder + u"Dos3_1.dbf"_s);
    QFile::copy(sender.path(u"dbf/Comm_Q7.dbf"_s), lyingFolder + u"comm_q7.dbf"_s);
    {
        QFile lying(lyingFolder + u"Dos3_1.dbf"_s);
        ASSERT_TRUE(lying.open(QIODevice::ReadWrite));
        // Bytes 4 to 7 of a dBASE header hold the number of records, lowest byte first: 10 27 00
        // 00 is 0x2710, that is 10000. serv and comm_q7 are left intact, so the refusal has to
        // name Dos3_1.
        lying.seek(4);
        lying.write(QByteArray("\x10\x27\x00\x00", 4));  // 10000 records
    }
    const QString lyingArchive = place.file(u"lying.7z"_s);
    ASSERT_EQ(sevenZip({u"a"_s, lyingArchive, u"tmp"_s}, place.file(u"lying"_s)).exitCode, 0);

    const QJsonObject serv = servTable(u"tmp/serv.dbf"_s, u"VOSKEL"_s);
    // The reason is only the telling part of each message. It keeps the cases apart, so that a
    // file refused for some other cause does not pass as the expected one.
    const struct
    {
        const char* what;
        QString archive;
        QString reason;
    } files[] = {
        {"no archive", fileOf(u"text.7z"_s, "Это не архив\n"), u"не является архивом"_s},
        {"cut short", fileOf(u"cut.7z"_s, bytes.left(bytes.size() / 2)), u"оборван"_s},
        {"damaged packed data", fileOf(u"damaged.7z"_s, damaged), u"повреждены"_s},
        {"encrypted", sealed, u"зашифрован"_s},
        {"an oversized member", huge, u"больше"_s},
        {"a lying table header", lyingArchive, u"tmp/Dos3_1.dbf"_s},
        {"a year of two digits", plainForeignFile(place, u"year2"_s, u"21"_s), u"«21»"_s},
        {"a year of other characters", plainForeignFile(place, u"year-dots"_s, u"../"_s), u"«../»"_s},
        {"no organisation member", foreignArchive(place, u"noorg"_s, {serv}), u"нет таблицы tmp\\comm_q7.dbf"_s},
        {"an organisation member without codes",
            foreignArchive(place, u"nocode"_s,
                {serv,
                    QJsonObject {{u"file"_s, u"tmp/comm_q7.dbf"_s}, {u"fields"_s, u"YEAR C(4); S_NAME C(60)"_s},
                        {u"records"_s, QJsonArray {QJsonObject {{u"year"_s, u"2021"_s}}}}}}),
            u"нет поля cod"_s},
        {"a missing file", place.file(u"absent.7z"_s), u"файла нет"_s},
    };
    Installation installation;
    // One snapshot serves all the cases, compared once after the last of them, whereas tmp is
    // checked after each.
    const auto bankBefore = snapshot(installation.folder.dataFolder());
    for (const auto& c : files) {
        const Result<TransferFile> file = openTransferFile(installation.workspace, c.archive);
        ASSERT_FALSE(file) << c.what;
        EXPECT_TRUE(file.error().message.contains(nativePath(c.archive)))
            << c.what << ": " << file.error().message.toStdString();
        EXPECT_TRUE(file.error().message.contains(c.reason)) << c.what << ": " << file.error().message.toStdString();
        EXPECT_TRUE(filesUnder(installation.path(u"tmp"_s)).isEmpty()) << c.what;
    }
    installation.bank->closeAll();
    EXPECT_EQ(snapshot(installation.folder.dataFolder()), bankBefore);
}

/// A member of a kind that the table layer does not read refuses the file in
/// one sentence, which ends with the point of the member's own message.
TEST(TransferFileReading, AMemberOfAnUnknownKindIsRefusedInOneSentence)
{
    test::TempFolder place;
    const QJsonObject serv = servTable(u"tmp/serv.dbf"_s, u"VOSKEL"_s);
    // dBASE III with a memo field: version byte 0x83.
    const QString withMemo = foreignArchive(place, u"memo"_s,
        {serv,
            QJsonObject {{u"file"_s, u"tmp/comm_q7.dbf"_s}, {u"fields"_s, u"YEAR C(4); COD C(12); NOTE M"_s},
                {u"records"_s, QJsonArray {QJsonObject {{u"year"_s, u"2021"_s}, {u"cod"_s, u"770abmp00001"_s}}}}}});
    // The same organisations with a version byte of 0x00, put back into the archive.
    const QString zeroed = plainForeignFile(place, u"zeroed"_s);
    // Cutting off the last two characters, "/x", leaves the folder zeroed.out itself, which is
    // what the archiver needs to extract into and later to start from.
    const QString unpacked = place.file(u"zeroed.out/x"_s).chopped(2);
    ASSERT_EQ(sevenZip({u"x"_s, u"-y"_s, u"-o"_s + unpacked, zeroed}).exitCode, 0);
    {
        QFile member(QDir(unpacked).filePath(u"tmp/comm_q7.dbf"_s));
        ASSERT_TRUE(member.open(QIODevice::ReadWrite));
        // ReadWrite opens the file without emptying it, and writing starts at offset 0. Only the
        // version byte changes; the rest of the header and the records stay as they were.
        member.write(QByteArray(1, '\0'));
    }
    // Adding a member under a name the archive already holds replaces that entry, so there is
    // still only one tmp/comm_q7.dbf.
    ASSERT_EQ(sevenZip({u"a"_s, zeroed, u"tmp/comm_q7.dbf"_s}, unpacked).exitCode, 0);

    Installation installation;
    // Both tables have the needed fields and a good serv beside them, so the version byte is the
    // only ground for refusing them, and the message has to show it as two hexadecimal digits,
    // also for zero.
    for (const auto& [archive, version] : {std::pair {withMemo, u"0x83"_s}, std::pair {zeroed, u"0x00"_s}}) {
        const Result<TransferFile> file = openTransferFile(installation.workspace, archive);
        ASSERT_FALSE(file) << version.toStdString();
        const QString& message = file.error().message;
        EXPECT_TRUE(message.startsWith(
            u"Файл передачи %1 не принят: его таблица tmp/comm_q7.dbf не читается. "_s.arg(nativePath(archive))))
            << message.toStdString();
        EXPECT_TRUE(message.endsWith(u"неизвестного вида (байт версии "_s + version + u")."_s))
            << message.toStdString();
    }
}

}  // namespace
}  // namespace voskel::exchange
