#include "exchange/transfer_writers.h"

#include "data/bank_numbers.h"
#include "exchange/transfer_file.h"
#include "platform/archiver.h"
#include "platform/dbf/database.h"
#include "platform/program_folder.h"
#include "shell/context.h"
#include "shell/service_tables.h"
#include "shell/workspace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace voskel::exchange {
namespace {

/// The digits of registration codes: 0-9, a-z, A-Z.
bool isBase62(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    });
}

Result<> checkYear(const QString& year)
{
    if (!isFourDigitYear(year)) {
        return fail(u"Файл передачи не создан: отчетный год «%1» не из четырех цифр."_s.arg(year));
    }
    return ok();
}

/// Which records of a bank table a member takes.
using RowFilter = std::function<bool(const dbf::Table&, dbf::Rec)>;

/// One member made from a bank table.
struct Selection
{
    const char16_t* table;  ///< in the bank
    const char16_t* member;  ///< its name in the file
    bool keptWhenEmpty;
};

/// The rows of `year` (and of `code`, when one is given) of a bank table.
Result<RowFilter> rowsOf(const dbf::Table& table, const QString& year, const std::optional<QString>& code)
{
    auto yearField = table.requireField("year");
    if (!yearField) {
        return failure(yearField);
    }
    std::optional<int> codeField;
    if (code) {
        auto found = table.requireField("cod");
        if (!found) {
            return failure(found);
        }
        codeField = *found;
    }
    return RowFilter([year, code, yearField = *yearField, codeField](const dbf::Table& from, dbf::Rec record) {
        return from.text(record, yearField) == year && (!code || from.text(record, *codeField) == *code);
    });
}

/// Records copied into a member between two commits of the scratch folder,
/// so that what is held in memory does not grow with the organisations.
constexpr int recordsPerCommit = 1000;

/// Writes `name` into `scratch` with the layout of `source` and its records
/// that are not marked deleted and that `take` accepts, their bytes untouched,
/// committing every `recordsPerCommit` records: the scratch folder is the
/// file's staging folder, which a failure deletes whole. A taken record with
/// a number field that holds no number refuses the file. Gives whether any
/// record was taken.
Result<bool> copyRows(dbf::Database& scratch, const QString& name, const dbf::Table& source, const RowFilter& take)
{
    std::optional<dbf::Transaction> writing(std::in_place, scratch);
    auto made = scratch.create(name, source.layout());
    if (!made) {
        return failure(made);
    }
    dbf::Table& copy = **made;
    const std::vector<int> numbers = data::numberFields(source);
    bool any = false;
    int uncommitted = 0;
    for (dbf::Rec record = 0; record < source.recordCount(); ++record) {
        if (source.isDeleted(record) || !take(source, record)) {
            continue;
        }
        if (auto readable = data::checkNumbers(source, record, numbers); !readable) {
            return failure(readable);
        }
        if (auto appended = copy.appendCopy(source, record); !appended) {
            return failure(appended);
        }
        any = true;
        if (++uncommitted == recordsPerCommit) {
            if (auto committed = writing->commit(); !committed) {
                return failure(committed);
            }
            writing.emplace(scratch);
            uncommitted = 0;
        }
    }
    if (auto committed = writing->commit(); !committed) {
        return failure(committed);
    }
    return any;
}

/// Sets text fields of the one record of serv, or of its copy.
Result<> noteInServ(dbf::Table& serv, const std::vector<std::pair<const char*, QString>>& values)
{
    const std::optional<dbf::Rec> record = shell::firstRecord(serv);
    if (!record) {
        return fail(u"В таблице %1 нет записи."_s.arg(nativePath(serv.path())));
    }
    for (const auto& [name, value] : values) {
        auto field = serv.requireField(name);
        if (!field) {
            return failure(field);
        }
        if (auto set = serv.setText(*record, *field, value); !set) {
            return set;
        }
    }
    return ok();
}

/// What a writer puts into its file besides the service tables.
struct FileContent
{
    QString kind;  ///< inf1: "0" one organisation, "1" the region
    QString fileName;  ///< in archive/
    std::vector<Selection> selections;
    std::optional<QString> code;  ///< the organisation whose rows are taken; every row of the year when none
};

/// Copies into `scratch` the first record of the bank's serv, stamped with the
/// file's kind and year and without the password, and the whole of serv_Q7.
Result<> copyServiceTables(dbf::Database& bank, dbf::Database& scratch, const QString& kind, const QString& year)
{
    auto servTable = bank.table(u"serv"_s);
    if (!servTable) {
        return failure(servTable);
    }
    auto servCopy = copyRows(scratch, QString::fromUtf16(member::serv), **servTable,
        [](const dbf::Table& table, dbf::Rec record) { return shell::firstRecord(table) == record; });
    if (!servCopy) {
        return failure(servCopy);
    }
    auto servMember = scratch.table(QString::fromUtf16(member::serv));
    if (!servMember) {
        return failure(servMember);
    }
    const std::vector<std::pair<const char*, QString>> stamp {{"inf1", kind}, {"year", year}, {"p_word", QString()}};
    dbf::Transaction stamping(scratch);
    if (auto noted = noteInServ(**servMember, stamp); !noted) {
        return noted;
    }
    if (auto committed = stamping.commit(); !committed) {
        return committed;
    }
    auto registration = bank.table(u"serv_Q7"_s);
    if (!registration) {
        return failure(registration);
    }
    const RowFilter everyRow = [](const dbf::Table&, dbf::Rec) { return true; };
    if (auto copied = copyRows(scratch, QString::fromUtf16(member::registration), **registration, everyRow); !copied) {
        return failure(copied);
    }
    return ok();
}

/// Copies into `scratch` the rows of `year` of each selection; gives the
/// members that took no row and are left out of the file.
Result<QStringList> copySelections(
    dbf::Database& bank, dbf::Database& scratch, const FileContent& content, const QString& year)
{
    QStringList emptyMembers;
    for (const Selection& selection : content.selections) {
        auto table = bank.table(QString::fromUtf16(selection.table));
        if (!table) {
            return failure(table);
        }
        auto rows = rowsOf(**table, year, content.code);
        if (!rows) {
            return failure(rows);
        }
        const QString name = QString::fromUtf16(selection.member);
        auto any = copyRows(scratch, name, **table, *rows);
        if (!any) {
            return failure(any);
        }
        if (!*any && !selection.keptWhenEmpty) {
            emptyMembers.append(name);
        }
    }
    return emptyMembers;
}

/// Makes the members in a staging folder of tmp/, archives them into
/// archive/ under a temporary name that takes the place of an earlier file
/// only when whole, then notes the kind and year in serv.
Result<QString> writeTransferFile(Workspace& workspace, const FileContent& content)
{
    dbf::Database& bank = workspace.bank;
    const QString& year = workspace.context.gnYearW;
    const QString target = QDir(workspace.folder.archiveFolder()).absoluteFilePath(content.fileName);
    const auto refuse = [&](const Error& error) {
        return fail(u"Файл передачи %1 не создан. %2"_s.arg(nativePath(target), error.message));
    };
    auto archiver = Archiver::find(workspace.folder.root());
    if (!archiver) {
        return failure(archiver);
    }
    const QString scratchFolder = workspace.folder.scratchFolder();
    QDir().mkpath(scratchFolder);
    QTemporaryDir staging(QDir(scratchFolder).filePath(u"outgoing-XXXXXX"_s));
    const QString membersFolder = QDir(staging.path()).filePath(QString::fromUtf16(memberFolder));
    if (!staging.isValid() || !QDir().mkpath(membersFolder)) {
        return refuse({u"Не удалось создать папку в %1."_s.arg(nativePath(scratchFolder))});
    }
    auto scratch = dbf::Database::openScratch(membersFolder);
    if (!scratch) {
        return refuse(scratch.error());
    }

    if (auto copied = copyServiceTables(bank, **scratch, content.kind, year); !copied) {
        return refuse(copied.error());
    }
    const Result<QStringList> emptyMembers = copySelections(bank, **scratch, content, year);
    if (!emptyMembers) {
        return refuse(emptyMembers.error());
    }
    (*scratch)->closeAll();
    for (const QString& name : *emptyMembers) {
        if (!QFile::remove(QDir(membersFolder).filePath(name))) {
            return refuse({u"Не удалось удалить файл %1."_s.arg(nativePath(QDir(membersFolder).filePath(name)))});
        }
    }

    // serv notes the file only once it has been written whole.
    auto servTable = bank.table(u"serv"_s);
    if (!servTable) {
        return refuse(servTable.error());
    }
    dbf::Transaction noting(bank);
    if (auto noted = noteInServ(**servTable, {{"inf1", content.kind}, {"year", year}}); !noted) {
        return refuse(noted.error());
    }
    if (auto archived = archiver->create(target, staging.path(), {QString::fromUtf16(memberFolder) + u"/*.dbf"_s});
        !archived) {
        return failure(archived);
    }
    if (auto committed = noting.commit(); !committed) {
        return fail(u"Файл передачи %1 создан, но его вид и год не записаны: %2"_s.arg(
            nativePath(target), committed.error().message));
    }
    return nativePath(target);
}

}  // namespace

Result<QString> organisationFileName(const QString& year, const QString& code)
{
    if (auto checked = checkYear(year); !checked) {
        return failure(checked);
    }
    const QString digits = code.mid(2, 3);
    if (digits.size() != 3 || !isBase62(digits)) {
        return fail(
            u"Файл передачи не создан: в коде регистрации «%1» знаки 3-5 не из цифр кода (0-9, a-z, A-Z)."_s.arg(code));
    }
    return u"Q7%1_%2.7z"_s.arg(year.right(2), digits);
}

Result<QString> regionFileName(const QString& regionCode, const QString& year)
{
    if (auto checked = checkYear(year); !checked) {
        return failure(checked);
    }
    if (regionCode.size() != 2 || !isBase62(regionCode)) {
        return fail(
            u"Файл передачи не создан: код субъекта РФ «%1» не из двух цифр кода (0-9, a-z, A-Z)."_s.arg(regionCode));
    }
    return u"Q7_%1_%2.7z"_s.arg(regionCode, year.right(2));
}

Result<QString> writeOrganisationFile(Workspace& workspace)
{
    const Context& context = workspace.context;
    auto name = organisationFileName(context.gnYearW, context.gcCodPr);
    if (!name) {
        return failure(name);
    }
    return writeTransferFile(workspace,
        {u"0"_s, *name,
            {
                {u"Comm_Q7", member::organisations, true},
                {u"Dos3_1", member::counts, false},
                {u"Dos3_2", member::doses, false},
                {u"Dos3_3", member::radionuclides, false},
                {u"Pat_2", member::patients, false},
            },
            context.gcCodPr});
}

Result<QString> writeRegionFile(Workspace& workspace)
{
    const Context& context = workspace.context;
    auto name = regionFileName(context.gcCodT, context.gnYearW);
    if (!name) {
        return failure(name);
    }
    return writeTransferFile(workspace,
        {u"1"_s, *name,
            {
                {u"Comm_Q7", member::organisations, true},
                {u"Dos3_1", member::counts, false},
                {u"Dos3_2", member::doses, false},
                {u"Dos3_3", member::radionuclides, false},
                {u"Pat_2", member::patients, false},
                {u"Comm_SF3", member::responsible, true},
                {u"Dos3_1r", member::regionCounts, false},
                {u"Dos3_2r", member::regionDoses, false},
                {u"Dos3_3r", member::regionRadionuclides, false},
                {u"Met_DsFT", member::passport, false},
            },
            std::nullopt});
}

}  // namespace voskel::exchange
