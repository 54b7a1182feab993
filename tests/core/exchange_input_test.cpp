// The receipt of transfer files on real data folders: files written by this
// program in another installation, and files of the other senders made with
// python-dbf and 7za in their layouts.

#include "dbf_support.h"
#include "exchange/transfer_file.h"
#include "exchange/transfer_input.h"
#include "exchange/transfer_writers.h"
#include "platform/dbf/disk.h"
#include "platform/program_folder.h"
#include "register/organisation_entry.h"
#include "register/registration_code.h"
#include "shell/service_tables.h"
#include "support/installation.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace voskel::exchange {
namespace {

using dbf::test::python;
using dbf::test::snapshot;
using dbf::test::take;

/// An installation of region 77, department 03, started on 14 March 2022.
struct Installation : test::NewWorkspace
{
    // The values are passed twice on purpose: storeRegistration puts them in the bank, and the
    // context lines set the same ones for code that reads the context. The last code is region,
    // "0" and department, so the defaults give 77003 and the sender with department 01 gives
    // 77001. If one side is changed without the other, bank and context describe different
    // installations. gnYearW is the year before gnCurrYear, and most files below carry that year,
    // 2021.
    explicit Installation(const QString& region = u"77"_s, const QString& department = u"03"_s)
    {
        take(shell::storeRegistration(*bank, {region, department, u"Регион"_s, region + u"0"_s + department}));
        take(shell::stampServiceTable(*bank));
        context.gcCodT = region;
        context.CodDist = department;
        context.gcCodPr = region + u"0"_s + department;
        context.iDate = QDate(2022, 3, 14);
        context.gnCurrYear = 2022;
        context.gnYearW = u"2021"_s;
    }

    // Registers with context.iDate, so date_in of the new All_Org2 row reads 2022-03-14. The tests
    // use it both to give a sender something to write and to put a code in the receiving bank that
    // a file must clash with.
    void registerOrganisation(const QString& year, const QString& code, const QString& shortName)
    {
        take(register_::registerNewOrganisation(*bank, {year, code, shortName, context.iDate}));
    }

    /// The bank's tables that an input changes, byte for byte.
    [[nodiscard]] std::map<QString, QByteArray> tables() const { return snapshot(folder.dataFolder()); }
};

/// Makes a transfer file with python-dbf and 7za from `members`: Python lines
/// calling member(name, fields, records, deleted=(), folder='tmp', kind='db3').
QString makeFile(const test::TempFolder& root, const QString& members)
{
    // Cutting two characters takes "/x" off again and leaves the folder outside/work. member()
    // creates its subfolder there, and the work files stay after packing, so a test can still read
    // a table it packed.
    const QString work = root.file(u"outside/work/x"_s).chopped(2);
    const QString archive = root.file(u"outside/file.7z"_s);
    // `members` runs between the definition of member() and the 7za call, so it may also change a
    // table's bytes after writing it and the archive holds the changed file. It can use work, os
    // and dbf from the script. 7za runs inside `work`, which makes the packed names relative, such
    // as tmp/DOS3_1.DBF. dbf.delete only marks a record, so deleted records still travel in the
    // file.
    const auto output
        = python(uR"(
import sys, os, dbf, subprocess
work, archive = sys.argv[1], sys.argv[2]
def member(name, fields, records, deleted=(), folder='tmp', kind='db3'):
    os.makedirs(os.path.join(work, folder), exist_ok=True)
    table = dbf.Table(os.path.join(work, folder, name), fields, dbf_type=kind, codepage='cp1251')
    table.open(dbf.READ_WRITE)
    for record in records:
        table.append(record)
    for index in deleted:
        dbf.delete(table[index])
    table.close()
)"_s + members + uR"(
subprocess.run(['7za', 'a', '-mx=1', archive] + os.listdir(work), cwd=work, check=True, stdout=subprocess.DEVNULL)
)"_s,
            {work, archive});
    // check=True turns a failed 7za into a Python exception, so a broken archive shows up here as
    // a non-zero exit code with its error text, not later as a puzzling refusal of the file.
    EXPECT_EQ(output.exitCode, 0) << output.err.toStdString();
    return archive;
}

/// A file of this program's layout from region `region` with the organisation
/// member `organisations` (a Python list of (year, cod, s_name, name, okpo)),
/// the records listed in `deleted` marked deleted, and `more` members.
QString voskelFile(const test::TempFolder& root, const QString& programId, const QString& region,
    const QString& organisations, const QString& deleted = u"[]"_s, const QString& more = {})
{
    // `organisations` and `deleted` are pasted in as Python source, so they need Python's quoting.
    // `more` is joined on after arg() has run, so a percent sign in it is left alone. The region
    // goes into serv_q7 apart from the organisations' codes; the two can therefore disagree, which
    // the refusal for another region relies on.
    return makeFile(root,
        u"member('SERV.DBF', 'ver C(8); prg_n C(10); p_word C(10)', [('7.1', '%1', '')])\n"
        u"member('serv_q7.dbf', 'ind_t C(2); ind_d C(2); name_t C(60); codpr C(5)', [('%2', '01', 'x', '%2' + "
        u"'001')])\n"
        u"member('comm_q7.dbf', 'year C(4); cod C(12); s_name C(60); name C(254); okpo C(14)', %3, deleted=%4)\n"_s.arg(
            programId, region, organisations, deleted)
            + more);
}

// A round trip between two installations: the sender of department 01 fills an organisation and
// writes it, and the receiver of department 03 enters that file under a code of its own. Names
// come from the entry given to enterOneOrganisation, the other texts and the figures from the
// file.
TEST(TransferInput, FileWrittenHereIsEnteredElsewhereUnderANewCodeWithEveryFigure)
{
    Installation sender(u"77"_s, u"01"_s);
    const QString code = u"770gfmp00001"_s;
    sender.registerOrganisation(u"2021"_s, code, u"ГБУЗ \"Больница 7\""_s);
    sender.appendRecord(u"Comm_Q7"_s, {});  // a row of another organisation-year stays behind
    dbf::Table* general = take(sender.bank->table(u"Comm_Q7"_s));
    {
        dbf::Transaction change(*sender.bank);
        // Record 0 is the organisation's own row, since registerOrganisation ran before the empty
        // row was appended. Swapping those two calls would put the name and okpo on the wrong row.
        const dbf::Rec row = 0;
        take(general->setText(row, take(general->requireField("name")), u"Городская больница №7"_s));
        take(general->setText(row, take(general->requireField("okpo")), u"01234567"_s));
        take(change.commit());
    }
    // Both values of typ are filled for the same year and code. The two rows must both arrive,
    // which holds only while typ counts as part of the record's key in these tables.
    for (const QString& kind : {u"1"_s, u"2"_s}) {
        sender.appendRecord(u"Dos3_1"_s,
            {{"year", u"2021"_s}, {"cod", code}, {"typ", kind}, {"pp0111", u"12"_s}, {"pp187", u"340"_s},
                {"pp188", u"17"_s}});
        // dd0111 has seven decimals and dd187 four, so rounding anywhere between the sender's
        // table and the receiver's would show in the comparison below.
        sender.appendRecord(u"Dos3_2"_s,
            {{"year", u"2021"_s}, {"cod", code}, {"typ", kind}, {"dd0111", u"0.0012345"_s}, {"dd187", u"1.0005"_s}});
    }
    sender.appendRecord(u"Dos3_3"_s, {{"year", u"2021"_s}, {"cod", code}, {"r01_03", u"4"_s}, {"r10_10", u"0.25"_s}});
    sender.appendRecord(u"Pat_2"_s, {{"year", u"2021"_s}, {"cod", code}, {"pp0111", u"9"_s}, {"is021", u"3"_s}});
    // writeOrganisationFile is given the workspace alone, so the organisation is set in the
    // context beforehand. Until this line gcCodPr still holds 77001 from the constructor.
    sender.context.gcCodPr = code;
    const QString path = take(writeOrganisationFile(sender.workspace));

    Installation receiver(u"77"_s, u"03"_s);
    TransferFile file = take(openTransferFile(receiver.workspace, path));
    ASSERT_EQ(file.kind(), FileKind::OneOrganisation);
    const QString newCode = register_::newRegistrationCode(u"77"_s, 3, 12);
    take(enterOneOrganisation(
        *receiver.bank, file, {newCode, u"Больница 7"_s, u"Городская больница №7, корпус 2"_s, QDate(2022, 3, 14)}));

    EXPECT_EQ(receiver.rows(u"All_Org2"_s, u"year,cod,s_name,arch,date_in"_s),
        u"2021|%1|Больница 7|False|2022-03-14"_s.arg(newCode));
    // s_name and name are those of the entry, not the sender's "ГБУЗ" name, while okpo comes from
    // the file. Its leading zero must survive, so it has to travel as text.
    EXPECT_EQ(receiver.rows(u"Comm_Q7"_s, u"cod,s_name,name,okpo,post_ch"_s),
        u"%1|Больница 7|Городская больница №7, корпус 2|01234567|Главный врач"_s.arg(newCode));
    // Every figure of the form, the code aside, as the sender holds it.
    for (const QString& table : {u"Dos3_1"_s, u"Dos3_2"_s, u"Dos3_3"_s, u"Pat_2"_s}) {
        // Reads the table with dbfread, so the comparison does not depend on the program's own
        // reading code. The code is dropped from the output because sender and receiver differ in
        // it by design, and sorting the field and value pairs makes the order of the fields
        // irrelevant.
        const auto figures = [&](const Installation& installation, const QString& wanted) {
            const auto output = python(uR"(
import sys, dbfread
for r in dbfread.DBF(sys.argv[1], encoding='cp1251', lowernames=True):
    if r['cod'].strip() == sys.argv[2]:
        print(sorted((k, str(v)) for k, v in r.items() if k != 'cod'))
)"_s,
                {QDir(installation.folder.dataFolder()).filePath(table + u".dbf"_s), wanted});
            EXPECT_EQ(output.exitCode, 0) << output.err.toStdString();
            return output.out;
        };
        // Two empty outputs would be equal, so without this check the comparison would pass even
        // if neither table held a row of the organisation.
        EXPECT_FALSE(figures(sender, code).isEmpty()) << table.toStdString();
        EXPECT_EQ(figures(receiver, newCode), figures(sender, code)) << table.toStdString();
    }
    EXPECT_EQ(receiver.rows(u"Dos3_2"_s, u"typ,dd187"_s), u"1|1.0005\n2|1.0005"_s);
}

/// The files of the five senders: who keeps codes, who forces the region and
/// registers only medical organisations. Records marked deleted, records of
/// organisations not registered, and a second record of one key stay out, and
/// the message counts and names those not deleted; other widths, field order,
/// versions and letter case are read by name.
TEST(TransferInput, SeveralOrganisationsOfEachSender)
{
    struct Case
    {
        QString programId;
        QString registered;  ///< All_Org2: cod|s_name|arch|date_in
        QString counts;  ///< Dos3_1: cod|typ|pp0111
        QStringList leftOut;  ///< the message after its first line
    };
    // Expected rows when both organisations are entered. The senders that register medical
    // organisations only drop 77002sp00001 and keep 77001mp00001, as the next constant shows.
    // date_in is None here, whereas entering one organisation stores the date given in its entry.
    const QString both = u"77001mp00001|Первая|False|None\n77002sp00001|Вторая|False|None"_s;
    const QString medical = u"77001mp00001|Первая|False|None"_s;
    // Two records are counted: the one of 77009mp00001, which is not registered, and the second
    // one of 77001mp00001. The record of 77003mp00001 is marked deleted and is neither counted nor
    // named. The empty first string is the blank line after the message's first line.
    const QStringList ownLeftOut {QString(), u"Не введены в VOSKEL записи файла передачи: формы - 2, пациентов - 0."_s,
        u"Их коды и годы:"_s, u"   77009mp00001, 2021 год"_s, u"   77001mp00001, 2021 год"_s};
    // Three records here, because the form of 05002sp00001 stays out along with its organisation.
    // The codes are listed as the file holds them, with region 05, and not as they read once
    // forced to 77, so the user can find them in the sender's data.
    const QStringList medicalLeftOut {QString(),
        u"Не введены в VOSKEL записи файла передачи: формы - 3, пациентов - 0."_s, u"Их коды и годы:"_s,
        u"   05002sp00001, 2021 год"_s, u"   05009mp00001, 2021 год"_s, u"   05001mp00001, 2021 год"_s};
    const QList<Case> cases {
        {u"VOSKEL"_s, both, u"77001mp00001|1|5\n77002sp00001|1|6"_s, ownLeftOut},
        {u"PELSUN 2.0"_s, both, u"77001mp00001|1|5\n77002sp00001|1|6"_s, ownLeftOut},
        {u"ZOKA"_s, medical, u"77001mp00001|1|5"_s, medicalLeftOut},
        {u"NUVAK"_s, medical, u"77001mp00001|1|5"_s, medicalLeftOut},
        {u"NUVEL"_s, medical, u"77001mp00001|1|5"_s, medicalLeftOut},
    };
    for (const Case& sent : cases) {
        SCOPED_TRACE(sent.programId.toStdString());
        Installation installation;
        test::TempFolder outside;
        const bool ownLayout = sent.programId.startsWith(u"VOSKEL"_s) || sent.programId.startsWith(u"PELSUN"_s);
        // The sibling programs code for their own region, which is forced to ours.
        const QString region = ownLayout ? u"77"_s : u"05"_s;
        // The pp0111 value marks each record: 5 is entered, 6 is entered only where 002sp00001 is
        // registered, 7 belongs to an unregistered code, 8 repeats the key of 5, and 9 is marked
        // deleted. RR stands for the region in the codes, so one text serves both groups of
        // senders.
        const QString forms
            = u"member('DOS3_1.DBF', 'pp0111 N(14,0); typ C(1); extra C(3); cod C(12); year C(4)',"
              u" [(5, '1', 'x', 'RR001mp00001', '2021'), (6, '1', 'x', 'RR002sp00001', '2021'),"
              u" (7, '1', 'x', 'RR009mp00001', '2021'), (8, '1', 'x', 'RR001mp00001', '2021'),"
              u" (9, '1', 'x', 'RR003mp00001', '2021')], deleted=[4], kind='vfp')\n"_s.replace(u"RR"_s, region);
        // In both layouts the third organisation, 003mp00001, is marked deleted and must not be
        // registered. The siblings' COMMON.DBF has no name field at all, which is the case the
        // last check of the loop looks at.
        const QString path = ownLayout
            ? voskelFile(outside, sent.programId, u"77"_s,
                u"[('2021', '77001mp00001', 'Первая', 'Полное 1', ''), ('2021', '77002sp00001', 'Вторая', 'Полное 2', "
                u"''),"
                u" ('2021', '77003mp00001', 'Удаленная', '', '')]"_s,
                u"[2]"_s, forms)
            : makeFile(outside,
                (u"member('serv.dbf', 'prg_n C(6); ver C(4)', [('PROGRAM', '3.0')])\n"
                 u"member('COMMON.DBF', 'cod C(12); okpo C(10); s_name C(80); year C(4)',"
                 u" [('RR001mp00001', '', 'Первая', '2021'), ('RR002sp00001', '', 'Вторая', '2021'),"
                 u" ('RR003mp00001', '', 'Удаленная', '2021')], deleted=[2])\n"_s)
                        .replace(u"PROGRAM"_s, sent.programId)
                        .replace(u"RR"_s, region)
                    + forms);
        TransferFile file = take(openTransferFile(installation.workspace, path));
        // The region passed is the receiver's own. For the siblings' files it replaces the first
        // two characters of a code, so 05001mp00001 is registered as 77001mp00001, and the forms
        // must follow to the same code.
        const auto input = take(enterSeveralOrganisations(*installation.bank, file, u"77"_s));
        EXPECT_TRUE(input.entered);
        EXPECT_EQ(input.message, QStringList {u"Информация за 2021 год введена в VOSKEL!"_s} + sent.leftOut);
        EXPECT_EQ(installation.rows(u"All_Org2"_s, u"cod,s_name,arch,date_in"_s), sent.registered);
        // The count 5 and not 8 shows that the first record of a key is the one that counts, and
        // that the later one does not overwrite it.
        EXPECT_EQ(installation.rows(u"Dos3_1"_s, u"cod,typ,pp0111"_s), sent.counts);
        // A missing full name is taken as empty.
        EXPECT_EQ(installation.rows(u"Comm_Q7"_s, u"cod,name"_s).section(u'\n', 0, 0),
            ownLayout ? u"77001mp00001|Полное 1"_s : u"77001mp00001|"_s);
    }
}

/// Files that enter nothing, each with what it says; the bank stays as it was.
TEST(TransferInput, SeveralOrganisationsRefusedWhole)
{
    // The first two organisations could be entered; only the third, 77003mp00001, is in the bank
    // already. An input that wrote as it went would leave the first two behind, which the
    // comparison of the tables would catch.
    const QString three = u"[('2021', '77001mp00001', 'Первая', '', ''), ('2021', '77002mp00001', 'Вторая', '', ''),"
                          u" ('2021', '77003mp00001', 'Третья', '', '')]"_s;
    const QString registered = u"Информация за 2021 год уже введена!"_s;
    struct Case
    {
        const char* what;
        // A function and not a finished path, since each case builds its archive in a folder that
        // exists only during its turn of the loop.
        std::function<QString(const test::TempFolder&)> file;
        QStringList message;  ///< empty: a failure whose message holds `failure`
        QString failure = {};
    };
    const QList<Case> cases {
        {"another region", [&](const auto& root) { return voskelFile(root, u"VOSKEL"_s, u"05"_s, three); },
            {u"Информация от другого субъекта РФ"_s, QString(), u"   Ввод информации НЕВОЗМОЖЕН!"_s}},
        {"third already registered", [&](const auto& root) { return voskelFile(root, u"VOSKEL"_s, u"77"_s, three); },
            {registered, QString(), u"Организация в VOSKEL:  Уже есть"_s, u"Организация  в  файле: Третья"_s, QString(),
                u"Для повторного ввода - удалите информацию об организации из VOSKEL"_s}},
        {"registered in a year that is not the file's",
            [&](const auto& root) {
                // The first record is of 2022 and the clashing one of 2021. The check for
                // registered organisations has to use each record's own year, and the message
                // names 2021, the year of the clash.
                return voskelFile(root, u"VOSKEL"_s, u"77"_s,
                    u"[('2022', '77001mp00001', 'Первая', '', ''), ('2021', '77003mp00001', 'Третья', '', '')]"_s);
            },
            {registered, QString(), u"Организация в VOSKEL:  Уже есть"_s, u"Организация  в  файле: Третья"_s, QString(),
                u"Для повторного ввода - удалите информацию об организации из VOSKEL"_s}},
        {"one key twice",
            [&](const auto& root) {
                // Neither record is in the bank, so the clash lies within the file. The message
                // names the second of the pair, "Пятая бис", as the one that cannot be entered.
                return voskelFile(root, u"PELSUN"_s, u"77"_s,
                    u"[('2021', '77005mp00001', 'Пятая', '', ''), ('2021', '77005mp00001', 'Пятая бис', '', '')]"_s);
            },
            {u"Информация за 2021 год НЕ введена!"_s, QString(), u"Организация  в  файле: Пятая бис"_s,
                u"записана в файле передачи дважды: код 77005mp00001, 2021 год."_s, QString(),
                u"   Ввод информации НЕВОЗМОЖЕН!"_s}},
        {"one key twice once the region is forced",
            [&](const auto& root) {
                // The codes 05007mp00001 and 06007mp00001 differ in the file, but both become
                // 77007mp00001. The search for repeated keys must therefore run on the forced
                // codes, and the message gives the forced one.
                return makeFile(root,
                    u"member('serv.dbf', 'prg_n C(6); ver C(4)', [('NUVAK', '1')])\n"
                    u"member('common.dbf', 'year C(4); cod C(12); s_name C(60)',"
                    u" [('2021', '05007mp00001', 'Седьмая'), ('2021', '06007mp00001', 'Седьмая вторая')])\n"_s);
            },
            {u"Информация за 2021 год НЕ введена!"_s, QString(), u"Организация  в  файле: Седьмая вторая"_s,
                u"записана в файле передачи дважды: код 77007mp00001, 2021 год."_s, QString(),
                u"   Ввод информации НЕВОЗМОЖЕН!"_s}},
        {"a medical one registered once forced",
            [&](const auto& root) {
                // 05003mp00001 is not in the bank as written; it clashes only as 77003mp00001. The
                // closing advice for this sender is worded differently from that for VOSKEL files,
                // so the two messages must not be merged.
                return makeFile(root,
                    u"member('serv.dbf', 'prg_n C(6); ver C(4)', [('ZOKA', '1')])\n"
                    u"member('common.dbf', 'year C(4); cod C(12); s_name C(60)',"
                    u" [('2021', '05001mp00001', 'Первая'), ('2021', '05003mp00001', 'Третья')])\n"_s);
            },
            {registered, QString(), u"Организация в VOSKEL:  Уже есть"_s, u"Организация  в  файле: Третья"_s, QString(),
                u"Для ввода - удалите информацию об организации из VOSKEL"_s}},
        {"a count that does not fit",
            [&](const auto& root) {
                // The count has 13 digits and fits the sender's N(15,0) but not the bank's field.
                // Texts that are too long get shortened, but a number cut short would be a
                // different number, so this is an error for the whole input. The organisations
                // themselves are valid, and still none of them may remain.
                return voskelFile(root, u"VOSKEL"_s, u"77"_s,
                    u"[('2021', '77001mp00001', 'Первая', '', ''), ('2021', '77002mp00001', 'Вторая', '', '')]"_s,
                    u"[]"_s,
                    u"member('Pat_2.dbf', 'year C(4); cod C(12); pp0111 N(15,0)', [('2021', '77002mp00001', 1234567890123)])\n"_s);
            },
            {}, u"Pat_2"_s},
        {"a year not of four digits",
            [&](const auto& root) {
                // Records are numbered from 1 in the message, so the bad year at index 1 is
                // reported as record 2. The first line still names 2021, taken from the valid
                // record.
                return voskelFile(root, u"VOSKEL"_s, u"77"_s,
                    u"[('2021', '77001mp00001', 'Первая', '', ''), ('20x5', '77002mp00001', 'Вторая', '', '')]"_s);
            },
            {u"Информация за 2021 год НЕ введена!"_s, QString(),
                u"Запись 2 таблицы tmp\\comm_q7.dbf: отчетный год «20x5» не из четырех цифр."_s, QString(),
                u"   Ввод информации НЕВОЗМОЖЕН!"_s}},
        {"a code holding NUL bytes",
            [&](const auto& root) {
                // The doubled backslashes leave the escapes for Python, which writes real NUL
                // bytes. The code is 2 + 3 + 7 = 12 characters long, so a test of length alone
                // would accept it; the check of the characters has to refuse it. The message
                // writes the bytes out as \x00 to make them visible.
                return voskelFile(root, u"PELSUN"_s, u"77"_s,
                    u"[('2021', '77001mp00001', 'Первая', '', ''), ('2021', '77002mp00001', 'Вторая', '', ''),"
                    u" ('2021', '77\\x00\\x00\\x00mp00001', 'Третья', '', '')]"_s);
            },
            {u"Информация за 2021 год НЕ введена!"_s, QString(),
                u"Запись 3 таблицы tmp\\comm_q7.dbf: код регистрации «77\\x00\\x00\\x00mp00001» не из двенадцати "
                u"латинских букв и цифр."_s,
                QString(), u"   Ввод информации НЕВОЗМОЖЕН!"_s}},
        {"a code of eleven characters, also in an organisation not medical",
            [&](const auto& root) {
                // 05002sp0001 has eleven characters. This sender's sp organisations are left out
                // anyway, yet the file is refused, so codes are checked before the medical
                // organisations are picked out.
                return makeFile(root,
                    u"member('serv.dbf', 'prg_n C(6); ver C(4)', [('ZOKA', '1')])\n"
                    u"member('common.dbf', 'year C(4); cod C(12); s_name C(60)',"
                    u" [('2021', '05001mp00001', 'Первая'), ('2021', '05002sp0001', 'Вторая')])\n"_s);
            },
            {u"Информация за 2021 год НЕ введена!"_s, QString(),
                u"Запись 2 таблицы tmp\\common.dbf: код регистрации «05002sp0001» не из двенадцати латинских букв и "
                u"цифр."_s,
                QString(), u"   Ввод информации НЕВОЗМОЖЕН!"_s}},
        {"no serv_q7",
            [&](const auto& root) {
                // The file opens, and the failure comes from enterSeveralOrganisations: without
                // serv_q7 a file of this layout does not say which region it is from. It is an
                // error and not a message, hence the empty message list.
                return makeFile(root,
                    u"member('serv.dbf', 'prg_n C(6); ver C(4)', [('VOSKEL', '1')])\n"
                    u"member('comm_q7.dbf', 'year C(4); cod C(12); s_name C(60)',"
                    u" [('2021', '77001mp00001', 'Первая'), ('2021', '77002mp00001', 'Вторая')])\n"_s);
            },
            {}, u"serv_q7"_s},
    };
    for (const Case& refusal : cases) {
        SCOPED_TRACE(refusal.what);
        Installation installation;
        // Each case starts from a bank that holds 77003mp00001 of 2021. The cases about a
        // registered organisation clash with this row, the others avoid it.
        installation.registerOrganisation(u"2021"_s, u"77003mp00001"_s, u"Уже есть"_s);
        test::TempFolder outside;
        TransferFile file = take(openTransferFile(installation.workspace, refusal.file(outside)));
        // Taken after the file is opened and before the input, so the comparison at the end covers
        // exactly what enterSeveralOrganisations did.
        const auto before = installation.tables();
        const auto input = enterSeveralOrganisations(*installation.bank, file, u"77"_s);
        // There are two ways to refuse. A failure returns an error, of which only a telling part
        // is compared. A file that is readable but may not be entered returns a value with entered
        // false and the full message for the user. The bank must be unchanged after either.
        if (refusal.message.isEmpty()) {
            ASSERT_FALSE(input.has_value());
            EXPECT_TRUE(input.error().message.contains(refusal.failure)) << input.error().message.toStdString();
        } else {
            ASSERT_TRUE(input.has_value()) << input.error().message.toStdString();
            EXPECT_FALSE(input->entered);
            EXPECT_EQ(input->message, refusal.message);
        }
        EXPECT_EQ(installation.tables(), before);
    }
}

/// A sibling's tables of version 0xF5 with memo fields come with their memo
/// files and are entered with the memo texts; a memo file left out of the
/// archive refuses the file, named.
TEST(TransferInput, ASiblingsTablesWithMemoFieldsTravelWithTheirMemoFiles)
{
    const QString members
        = u"member('serv.dbf', 'prg_n C(6); ver C(4)', [('ZOKA', '3')])\n"
          u"member('COMMON.DBF', 'year C(4); cod C(12); s_name C(60); name M', [('2021', '05001mp00001', 'Первая', "
          u"'Городская клиническая больница № 1 имени С. П. Боткина'), ('2021', '05002mp00001', 'Вторая', "
          u"'Областной онкологический диспансер ' + 'Д' * 250)], kind='fp')\n"
          u"member('DOS3_1.DBF', 'year C(4); cod C(12); typ C(1); pp0111 N(14,0); note M',"
          u" [('2021', '05001mp00001', '1', 5, 'Примечание к форме')], kind='fp')\n"_s;
    Installation installation;
    test::TempFolder outside;
    const QString path = makeFile(outside, members);
    QFile table(outside.file(u"outside/work/tmp/COMMON.DBF"_s));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    // Checks the test's own material: the first byte of a DBF file is its version, and with
    // another version the test would no longer cover these memo tables. The cast is needed because
    // char may be signed, and 0xF5 would then read as -11.
    ASSERT_EQ(static_cast<unsigned char>(table.read(1).at(0)), 0xF5);
    {
        // The block ends the life of `file` before the archive is changed below and before the
        // scratch folder is expected to be empty.
        TransferFile file = take(openTransferFile(installation.workspace, path));
        // Asked for as Dos3_1.dbf while the archive holds DOS3_1.DBF, so members are found
        // whatever their letter case. The memo is read from the file's own table because the
        // checks on the bank below do not look at note.
        const dbf::Table* counts = take(file.member(u"Dos3_1.dbf"_s));
        ASSERT_NE(counts, nullptr);
        EXPECT_EQ(counts->text(0, *counts->fieldIndex("note")), u"Примечание к форме"_s);
        const auto input = take(enterSeveralOrganisations(*installation.bank, file, u"77"_s));
        // A memo text longer than the bank's field is shortened to it and named.
        EXPECT_EQ(input.message,
            (QStringList {u"Информация за 2021 год введена в VOSKEL!"_s, QString(),
                u"Тексты, длиннее полей VOSKEL, сокращены у организаций:"_s, u"   77002mp00001  Вторая: name"_s}));
    }
    // The opening words with their blanks are 35 characters, so the text has 285 and the bank's
    // field keeps the first 254. The other organisation's name fits and must arrive whole, without
    // being named in the message.
    const QString longName = u"Областной онкологический диспансер "_s + QString(250, u'Д');
    EXPECT_EQ(installation.rows(u"Comm_Q7"_s, u"cod,name"_s),
        u"77001mp00001|Городская клиническая больница № 1 имени С. П. Боткина\n77002mp00001|"_s + longName.left(254));
    EXPECT_EQ(installation.rows(u"Dos3_1"_s, u"cod,typ,pp0111"_s), u"77001mp00001|1|5"_s);

    // Only the memo file is taken out; the table that needs it stays. The refusal must come from
    // opening the file, before anything could be entered, and must name both members as the
    // archive spells them.
    const test::ProcessOutput removed = test::run(u"7za"_s, {u"d"_s, path, u"tmp/DOS3_1.FPT"_s});
    ASSERT_EQ(removed.exitCode, 0) << removed.err.toStdString();
    const Result<TransferFile> withoutMemo = openTransferFile(installation.workspace, path);
    ASSERT_FALSE(withoutMemo);
    EXPECT_EQ(withoutMemo.error().message,
        u"Файл передачи %1 не принят: в нем нет файла примечаний tmp/DOS3_1.FPT к таблице tmp/DOS3_1.DBF."_s.arg(
            nativePath(path)));
    // Holds for both openings: the file that was used and closed, and the one refused after its
    // archive had been read. Neither may leave unpacked tables behind.
    EXPECT_TRUE(QDir(installation.folder.scratchFolder()).isEmpty());
}

/// The one organisation takes only its own records, the first of each key,
/// under its new code; a blank short name or a taken code enters nothing.
TEST(TransferInput, OneOrganisationTakesOnlyItsOwnRecords)
{
    Installation installation;
    installation.registerOrganisation(u"2021"_s, u"77003mp00003"_s, u"Уже есть"_s);
    test::TempFolder outside;
    // The organisation "x" is marked deleted, so one remains and the file counts as one of a
    // single organisation. Of the five form records only r01_03 = 1 belongs to it: 2 repeats the
    // key, 3 has another code, 4 another year, and 5 a code with NUL bytes that must not be taken
    // for 05abcmp00009.
    const QString path = makeFile(outside,
        u"member('serv.dbf', 'prg_n C(6); ver C(4)', [('NUVEL', '2.1')])\n"
        u"member('common.dbf', 'year C(4); cod C(12); s_name C(60); name C(100)',"
        u" [('2021', 'x', 'Удаленная', ''), ('2021', '05abcmp00009', ' Своя ', 'Полное')], deleted=[0])\n"
        u"member('Dos3_3.dbf', 'year C(4); cod C(12); r01_03 N(12,0)', [('2021', '05abcmp00009', 1),"
        u" ('2021', '05abcmp00009', 2), ('2021', 'x', 3), ('2020', '05abcmp00009', 4),"
        u" ('2021', '05\\x00\\x00cmp00009', 5)])\n"_s);
    TransferFile file = take(openTransferFile(installation.workspace, path));
    ASSERT_EQ(file.kind(), FileKind::OneOrganisation);
    EXPECT_EQ(file.organisations().front().shortName, u"Своя"_s);

    const auto before = installation.tables();
    // The first entry uses a code already in the bank, the second a short name of blanks only.
    // Both are tried on the same open file that is then entered properly, so a refusal must leave
    // the file usable as well as the bank unchanged.
    for (const auto& [entry, message] : std::vector<std::pair<ArrivingOrganisationEntry, QString>> {
             {{u"77003mp00003"_s, u"Своя"_s, QString(), QDate(2022, 3, 14)}, u"уже есть"_s},
             {{u"77004mp00003"_s, u"  "_s, QString(), QDate(2022, 3, 14)}, register_::blankShortNameMessage()}}) {
        const auto refused = enterOneOrganisation(*installation.bank, file, entry);
        ASSERT_FALSE(refused.has_value());
        EXPECT_TRUE(refused.error().message.contains(message)) << refused.error().message.toStdString();
    }
    EXPECT_EQ(installation.tables(), before);

    const QStringList notes = take(enterOneOrganisation(
        *installation.bank, file, {u"77004mp00003"_s, u"Своя"_s, u"Полное имя"_s, QDate(2022, 3, 14)}));
    // Four records are left out, and their codes and years are listed in file order as the sender
    // wrote them. The repeated record appears under 05abcmp00009, 2021, although that organisation
    // was entered, because one record of it still stayed out.
    EXPECT_EQ(notes,
        (QStringList {u"Не введены в VOSKEL записи файла передачи: формы - 4, пациентов - 0."_s, u"Их коды и годы:"_s,
            u"   05abcmp00009, 2021 год"_s, u"   x, 2021 год"_s, u"   05abcmp00009, 2020 год"_s,
            u"   05\\x00\\x00cmp00009, 2021 год"_s}));
    EXPECT_EQ(installation.rows(u"All_Org2"_s, u"cod,s_name,date_in"_s),
        u"77003mp00003|Уже есть|2022-03-14\n77004mp00003|Своя|2022-03-14"_s);
    EXPECT_EQ(installation.rows(u"Dos3_3"_s, u"year,cod,r01_03"_s), u"2021|77004mp00003|1"_s);
}

/// A sibling program keeps a short name longer than the bank's 60 characters;
/// the name edited in the window is what enters, so the file is not refused.
TEST(TransferInput, OneOrganisationEntersTheNamesAsEditedWhateverTheFileHeld)
{
    Installation installation;
    test::TempFolder outside;
    const QString path = makeFile(outside,
        u"member('serv.dbf', 'prg_n C(6); ver C(4)', [('ZOKA', '4')])\n"
        u"member('common.dbf', 'year C(4); cod C(12); s_name C(100); name C(100); okpo C(10)',"
        u" [('2021', '05abcmp00009', 'Б' * 70, 'Полное', '12345678')])\n"_s);
    TransferFile file = take(openTransferFile(installation.workspace, path));
    // The list of organisations gives the short name in full, 70 characters, not cut to the bank's
    // 60. The user sees what the sender wrote and can shorten it sensibly; the limit applies to
    // the edited name.
    ASSERT_EQ(file.organisations().front().shortName.size(), 70);

    take(enterOneOrganisation(
        *installation.bank, file, {u"77004mp00003"_s, u"Короткое"_s, u"Полное имя"_s, QDate(2022, 3, 14)}));
    EXPECT_EQ(installation.rows(u"All_Org2"_s, u"cod,s_name"_s), u"77004mp00003|Короткое"_s);
    EXPECT_EQ(
        installation.rows(u"Comm_Q7"_s, u"cod,s_name,name,okpo"_s), u"77004mp00003|Короткое|Полное имя|12345678"_s);
}

/// The names edited in the window must fit the bank's fields, which the
/// refusal names; the other texts of a sibling's wider fields are shortened,
/// and records under another code are left out, each told.
TEST(TransferInput, OneOrganisationRefusesLongNamesAndTellsWhatItShortenedOrLeftOut)
{
    Installation installation;
    test::TempFolder outside;
    // The records use 771IFMP00005 and the organisation 771iFmp00005. Codes are compared with
    // letter case, so of the forms only the one with pp0111 = 7 belongs to it. The record with 5
    // has the same year and typ and comes first, but under the other spelling, so it must not take
    // the place of 7.
    const QString path = makeFile(outside,
        u"member('serv.dbf', 'prg_n C(6); ver C(4)', [('ZOKA', '4')])\n"
        u"member('common.dbf', 'year C(4); cod C(12); s_name C(80); name C(254); okpo C(20); city C(70)',"
        u" [('2021', '771iFmp00005', 'Б' * 70, 'Полное', '12345678901234567', '  Город  ')])\n"
        u"member('Dos3_1.dbf', 'year C(4); cod C(12); typ C(1); pp0111 N(12,0)', [('2021', '771IFMP00005', '1', 5),"
        u" ('2021', '771IFMP00005', '2', 6), ('2021', '771iFmp00005', '1', 7)])\n"
        u"member('Pat_2.dbf', 'year C(4); cod C(12); pp0111 N(12,0)', [('2021', '771IFMP00005', 9)])\n"_s);
    TransferFile file = take(openTransferFile(installation.workspace, path));
    ASSERT_EQ(file.organisations().front().shortName, QString(70, u'Б'));

    const auto before = installation.tables();
    // Each name is one character over its limit, 61 against 60 and 255 against 254. Names typed by
    // the user are refused and not shortened, because the user is there to correct them.
    for (const auto& [entry, message] :
        std::vector<std::pair<ArrivingOrganisationEntry, QString>> {
            {{u"77004mp00003"_s, QString(61, u'Б'), u"Полное"_s, QDate(2022, 3, 14)},
                u"Официальное сокращенное наименование организации может содержать не более 60 знаков, а в нем 61. "
                u"Сократите его!"_s},
            {{u"77004mp00003"_s, u"Короткое"_s, QString(255, u'П'), QDate(2022, 3, 14)},
                u"Полное наименование организации может содержать не более 254 знаков, а в нем 255. Сократите его!"_s}}) {
        const auto refused = enterOneOrganisation(*installation.bank, file, entry);
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error().message, message);
    }
    EXPECT_EQ(installation.tables(), before);

    const QStringList notes = take(enterOneOrganisation(
        *installation.bank, file, {u"77004mp00003"_s, QString(60, u'Б'), u"Полное"_s, QDate(2022, 3, 14)}));
    // s_name is not among the shortened fields although the file held 70 characters, since the
    // entry's 60 replaced it. okpo goes from 17 characters to 14; city merely loses its blanks,
    // which is not reported. Three records share the code 771IFMP00005 and the year, so that pair
    // is listed once.
    EXPECT_EQ(notes,
        (QStringList {u"Тексты, длиннее полей VOSKEL, сокращены: okpo"_s, QString(),
            u"Не введены в VOSKEL записи файла передачи: формы - 2, пациентов - 1."_s, u"Их коды и годы:"_s,
            u"   771IFMP00005, 2021 год"_s}));
    EXPECT_EQ(installation.rows(u"Comm_Q7"_s, u"cod,okpo,city"_s), u"77004mp00003|12345678901234|Город"_s);
    EXPECT_EQ(installation.rows(u"All_Org2"_s, u"s_name"_s), QString(60, u'Б'));
    EXPECT_EQ(installation.rows(u"Dos3_1"_s, u"cod,typ,pp0111"_s), u"77004mp00003|1|7"_s);
    EXPECT_EQ(installation.rows(u"Pat_2"_s, u"cod"_s), QString());
}

/// A sibling's texts wider than the bank's fields: a many-organisation file is
/// entered with each such text shortened to its field, blanks trimmed first,
/// and its message names each organisation so shortened.
TEST(TransferInput, SeveralOrganisationsWithWiderTextsAreEnteredShortenedAndNamed)
{
    Installation installation;
    test::TempFolder outside;
    // The first organisation is too long in three fields even after trimming: s_name 68 for 60,
    // okpo 17 for 14 and region 100 for 80. The third has 3 + 58 = 61 characters as stored but 58
    // once trimmed, so it fits and must not be named. This fails if lengths are measured before
    // the blanks are removed.
    const QString path = makeFile(outside,
        u"member('serv.dbf', 'prg_n C(6); ver C(4)', [('NUVAK', '2')])\n"
        u"member('common.dbf', 'year C(4); cod C(12); s_name C(80); okpo C(20); region C(120)',"
        u" [('2021', '05001mp00001', '  ' + 'Б' * 68, '12345678901234567', 'Р' * 100),"
        u" ('2021', '05002mp00001', 'Вторая', '01234562', 'Москва'),"
        u" ('2021', '05003mp00001', '   ' + 'В' * 58, '', '')])\n"_s);
    TransferFile file = take(openTransferFile(installation.workspace, path));
    const auto input = take(enterSeveralOrganisations(*installation.bank, file, u"77"_s));
    EXPECT_TRUE(input.entered);
    // The message shows the trimmed name in full, 68 characters, though the bank keeps 60, so the
    // user can see what was lost. The fields follow on the same line.
    EXPECT_EQ(input.message,
        (QStringList {u"Информация за 2021 год введена в VOSKEL!"_s, QString(),
            u"Тексты, длиннее полей VOSKEL, сокращены у организаций:"_s,
            u"   77001mp00001  "_s + QString(68, u'Б') + u": s_name, okpo, region"_s}));
    EXPECT_EQ(installation.rows(u"All_Org2"_s, u"cod,s_name"_s),
        u"77001mp00001|%1\n77002mp00001|Вторая\n77003mp00001|%2"_s.arg(QString(60, u'Б'), QString(58, u'В')));
    EXPECT_EQ(installation.rows(u"Comm_Q7"_s, u"s_name,okpo,region"_s),
        u"%1|12345678901234|%2\nВторая|01234562|Москва\n%3||"_s.arg(
            QString(60, u'Б'), QString(80, u'Р'), QString(58, u'В')));
}

/// A file of several years enters every organisation-year with its records
/// and names each year entered, in ascending order.
TEST(TransferInput, SeveralOrganisationsOfSeveralYearsNameEachYear)
{
    Installation installation;
    test::TempFolder outside;
    // 77001mp00001 appears in 2024 and in 2023. That is not a repeated key, because an
    // organisation is identified by year and code together, and its forms must go to the matching
    // year.
    const QString path = voskelFile(outside, u"VOSKEL"_s, u"77"_s,
        u"[('2024', '77001mp00001', 'Первая', '', ''), ('2023', '77001mp00001', 'Первая', '', ''),"
        u" ('2024', '77002mp00001', 'Вторая', '', '')]"_s,
        u"[]"_s,
        u"member('Dos3_1.dbf', 'year C(4); cod C(12); typ C(1); pp0111 N(12,0)', [('2024', '77001mp00001', '1', 1),"
        u" ('2023', '77001mp00001', '1', 2), ('2024', '77002mp00001', '1', 3)])\n"_s);
    TransferFile file = take(openTransferFile(installation.workspace, path));
    ASSERT_EQ(file.year(), u"2024"_s);
    const auto input = take(enterSeveralOrganisations(*installation.bank, file, u"77"_s));
    EXPECT_TRUE(input.entered);
    // The years are sorted and each is given once, although the file starts with 2024 and has it
    // twice. The rows in the bank keep the file's order, as the next checks show.
    EXPECT_EQ(input.years, (QStringList {u"2023"_s, u"2024"_s}));
    EXPECT_EQ(input.message, QStringList {u"Информация за 2023 и 2024 годы введена в VOSKEL!"_s});
    EXPECT_EQ(
        installation.rows(u"All_Org2"_s, u"year,cod"_s), u"2024|77001mp00001\n2023|77001mp00001\n2024|77002mp00001"_s);
    EXPECT_EQ(installation.rows(u"Dos3_1"_s, u"year,cod,pp0111"_s),
        u"2024|77001mp00001|1\n2023|77001mp00001|2\n2024|77002mp00001|3"_s);

    // The wording depends on the number of years: "год" for one, "годы" for more, with commas
    // between them and "и" before the last. Two years are covered by the message above, so one and
    // three are tried here.
    const struct
    {
        QStringList years;
        QString message;
    } messages[] = {
        {{u"2024"_s}, u"Информация за 2024 год введена в VOSKEL!"_s},
        {{u"2022"_s, u"2023"_s, u"2024"_s}, u"Информация за 2022, 2023 и 2024 годы введена в VOSKEL!"_s},
    };
    for (const auto& c : messages) {
        EXPECT_EQ(enteredYearsMessage(c.years), c.message);
    }
}

/// A sender's member whose number field holds no number refuses the input
/// whole, naming the member, the organisation's code and year and the field.
TEST(TransferInput, AFigureTheFileHoldsNoNumberForRefusesTheInputAndEntersNothing)
{
    // The table is written with a valid number, whose bytes are then replaced by `damaged`.
    // `written` must match the stored field exactly, padding included: 424242 in N(12,0) is six
    // blanks and six digits, and 42.4242 in N(15,7) is padded to seven decimals.
    struct Case
    {
        const char* member;
        const char* fields;
        const char* value;
        const char* written;  ///< the value as python-dbf stores it
        QByteArray damaged;  ///< what takes its place in the file
    };
    const Case cases[] = {
        {"Dos3_1.dbf", "pp1811 N(12,0)", "424242", "      424242", "************"},
        {"Dos3_1.dbf", "pp1811 N(12,0)", "424242", "      424242", "12ab"},
        {"Dos3_1.dbf", "pp1811 N(12,0)", "424242", "      424242", "- 5"},
        {"Dos3_1.dbf", "pp1811 N(12,0)", "424242", "      424242", "1E+5"},
        {"Dos3_2.dbf", "dd1811 N(15,7)", "42.4242", "     42.4242000", "1.2.3"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.damaged.toStdString());
        Installation installation;
        test::TempFolder outside;
        // rjust pads the damaged value to the length of the bytes it replaces, so the records keep
        // their places and only this field is affected. The assert makes sure the bytes occur
        // exactly once; otherwise another field could be changed, or none, and the test would
        // prove nothing.
        const QString path = makeFile(outside,
            u"member('serv.dbf', 'prg_n C(6); ver C(4)', [('NUVEL', '2.1')])\n"
            u"member('common.dbf', 'year C(4); cod C(12); s_name C(60); name C(100)',"
            u" [('2021', '05abcmp00009', 'Своя', 'Полное')])\n"
            u"member('%1', 'year C(4); cod C(12); typ C(1); %2', [('2021', '05abcmp00009', '1', %3)])\n"
            u"path = os.path.join(work, 'tmp', '%1')\n"
            u"data = open(path, 'rb').read()\n"
            u"assert data.count(b'%4') == 1\n"
            u"open(path, 'wb').write(data.replace(b'%4', b'%5'.rjust(len(b'%4'))))\n"_s.arg(
                QString::fromLatin1(each.member), QString::fromLatin1(each.fields), QString::fromLatin1(each.value),
                QString::fromLatin1(each.written), QString::fromLatin1(each.damaged)));
        TransferFile file = take(openTransferFile(installation.workspace, path));
        const auto before = installation.tables();

        const auto refused = enterOneOrganisation(
            *installation.bank, file, {u"77004mp00003"_s, u"Своя"_s, u"Полное"_s, QDate(2022, 3, 14)});
        ASSERT_FALSE(refused.has_value()) << "a figure was entered from the damaged field";
        const QString field = QString::fromLatin1(each.fields).section(u' ', 0, 0);
        // The message must lead the user to the place in the sender's data, so it gives the
        // sender's code 05abcmp00009 and not the new 77004mp00003, with the field's text free of
        // padding. Letter case is ignored so the check does not depend on how the member's name is
        // spelled.
        EXPECT_TRUE(refused.error().message.contains(
            u"%1 повреждена: поле %2 записи 1 (организация 05abcmp00009, 2021 год) хранит «%3», а не число."_s.arg(
                QString::fromLatin1(each.member), field, QString::fromLatin1(each.damaged)),
            Qt::CaseInsensitive))
            << refused.error().message.toStdString();
        EXPECT_EQ(installation.tables(), before);
    }
}

// With one year the call tells whether the year was added; with a list it returns the years that
// were. A year already there is a normal outcome and not an error, so entering a second file of
// the same year is harmless.
TEST(TransferInput, YearListGainsTheFileYearOnce)
{
    Installation installation;
    EXPECT_TRUE(take(addToYearList(*installation.bank, u"2014"_s)));
    EXPECT_FALSE(take(addToYearList(*installation.bank, u"2014"_s)));
    EXPECT_EQ(installation.rows(u"All_Year"_s, u"year"_s).count(u"2014"_s), 1);

    // Several years at once: only those missing, each once.
    EXPECT_EQ(take(addToYearList(*installation.bank, QStringList {u"2013"_s, u"2014"_s, u"2015"_s, u"2013"_s})),
        (QStringList {u"2013"_s, u"2015"_s}));
    const QString listed = installation.rows(u"All_Year"_s, u"year"_s);
    for (const QString& year : {u"2013"_s, u"2014"_s, u"2015"_s}) {
        EXPECT_EQ(listed.count(year), 1) << year.toStdString();
    }
}

}  // namespace
}  // namespace voskel::exchange
