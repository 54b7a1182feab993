// voskel_bench BANKS WORK [benchmark flags]
//
// Times the program's own operations on the made-up bank of fifteen years in
// BANKS (see make_bench_bank.cpp), each beside its yardstick in the same run,
// on working copies in WORK, and prints the ratios against their targets.

#include "bench_bank.h"
#include "bench_support.h"
#include "exchange/consistency_checks.h"
#include "exchange/transfer_file.h"
#include "exchange/transfer_input.h"
#include "heap_peak.h"
#include "large_year_bench.h"
#include "platform/archiver.h"
#include "platform/dbf/database.h"
#include "platform/program_folder.h"
#include "region/consolidation.h"
#include "register/organisation_list.h"
#include "register/register_reports.h"
#include "rewrite_bench.h"
#include "shell/backup.h"
#include "shell/context.h"
#include "shell/correction.h"
#include "shell/integrity.h"
#include "shell/settings.h"
#include "shell/workspace.h"
#include "tables/main_table_records.h"
#include "yardsticks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace voskel::bench {
namespace {

const QString year = yearText(workingYear);

// Both banks are opened in main before registerAll, which dereferences this one at once; the
// bodies on the one-year bank dereference theirs when they run.
std::unique_ptr<Installation> fifteenYears;
std::unique_ptr<Installation> oneYear;
// Read straight from BANKS, without a working copy.
QString transferFile;
/// The codes that the list of the working year shows, in its order.
std::vector<QString> listedCodes;

/// Per benchmark: the heap's peak while it ran.
std::map<std::string, std::size_t> peakHeap;

/// Runs `operation` as the benchmark's timed body and notes the heap's peak.
void timed(benchmark::State& state, const std::string& name, const std::function<void()>& operation)
{
    // The new peak starts from what is held already, so the open banks and lists count towards the
    // figure of every benchmark that runs while they are open.
    heap::resetPeak();
    for (auto _ : state) {
        operation();
    }
    // Google Benchmark may call this several times for one benchmark while it looks for an
    // iteration count. The highest call is kept: peaks of 40 and then 35 MiB leave 40.
    peakHeap[name] = std::max(peakHeap[name], heap::peak());
}

void registerBenchmark(const std::string& name, std::function<void()> operation, int iterations = 0)
{
    // The name and the body are copied into the closure, because it runs long after the arguments
    // of this call are gone.
    auto* benchmark = benchmark::RegisterBenchmark(
        name.c_str(), [name, operation](benchmark::State& state) { timed(state, name, operation); });
    // Wall-clock time is what counts here: the work of a 7za child process and the waits for the
    // disk would be missing from this process's CPU time.
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
    if (iterations > 0) {
        benchmark->Iterations(iterations);
    }
}

// Takes the figure by value, so that a result returned directly by a call can be handed to
// DoNotOptimize as a variable.
void doNotLoseIt(double figure)
{
    benchmark::DoNotOptimize(figure);
}

/// Stores one typed count of the last organisation of the working year, a
/// new value each time.
void storeOneCell(Installation& installation)
{
    // Shared by the fifteen-year and the one-year benchmark. The remainder is taken after the
    // increment, so the counts run 1 to 499, then 0, then 1 again, and two calls in a row never
    // store the same number. Organisation 1999 is the last of the 2,000, with department 1 + 1999
    // / 999 = 3 and number 1 + 1999 % 999 = 2.
    static int value = 0;
    take(tables::storeCount(*installation.bank, tables::FormOwner::organisation(year, organisationCode(1999)),
        tables::DoseKind::Calculated, 1, tables::fluorographyFilm, Decimal::whole(++value % 500)));
}

/// Takes in the one-organisation transfer file under a new code.
void receiveOneOrganisation(Installation& installation)
{
    // Static, so that no code comes twice, even when Google Benchmark calls the body again with
    // more iterations or the other bank takes its turn. Arrival 0 gets department 50, number 1;
    // arrival 999 gets department 51, number 1.
    static int arrival = 0;
    const int number = arrival++;
    exchange::TransferFile file = take(exchange::openTransferFile(installation.workspace, transferFile));
    take(exchange::enterOneOrganisation(*installation.bank, file,
        {arrivingCode(number), u"Прибывшая № %1"_s.arg(number), u"Прибывшая организация № %1"_s.arg(number),
            installation.context.iDate}));
}

// Kept apart from startUp, which does not delete the files itself: a caller that wants the state
// after an exit calls this first.
void removeIndexFiles(const Installation& installation)
{
    take(deleteFilesEnding(installation.folder.dataFolder(), {u".idx"_s}));
}

/// The start of a run: every table closed, the index files gone as the last
/// exit left them, then the check and the pack and re-index.
void startUp(Installation& installation)
{
    installation.bank->closeAll();
    // The check comes before the re-index, and a failure ends the program here, so reindexBank
    // does not touch a bank that did not pass.
    if (shell::checkIntegrity(*installation.bank).failed) {
        take<void>(fail(u"Проверка целостности не прошла."_s));
    }
    take(shell::reindexBank(*installation.bank));
}

std::int64_t archiveSize(const QString& path)
{
    return QFileInfo(path).size();
}

// Both paths are set by the benchmark bodies. They stay empty when a filter leaves the benchmarks
// out, and printRatios then omits the line on sizes.
QString fairArchive;
QString dailyArchive;
/// The archive and its yardstick take about half a second each; six runs of
/// each make a passing load on the machine weigh less in either.
constexpr int archiveIterations = 6;

/// A plain read of the tables an operation reads, by the name of its benchmark.
const std::vector<std::pair<std::string, QStringList>>& tablesRead()
{
    // The names are used twice, here to register the reads and in checkYardstick to find their
    // times, so the two must agree to the letter. The list is built on the first call and lives
    // on, which lets callers hold a reference.
    static const std::vector<std::pair<std::string, QStringList>> reads {
        {"plain read: register", {u"All_Org2.dbf"_s}},
        {"plain read: register, general data", {u"All_Org2.dbf"_s, u"Comm_Q7.dbf"_s}},
        {"plain read: register, general data, counts", {u"All_Org2.dbf"_s, u"Comm_Q7.dbf"_s, u"Dos3_1.dbf"_s}},
        {"plain read: register, general data, counts, doses",
            {u"All_Org2.dbf"_s, u"Comm_Q7.dbf"_s, u"Dos3_1.dbf"_s, u"Dos3_2.dbf"_s}},
        {"plain read: register, general data, radionuclides", {u"All_Org2.dbf"_s, u"Comm_Q7.dbf"_s, u"Dos3_3.dbf"_s}},
        {"plain read: register, general data, counts, radionuclides",
            {u"All_Org2.dbf"_s, u"Comm_Q7.dbf"_s, u"Dos3_1.dbf"_s, u"Dos3_3.dbf"_s}},
    };
    return reads;
}

/// The plain read that each check is set against: the register and the
/// general data that bankOrganisations reads, and the form tables the check reads.
std::string checkYardstick(exchange::Check check)
{
    switch (check) {
    case exchange::Check::Okpo:
        return "plain read: register, general data";
    case exchange::Check::CalculatedDoses:
    case exchange::Check::MeasuredDoses:
        return "plain read: register, general data, counts, doses";
    case exchange::Check::CalculatedExaminations:
    case exchange::Check::MeasuredExaminations:
        return "plain read: register, general data, counts";
    case exchange::Check::Radionuclides:
        return "plain read: register, general data, radionuclides";
    case exchange::Check::Presence:
        return "plain read: register, general data, counts, radionuclides";
    }
    // An empty name matches no benchmark, so a check that the switch does not know would lose its
    // line in the table instead of being set against a wrong read.
    return {};
}

// Registers the operations and their yardsticks under the names that printRatios looks up. The
// bodies run later, from RunSpecifiedBenchmarks, and hold references to the installations, which
// therefore have to stay open until then.
void registerAll()
{
    Installation& bank = *fifteenYears;
    const QString data = bank.folder.dataFolder();
    registerBenchmark("shapelib: the year's sums", [data] { doNotLoseIt(shapelibYearSums(data, year)); });
    registerBenchmark("plain read of all tables", [data] { benchmark::DoNotOptimize(readAllTables(data)); });
    for (const auto& [name, files] : tablesRead()) {
        registerBenchmark(name, [data, files] { benchmark::DoNotOptimize(readTables(data, files)); });
    }

    registerBenchmark("consolidation of a year",
        [&bank] { take(region::consolidate(*bank.bank, tables::FormOwner::region(year, installationCode))); });
    for (const exchange::Check check : exchange::allChecks) {
        registerBenchmark("check " + std::to_string(int(check) + 1), [&bank, check] {
            // Reading the organisations is part of the timed work, as the plain read it is
            // compared with covers the register and general data too. Unlike the checks on the
            // large bank, this one writes no error tables and prints nothing.
            const exchange::CheckSource source = take(exchange::bankOrganisations(*bank.bank, year, listedCodes));
            benchmark::DoNotOptimize(take(exchange::runCheck(check, source, {})).visited);
        });
    }
    registerBenchmark("dose figures of the register reports",
        [&bank] { take(register_::fillDoseFigures(*bank.bank, year, regionName, listedCodes, [](int) {})); });
    registerBenchmark("start-up check, pack and re-index", [&bank] {
        // Inside the timed body, because every iteration has to begin without index files and not
        // just the first.
        removeIndexFiles(bank);
        startUp(bank);
    });
    registerBenchmark("correction with nothing to drop", [&bank] {
        const shell::CorrectionOutcome outcome = take(shell::runCorrection(*bank.bank, bank.folder));
        // Rewriting a table is a different job from finding nothing to do, so a bank that needs
        // correction ends the run rather than giving a time under this name.
        if (!outcome.rewrittenTables.isEmpty()) {
            take<void>(fail(u"Коррекция нашла что исправлять: %1"_s.arg(outcome.rewrittenTables.join(u", "_s))));
        }
    });
    registerBenchmark("opening the list", [&bank] {
        auto list = take(register_::OrganisationList::open(*bank.bank));
        list->showYear(year);
        benchmark::DoNotOptimize(list->rowCount());
    });
    // Kept between searches, so the cost of opening falls on the first search alone and "opening
    // the list" measures it separately. The daily archive releases it.
    static std::unique_ptr<register_::OrganisationList> list;
    registerBenchmark("a search in the list", [&bank] {
        static int search = 0;
        if (!list) {
            list = take(register_::OrganisationList::open(*bank.bank));
            list->showYear(year);
        }
        // The number moves on with each search, so that the same text is not sought twice running:
        // the first call looks for 2, the 199th for 200, the 200th for 1.
        list->search(u"№ %1"_s.arg(++search % 200 + 1));
        benchmark::DoNotOptimize(list->rowCount());
    });
    registerBenchmark("storing one cell", [&bank] { storeOneCell(bank); });
    // The same work on a bank with one year instead of fifteen serves as the yardstick, so the
    // ratio shows how much the cost grows with the years held.
    registerBenchmark("storing one cell, one year", [] { storeOneCell(*oneYear); });
    registerBenchmark("receiving one organisation", [&bank] { receiveOneOrganisation(bank); });
    registerBenchmark("receiving one organisation, one year", [] { receiveOneOrganisation(*oneYear); });
    registerBenchmark(
        "daily archive",
        [&bank] {
            // The list was opened on this bank, so it goes before the bank's tables are closed;
            // the next search opens a new one.
            list.reset();
            bank.bank->closeAll();
            dailyArchive = take(shell::writeDailyArchive(bank.folder, bank.archiver, bank.context.idates));
        },
        archiveIterations);
    registerBenchmark(
        "7za -mx=1 of the same files",
        [&bank] {
            // What writeDailyArchive has 7za do, without its listing, its flush and its rename.
            fairArchive = QDir(bank.folder.scratchFolder()).filePath(u"fair.7z"_s);
            // With an old archive in place 7za would update it, which is not the work that is to
            // be compared.
            QFile::remove(fairArchive);
            QProcess archiver;
            archiver.setWorkingDirectory(bank.folder.root());
            // QProcess starts the program without a shell, so the patterns reach 7za as written
            // and it expands them itself, relative to the working directory set above.
            archiver.start(bank.archiver.program(),
                {u"a"_s, u"-t7z"_s, u"-mx=1"_s, u"-bd"_s, u"-y"_s, fairArchive, u"dbf/*.dbf"_s, u"dbf/*.fpt"_s,
                    u"dbf/*.sab"_s});
            if (!archiver.waitForFinished(-1) || archiver.exitCode() != 0) {
                take<void>(
                    fail(u"7za не сжал папку: %1"_s.arg(QString::fromLocal8Bit(archiver.readAllStandardError()))));
            }
        },
        archiveIterations);
    // Needs large_year::prepare to have run. The bodies are moved out of a list that lasts only
    // for this loop; an iteration count of 0 leaves the choice to Google Benchmark.
    for (large_year::Operation& operation : large_year::operations()) {
        registerBenchmark(operation.name, std::move(operation.body), operation.iterations);
    }
}

/// Keeps each benchmark's time per iteration as well as printing it.
class KeepingReporter : public benchmark::ConsoleReporter
{
public:
    // Called by Google Benchmark with the finished runs of a benchmark; printRatios reads the
    // collected times after the last one.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Leaves out aggregates such as means over repetitions, and runs without iterations,
            // which would divide by zero.
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                const std::string name = run.benchmark_name();
                // Google Benchmark adds its settings after a slash, so "daily
                // archive/iterations:6/real_time" is cut back to "daily archive", the name used in
                // the targets; the registered names must therefore contain no slash. The
                // accumulated time covers all iterations: 3 s over 6 gives 0.5 s. With repetitions
                // the last run stays.
                seconds[name.substr(0, name.find('/'))] = run.real_accumulated_time / double(run.iterations);
            }
        }
        // The base class does the console output, which would disappear without this call.
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

/// One line of the table of ratios: an operation, its yardstick, the most the ratio may be.
struct Target
{
    std::string label;
    // This and the yardstick must be spelled exactly as the registered benchmark names; the label
    // is free text for the table.
    std::string operation;
    std::string yardstick;
    double atMost;
};

// Gathers the targets of this program, the large bank and the rewrites, then prints a Markdown
// table of them followed by the archive sizes and the heap peaks. Its input is time per iteration
// in seconds.
void printRatios(const std::map<std::string, double>& seconds)
{
    std::vector<Target> targets {
        {"consolidation of a year", "consolidation of a year", "shapelib: the year's sums", 0.6}};
    // The position is the numeric value of the check, so a new enumerator needs its label at the
    // same place.
    const char* const checkLabels[] = {"check: OKPO codes", "check: calculated, procedures and doses",
        "check: calculated, procedures and examinations", "check: measured, procedures and doses",
        "check: measured, procedures and examinations", "check: radionuclides", "check: presence of tables"};
    for (const exchange::Check check : exchange::allChecks) {
        // A check reads only the year's records of what the plain read copies whole; the dose
        // checks decode every count and dose of them, and the radionuclide check, whose table is
        // small, is mostly finding the year's rows of the register and the general data.
        const bool decodesMore = check == exchange::Check::Radionuclides || check == exchange::Check::CalculatedDoses
            || check == exchange::Check::MeasuredDoses;
        // A dose check of 12 ms beside a plain read of 10 ms has the ratio 1.2 and passes, while
        // an examinations check with the same times misses.
        const double atMost = decodesMore ? 1.5 : 1.0;
        targets.push_back(
            {checkLabels[int(check)], "check " + std::to_string(int(check) + 1), checkYardstick(check), atMost});
    }
    targets.insert(targets.end(),
        {
            {"dose figures of the register reports", "dose figures of the register reports",
                "shapelib: the year's sums", 1.0},
            {"start-up check, pack and re-index", "start-up check, pack and re-index", "plain read of all tables", 2.0},
            {"correction with nothing to drop", "correction with nothing to drop", "plain read of all tables", 3.0},
            {"correction that drops repeats", "correction that drops repeats", "data folder copied and synced", 2.0},
            {"start-up pack of deleted records", "start-up pack of deleted records", "data folder copied and synced",
                2.0},
            {"opening the list", "opening the list", "plain read: register", 20.0},
            {"a search in the list", "a search in the list", "plain read: register", 1.0},
            {"storing one cell", "storing one cell", "storing one cell, one year", 1.5},
            {"receiving one organisation", "receiving one organisation", "receiving one organisation, one year", 3.0},
            {"daily archive, time", "daily archive", "7za -mx=1 of the same files", 1.1},
        });
    for (const large_year::Ratio& ratio : large_year::ratios()) {
        targets.push_back({ratio.label, ratio.operation, ratio.yardstick, ratio.atMost});
    }
    for (const RewriteRatio& ratio : rewriteRatios()) {
        // These ratios bring no label of their own, so the operation's name is shown as well as
        // looked up.
        targets.push_back({ratio.operation, ratio.operation, ratio.yardstick, ratio.atMost});
    }

    std::printf("\n| operation | ours, ms | yardstick | yardstick, ms | ratio | at most | |\n");
    std::printf("|---|---:|---|---:|---:|---:|---|\n");
    for (const Target& target : targets) {
        const auto ours = seconds.find(target.operation);
        const auto yardstick = seconds.find(target.yardstick);
        // A benchmark that a filter left out has no time, and a ratio needs both sides, so the
        // line is skipped without a message.
        if (ours == seconds.end() || yardstick == seconds.end()) {
            continue;
        }
        const double ratio = ours->second / yardstick->second;
        // The verdict uses the unrounded ratio: 1.0004 against a limit of 1.0 is printed as 1.000
        // and is still a MISS.
        std::printf("| %s | %.2f | %s | %.2f | %.3f | %.1f | %s |\n", target.label.c_str(), ours->second * 1e3,
            target.yardstick.c_str(), yardstick->second * 1e3, ratio, target.atMost,
            ratio <= target.atMost ? "pass" : "MISS");
    }
    if (!dailyArchive.isEmpty() && !fairArchive.isEmpty()) {
        // Sizes are in units of 1,000,000 bytes, unlike the heap figures below, which use
        // 1,048,576.
        const double ours = double(archiveSize(dailyArchive)) / 1e6;
        const double theirs = double(archiveSize(fairArchive)) / 1e6;
        std::printf("| daily archive, size (MB) | %.1f | 7za -mx=1 of the same files | %.1f | %.3f | 1.5 | %s |\n",
            ours, theirs, ours / theirs, ours / theirs <= 1.5 ? "pass" : "MISS");
    }
    // The largest single peak, not a sum, since the benchmarks run one after another. The limit of
    // 150 MiB is 157,286,400 bytes, and reaching it exactly still passes.
    std::size_t highest = 0;
    for (const auto& [name, bytes] : peakHeap) {
        highest = std::max(highest, bytes);
    }
    const double megabytes = double(highest) / double(1 << 20);
    std::printf(
        "| peak heap over all (MiB) | %.1f | | | | 150 | %s |\n", megabytes, megabytes <= 150 ? "pass" : "MISS");

    std::printf("\nPeak heap by benchmark, MiB:\n");
    // Comes out sorted by name, as the map keeps it, not in the order of running.
    for (const auto& [name, bytes] : peakHeap) {
        std::printf("  %-40s %8.1f\n", name.c_str(), double(bytes) / double(1 << 20));
    }
}

}  // namespace
}  // namespace voskel::bench

int main(int argc, char** argv)
{
    using namespace voskel::bench;
    // Takes the flags it knows out of argv, which is why the test below can expect exactly the
    // program name and two folders.
    benchmark::Initialize(&argc, argv);
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fputs("Вызов: voskel_bench ПАПКА_БАНКОВ РАБОЧАЯ_ПАПКА [ключи Google Benchmark]\n", stderr);
        return 2;
    }
    const QString banks = QString::fromLocal8Bit(argv[1]);
    const QString work = QString::fromLocal8Bit(argv[2]);
    // Empties WORK completely, so it must hold nothing worth keeping, and BANKS must not lie
    // inside it. Leftovers would also stop the copying, because QFile::copy does not overwrite.
    QDir(work).removeRecursively();
    std::puts("Copying the banks into the working folder");
    copyFolder(fifteenYearBank(banks), fifteenYearBank(work));
    copyFolder(oneYearBank(banks), oneYearBank(work));
    transferFile = oneOrganisationFile(banks);
    fifteenYears = std::make_unique<Installation>(fifteenYearBank(work));
    oneYear = std::make_unique<Installation>(oneYearBank(work));
    // Has to precede registerAll, which asks for the operations on the bank opened here.
    large_year::prepare(banks, work);
    {
        // The block closes this list before any benchmark starts; only the codes are kept, for the
        // checks and dose figures.
        auto list = take(voskel::register_::OrganisationList::open(*fifteenYears->bank));
        list->showYear(year);
        listedCodes = list->codesShown();
    }

    registerAll();
    registerRewriteBenchmarks(banks, work, peakHeap);
    KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The times exist only after the run. A MISS shows in the table alone: the exit code stays 0.
    printRatios(reporter.seconds);
    benchmark::Shutdown();
    return 0;
}
