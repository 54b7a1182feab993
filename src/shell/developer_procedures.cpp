/*
 * Runs small maintenance procedures over the data folder and the developer folder, picked by name
 * from one table that also supplies the list shown to the user. Each run gets its own
 * ProcedureFolders, which opens a database when a procedure first asks for it and keeps it open
 * until the run ends. A procedure resolves its tables and fields first, then makes its changes in
 * a transaction and commits once, so an early return on failure leaves before the commit. The
 * result is the lines to show, or a failure. Procedures that print commit their table first and
 * then hand over to the report template.
 */
#include "shell/developer_procedures.h"

#include "data/bank_numbers.h"
#include "data/layouts.h"
#include "platform/dbf/append_records.h"
#include "platform/dbf/database.h"
#include "platform/dbf/index.h"
#include "platform/program_folder.h"
#include "platform/report/report_library.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {
namespace {

/// The data folder and the developer folder of one run, each opened when
/// first needed; the developer folder and its tables are made when missing.
class ProcedureFolders
{
public:
    // Only a reference is kept, so the ProgramFolder must outlive this object.
    explicit ProcedureFolders(const ProgramFolder& folder)
        : folder_(folder)
    {
    }

    [[nodiscard]] const ProgramFolder& folder() const { return folder_; }

    [[nodiscard]] Result<dbf::Database*> bank()
    {
        // The database is opened once and then reused, so table pointers taken from it and
        // transactions begun on it during a run all concern the same object. A failed open leaves
        // bank_ empty, and the next call tries again.
        if (!bank_) {
            auto opened = dbf::Database::open(folder_.dataFolder());
            if (!opened) {
                return failure(opened);
            }
            bank_ = std::move(*opened);
        }
        return bank_.get();
    }

    [[nodiscard]] Result<dbf::Database*> developer()
    {
        if (!developer_) {
            const QString path = developerFolder(folder_);
            // mkpath also succeeds when the folder is already there, so this fails only when the
            // folder cannot be made.
            if (!QDir().mkpath(path)) {
                return fail(u"Не удалось создать папку %1."_s.arg(nativePath(path)));
            }
            auto opened = dbf::Database::open(path);
            if (!opened) {
                return failure(opened);
            }
            developer_ = std::move(*opened);
        }
        return developer_.get();
    }

    /// A table of the developer folder, made empty in its layout when missing.
    [[nodiscard]] Result<dbf::Table*> developerTable(const QString& name)
    {
        auto wrk = developer();
        if (!wrk) {
            return failure(wrk);
        }
        // The table is created in a transaction of its own, committed before the caller begins
        // one. A table made here therefore stays, empty, even when the procedure fails later.
        if (!findFile((*wrk)->folder(), name + u".dbf"_s)) {
            dbf::Transaction making(**wrk);
            // The name must be one that data::findDeveloperTable knows, because its result is used
            // without a test.
            auto made = (*wrk)->create(name, data::findDeveloperTable(name)->fields);
            if (!made) {
                return failure(made);
            }
            if (auto committed = making.commit(); !committed) {
                return failure(committed);
            }
        }
        return (*wrk)->table(name);
    }

    /// A table of the data folder.
    [[nodiscard]] Result<dbf::Table*> bankTable(const QString& name)
    {
        auto opened = bank();
        if (!opened) {
            return failure(opened);
        }
        return (*opened)->table(name);
    }

private:
    const ProgramFolder& folder_;
    // Owns the tables that bankTable hands out as plain pointers, so those pointers must not be
    // used after the run.
    std::unique_ptr<dbf::Database> bank_;
    std::unique_ptr<dbf::Database> developer_;
};

/// The records not marked deleted, in physical order.
std::vector<dbf::Rec> liveRecords(const dbf::Table& table)
{
    // The numbers are collected before the caller changes anything, so a loop over them does not
    // see records appended meanwhile. Packing the table would renumber its records and make the
    // list stale.
    std::vector<dbf::Rec> records;
    for (dbf::Rec record = 0; record < table.recordCount(); ++record) {
        if (!table.isDeleted(record)) {
            records.push_back(record);
        }
    }
    return records;
}

/// "01", "02", ...: the last two digits of 100 + the row's number.
QString rowNumber(int row)
{
    // Row 7 gives 107 and so "07", row 42 gives 142 and so "42". The field has room for two digits
    // only in this scheme: row 100 gives 200 and so "00", and row 101 gives "01" again.
    return QString::number(100 + row).right(2);
}

/// A catalogue row of the data folder's tables: f_tabQ7's name of a .dbf file.
bool isTableRow(const dbf::Table& catalogue, dbf::Rec record, int ending)
{
    // Blanks around the extension and its letter case do not matter, so "DBF" passes as well. The
    // parameter `ending` is the index of the file_e field.
    return catalogue.text(record, ending).trimmed().compare(u"dbf"_s, Qt::CaseInsensitive) == 0;
}

/// Runs a template of the developer folder over its tables and tells where the
/// report went, or every fault of the template with its line.
Result<QStringList> printDeveloperTemplate(ProcedureFolders& folders, const QString& name)
{
    // Call this last in a procedure: it closes every developer table, so table pointers taken
    // earlier must not be used afterwards, and changes must already be committed.
    auto wrk = folders.developer();
    if (!wrk) {
        return failure(wrk);
    }
    (*wrk)->closeAll();
    // Rund receives the path of the template, not the open database, so it does not share the
    // tables that were open here.
    const auto run = report::Rund(QDir((*wrk)->folder()).filePath(name + u".sab"_s), report::WriteReport);
    if (!run) {
        return failure(run);
    }
    QStringList lines {u"Шаблон: "_s + run->templateFile + (run->shipped ? u" (встроенный в программу)"_s : QString())};
    for (const report::Fault& fault : run->faults) {
        lines.push_back(fault.text());
    }
    // A template with faults turns the whole run into a failure, even though Rund itself returned
    // a result. The message keeps the template's name as its first line, followed by one line per
    // fault.
    if (!run->faults.empty()) {
        return fail(lines.join(u'\n'));
    }
    lines.push_back(u"Отчет: "_s + run->reportFile);
    return lines;
}

/// wrk_ff: the file catalogue copied into wrk\f_f in order of name and
/// extension, its rows numbered in `nom`.
Result<QStringList> wrk_ff(ProcedureFolders& folders)
{
    auto catalogue = folders.bankTable(u"f_tabQ7"_s);
    if (!catalogue) {
        return failure(catalogue);
    }
    auto from = (*catalogue)->requireFields({"file_n", "file_e", "del", "copy"});
    // The index gives the sorted order without touching the catalogue itself. Deleted rows are not
    // in it, so its size is also the number of rows copied.
    auto order = dbf::Index::build(**catalogue, {"file_n", "file_e"});
    auto numbered = folders.developerTable(u"f_f"_s);
    if (!from || !order || !numbered) {
        // The failures are tested in the order the steps were taken, so the message names the
        // first thing that went wrong.
        return !from ? failure(from) : !order ? failure(order) : failure(numbered);
    }
    auto to = (*numbered)->requireFields({"file_n", "file_e", "del", "copy", "nom"});
    if (!to) {
        return failure(to);
    }
    // The developer database is already open here, since developerTable succeeded above, so its
    // result can be used without another test.
    dbf::Transaction change(**folders.developer());
    // Old rows go inside the same transaction that writes the new ones, so a failure halfway does
    // not commit an emptied or half-filled table.
    if (auto emptied = (*numbered)->zap(); !emptied) {
        return failure(emptied);
    }
    for (int position = 0; position < order->size(); ++position) {
        const dbf::Rec source = order->record(position);
        auto row = (*numbered)->append();
        if (!row) {
            return failure(row);
        }
        const dbf::Table& rows = **catalogue;
        // The braced list performs all five writes before the loop looks at the first result. A
        // failed write therefore does not stop the ones after it, but the first failure in field
        // order is what gets returned.
        for (const Result<>& written : {
                 (*numbered)->setText(*row, (*to)[0], rows.text(source, (*from)[0])),
                 (*numbered)->setText(*row, (*to)[1], rows.text(source, (*from)[1])),
                 (*numbered)->setLogical(*row, (*to)[2], rows.logical(source, (*from)[2])),
                 (*numbered)->setLogical(*row, (*to)[3], rows.logical(source, (*from)[3])),
                 (*numbered)->setText(*row, (*to)[4], rowNumber(position + 1)),
             }) {
            if (!written) {
                return failure(written);
            }
        }
    }
    if (auto committed = change.commit(); !committed) {
        return failure(committed);
    }
    return QStringList {
        u"Каталог файлов перенесен в %1: строк %2."_s.arg(nativePath((*numbered)->path())).arg(order->size())};
}

/// wrk08: the rows of wrk\f_f numbered again in table order.
Result<QStringList> wrk08(ProcedureFolders& folders)
{
    auto numbered = folders.developerTable(u"f_f"_s);
    if (!numbered) {
        return failure(numbered);
    }
    auto nom = (*numbered)->requireField("nom");
    if (!nom) {
        return failure(nom);
    }
    dbf::Transaction change(**folders.developer());
    // Only rows not marked deleted are counted, so the numbers have no gaps: with records 0, 1 and
    // 2 and record 1 deleted, record 0 gets "01" and record 2 gets "02".
    const std::vector<dbf::Rec> rows = liveRecords(**numbered);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (auto written = (*numbered)->setText(rows[row], *nom, rowNumber(int(row) + 1)); !written) {
            return failure(written);
        }
    }
    if (auto committed = change.commit(); !committed) {
        return failure(committed);
    }
    return QStringList {u"Строки %1 пронумерованы: %2."_s.arg(nativePath((*numbered)->path())).arg(rows.size())};
}

/// wrk_pr7: the developer template wrk\wrk_pr7.sab printed.
Result<QStringList> wrk_pr7(ProcedureFolders& folders)
{
    return printDeveloperTemplate(folders, u"wrk_pr7"_s);
}

/// wrk_cod: the region code "49" put into the first two characters of every
/// code of Dos3_2r; the rest of the code stays.
Result<QStringList> wrk_cod(ProcedureFolders& folders)
{
    auto doses = folders.bankTable(u"Dos3_2r"_s);
    if (!doses) {
        return failure(doses);
    }
    auto cod = (*doses)->requireField("cod");
    if (!cod) {
        return failure(cod);
    }
    dbf::Transaction change(**folders.bank());
    const std::vector<dbf::Rec> records = liveRecords(**doses);
    for (const dbf::Rec record : records) {
        const QString code = (*doses)->text(record, *cod);
        // mid(2) drops the two leading characters whatever they are: "12AB34" becomes "49AB34". A
        // code of two characters or fewer, even an empty one, becomes just "49". Running the
        // procedure again changes nothing more.
        if (auto written = (*doses)->setText(record, *cod, u"49"_s + code.mid(2)); !written) {
            return failure(written);
        }
    }
    if (auto committed = change.commit(); !committed) {
        return failure(committed);
    }
    return QStringList {u"Коды заменены в %1: записей %2."_s.arg(nativePath((*doses)->path())).arg(records.size())};
}

/// wq7_Copy: the records of the copies in tmp\ appended to the tables that the
/// catalogue marks `copy`; a marked table without a copy is passed over.
Result<QStringList> wq7_Copy(ProcedureFolders& folders)
{
    auto catalogue = folders.bankTable(u"f_tabQ7"_s);
    if (!catalogue) {
        return failure(catalogue);
    }
    auto fields = (*catalogue)->requireFields({"file_n", "file_e", "copy"});
    if (!fields) {
        return failure(fields);
    }
    const QString scratch = folders.folder().scratchFolder();
    // The copies are opened as a database separate from the bank, so a copy and its target can
    // carry the same table name.
    auto copies = dbf::Database::openScratch(scratch);
    if (!copies) {
        return failure(copies);
    }
    dbf::Database& bank = **folders.bank();
    // One transaction spans all the tables, so a failure at a later table also keeps the records
    // appended to earlier ones from being committed.
    dbf::Transaction change(bank);
    // The row list is taken once before the loop. If the catalogue names itself and receives rows
    // here, those new rows are not visited.
    for (const dbf::Rec row : liveRecords(**catalogue)) {
        const QString name = (*catalogue)->text(row, (*fields)[0]).trimmed();
        // A row is passed over when it is not marked, is not a .dbf file, or has no copy in the
        // scratch folder. Past this test, a table that will not open ends the whole procedure.
        if (!(*catalogue)->logical(row, (*fields)[2]) || !isTableRow(**catalogue, row, (*fields)[1])
            || !findFile(scratch, name + u".dbf"_s)) {
            continue;
        }
        auto copy = (*copies)->table(name);
        auto target = bank.table(name);
        if (!copy || !target) {
            return !copy ? failure(copy) : failure(target);
        }
        if (auto appended = dbf::appendRecords(**target, **copy); !appended) {
            return failure(appended);
        }
    }
    if (auto committed = change.commit(); !committed) {
        return failure(committed);
    }
    return QStringList {u"База данных VOSKEL скопирована!"_s};
}

/// wrk_1: the codes of Dos3_3 that the register knows, with the short name of
/// their first register record, written to wrk\f_f1 and printed through
/// wrk\wrk_pr1.sab.
Result<QStringList> wrk_1(ProcedureFolders& folders)
{
    auto register_ = folders.bankTable(u"All_Org2"_s);
    auto radionuclides = folders.bankTable(u"Dos3_3"_s);
    auto named = folders.developerTable(u"f_f1"_s);
    if (!register_ || !radionuclides || !named) {
        return !register_ ? failure(register_) : !radionuclides ? failure(radionuclides) : failure(named);
    }
    auto registerFields = (*register_)->requireFields({"cod", "s_name"});
    auto radionuclideCode = (*radionuclides)->requireField("cod");
    auto namedFields = (*named)->requireFields({"cod", "s_name"});
    if (!registerFields || !radionuclideCode || !namedFields) {
        return !registerFields  ? failure(registerFields)
            : !radionuclideCode ? failure(radionuclideCode)
                                : failure(namedFields);
    }
    // Codes are compared as the text the two tables hold, without trimming here or at the lookup.
    QHash<QString, QString> shortNames;  // code: the short name of its first register record
    for (const dbf::Rec record : liveRecords(**register_)) {
        const QString code = (*register_)->text(record, (*registerFields)[0]);
        // The test is needed because QHash::insert would replace the earlier name, leaving the
        // last record's instead of the first's. A blank name in the first record also stays, even
        // if a later record of that code has one.
        if (!shortNames.contains(code)) {
            shortNames.insert(code, (*register_)->text(record, (*registerFields)[1]).trimmed());
        }
    }
    dbf::Transaction change(**folders.developer());
    if (auto emptied = (*named)->zap(); !emptied) {
        return failure(emptied);
    }
    for (const dbf::Rec record : liveRecords(**radionuclides)) {
        const QString code = (*radionuclides)->text(record, *radionuclideCode);
        const auto shortName = shortNames.constFind(code);
        // A code missing from the register is left out silently. Known codes are not merged: three
        // Dos3_3 records of one code give three rows in f_f1.
        if (shortName == shortNames.constEnd()) {
            continue;
        }
        auto row = (*named)->append();
        if (!row) {
            return failure(row);
        }
        for (const Result<>& written : {(*named)->setText(*row, (*namedFields)[0], code),
                 (*named)->setText(*row, (*namedFields)[1], *shortName)}) {
            if (!written) {
                return failure(written);
            }
        }
    }
    if (auto committed = change.commit(); !committed) {
        return failure(committed);
    }
    // Printing comes after the commit because it closes the developer tables. If the template
    // fails, the procedure reports failure but f_f1 keeps its new rows.
    return printDeveloperTemplate(folders, u"wrk_pr1"_s);
}

/// wrk_2: pp0121 and pp0421 added up over the measured-dose records of Dos3_1.
Result<QStringList> wrk_2(ProcedureFolders& folders)
{
    auto counts = folders.bankTable(u"Dos3_1"_s);
    if (!counts) {
        return failure(counts);
    }
    auto fields = (*counts)->requireFields({"typ", "pp0121", "pp0421"});
    if (!fields) {
        return failure(fields);
    }
    Decimal sums[2];
    for (const dbf::Rec record : liveRecords(**counts)) {
        // The type must be exactly "2"; other records do not enter the sums, and their numbers are
        // not even read, so a bad value there cannot fail the procedure.
        if ((*counts)->text(record, (*fields)[0]) != u"2"_s) {
            continue;
        }
        // k picks the sum, and k + 1 its field, since index 0 is typ: sums[0] collects pp0121 and
        // sums[1] collects pp0421.
        for (int k = 0; k < 2; ++k) {
            const Result<Decimal> count = data::bankNumber(**counts, record, (*fields)[std::size_t(k) + 1]);
            if (!count) {
                return failure(count);
            }
            const auto sum = sums[k].plus(*count);
            // The addition yields no value when the total does not fit a Decimal, and the
            // procedure then stops without showing a partial sum.
            if (!sum) {
                return fail(u"Сумма по таблице %1 слишком велика."_s.arg(nativePath((*counts)->path())));
            }
            sums[k] = *sum;
        }
    }
    // Each sum is padded on the left to 12 characters, which sets the two in columns: "345" gets
    // nine blanks before it. A longer number is not cut, so it would push its column wider.
    const auto shown = [](Decimal sum) { return QString::fromStdString(sum.toString()).rightJustified(12); };
    return QStringList {shown(sums[0]) + shown(sums[1])};
}

/// wrk_Del: every table that the catalogue marks `del` emptied, for shipping.
Result<QStringList> wrk_Del(ProcedureFolders& folders)
{
    auto catalogue = folders.bankTable(u"f_tabQ7"_s);
    if (!catalogue) {
        return failure(catalogue);
    }
    auto fields = (*catalogue)->requireFields({"file_n", "file_e", "del"});
    if (!fields) {
        return failure(fields);
    }
    // The names are gathered before any table is emptied. The catalogue may mark itself for
    // emptying, and reading it while it was being cleared would lose the rows still to come.
    QStringList emptied;
    for (const dbf::Rec row : liveRecords(**catalogue)) {
        if ((*catalogue)->logical(row, (*fields)[2]) && isTableRow(**catalogue, row, (*fields)[1])) {
            emptied.push_back((*catalogue)->text(row, (*fields)[0]).trimmed());
        }
    }
    dbf::Database& bank = **folders.bank();
    // All marked tables are emptied under one commit, so a table that cannot be opened or emptied
    // keeps the others from being cleared for good.
    dbf::Transaction change(bank);
    for (const QString& name : emptied) {
        auto table = bank.table(name);
        if (!table) {
            return failure(table);
        }
        if (auto zapped = (*table)->zap(); !zapped) {
            return failure(zapped);
        }
    }
    if (auto committed = change.commit(); !committed) {
        return failure(committed);
    }
    return QStringList {u"База данных VOSKEL готова для Setup!"_s};
}

/// wrk_com: the records of wrk\comm (k) and the distinct codes among them (n).
Result<QStringList> wrk_com(ProcedureFolders& folders)
{
    auto organisations = folders.developerTable(u"comm"_s);
    if (!organisations) {
        return failure(organisations);
    }
    auto cod = (*organisations)->requireField("cod");
    if (!cod) {
        return failure(cod);
    }
    const std::vector<dbf::Rec> records = liveRecords(**organisations);
    QSet<QString> codes;
    for (const dbf::Rec record : records) {
        // The set keeps one entry per distinct text, so n is at most k. Records with an empty code
        // together add one to n.
        codes.insert((*organisations)->text(record, *cod));
    }
    const auto counted = [](qsizetype count) { return QString::number(count).rightJustified(10); };
    return QStringList {u"k =  "_s + counted(qsizetype(records.size())), QString(), u"n =  "_s + counted(codes.size())};
}

/// wrk_year: the year 2015 of the region's radionuclide records changed to 2014.
Result<QStringList> wrk_year(ProcedureFolders& folders)
{
    auto region = folders.bankTable(u"Dos3_3r"_s);
    if (!region) {
        return failure(region);
    }
    auto year = (*region)->requireField("year");
    if (!year) {
        return failure(year);
    }
    dbf::Transaction change(**folders.bank());
    int changed = 0;
    for (const dbf::Rec record : liveRecords(**region)) {
        // Blanks around the year are ignored, and other years stay as they are. A second run finds
        // no 2015 left and reports 0 records.
        if ((*region)->text(record, *year).trimmed() != u"2015"_s) {
            continue;
        }
        if (auto written = (*region)->setText(record, *year, u"2014"_s); !written) {
            return failure(written);
        }
        ++changed;
    }
    if (auto committed = change.commit(); !committed) {
        return failure(committed);
    }
    return QStringList {
        u"Год 2015 заменен на 2014 в %1: записей %2."_s.arg(nativePath((*region)->path())).arg(changed)};
}

using Run = Result<QStringList> (*)(ProcedureFolders&);

// Joins what the user sees of a procedure to the function that runs it, so the shown list and the
// lookup by name cannot drift apart.
struct Procedure
{
    DeveloperProcedure shown;
    Run run;
};

// Built on first use and kept for the life of the program. The order here is the order of the
// shown list. A new procedure needs only a row here, with a name that differs from the others by
// more than letter case, because the lookup takes the first match.
const std::vector<Procedure>& procedures()
{
    static const std::vector<Procedure> all {
        {{u"wrk_ff"_s, u"каталог файлов f_tabQ7 в wrk\\f_f по порядку имен, с номерами строк"_s}, wrk_ff},
        {{u"wrk08"_s, u"строки wrk\\f_f пронумеровать заново в порядке таблицы"_s}, wrk08},
        {{u"wrk_pr7"_s, u"напечатать шаблон wrk\\wrk_pr7.sab"_s}, wrk_pr7},
        {{u"wrk_cod"_s, u"в кодах Dos3_2r первые два символа заменить на 49"_s}, wrk_cod},
        {{u"wq7_Copy"_s, u"добавить в таблицы, отмеченные в f_tabQ7 как copy, записи их копий из tmp"_s}, wq7_Copy},
        {{u"wrk_1"_s, u"коды Dos3_3 с краткими названиями из All_Org2 в wrk\\f_f1 и шаблон wrk\\wrk_pr1.sab"_s}, wrk_1},
        {{u"wrk_2"_s, u"суммы pp0121 и pp0421 по записям Dos3_1 измеренных доз"_s}, wrk_2},
        {{u"wrk_Del"_s, u"очистить таблицы, отмеченные в f_tabQ7 как del, для поставки"_s}, wrk_Del},
        {{u"wrk_com"_s, u"число записей wrk\\comm и разных кодов в них"_s}, wrk_com},
        {{u"wrk_year"_s, u"в Dos3_3r заменить год 2015 на 2014"_s}, wrk_year},
    };
    return all;
}

}  // namespace

const std::vector<DeveloperProcedure>& developerProcedures()
{
    // The shown halves are copied out once, so callers get a reference that stays valid and never
    // see the function pointers.
    static const std::vector<DeveloperProcedure> shown = [] {
        std::vector<DeveloperProcedure> list;
        for (const Procedure& procedure : procedures()) {
            list.push_back(procedure.shown);
        }
        return list;
    }();
    return shown;
}

QString developerFolder(const ProgramFolder& folder)
{
    // An existing entry is used under the path findFile reports. Otherwise this gives the path
    // where the folder would go, without creating it; that is left to ProcedureFolders::developer.
    return findFile(folder.root(), u"wrk"_s).value_or(QDir(folder.root()).filePath(u"wrk"_s));
}

Result<QStringList> runDeveloperProcedure(const ProgramFolder& folder, const QString& name)
{
    const auto& all = procedures();
    // Letter case is ignored, so "WRK_FF" runs wrk_ff. Blanks are not trimmed, and an unknown name
    // fails before any database is opened.
    const auto found = std::find_if(all.begin(), all.end(),
        [&](const Procedure& procedure) { return procedure.shown.name.compare(name, Qt::CaseInsensitive) == 0; });
    if (found == all.end()) {
        return fail(u"Нет процедуры «%1»."_s.arg(name));
    }
    // Lives for this one call: both databases go when it returns, so nothing stays open between
    // procedures. The result holds only text and does not depend on them.
    ProcedureFolders folders(folder);
    return found->run(folders);
}

}  // namespace voskel::shell
