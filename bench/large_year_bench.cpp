/*
 * Supplies the benchmarks of the 30,000-organisation bank and of the 5,000-organisation receipt as
 * data: bodies to time, and pairs of names to compare. prepare has to run first, because
 * operations() dereferences the bank it opens and the bodies read the codes and the file path it
 * stores. operations() and ratios() are tied together by the benchmark names alone, so a name
 * changed in one must be changed in the other, or its line drops out of the printed table.
 */
#include "large_year_bench.h"

#include "bench_bank.h"
#include "bench_support.h"
#include "exchange/consistency_checks.h"
#include "exchange/error_tables.h"
#include "exchange/transfer_file.h"
#include "exchange/transfer_input.h"
#include "exchange/transfer_writers.h"
#include "platform/archiver.h"
#include "platform/dbf/database.h"
#include "platform/program_folder.h"
#include "region/consolidation.h"
#include "register/organisation_list.h"
#include "register/register_reports.h"
#include "shell/context.h"
#include "shell/settings.h"
#include "shell/workspace.h"
#include "tables/owner_records.h"
#include "yardsticks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace voskel::bench::large_year {
namespace {

// 2009 + 15 - 1, so "2023".
const QString year = yearText(workingYear);

/// The receipts timed; each takes the file into a bank of its own.
constexpr int receipts = 3;

// Set in prepare and kept for the whole run, since the timed bodies hold references to the
// Installation behind it.
std::unique_ptr<Installation> largeYear;
// One bank per receipt, taken in turn by the receipt benchmark's counter.
std::vector<std::unique_ptr<Installation>> receivers;
QString manyOrganisations;
std::vector<QString> listedCodes;

/// Runs 7za with `arguments` in `folder`; its failure ends the benchmark.
void run7za(const Installation& installation, const QString& folder, const QStringList& arguments)
{
    QProcess archiver;
    archiver.setWorkingDirectory(folder);
    archiver.start(installation.archiver.program(), arguments);
    // -1 waits without a time limit, as compressing the large tables may outlast the default of 30
    // seconds. A program that could not be started also ends up here, because waitForFinished then
    // returns false.
    if (!archiver.waitForFinished(-1) || archiver.exitCode() != 0) {
        take<void>(fail(u"7za не выполнил %1: %2"_s.arg(
            arguments.join(u' '), QString::fromLocal8Bit(archiver.readAllStandardError()))));
    }
}

}  // namespace

void prepare(const QString& banks, const QString& work)
{
    // The benchmarks write into their bank, so they get a copy and the one in BANKS stays as it
    // was made.
    copyFolder(largeYearBank(banks), largeYearBank(work));
    largeYear = std::make_unique<Installation>(largeYearBank(work));
    for (int receipt = 0; receipt < receipts; ++receipt) {
        const QString copy = QDir(work).filePath(u"receiving_%1"_s.arg(receipt));
        copyFolder(largeYearBank(banks), copy);
        receivers.push_back(std::make_unique<Installation>(copy));
    }
    // Made absolute because 7za is later started in the extraction folder, where a relative path
    // would point somewhere else.
    manyOrganisations = QFileInfo(manyOrganisationFile(banks)).absoluteFilePath();
    auto list = take(register_::OrganisationList::open(*largeYear->bank));
    // The year is chosen before the codes are read, since codesShown gives what the list shows at
    // that moment.
    list->showYear(year);
    listedCodes = list->codesShown();
    // The prints run over the scratch tables that the dose figures fill.
    take(register_::fillDoseFigures(*largeYear->bank, year, regionName, listedCodes, [](int) {}));
}

std::vector<Operation> operations()
{
    // The bodies below capture this reference and run after the function has returned; they stay
    // valid because it refers to the object that largeYear owns, not to a local one.
    Installation& bank = *largeYear;
    const QString data = bank.folder.dataFolder();
    std::vector<Operation> all {
        {"30,000: shapelib: the year's sums", [data] { benchmark::DoNotOptimize(shapelibYearSums(data, year)); }},
        {"30,000: consolidation of a year",
            [&bank] { take(region::consolidate(*bank.bank, tables::FormOwner::region(year, installationCode))); }},
    };
    // Numbers start at 1 in the names, so the check with value 0 is "30,000: check 1"; ratios()
    // builds the names in the same way.
    for (const exchange::Check check : exchange::allChecks) {
        all.push_back(
            {"30,000: check " + std::to_string(int(check) + 1), [&bank, check] {
                 // The organisations are read anew in each iteration, so the time covers the whole
                 // path of a check: reading, checking, writing the error tables and, where
                 // something was found, the header and the prints.
                 const exchange::CheckSource source = take(exchange::bankOrganisations(*bank.bank, year, listedCodes));
                 const exchange::CheckFindings findings = take(exchange::runCheck(check, source, {}));
                 take(exchange::writeErrorTables(*bank.bank, check, findings));
                 if (findings.foundSomething()) {
                     take(exchange::writeCheckHeader(*bank.bank, check, year, regionName));
                     for (const exchange::ErrorPrint& print : exchange::errorPrints(check, findings)) {
                         benchmark::DoNotOptimize(take(exchange::printErrorTable(*bank.bank, print.templateName)));
                     }
                 }
             }});
    }
    all.push_back({"30,000: dose figures of the register reports",
        [&bank] { take(register_::fillDoseFigures(*bank.bank, year, regionName, listedCodes, [](int) {})); }});
    // Prints the templates Rep3_01 to Rep3_04. As prepare has already filled their scratch tables,
    // a run filtered down to one report still has figures to print.
    for (int report = 1; report <= 4; ++report) {
        all.push_back({"30,000: register report " + std::to_string(report), [&bank, report] {
                           benchmark::DoNotOptimize(
                               take(register_::printRegisterReport(*bank.bank, u"Rep3_0%1"_s.arg(report))));
                       }});
    }
    all.push_back(
        {"30,000: names list of the register", [&bank] {
             benchmark::DoNotOptimize(take(register_::fillNamesList(*bank.bank, year, regionName, [](int) {})));
             benchmark::DoNotOptimize(
                 take(register_::printRegisterReport(*bank.bank, QString::fromUtf16(register_::NamesListTemplate))));
         }});
    all.push_back({"30,000: region's transfer file",
        [&bank] { benchmark::DoNotOptimize(take(exchange::writeRegionFile(bank.workspace))); }});
    all.push_back({"30,000: 7za -mx=1 of the year's tables", [&bank] {
                       const QString archive = QDir(bank.folder.scratchFolder()).filePath(u"tables.7z"_s);
                       // The `a` command updates an archive that already exists, so without the
                       // removal later iterations would do different work from the first.
                       QFile::remove(archive);
                       // Runs in the program folder because the table paths in the arguments are
                       // relative to it.
                       run7za(bank, bank.folder.root(),
                           {u"a"_s, u"-t7z"_s, u"-mx=1"_s, u"-bd"_s, archive, u"dbf/Comm_Q7.dbf"_s, u"dbf/Dos3_1.dbf"_s,
                               u"dbf/Dos3_2.dbf"_s, u"dbf/Dos3_3.dbf"_s, u"dbf/Pat_2.dbf"_s});
                   }});
    all.push_back({"5,000: receipt of the transfer file",
        [] {
            static int receipt = 0;
            // The counter is static and goes on across iterations: receipts 0, 1 and 2 use
            // receivers 0, 1 and 2. The fixed iteration count below has to match the number of
            // receivers, as at() throws for a fourth receipt.
            Installation& receiver = *receivers.at(std::size_t(receipt++));
            exchange::TransferFile file = take(exchange::openTransferFile(receiver.workspace, manyOrganisations));
            const exchange::SeveralOrganisationsInput input
                = take(exchange::enterSeveralOrganisations(*receiver.bank, file, regionCode));
            // A file can be opened and read without an error and still not be entered; that
            // outcome comes back in `entered`, not as a failed Result, so take alone would let it
            // pass as a timed receipt.
            if (!input.entered) {
                take<void>(fail(input.message.join(u' ')));
            }
        },
        receipts});
    all.push_back({"5,000: 7za x of the transfer file", [&bank] {
                       const QString folder = QDir(bank.folder.scratchFolder()).filePath(u"extracted"_s);
                       // Each extraction starts in an empty folder, so 7za does not spend time
                       // overwriting the files of the previous one.
                       QDir(folder).removeRecursively();
                       QDir().mkpath(folder);
                       run7za(bank, folder, {u"x"_s, u"-bd"_s, u"-y"_s, manyOrganisations});
                   }});
    return all;
}

std::vector<Ratio> ratios()
{
    const std::string sums = "30,000: shapelib: the year's sums";
    std::vector<Ratio> all {{"30,000: consolidation of a year", "30,000: consolidation of a year", sums, 0.6}};
    // Indexed by the numeric value of the check, so the order of the labels must follow the
    // enumerators.
    const char* const checkLabels[] = {"30,000: check: OKPO codes", "30,000: check: calculated, procedures and doses",
        "30,000: check: calculated, procedures and examinations", "30,000: check: measured, procedures and doses",
        "30,000: check: measured, procedures and examinations", "30,000: check: radionuclides",
        "30,000: check: presence of tables"};
    for (const exchange::Check check : exchange::allChecks) {
        all.push_back({checkLabels[int(check)], "30,000: check " + std::to_string(int(check) + 1), sums, 1.0});
    }
    all.push_back(
        {"30,000: dose figures of the register reports", "30,000: dose figures of the register reports", sums, 1.0});
    for (int report = 1; report <= 4; ++report) {
        // The label differs from the operation's name on purpose of display alone; times are
        // looked up by the second and third strings.
        all.push_back({"30,000: register report п. " + std::to_string(report),
            "30,000: register report " + std::to_string(report), sums, 1.0});
    }
    all.push_back({"30,000: names list of the register", "30,000: names list of the register", sums, 1.0});
    // Set against 7za packing five tables of the same bank: if that takes 4 s, the region's file
    // may take up to 8 s.
    all.push_back({"30,000: region's transfer file", "30,000: region's transfer file",
        "30,000: 7za -mx=1 of the year's tables", 2.0});
    all.push_back({"5,000: receipt of the transfer file", "5,000: receipt of the transfer file",
        "5,000: 7za x of the transfer file", 3.0});
    return all;
}

}  // namespace voskel::bench::large_year
