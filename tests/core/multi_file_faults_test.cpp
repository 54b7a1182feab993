// Every operation that changes several files of the bank, in SQLite's manner:
// for N = 1, 2, ... until it finishes, its N-th write, flush, size change,
// deletion or rename fails (once, and from then on as a full disk), and then
// the process is killed there, and the next start's recovery is killed too.
// After the next start the program folder is wholly as before or wholly as
// after, and no operation reports success unless it is wholly after.

#include "data/layouts.h"
#include "dbf_support.h"
#include "exchange/transfer_file.h"
#include "exchange/transfer_input.h"
#include "platform/archiver.h"
#include "platform/dbf/disk.h"
#include "platform/program_folder.h"
#include "region/consolidation.h"
#include "register/deletion.h"
#include "register/organisation_entry.h"
#include "shell/backup.h"
#include "shell/context.h"
#include "shell/correction.h"
#include "shell/integrity.h"
#include "shell/registration_change.h"
#include "shell/service_tables.h"
#include "shell/settings.h"
#include "shell/table_upgrade.h"
#include "shell/workspace.h"
#include "workbench/patients_table.h"
#include "workbench/patients_transfer.h"

#include <QDir>
#include <QDirIterator>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace voskel {
namespace {

using dbf::disk::FaultInjection;
using dbf::test::packTablesWithPython;
using dbf::test::python;
using dbf::test::take;
using Files = std::map<QString, QByteArray>;

const QString year = u"2021"_s;
const QString clinic = u"77001mp00003"_s;
const QString hospital = u"77002mp00003"_s;
const shell::Registration registration {u"77"_s, u"03"_s, u"Москва"_s, u"77003"_s};

/// A program folder as a screen finds it: the bank open, the context of a run
/// of region 77, department 03, started on 14 March 2022.
struct Installation
{
    explicit Installation(const QString& root)
        : folder(root)
    {
        context.gcCodT = registration.regionCode;
        context.CodDist = registration.department;
        context.gcCodPr = registration.installationCode;
        context.iDate = QDate(2022, 3, 14);
        context.idates = u"20220314"_s;
        context.gnCurrYear = 2022;
        context.gnYearW = year;
    }

    ProgramFolder folder;
    std::unique_ptr<dbf::Database> bank = take(dbf::Database::open(folder.dataFolder()));
    Context context;
    shell::Settings settings {folder.settingsFile()};
    Workspace workspace {*bank, context, folder, settings};

    using Values = std::vector<std::pair<QByteArray, QString>>;

    /// Appends a record, its fields by name: numbers into numeric fields, "T"
    /// and "F" into logical ones, texts into the others.
    void put(const QString& table, const Values& values, bool deleted = false)
    {
        dbf::Table& records = *take(bank->table(table));
        dbf::Transaction change(*bank);
        fill(records, take(records.append()), values);
        records.setDeleted(records.recordCount() - 1, deleted);
        take(change.commit());
    }

    /// Appends `count` records in one change, the values of the i-th given by `values(i)`.
    void putMany(const QString& table, int count, const std::function<Values(int)>& values)
    {
        dbf::Table& records = *take(bank->table(table));
        dbf::Transaction change(*bank);
        for (int i = 0; i < count; ++i) {
            fill(records, take(records.append()), values(i));
        }
        take(change.commit());
    }

    static void fill(dbf::Table& records, dbf::Rec record, const Values& values)
    {
        for (const auto& [name, value] : values) {
            const int field = take(records.requireField(name));
            switch (records.layout()[std::size_t(field)].type) {
            case dbf::FieldType::Numeric:
                take(records.setNumber(record, field, *Decimal::parse(value)));
                break;
            case dbf::FieldType::Logical:
                take(records.setLogical(record, field, value == u"T"_s));
                break;
            default:
                take(records.setText(record, field, value));
            }
        }
    }

    /// An organisation-year in the register and the general data.
    void enter(const QString& code, const QString& shortName)
    {
        take(register_::registerNewOrganisation(*bank, {year, code, shortName, context.iDate}));
    }

    /// A count and a dose record of each dose kind, and a radionuclide record.
    void putForm(const QString& code, const QString& count)
    {
        for (const QString& kind : {u"1"_s, u"2"_s}) {
            put(u"Dos3_1"_s, {{"year", year}, {"cod", code}, {"typ", kind}, {"pp0111", count}, {"pp187", count}});
            put(u"Dos3_2"_s, {{"year", year}, {"cod", code}, {"typ", kind}, {"dd0111", u"0.0125"_s}});
        }
        put(u"Dos3_3"_s, {{"year", year}, {"cod", code}, {"r01_03", count}, {"r10_10", u"0.25"_s}});
    }

    [[nodiscard]] QString transferFile() const { return QDir(folder.archiveFolder()).filePath(u"Q721_in.7z"_s); }
};

/// Writes, as another installation of region 77 would, a transfer file of
/// these organisations (year 2021; Python tuples of code and short name) with
/// a count record and a patients record of each.
void writeTransferFile(const Installation& installation, const QString& organisations)
{
    test::TempFolder work {test::memoryBackedFolder()};
    const auto made = packTablesWithPython(work.path(), installation.transferFile(), uR"(
organisations = eval(args[0])
member('serv.dbf', 'ver C(8); prg_n C(10); inf1 C(1); year C(4)', [('6.43', 'VOSKEL', '0', '2021')])
member('serv_q7.dbf', 'ind_t C(2); ind_d C(2); name_t C(60); codpr C(5)', [('77', '01', 'Москва', '77001')])
member('comm_q7.dbf', 'year C(4); cod C(12); s_name C(60); name C(254)',
       [('2021', cod, name, 'Полное: ' + name) for cod, name in organisations])
member('Dos3_1.dbf', 'year C(4); cod C(12); typ C(1); pp0111 N(14,0)', [('2021', cod, '1', 7) for cod, _ in organisations])
member('Pat_2.dbf', 'year C(4); cod C(12); pp0111 N(14,0)', [('2021', cod, 7) for cod, _ in organisations])
)"_s,
        {organisations});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
}

/// Leaves a change of the bank that the disk could neither finish nor undo:
/// its journal waits for the next start, as after a full disk.
void leaveUnfinishedChange(Installation& installation)
{
    dbf::Table& service = *take(installation.bank->table(u"serv_Q7"_s));
    {
        // The journal is written, flushed and listed; the table's write passes and its flush fails.
        // The disk stays full while the change tries to undo itself, at the commit and at its end.
        const FaultInjection fullDisk(5, FaultInjection::Mode::FailFromThenOn);
        dbf::Transaction change(*installation.bank);
        take(service.setText(0, take(service.requireField("name_t")), u"Санкт-Петербург"_s));
        ASSERT_FALSE(change.commit());
    }
    ASSERT_TRUE(QFile::exists(QDir(installation.folder.dataFolder()).filePath(u"changes.jnl"_s)));
}

/// Enters every organisation of the transfer file; whether it said so.
bool enterTheFileOfSeveral(Installation& installation)
{
    auto file = exchange::openTransferFile(installation.workspace, installation.transferFile());
    if (!file) {
        return false;
    }
    const auto input = exchange::enterSeveralOrganisations(*installation.bank, *file, u"77"_s);
    return input && input->entered;
}

/// One operation under test: how the bank is laid before it, what the same
/// run did just before it (outside the faults), and the operation itself,
/// which gives whether it reported success.
struct Case
{
    const char* name;
    std::function<void(Installation&)> lay;
    std::function<bool(Installation&)> operation;
    std::function<void(Installation&)> earlierInTheRun = [](Installation&) {};
    const char* untouched = nullptr;  ///< a file of the program folder that the operation leaves as it was
};

const Case cases[] = {
    {"upgrade",
        [](Installation& installation) {
            installation.enter(clinic, u"Поликлиника"_s);
            installation.putForm(clinic, u"5"_s);
            installation.put(u"Dos3_1"_s, {{"year", year}, {"cod", hospital}, {"typ", u"1"_s}}, true);
            // Two tables shipped in a wider structure.
            dbf::Transaction change(*installation.bank);
            for (const auto& [table, upgradeFile] :
                {std::pair {u"All_Org2"_s, u"All_Orgn"_s}, {u"Dos3_1"_s, u"Dos3_1n"_s}}) {
                dbf::Layout wider = data::findTable(table)->fields;
                wider.push_back({"ADDED", dbf::FieldType::Character, 10, 0});
                (void)take(installation.bank->create(upgradeFile, wider));
            }
            take(change.commit());
        },
        [](Installation& installation) { return shell::upgradeTables(*installation.bank).value_or(false); }},
    {"pack",
        [](Installation& installation) {
            installation.enter(clinic, u"Поликлиника"_s);
            installation.enter(hospital, u"Больница"_s);
            installation.putForm(clinic, u"5"_s);
            installation.put(u"All_Org2"_s, {{"year", year}, {"cod", u"77009mp00003"_s}}, true);
            installation.put(u"Dos3_1"_s, {{"year", year}, {"cod", u"77009mp00003"_s}, {"typ", u"1"_s}}, true);
            installation.put(u"Dos3_3r"_s, {{"year", year}, {"cod", registration.installationCode}}, true);
            installation.put(u"Pat_2"_s, {{"year", year}, {"cod", clinic}}, true);
            installation.put(u"Pat_2"_s, {{"year", year}, {"cod", hospital}});
        },
        [](Installation& installation) {
            return !shell::checkIntegrity(*installation.bank).failed && shell::reindexBank(*installation.bank);
        }},
    {"restore",
        [](Installation& installation) {
            installation.enter(clinic, u"Поликлиника"_s);
            installation.putForm(clinic, u"5"_s);
            installation.bank->closeAll();
            take(shell::makeBackup(installation.folder, take(Archiver::find(installation.folder.root()))));
            // Since the backup: an organisation deleted, one entered, a table lost, a file and a folder added.
            take(register_::deleteOrganisationYear(*installation.bank, year, clinic));
            installation.enter(hospital, u"Больница"_s);
            installation.bank->closeAll();
            const QDir data(installation.folder.dataFolder());
            ASSERT_TRUE(QFile::remove(data.filePath(u"Pat_2.dbf"_s)));
            QFile notes(data.filePath(u"notes.txt"_s));
            ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
            ASSERT_TRUE(data.mkpath(u"old_reports"_s));
            QFile kept(data.filePath(u"old_reports/note.txt"_s));
            ASSERT_TRUE(kept.open(QIODevice::WriteOnly) && kept.write("kept") == 4);
        },
        [](Installation& installation) {
            installation.bank->closeAll();
            const Archiver archiver = take(Archiver::find(installation.folder.root()));
            return shell::restoreBackup(installation.folder, archiver, shell::findManualBackup(installation.folder))
                .has_value();
        },
        leaveUnfinishedChange, "dbf/old_reports/note.txt"},
    {"entry", [](Installation& installation) { installation.enter(hospital, u"Больница"_s); },
        [](Installation& installation) {
            return register_::registerNewOrganisation(
                *installation.bank, {year, clinic, u"Поликлиника"_s, installation.context.iDate})
                .has_value();
        }},
    {"copy into another year",
        [](Installation& installation) {
            installation.put(u"All_Org2"_s, {{"year", u"2020"_s}, {"cod", clinic}, {"s_name", u"Поликлиника"_s}});
            installation.put(
                u"Comm_Q7"_s, {{"year", u"2020"_s}, {"cod", clinic}, {"name", u"Городская поликлиника"_s}});
        },
        [](Installation& installation) {
            return register_::copyOrganisationYear(
                *installation.bank, u"2020"_s, clinic, {year, clinic, u"Поликлиника"_s, installation.context.iDate})
                .has_value();
        }},
    {"code replacement",
        [](Installation& installation) {
            installation.enter(clinic, u"Поликлиника"_s);
            installation.putForm(clinic, u"5"_s);
            installation.put(u"Pat_2"_s, {{"year", year}, {"cod", clinic}});
        },
        [](Installation& installation) {
            return register_::replaceRegistrationCode(*installation.bank, {year, clinic, u"77"_s, 5, 7}).has_value();
        }},
    {"deletion of a year",
        [](Installation& installation) {
            for (const QString& code : {clinic, hospital}) {
                installation.enter(code, code);
                installation.putForm(code, u"3"_s);
                installation.put(u"Pat_2"_s, {{"year", year}, {"cod", code}});
                installation.put(u"Met_DosF"_s, {{"year", year}, {"cod", code}});
            }
            installation.put(u"All_Org2"_s, {{"year", u"2020"_s}, {"cod", clinic}, {"s_name", u"Другой год"_s}});
        },
        [](Installation& installation) { return register_::deleteYear(*installation.bank, year).has_value(); }},
    {"correction",
        [](Installation& installation) {
            installation.enter(clinic, u"Поликлиника"_s);
            installation.put(u"All_Org2"_s, {{"year", year}, {"cod", clinic}, {"s_name", u"Повтор"_s}});
            installation.putForm(clinic, u"5"_s);
            installation.put(u"Dos3_1"_s, {{"year", year}, {"cod", clinic}, {"typ", u"1"_s}, {"pp0111", u"99"_s}});
            installation.putForm(hospital, u"4"_s);  // no organisation-year of the register
            installation.put(u"Pat_2"_s, {{"year", year}, {"cod", hospital}});
            installation.put(u"Dos3_1r"_s, {{"year", year}, {"cod", u"77003"_s}, {"typ", u"1"_s}});
            installation.put(u"Dos3_1r"_s, {{"year", year}, {"cod", u"77003"_s}, {"typ", u"1"_s}});
        },
        [](Installation& installation) {
            return shell::runCorrection(*installation.bank, installation.folder).has_value();
        }},
    // Tables large enough to be written anew beside themselves: 600 count or
    // dose records of about 2 KB, which the change moves.
    {"correction of a large table",
        [](Installation& installation) {
            const Installation::Values repeated {{"year", year}, {"cod", u"77003"_s}, {"typ", u"1"_s}};
            installation.put(u"Dos3_1r"_s, repeated);
            installation.put(u"Dos3_1r"_s, repeated);
            installation.putMany(u"Dos3_1r"_s, 600, [](int i) {
                return Installation::Values {
                    {"year", QString::number(2022 + i)}, {"cod", u"77003"_s}, {"typ", u"1"_s}, {"pp0111", u"3"_s}};
            });
            installation.enter(clinic, u"Поликлиника"_s);
        },
        [](Installation& installation) {
            return shell::runCorrection(*installation.bank, installation.folder).has_value();
        }},
    {"pack of a large table",
        [](Installation& installation) {
            installation.put(u"Dos3_2"_s, {{"year", year}, {"cod", hospital}, {"typ", u"1"_s}}, true);
            installation.putMany(u"Dos3_2"_s, 600, [](int i) {
                return Installation::Values {
                    {"year", year}, {"cod", u"77001mp%1"_s.arg(i, 5, 10, QChar(u'0'))}, {"typ", u"1"_s}};
            });
            // A small table packed in place in the same change.
            installation.put(u"Pat_2"_s, {{"year", year}, {"cod", clinic}}, true);
            installation.put(u"Pat_2"_s, {{"year", year}, {"cod", hospital}});
        },
        [](Installation& installation) {
            return !shell::checkIntegrity(*installation.bank).failed && shell::reindexBank(*installation.bank);
        }},
    {"change of registration",
        [](Installation& installation) {
            installation.enter(clinic, u"Поликлиника"_s);
            installation.enter(hospital, u"Больница"_s);
            installation.putForm(clinic, u"5"_s);
            installation.put(u"Pat_2"_s, {{"year", year}, {"cod", hospital}});
            installation.put(u"Dos3_1r"_s, {{"year", year}, {"cod", u"77003"_s}, {"typ", u"1"_s}});
            installation.put(u"Comm_SF3"_s, {{"year", year}, {"cod", u"77003"_s}});
        },
        [](Installation& installation) {
            const auto change = shell::confirmRegistrationChange(
                *installation.bank, registration, {u"78"_s, u"Санкт-Петербург"_s, 2});
            return change && change->kind == shell::RegistrationChange::Kind::Rewritten;
        }},
    {"input of one organisation",
        [](Installation& installation) {
            installation.enter(hospital, u"Больница"_s);
            writeTransferFile(installation, u"[('77001mp00001', 'Поликлиника')]"_s);
        },
        [](Installation& installation) {
            auto file = exchange::openTransferFile(installation.workspace, installation.transferFile());
            return file && file->kind() == exchange::FileKind::OneOrganisation
                && exchange::enterOneOrganisation(*installation.bank, *file,
                    {clinic, u"Поликлиника"_s, u"Городская поликлиника"_s, installation.context.iDate});
        }},
    {"input of several organisations",
        [](Installation& installation) {
            installation.enter(u"77003mp00003"_s, u"Своя"_s);
            writeTransferFile(installation, u"[('77001mp00001', 'Поликлиника'), ('77002mp00001', 'Больница')]"_s);
        },
        enterTheFileOfSeveral},
    // Enough organisations for their general data and count records to go
    // past the ends of those tables, which hold as many records of another year.
    {"input of many organisations",
        [](Installation& installation) {
            installation.enter(u"77003mp00003"_s, u"Своя"_s);
            const auto otherYear = [](int i) {
                return Installation::Values {{"year", u"2020"_s}, {"cod", u"77009mp%1"_s.arg(i, 5, 10, QChar(u'0'))}};
            };
            installation.putMany(u"Comm_Q7"_s, 1250, otherYear);
            installation.putMany(u"Dos3_1"_s, 1250, [&](int i) {
                Installation::Values values = otherYear(i);
                values.emplace_back("typ", u"1"_s);
                return values;
            });
            writeTransferFile(installation, u"[('77001mp%05d' % i, 'Организация %d' % i) for i in range(1, 1201)]"_s);
        },
        enterTheFileOfSeveral},
    {"patients transfer",
        [](Installation& installation) {
            installation.enter(clinic, u"Поликлиника"_s);
            const auto organisation = tables::FormOwner::organisation(year, clinic);
            (void)take(workbench::openPatientsRecord(*installation.bank, organisation));
            take(workbench::storePatientCount(*installation.bank, organisation, "pp0111", Decimal::whole(40)));
            take(workbench::storePatientCount(*installation.bank, organisation, "is011", Decimal::whole(30)));
        },
        [](Installation& installation) {
            return workbench::transferPatientsTable(*installation.bank, tables::FormOwner::organisation(year, clinic))
                .has_value();
        }},
    {"consolidation",
        [](Installation& installation) {
            installation.putForm(clinic, u"5"_s);
            installation.putForm(hospital, u"7"_s);
            // The region's count record of calculated doses exists already; the others are made.
            installation.put(u"Dos3_1r"_s,
                {{"year", year}, {"cod", registration.installationCode}, {"typ", u"1"_s}, {"pp0111", u"1"_s}});
        },
        [](Installation& installation) {
            return region::consolidate(
                *installation.bank, tables::FormOwner::region(year, registration.installationCode))
                .has_value();
        }},
};

// ---- the program folder before, after and at the next start ----

/// Every file of the program folder with its content, by its path inside it.
/// The scratch folder tmp/ (staging of archives, emptied at every start) and
/// the index files (rebuilt whenever missing or stale, deleted at every exit)
/// hold no data and are left out.
Files programFiles(const QString& root)
{
    Files files;
    const QDir top(root);
    QDirIterator found(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (found.hasNext()) {
        const QString path = found.next();
        const QString relative = top.relativeFilePath(path);
        if (relative.startsWith(u"tmp/"_s) || relative.endsWith(u".idx"_s, Qt::CaseInsensitive)) {
            continue;
        }
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        files[relative] = file.readAll();
    }
    return files;
}

/// The files that differ between two states of the folder, for messages.
std::string differingFiles(const Files& found, const Files& expected)
{
    QStringList names;
    for (const auto& [name, content] : found) {
        if (const auto other = expected.find(name); other == expected.end() || other->second != content) {
            names.push_back(name);
        }
    }
    for (const auto& [name, content] : expected) {
        if (!found.contains(name)) {
            names.push_back(name + u" (missing)"_s);
        }
    }
    return names.join(u", "_s).toStdString();
}

/// Copies the program folder with everything in it, empty folders too.
void copyProgramFolder(const QString& from, const QString& to)
{
    const QDir source(from);
    QDirIterator found(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (found.hasNext()) {
        const QString path = found.next();
        const QString target = QDir(to).filePath(source.relativeFilePath(path));
        if (found.fileInfo().isDir()) {
            ASSERT_TRUE(QDir().mkpath(target)) << target.toStdString();
        } else {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()) && QFile::copy(path, target))
                << path.toStdString();
        }
    }
}

/// What the next start does before it touches a table: it finishes or undoes
/// an interrupted restore, then opens the bank, which rolls back a journal.
Result<> startAgain(const QString& root)
{
    const ProgramFolder folder(root);
    if (auto recovered = shell::recoverInterruptedRestore(folder); !recovered) {
        return recovered;
    }
    return dbf::Database::open(folder.dataFolder()).map([](const auto&) {});
}

/// Runs `work` in a child process; gives its exit status, FaultInjection::endStatus when it was ended there.
int inChild(const std::function<int()>& work)
{
    const pid_t child = fork();
    if (child == 0) {
        std::_Exit(work());
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr int reportedSuccess = 0;
constexpr int reportedFailure = 1;

void PrintTo(const Case& operation, std::ostream* out)
{
    *out << operation.name;
}

class MultiFileFaults : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        {
            Installation installation(test::prepareProgramFolder(pristine));
            take(shell::storeRegistration(*installation.bank, registration));
            (void)take(shell::stampServiceTable(*installation.bank));
            GetParam().lay(installation);
        }
        ASSERT_FALSE(HasFatalFailure());
        test::TempFolder work {test::memoryBackedFolder()};
        copyProgramFolder(pristine.path(), work.path());
        take(startAgain(work.path()));
        before = programFiles(work.path());

        ASSERT_TRUE(operate(work.path(), [] {})) << "the operation failed without a fault";
        after = programFiles(work.path());
        take(startAgain(work.path()));
        const Files restarted = programFiles(work.path());
        EXPECT_TRUE(restarted == after) << "the finished operation left something for the next start: "
                                        << differingFiles(restarted, after);
        ASSERT_NE(before, after) << "the operation changed nothing";
        if (const char* kept = GetParam().untouched) {
            ASSERT_TRUE(before.contains(QString::fromUtf8(kept)));
            EXPECT_TRUE(after.contains(QString::fromUtf8(kept))
                && after.at(QString::fromUtf8(kept)) == before.at(QString::fromUtf8(kept)))
                << kept << " did not stay as it was";
        }
    }

    /// Lays a copy of the bank before the operation in a fresh program folder.
    void layWork(const test::TempFolder& work) const { copyProgramFolder(pristine.path(), work.path()); }

    /// Runs the operation in the program folder with `injection` made just before it.
    [[nodiscard]] bool operate(const QString& root, const std::function<void()>& inject)
    {
        Installation installation(root);
        GetParam().earlierInTheRun(installation);
        inject();
        return GetParam().operation(installation);
    }

    /// The folder once the next start has recovered it: wholly before or after.
    void expectBeforeOrAfter(const QString& root, const char* what) const
    {
        take(startAgain(root));
        const Files found = programFiles(root);
        EXPECT_TRUE(found == before || found == after)
            << what << ": the folder is left half changed: " << differingFiles(found, before) << " differ from before";
    }

    // A killed process leaves what it wrote in the system's cache, so flushes
    // prove nothing here: the folders may live in memory and skip the disk's.
    test::TempFolder pristine {test::memoryBackedFolder()};
    Files before;
    Files after;
};

TEST_P(MultiFileFaults, AFailingOperationReportsItAndTheNextStartFindsTheBankAsBefore)
{
    for (const auto mode : {FaultInjection::Mode::FailOnce, FaultInjection::Mode::FailFromThenOn}) {
        SCOPED_TRACE(mode == FaultInjection::Mode::FailOnce ? "one failure" : "a full disk");
        bool finished = false;
        int failures = 0;
        for (int failAt = 1; !finished; ++failAt) {
            ASSERT_LT(failAt, 400) << "the operation never finished";
            SCOPED_TRACE(failAt);
            test::TempFolder work {test::memoryBackedFolder()};
            layWork(work);
            std::optional<FaultInjection> injection;
            const bool succeeded = operate(work.path(), [&] { injection.emplace(failAt, mode); });
            const bool fired = injection->fired();
            injection.reset();
            finished = !fired;
            take(startAgain(work.path()));
            const Files found = programFiles(work.path());
            if (succeeded) {
                // A success may pass over a failed write of an index, which is rebuilt anyway.
                EXPECT_TRUE(found == after)
                    << "success was reported, but the change is not wholly there: " << differingFiles(found, after)
                    << " differ";
            } else {
                ++failures;
                EXPECT_TRUE(fired) << "the operation failed without a fault";
                // A failure after the commit point (an index written afterwards) leaves the change made.
                EXPECT_TRUE(found == before || found == after)
                    << "a failed operation left the bank half changed: " << differingFiles(found, before)
                    << " differ from before";
            }
        }
        EXPECT_GT(failures, 1) << "the operation wrote too little to be tested";
    }
}

TEST_P(MultiFileFaults, KilledAnywhereAndKilledAgainInTheRecoveryTheNextStartFindsBeforeOrAfter)
{
    bool finished = false;
    for (int killAt = 1; !finished; ++killAt) {
        ASSERT_LT(killAt, 400) << "the operation never finished";
        SCOPED_TRACE(killAt);
        test::TempFolder killed {test::memoryBackedFolder()};
        layWork(killed);
        const int status = inChild([&] {
            std::optional<FaultInjection> injection;
            const bool succeeded
                = operate(killed.path(), [&] { injection.emplace(killAt, FaultInjection::Mode::EndProcess); });
            return succeeded ? reportedSuccess : reportedFailure;
        });
        ASSERT_NE(status, reportedFailure) << "the operation failed without a fault";
        finished = status == reportedSuccess;
        if (finished) {
            take(startAgain(killed.path()));
            const Files found = programFiles(killed.path());
            EXPECT_TRUE(found == after) << differingFiles(found, after) << " differ from after";
            continue;
        }
        ASSERT_EQ(status, FaultInjection::endStatus);

        // The recovery killed at its M-th operation for M = 1, 2, 4, 8, ..., then run whole.
        bool recovered = false;
        for (int recoveryKillAt = 1; !recovered; recoveryKillAt *= 2) {
            ASSERT_LT(recoveryKillAt, 400) << "the recovery never finished";
            SCOPED_TRACE(recoveryKillAt);
            test::TempFolder work {test::memoryBackedFolder()};
            copyProgramFolder(killed.path(), work.path());
            const int recovery = inChild([&] {
                const FaultInjection injection(recoveryKillAt, FaultInjection::Mode::EndProcess);
                return startAgain(work.path()) ? reportedSuccess : reportedFailure;
            });
            ASSERT_NE(recovery, reportedFailure) << "the recovery failed without a fault";
            recovered = recovery == reportedSuccess;
            expectBeforeOrAfter(work.path(), "after a killed recovery");
        }
        expectBeforeOrAfter(killed.path(), "after a kill");
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryOperation, MultiFileFaults, ::testing::ValuesIn(cases), [](const ::testing::TestParamInfo<Case>& instance) {
        std::string name;
        bool capital = true;
        for (const char* letter = instance.param.name; *letter != '\0'; ++letter) {
            if (*letter == ' ') {
                capital = true;
                continue;
            }
            name += capital ? char(std::toupper(*letter)) : *letter;
            capital = false;
        }
        return name;
    });

}  // namespace
}  // namespace voskel
