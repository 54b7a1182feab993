/*
 * Registers timed runs of operations that rewrite tables, and pairs them by name with the time of
 * copying the same data folder to disk. Registering only stores the closures; the work happens
 * when the benchmark library calls them. Each run of an operation builds its own synced copy of a
 * bank, prepares it if asked, opens it, times the operation alone and removes the copy. The
 * operations share one copy folder and so must not run at the same time. They write heap peaks
 * into the caller's map, which must outlive the runs.
 */
#include "rewrite_bench.h"

#include "bench_bank.h"
#include "bench_support.h"
#include "heap_peak.h"
#include "platform/archiver.h"
#include "platform/dbf/database.h"
#include "platform/program_folder.h"
#include "register/deletion.h"
#include "rewrite_bank.h"
#include "shell/backup.h"
#include "shell/correction.h"
#include "shell/integrity.h"
#include "shell/registration_change.h"
#include "shell/service_tables.h"
#include "shell/table_upgrade.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace voskel::bench {
namespace {

void makeDurable(const QString& path, int flags)
{
    // Opening for reading is enough, since fsync flushes what is pending for the file whichever
    // handle wrote it. On a folder it flushes the entries, so that new names last too.
    const int handle = ::open(QFile::encodeName(path).constData(), flags);
    if (handle < 0 || ::fsync(handle) != 0) {
        take<void>(fail(u"Не удалось сбросить на диск %1"_s.arg(path)));
    }
    ::close(handle);
}

/// Copies a folder with everything in it as the system's copy does, then
/// makes every file and folder of the copy durable.
void copyAndSync(const QString& source, const QString& to)
{
    const QString from = QFileInfo(source).absoluteFilePath();
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    QDirIterator found(from, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    // The top folder is listed as well, because the iterator yields only what lies inside it, and
    // the names directly under it need its own sync.
    QStringList copied {to};
    while (found.hasNext()) {
        const QString path = found.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        if (found.fileInfo().isDir()) {
            QDir().mkpath(target);
        } else if (!QFile::copy(path, target)) {
            take<void>(fail(u"Не удалось скопировать %1"_s.arg(path)));
        }
        copied.push_back(target);
    }
    // Syncing a folder does not flush the data of the files in it, so both are synced. Without
    // this, writes still pending from the copy could reach the disk during the timed operation and
    // be charged to it.
    for (const QString& path : copied) {
        makeDurable(path, QFileInfo(path).isDir() ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    }
}

using Operation = std::function<void(dbf::Database&, const ProgramFolder&)>;

/// Times `operation` on a fresh, durable copy of the bank each time, which
/// `prepare` may change first; the copying and preparing are not timed.
void registerOnFreshCopy(const std::string& name, const QString& bank, const QString& copy,
    std::map<std::string, std::size_t>& peakHeap, const Operation& operation, const Operation& prepare = {})
{
    // The strings and both functions are captured by value, as the parameters are gone by the time
    // the benchmark runs. The map alone is held by reference, so that the caller sees the peaks.
    auto* benchmark = benchmark::RegisterBenchmark(name.c_str(), [=, &peakHeap](benchmark::State& state) {
        for (auto _ : state) {
            copyAndSync(bank, copy);
            const ProgramFolder folder(copy);
            if (prepare) {
                auto preparing = take(dbf::Database::open(folder.dataFolder()));
                prepare(*preparing, folder);
                // The preparing database is destroyed before the folder is synced, and the
                // operation gets one opened anew, so it does not start with tables that the
                // preparation left open.
                preparing.reset();
                makeDurable(folder.dataFolder(), O_RDONLY | O_DIRECTORY);
            }
            auto database = take(dbf::Database::open(folder.dataFolder()));
            // Reset after the opening and just before the clock starts, so the copying, preparing
            // and opening count neither towards the time nor towards the peak.
            heap::resetPeak();
            const auto start = std::chrono::steady_clock::now();
            operation(*database, folder);
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            // Keeps the highest peak of the runs under this name; the first run finds the zero
            // that the map puts in for a new key. The clock has been read by now, so this and the
            // closing below are not timed.
            peakHeap[name] = std::max(peakHeap[name], heap::peak());
            database.reset();
            QDir(copy).removeRecursively();
        }
    });
    // With manual time the library reports the mean of the times set above: runs of 40, 50 and 60
    // ms show as 50 ms. The count is fixed, because the library would otherwise choose it from the
    // timed part alone, while each run also costs a whole copy.
    benchmark->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
}

/// Registers the yardstick `name`: the data folder of `bank` copied and made durable.
void registerCopyOfDataFolder(const std::string& name, const QString& bank, const QString& work)
{
    auto* yardstick = benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
        const QString data = QDir(bank).filePath(u"dbf"_s);
        const QString target = QDir(work).filePath(u"copied_data"_s);
        for (auto _ : state) {
            // Removed before the clock starts, so the removal inside copyAndSync finds nothing to
            // do and the figure covers only the copying and syncing.
            QDir(target).removeRecursively();
            const auto start = std::chrono::steady_clock::now();
            copyAndSync(data, target);
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        QDir(target).removeRecursively();
    });
    yardstick->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
}

/// Ships upgrade files for Dos3_1 and Dos3_2: each table's layout with one
/// field more, empty, as an update of the program would.
void shipUpgradeFiles(dbf::Database& database, const ProgramFolder&)
{
    for (const auto& [table, upgrade] : {std::pair {u"Dos3_1"_s, u"Dos3_1n"_s}, {u"Dos3_2"_s, u"Dos3_2n"_s}}) {
        // A copy of the table's layout, so the added field goes into the upgrade file alone and
        // the table in use keeps its fields.
        dbf::Layout layout = take(database.table(table))->layout();
        layout.push_back({"upgraded", dbf::FieldType::Numeric, 5, 0});
        dbf::Transaction change(database);
        take(database.create(upgrade, layout));
        take(change.commit());
    }
    database.closeAll();
}

/// The steps that rewrite the tables of `bank`, each named with `prefix`
/// and timed on a fresh copy of it, with the copy of its data folder.
void registerRewritesOf(
    const std::string& prefix, const QString& bank, const QString& work, std::map<std::string, std::size_t>& peakHeap)
{
    // The operations registered here and in registerRewriteBenchmarks name this same folder. That
    // works because each run deletes it, fills it anew and removes it at the end.
    const QString copy = QDir(work).filePath(u"to_rewrite"_s);
    const QString year = yearText(workingYear);
    registerOnFreshCopy(prefix + "deletion of an organisation-year", bank, copy, peakHeap,
        [year](dbf::Database& database, const ProgramFolder&) {
            take(register_::deleteOrganisationYear(database, year, organisationCode(0)));
        });
    registerOnFreshCopy(prefix + "deletion of a year", bank, copy, peakHeap,
        [year](dbf::Database& database, const ProgramFolder&) { take(register_::deleteYear(database, year)); });
    registerOnFreshCopy(
        prefix + "change of registration", bank, copy, peakHeap, [](dbf::Database& database, const ProgramFolder&) {
            const auto stored = take(shell::readRegistration(database));
            if (!stored) {
                // The steps below dereference `stored`, so they rely on take not returning from a
                // failure.
                take<void>(fail(u"В банке нет регистрации."_s));
            }
            // The region stays and the department number goes up by one, so that the choice
            // differs from `department`: 4 would become 5. Any outcome but a rewrite is a failure,
            // or the time of doing nothing would pass for that of a rewrite.
            const shell::ChosenRegistration chosen {regionCode, regionName, department.toInt() + 1};
            if (take(shell::confirmRegistrationChange(database, *stored, chosen)).kind
                != shell::RegistrationChange::Kind::Rewritten) {
                take<void>(fail(u"Регистрация не заменена."_s));
            }
        });
    registerOnFreshCopy(
        prefix + "table upgrade", bank, copy, peakHeap,
        [](dbf::Database& database, const ProgramFolder&) {
            // A false result means that no table was upgraded, which would make the time
            // meaningless. The files it needs come from shipUpgradeFiles, passed below as the
            // untimed preparation.
            if (!take(shell::upgradeTables(database))) {
                take<void>(fail(u"Таблицы не обновлены."_s));
            }
        },
        shipUpgradeFiles);
    registerOnFreshCopy(
        prefix + "restore of the backup", bank, copy, peakHeap,
        [](dbf::Database&, const ProgramFolder& folder) {
            // Finding the archiver and the backup belongs to the timed run. The backup itself is
            // made by the preparation below, anew for each run and from the same copy that it is
            // restored to.
            const Archiver archiver = take(Archiver::find(folder.root()));
            take(shell::restoreBackup(folder, archiver, shell::findManualBackup(folder)));
        },
        [](dbf::Database&, const ProgramFolder& folder) {
            take(shell::makeBackup(folder, take(Archiver::find(folder.root()))));
        });
    registerCopyOfDataFolder(prefix + "data folder copied and synced", bank, work);
}

}  // namespace

std::vector<RewriteRatio> rewriteRatios()
{
    std::vector<RewriteRatio> ratios;
    // Both names must match the registered ones letter for letter, prefix included; a step renamed
    // here must be renamed in registerRewritesOf too. Two prefixes with five steps give ten
    // ratios. At 2.0, a copy of 100 ms allows the step 200 ms.
    for (const std::string prefix : {"fifteen years: ", "30,000: "}) {
        for (const char* step : {"deletion of an organisation-year", "deletion of a year", "change of registration",
                 "table upgrade", "restore of the backup"}) {
            ratios.push_back({prefix + step, prefix + "data folder copied and synced", 2.0});
        }
    }
    // These two steps are registered under a prefix for the year of 30,000 only. Their yardstick
    // is the one that registerRewritesOf registers, which copies the data folder as it is before
    // spoiling.
    for (const char* step : {"correction that drops repeats", "start-up pack of deleted records"}) {
        ratios.push_back({std::string("30,000: ") + step, "30,000: data folder copied and synced", 2.0});
    }
    return ratios;
}

void registerRewriteBenchmarks(const QString& banks, const QString& work, std::map<std::string, std::size_t>& peakHeap)
{
    const QString bank = rewriteBank(banks);
    const QString copy = QDir(work).filePath(u"to_rewrite"_s);
    registerOnFreshCopy("correction that drops repeats", bank, copy, peakHeap,
        [](dbf::Database& database, const ProgramFolder& folder) {
            const shell::CorrectionOutcome outcome = take(shell::runCorrection(database, folder));
            // Without a rewritten table the correction found no repeats, and the run would have
            // timed a search instead of a rewrite.
            if (outcome.rewrittenTables.isEmpty()) {
                take<void>(fail(u"Коррекция не нашла повторов."_s));
            }
        });
    registerOnFreshCopy(
        "start-up pack of deleted records", bank, copy, peakHeap, [](dbf::Database& database, const ProgramFolder&) {
            // The check is timed together with the reindexing, and a failed check stops the run
            // before the tables are touched by it.
            if (shell::checkIntegrity(database).failed) {
                take<void>(fail(u"Проверка целостности не прошла."_s));
            }
            take(shell::reindexBank(database));
        });
    registerCopyOfDataFolder("data folder copied and synced", bank, work);
    registerRewritesOf("fifteen years: ", fifteenYearBank(banks), work, peakHeap);
    registerRewritesOf("30,000: ", largeYearBank(banks), work, peakHeap);
    // The year of 30,000 has nothing to pack or drop until it is spoilt as the bank to rewrite is.
    registerOnFreshCopy(
        "30,000: correction that drops repeats", largeYearBank(banks), copy, peakHeap,
        [](dbf::Database& database, const ProgramFolder& folder) {
            if (take(shell::runCorrection(database, folder)).rewrittenTables.isEmpty()) {
                take<void>(fail(u"Коррекция не нашла повторов."_s));
            }
        },
        [](dbf::Database& database, const ProgramFolder&) { spoilTables(database); });
    // The spoiling happens in the untimed preparation on each fresh copy, so the large bank itself
    // stays unchanged for the other benchmarks that copy it.
    registerOnFreshCopy(
        "30,000: start-up pack of deleted records", largeYearBank(banks), copy, peakHeap,
        [](dbf::Database& database, const ProgramFolder&) {
            if (shell::checkIntegrity(database).failed) {
                take<void>(fail(u"Проверка целостности не прошла."_s));
            }
            take(shell::reindexBank(database));
        },
        [](dbf::Database& database, const ProgramFolder&) { spoilTables(database); });
}

}  // namespace voskel::bench
