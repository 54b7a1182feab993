// make_bench_bank OUTPUT FRESH_DATA_FOLDER
//
// Makes the benchmark's made-up banks in OUTPUT from a fresh data folder: a
// bank of fifteen years and one of the last year alone, each year with 2,000
// organisations (general data, patients and calculated doses for all, measured
// doses for every second, radionuclides for every twentieth), and the
// transfer file of one organisation of that year; then a bank of that year
// alone with 30,000 organisations of the same kind, and the region's transfer
// file of 5,000 organisations that no bank has. Everything is written
// through the program's own tables and writers.

#include "bench_bank.h"
#include "bench_support.h"
#include "data/layouts.h"
#include "exchange/transfer_writers.h"
#include "platform/dbf/database.h"
#include "platform/program_folder.h"
#include "rewrite_bank.h"
#include "shell/context.h"
#include "shell/service_tables.h"
#include "shell/settings.h"
#include "shell/workspace.h"
#include "tables/derive.h"
#include "tables/main_table.h"
#include "tables/radionuclide_table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <random>

namespace voskel::bench {
namespace {

using dbf::Rec;
using dbf::Table;

/// The fields of a table, resolved once by name.
class Fields
{
public:
    explicit Fields(Table& table)
        : table_(table)
    {
    }
    int operator()(const QByteArray& name) const { return take(table_.requireField(name)); }

private:
    Table& table_;
};

/// A record appended with its year and code (and dose kind, where given).
Rec appendKeyed(Table& table, const QString& year, const QString& code, const QString& kind = {})
{
    const Fields field(table);
    const Rec record = take(table.append());
    take(table.setText(record, field("year"), year));
    take(table.setText(record, field("cod"), code));
    if (!kind.isEmpty()) {
        take(table.setText(record, field("typ"), kind));
    }
    return record;
}

/// Counts typed into about two cells of five, and doses that go with them.
tables::MainTable madeUpMainTable(std::mt19937& random)
{
    std::uniform_int_distribution<int> procedures(1, 900);
    std::bernoulli_distribution filled(0.4);
    tables::MainTable table;
    for (int row = 1; row <= tables::lastBodyRow; ++row) {
        for (int column = 0; column < tables::methodColumnCount; ++column) {
            if (tables::cellState(row, column) == tables::CellState::Typeable && filled(random)) {
                const int count = procedures(random);
                table.setCount(row, column, Decimal::whole(count));
                // 0.0001 to 0.1 mSv per procedure, in man-sievert.
                table.setDose(row, column, Decimal(std::int64_t(count) * (1 + random() % 1000), 7));
            }
        }
    }
    take(tables::deriveCountTotals(table));
    for (int row = 1; row <= tables::lastBodyRow; ++row) {
        const Decimal total = table.count(row, tables::rowTotalColumn);
        if (total.isPositive()) {
            table.setCount(row, tables::examinationsColumn, Decimal::whole(total.units() * 2 / 3 + 1));
        }
    }
    take(tables::deriveCountTotals(table));
    take(tables::deriveDoseTotals(table));
    return table;
}

/// The cells of a main table's record pair, resolved once.
struct MainTableFields
{
    std::vector<int> counts;  ///< rows 1-18 by columns 0-9, row by row
    std::vector<int> doses;  ///< rows 1-19 by columns 0-8, row by row

    MainTableFields(const Table& countTable, const Table& doseTable)
    {
        for (int row = 1; row <= tables::totalRow; ++row) {
            for (int column = 0; column < tables::columnCount; ++column) {
                counts.push_back(take(countTable.requireField(tables::countField(row, column))));
            }
        }
        for (int row = 1; row <= tables::meanDoseRow; ++row) {
            for (int column = 0; column < tables::doseColumnCount; ++column) {
                doses.push_back(take(doseTable.requireField(tables::doseField(row, column))));
            }
        }
    }
};

void putMainTable(Table& counts, Table& doses, const MainTableFields& fields, Rec countRecord, Rec doseRecord,
    const tables::MainTable& values)
{
    auto countField = fields.counts.begin();
    for (int row = 1; row <= tables::totalRow; ++row) {
        for (int column = 0; column < tables::columnCount; ++column) {
            take(counts.setNumber(countRecord, *countField++, values.count(row, column)));
        }
    }
    auto doseField = fields.doses.begin();
    for (int row = 1; row <= tables::meanDoseRow; ++row) {
        for (int column = 0; column < tables::doseColumnCount; ++column) {
            take(doses.setNumber(doseRecord, *doseField++, values.dose(row, column)));
        }
    }
}

void putRadionuclides(Table& table, Rec record, std::mt19937& random)
{
    const Fields field(table);
    for (int row = 1; row < tables::radionuclideTotalRow; ++row) {
        for (int column = 3; column <= 6; ++column) {
            const int examinations = int(random() % 40);
            take(table.setNumber(record, field(tables::radionuclideField(row, column)), Decimal::whole(examinations)));
            take(table.setNumber(record, field(tables::radionuclideField(row, column + 4)),
                Decimal(std::int64_t(examinations) * 40, 4)));
        }
    }
}

void putPatients(Table& table, Rec record, std::mt19937& random)
{
    const dbf::Layout& layout = table.layout();
    for (std::size_t field = 0; field < layout.size(); ++field) {
        if (layout[field].type == dbf::FieldType::Numeric && random() % 3 == 0) {
            take(table.setNumber(record, int(field), Decimal::whole(random() % 5000)));
        }
    }
}

/// The code of each organisation of a year, numbered from 0.
using CodeOf = QString (*)(int organisation);

/// Organisations of one year committed at a time, so that the maker's own
/// memory stays small on the large banks.
constexpr int organisationsPerCommit = 2000;

/// One year of the made-up bank with `organisationCount` organisations. With
/// `faultyEvery`, every such organisation has an OKPO code of seven digits,
/// and every fifth of those no main table, as the checks find in a real bank.
void putYear(dbf::Database& bank, int year, int organisationCount = organisationsPerYear,
    CodeOf codeOf = organisationCode, int faultyEvery = 0)
{
    std::mt19937 random(static_cast<unsigned>(year));
    Table& years = *take(bank.table(u"All_Year"_s));
    Table& register_ = *take(bank.table(u"All_Org2"_s));
    Table& general = *take(bank.table(u"Comm_Q7"_s));
    Table& patients = *take(bank.table(u"Pat_2"_s));
    Table& counts = *take(bank.table(u"Dos3_1"_s));
    Table& doses = *take(bank.table(u"Dos3_2"_s));
    Table& radionuclides = *take(bank.table(u"Dos3_3"_s));
    const Fields registerField(register_);
    const Fields generalField(general);
    const MainTableFields mainTableFields(counts, doses);
    const QString yearKey = yearText(year);

    auto change = std::make_unique<dbf::Transaction>(bank);
    take(years.setText(take(years.append()), Fields(years)("year"), yearKey));
    for (int organisation = 0; organisation < organisationCount; ++organisation) {
        if (organisation > 0 && organisation % organisationsPerCommit == 0) {
            take(change->commit());
            change = std::make_unique<dbf::Transaction>(bank);
        }
        const QString code = codeOf(organisation);
        const bool faulty = faultyEvery > 0 && organisation % faultyEvery == faultyEvery - 1;
        const QString district = u"Район %1"_s.arg(organisation % 37 + 1);
        const QString shortName = u"ГБУЗ «Больница № %1»"_s.arg(organisation + 1);

        const Rec listed = appendKeyed(register_, yearKey, code);
        take(register_.setLogical(listed, registerField("arch"), year < workingYear - 2));
        take(register_.setText(listed, registerField("s_name"), shortName));
        take(register_.setDate(listed, registerField("date_in"), QDate(year + 1, 1, 20)));

        const Rec described = appendKeyed(general, yearKey, code);
        for (const auto& [name, value] : {std::pair {"s_name", shortName},
                 {"name",
                     u"Государственное бюджетное учреждение здравоохранения «Больница № %1»"_s.arg(organisation + 1)},
                 {"type", u"медучреждения"_s}, {"district", district}, {"city", u"Подольск"_s},
                 {"street", u"ул. Кирова"_s}, {"house", QString::number(organisation % 90 + 1)},
                 {"okpo",
                     faulty ? u"%1"_s.arg(1000000 + organisation % 1000000) : u"%1"_s.arg(1000000000 + organisation)},
                 {"post_ch", u"Главный врач"_s}, {"chief", u"Иванов И. И."_s}}) {
            take(general.setText(described, generalField(name), value));
        }

        putPatients(patients, appendKeyed(patients, yearKey, code), random);
        const int kinds = faulty && organisation / faultyEvery % 5 == 0 ? 0 : organisation % 2 == 0 ? 2 : 1;
        for (int kind = 1; kind <= kinds; ++kind) {
            const QString kindCode = QString::number(kind);
            putMainTable(counts, doses, mainTableFields, appendKeyed(counts, yearKey, code, kindCode),
                appendKeyed(doses, yearKey, code, kindCode), madeUpMainTable(random));
        }
        if (organisation % 20 == 0) {
            putRadionuclides(radionuclides, appendKeyed(radionuclides, yearKey, code), random);
        }
    }
    take(change->commit());
}

/// A program folder at `root` with a copy of the fresh data folder, registered.
std::unique_ptr<dbf::Database> newBank(const QString& root, const QString& freshData)
{
    for (const QString& place : {u"dbf"_s, u"tmp"_s, u"archive"_s}) {
        QDir().mkpath(QDir(root).filePath(place));
    }
    const QString data = QDir(root).filePath(u"dbf"_s);
    for (const QString& name : QDir(freshData).entryList(QDir::Files)) {
        if (!QFile::copy(QDir(freshData).filePath(name), QDir(data).filePath(name))) {
            take<void>(fail(u"Не удалось скопировать %1"_s.arg(name)));
        }
    }
    auto bank = take(dbf::Database::open(data));
    take(shell::storeRegistration(*bank, {regionCode, department, regionName, installationCode}));
    take(shell::stampServiceTable(*bank));
    return bank;
}

void makeBank(const QString& root, const QString& freshData, int fromYear)
{
    QDir(root).removeRecursively();
    auto bank = newBank(root, freshData);
    for (int year = fromYear; year <= workingYear; ++year) {
        putYear(*bank, year);
        std::printf("  %s: %d\n", qPrintable(QDir(root).dirName()), year);
        std::fflush(stdout);
    }
}

/// One organisation in this many of the large year has faults for the checks to find.
constexpr int faultyEveryInLargeYear = 20;

/// A bank of the working year alone with `organisations` organisations.
void makeLargeYear(const QString& root, const QString& freshData, int organisations, CodeOf codeOf, int faultyEvery)
{
    QDir(root).removeRecursively();
    auto bank = newBank(root, freshData);
    putYear(*bank, workingYear, organisations, codeOf, faultyEvery);
    std::printf("  %s: %d, %d organisations\n", qPrintable(QDir(root).dirName()), workingYear, organisations);
    std::fflush(stdout);
}

/// The transfer file of the working year's organisation numbered 7, as the
/// one-year bank's installation writes it.
void writeOneOrganisationFile(const QString& output)
{
    const ProgramFolder folder(oneYearBank(output));
    auto bank = take(dbf::Database::open(folder.dataFolder()));
    Context context;
    context.gcCodT = regionCode;
    context.CodDist = department;
    context.gcCodPr = organisationCode(7);
    context.gnYearW = yearText(workingYear);
    shell::Settings settings(folder.settingsFile());
    Workspace workspace {*bank, context, folder, settings};
    const QString written = take(exchange::writeOrganisationFile(workspace));
    QFile::remove(oneOrganisationFile(output));
    if (!QFile::rename(written, oneOrganisationFile(output))) {
        take<void>(fail(u"Не удалось перенести %1"_s.arg(written)));
    }
}

/// The region's transfer file of a bank of the working year with the
/// organisations that no other bank has, as its installation writes it; the
/// bank itself is not kept.
void writeManyOrganisationFile(const QString& output, const QString& freshData)
{
    const QString root = QDir(output).filePath(u"many_organisations"_s);
    makeLargeYear(root, freshData, manyOrganisationCount, arrivingManyCode, 0);
    {
        const ProgramFolder folder(root);
        auto bank = take(dbf::Database::open(folder.dataFolder()));
        Context context;
        context.gcCodT = regionCode;
        context.CodDist = department;
        context.gcCodPr = installationCode;
        context.gnYearW = yearText(workingYear);
        shell::Settings settings(folder.settingsFile());
        Workspace workspace {*bank, context, folder, settings};
        const QString written = take(exchange::writeRegionFile(workspace));
        QFile::remove(manyOrganisationFile(output));
        if (!QFile::rename(written, manyOrganisationFile(output))) {
            take<void>(fail(u"Не удалось перенести %1"_s.arg(written)));
        }
    }
    QDir(root).removeRecursively();
}

}  // namespace
}  // namespace voskel::bench

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fputs("Вызов: make_bench_bank ПАПКА_ВЫВОДА ПАПКА_СВЕЖИХ_ТАБЛИЦ\n", stderr);
        return 2;
    }
    using namespace voskel::bench;
    const QString output = QString::fromLocal8Bit(argv[1]);
    const QString freshData = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(output);
    std::puts("Making the benchmark's banks");
    makeBank(oneYearBank(output), freshData, workingYear);
    makeBank(fifteenYearBank(output), freshData, firstYear);
    makeRewriteBank(output);
    writeOneOrganisationFile(output);
    makeLargeYear(largeYearBank(output), freshData, largeYearOrganisations, organisationCode, faultyEveryInLargeYear);
    writeManyOrganisationFile(output, freshData);
    return 0;
}
