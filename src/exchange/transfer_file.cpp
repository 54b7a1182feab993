/*
 * Opens an archive of dBASE tables as a TransferFile and works out which program wrote it and
 * which organisations it carries. openTransferFile extracts the members into a new staging folder,
 * opens them all, reads the writer from serv and only then the organisation member, whose name
 * depends on that writer. The TransferFile owns both the open tables and the folder, and release()
 * gives them up in that order. A file of unknown origin is a successful result without a sender or
 * members, so callers must test isForeign() before they use anything that needs a sender.
 */
#include "exchange/transfer_file.h"

#include "platform/archiver.h"
#include "platform/dbf/database.h"
#include "platform/program_folder.h"
#include "platform/wording.h"
#include "shell/service_tables.h"
#include "shell/workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace voskel::exchange {
namespace {

struct SenderRow
{
    Sender sender;
    const char16_t* id;  ///< the beginning of its program id, which is also its label
    const char16_t* organisationMember;
    bool keepsOwnCodes;
};

// Each Sender needs a row here, since rowOf relies on finding one. senderOf takes the first row
// whose id is a prefix of the program id, so an id that begins with another row's id would have to
// stand before it.
constexpr std::array senderRows {
    SenderRow {Sender::Voskel, u"VOSKEL", member::organisations, true},
    SenderRow {Sender::Pelsun, u"PELSUN", member::organisations, true},
    SenderRow {Sender::Zoka, u"ZOKA", member::foreignOrganisations, false},
    SenderRow {Sender::Nuvak, u"NUVAK", member::foreignOrganisations, false},
    SenderRow {Sender::Nuvel, u"NUVEL", member::foreignOrganisations, false},
};

const SenderRow& rowOf(Sender sender)
{
    // The result is dereferenced without a test for the end of the array. The reference stays
    // valid because the array lives as long as the program.
    return *std::find_if(
        senderRows.begin(), senderRows.end(), [&](const SenderRow& row) { return row.sender == sender; });
}

/// A member's name as messages show it: "tmp\comm_q7.dbf".
QString shownMember(const QString& name)
{
    return QString::fromUtf16(memberFolder) + u'\\' + name;
}

}  // namespace

bool isFourDigitYear(const QString& year)
{
    // The length test also rules out the empty text, for which all_of alone would be true.
    // Comparing with '0' to '9' keeps out the digits of other scripts, which QChar::isDigit would
    // accept.
    return year.size() == 4 && std::all_of(year.begin(), year.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

std::optional<Sender> senderOf(const QString& programId)
{
    const QString id = programId.trimmed();
    for (const SenderRow& row : senderRows) {
        // "VOSKEL 6" matches the first row, while "voskel" and an empty id match none.
        if (id.startsWith(QString::fromUtf16(row.id), Qt::CaseSensitive)) {
            return row.sender;
        }
    }
    return std::nullopt;
}

QString senderLabel(Sender sender)
{
    return QString::fromUtf16(rowOf(sender).id);
}

QString organisationMemberOf(Sender sender)
{
    return QString::fromUtf16(rowOf(sender).organisationMember);
}

bool keepsOwnCodes(Sender sender)
{
    return rowOf(sender).keepsOwnCodes;
}

QString textByName(const dbf::Table& table, dbf::Rec record, QByteArrayView field)
{
    const std::optional<int> index = table.fieldIndex(field);
    // A missing field and a blank one look the same to the caller; where the difference matters,
    // fieldIndex has to be asked first.
    return index ? table.text(record, *index) : QString();
}

// The special members are defined here because the header only declares dbf::Database, and
// unique_ptr needs the complete type to delete it.
TransferFile::TransferFile() = default;
// The object moved from must be left with an empty folder name, or its destructor would delete the
// folder that now belongs to the new object. Moving a Qt 6 QString leaves it so.
TransferFile::TransferFile(TransferFile&&) noexcept = default;

TransferFile& TransferFile::operator=(TransferFile&& other) noexcept
{
    if (this != &other) {
        // Gives up this object's own tables and folder while their names are still known; after
        // the assignments below, nothing would delete that folder.
        release();
        sourcePath_ = std::move(other.sourcePath_);
        // Empties the other object's folder name, so that its destructor leaves the folder alone.
        stagingFolder_ = std::exchange(other.stagingFolder_, QString());
        members_ = std::move(other.members_);
        sender_ = other.sender_;
        version_ = std::move(other.version_);
        year_ = std::move(other.year_);
        organisations_ = std::move(other.organisations_);
    }
    return *this;
}

TransferFile::~TransferFile()
{
    release();
}

void TransferFile::release()
{
    // The tables are closed before the folder goes, because Windows does not delete files that are
    // open. Both fields are reset, so a second call, such as the destructor's after an explicit
    // release, does nothing.
    if (members_) {
        members_->closeAll();
        members_.reset();
    }
    if (!stagingFolder_.isEmpty()) {
        QDir(stagingFolder_).removeRecursively();
        stagingFolder_.clear();
    }
}

QString TransferFile::programMessage() const
{
    return u"Информация передана программой %1  версия %2"_s.arg(label(), version_);
}

FileKind TransferFile::kind() const
{
    // Counts records, not distinct codes: one organisation listed for two years makes a file of
    // several organisations.
    switch (organisations_.size()) {
    case 0:
        return FileKind::NoOrganisation;
    case 1:
        return FileKind::OneOrganisation;
    default:
        return FileKind::SeveralOrganisations;
    }
}

Result<dbf::Table*> TransferFile::member(const QString& name)
{
    // Absence is a success that holds nullptr, so a caller has to test the result and then the
    // pointer. A released file has no database and answers the same for any name.
    if (!members_ || !findFile(members_->folder(), name)) {
        return nullptr;
    }
    return members_->table(name);
}

Result<dbf::Table*> TransferFile::requireMember(const QString& name)
{
    auto table = member(name);
    // Only a success without a table becomes the new failure; a failure of member() passes through
    // with its own message.
    if (table && !*table) {
        return fail(u"В файле передачи %1 нет таблицы %2."_s.arg(nativePath(sourcePath_), shownMember(name)));
    }
    return table;
}

dbf::Table& TransferFile::organisationMember()
{
    // Neither the sender nor the table is tested here. Both are present once openTransferFile has
    // accepted a file that is not foreign, so this must not be called on a foreign one.
    return **members_->table(organisationMemberOf(*sender_));
}

namespace {

/// The refusal of the transfer file `source`, saying why.
tl::unexpected<Error> refusal(const QString& source, const QString& reason)
{
    return fail(endedSentence(u"Файл передачи %1 не принят: %2"_s.arg(nativePath(source), reason)));
}

/// A new, empty folder in tmp/ for the members of one transfer file; it stays until deleted.
Result<QString> newStagingFolder(const ProgramFolder& folder)
{
    const QString scratch = folder.scratchFolder();
    if (!QDir().mkpath(scratch)) {
        return fail(u"Не удалось создать папку %1."_s.arg(nativePath(scratch)));
    }
    // The X's are replaced by random characters, so files opened at the same time get separate
    // folders.
    QTemporaryDir staging(QDir(scratch).filePath(u"incoming-XXXXXX"_s));
    if (!staging.isValid()) {
        return fail(u"Не удалось создать папку для файла передачи в %1."_s.arg(nativePath(scratch)));
    }
    // Otherwise the local object would delete the folder on return. The duty to delete it passes
    // to the caller.
    staging.setAutoRemove(false);
    return staging.path();
}

/// Takes the members of the transfer file `source` out into `staging` and opens them
/// there as scratch tables. Every member is opened now, so that a damaged one refuses
/// the file before anything reads it.
Result<std::unique_ptr<dbf::Database>> takeMembers(
    const Archiver& archiver, const QString& source, const QString& staging)
{
    // A table with memo fields travels with its memo file beside it.
    ExtractionRule rule {QString::fromUtf16(memberFolder), {u".dbf"_s, u".fpt"_s}};
    rule.refuseStrayEntries = true;
    auto taken = archiver.extractSafely(source, rule, staging);
    if (!taken) {
        return failure(taken);
    }
    auto members = dbf::Database::openScratch(staging);
    if (!members) {
        return failure(members);
    }
    for (const TakenMember& extracted : *taken) {
        const QFileInfo staged(extracted.stagedPath);
        // Memo files are not opened by themselves; they are reached through the table they belong
        // to.
        if (staged.suffix().compare(u"dbf"_s, Qt::CaseInsensitive) != 0) {
            continue;
        }
        if (auto opened = (*members)->table(staged.fileName()); !opened) {
            // The table layer names the memo file that it did not find.
            const QString memo = staged.completeBaseName() + u".fpt"_s;
            // Both signs are required before the memo file is blamed: it is absent from the folder
            // and the error names it. Any other error is reported as a table that cannot be read.
            if (!findFile(staging, memo) && opened.error().message.contains(memo)) {
                // The memo file is shown in the letter case of its table: tmp\PAT_2.DBF loses its
                // last four characters and becomes tmp\PAT_2.FPT.
                const QString ending = extracted.memberPath.endsWith(u".DBF"_s) ? u".FPT"_s : u".fpt"_s;
                return refusal(source,
                    u"в нем нет файла примечаний %1 к таблице %2"_s.arg(
                        extracted.memberPath.chopped(4) + ending, extracted.memberPath));
            }
            return refusal(
                source, u"его таблица %1 не читается. %2"_s.arg(extracted.memberPath, opened.error().message));
        }
    }
    return std::move(*members);
}

/// The program that wrote a transfer file, and its version.
struct Writer
{
    Sender sender;
    QString version;
};

/// The writer that the file's member serv names; none when the file lacks serv or
/// serv names no program known here.
Result<std::optional<Writer>> writerOf(TransferFile& file)
{
    auto serv = file.member(QString::fromUtf16(member::serv));
    if (!serv) {
        return failure(serv);
    }
    // A missing serv is not an error but a file of unknown origin, so the result is a success
    // without a writer.
    if (!*serv) {
        return std::nullopt;
    }
    const std::optional<dbf::Rec> servRecord = shell::firstRecord(**serv);
    // With no record the id stays empty, and an empty id matches no sender. That is why servRecord
    // can be dereferenced below, once a sender was found.
    const QString programId = servRecord ? textByName(**serv, *servRecord, "prg_n").trimmed() : QString();
    const std::optional<Sender> sender = senderOf(programId);
    if (!sender) {
        return std::nullopt;
    }
    return Writer {*sender, textByName(**serv, *servRecord, "ver").trimmed()};
}

/// The organisations that the member `memberName` lists, its deleted records aside;
/// the file is refused when the member lacks the year or the code.
Result<std::vector<FileOrganisation>> listedOrganisations(
    const dbf::Table& table, const QString& memberName, const QString& source)
{
    // Both fields are checked before the loop, which lets their indexes be dereferenced below. The
    // two name fields may be missing and then give empty texts.
    for (const char* key : {"year", "cod"}) {
        if (!table.fieldIndex(key)) {
            return refusal(
                source, u"в его таблице %1 нет поля %2"_s.arg(shownMember(memberName), QString::fromLatin1(key)));
        }
    }
    const int year = *table.fieldIndex("year");
    const int code = *table.fieldIndex("cod");
    const std::optional<int> shortName = table.fieldIndex("s_name");
    const std::optional<int> fullName = table.fieldIndex("name");
    const auto textOf
        = [&](dbf::Rec record, std::optional<int> field) { return field ? table.text(record, *field) : QString(); };
    std::vector<FileOrganisation> organisations;
    for (dbf::Rec record = 0; record < table.recordCount(); ++record) {
        if (table.isDeleted(record)) {
            continue;
        }
        // Keeps the record's number in the member, not its place in the list: with record 1
        // deleted, the entries hold 0 and 2. The numbers ascend, which the binary search in
        // shortenedLines depends on.
        organisations.push_back({record, table.text(record, year), table.text(record, code),
            textOf(record, shortName).trimmed(), textOf(record, fullName)});
    }
    return organisations;
}

}  // namespace

Result<TransferFile> openTransferFile(Workspace& workspace, const QString& path)
{
    // Made absolute at once, so that later steps and messages do not depend on the current folder.
    const QString source = QFileInfo(path).absoluteFilePath();
    if (!QFileInfo(source).isFile()) {
        return refusal(source, u"файла нет"_s);
    }
    auto archiver = Archiver::find(workspace.folder.root());
    if (!archiver) {
        return failure(archiver);
    }
    auto staging = newStagingFolder(workspace.folder);
    if (!staging) {
        return failure(staging);
    }
    TransferFile file;
    file.sourcePath_ = source;
    file.stagingFolder_ = *staging;  // from here on the object deletes the folder

    // On failure the database opened inside takeMembers is already gone when `file` is destroyed,
    // so the tables are closed before their folder is deleted.
    auto members = takeMembers(*archiver, source, *staging);
    if (!members) {
        return failure(members);
    }
    // Has to come before writerOf, which looks for serv through file.member().
    file.members_ = std::move(*members);
    auto writer = writerOf(file);
    if (!writer) {
        return failure(writer);
    }
    if (!*writer) {
        // Deletes the extracted members now instead of when the caller's object ends. The sender
        // stays unset, which is what isForeign() reports.
        file.release();
        return file;  // foreign: nothing says which program wrote it
    }
    file.sender_ = (*writer)->sender;
    file.version_ = (*writer)->version;

    const QString organisationName = organisationMemberOf(*file.sender_);
    auto organisations = file.requireMember(organisationName);
    if (!organisations) {
        return failure(organisations);
    }
    auto listed = listedOrganisations(**organisations, organisationName, source);
    if (!listed) {
        return failure(listed);
    }
    file.organisations_ = std::move(*listed);
    // A file without organisations is accepted, and its year stays empty.
    if (!file.organisations_.empty()) {
        // Only the first record's year is checked here. For a file of several organisations,
        // refusalOfFile checks the year and code of each record before input.
        file.year_ = file.organisations_.front().year;
        if (!isFourDigitYear(file.year_)) {
            return refusal(source,
                u"отчетный год «%1» в его таблице %2 не из четырех цифр"_s.arg(
                    file.year_, shownMember(organisationName)));
        }
    }
    return file;
}

}  // namespace voskel::exchange
