#include "rewrite_bench.h"

#include "bench_support.h"
#include "heap_peak.h"
#include "platform/dbf/database.h"
#include "platform/program_folder.h"
#include "rewrite_bank.h"
#include "shell/correction.h"
#include "shell/integrity.h"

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
    for (const QString& path : copied) {
        makeDurable(path, QFileInfo(path).isDir() ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    }
}

using Operation = std::function<void(dbf::Database&, const ProgramFolder&)>;

/// Times `operation` on a fresh, durable copy of the bank each time; the
/// copying is not timed.
void registerOnFreshCopy(const std::string& name, const QString& bank, const QString& copy,
    std::map<std::string, std::size_t>& peakHeap, const Operation& operation)
{
    auto* benchmark = benchmark::RegisterBenchmark(name.c_str(), [=, &peakHeap](benchmark::State& state) {
        for (auto _ : state) {
            copyAndSync(bank, copy);
            const ProgramFolder folder(copy);
            auto database = take(dbf::Database::open(folder.dataFolder()));
            heap::resetPeak();
            const auto start = std::chrono::steady_clock::now();
            operation(*database, folder);
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            peakHeap[name] = std::max(peakHeap[name], heap::peak());
            database.reset();
            QDir(copy).removeRecursively();
        }
    });
    benchmark->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
}

}  // namespace

void registerRewriteBenchmarks(const QString& banks, const QString& work, std::map<std::string, std::size_t>& peakHeap)
{
    const QString bank = rewriteBank(banks);
    const QString copy = QDir(work).filePath(u"to_rewrite"_s);
    registerOnFreshCopy("correction that drops repeats", bank, copy, peakHeap,
        [](dbf::Database& database, const ProgramFolder& folder) {
            const shell::CorrectionOutcome outcome = take(shell::runCorrection(database, folder));
            if (outcome.rewrittenTables.isEmpty()) {
                take<void>(fail(u"Коррекция не нашла повторов."_s));
            }
        });
    registerOnFreshCopy(
        "start-up pack of deleted records", bank, copy, peakHeap, [](dbf::Database& database, const ProgramFolder&) {
            if (shell::checkIntegrity(database).failed) {
                take<void>(fail(u"Проверка целостности не прошла."_s));
            }
            take(shell::reindexBank(database));
        });
    auto* yardstick = benchmark::RegisterBenchmark("data folder copied and synced", [=](benchmark::State& state) {
        const QString data = QDir(bank).filePath(u"dbf"_s);
        const QString target = QDir(work).filePath(u"copied_data"_s);
        for (auto _ : state) {
            QDir(target).removeRecursively();
            const auto start = std::chrono::steady_clock::now();
            copyAndSync(data, target);
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        QDir(target).removeRecursively();
    });
    yardstick->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
}

}  // namespace voskel::bench
