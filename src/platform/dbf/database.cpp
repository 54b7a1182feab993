#include "platform/dbf/database.h"

#include "platform/dbf/disk.h"
#include "platform/dbf/own_files.h"
#include "platform/dbf/table_state.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace voskel::dbf {
namespace {

/// The table's name without ".dbf", as given.
QString baseName(const QString& name)
{
    return name.endsWith(u".dbf"_s, Qt::CaseInsensitive) ? name.chopped(4) : name;
}

/// The table's file name: as given, with ".dbf" added when it lacks one.
QString fileNameOf(const QString& name)
{
    return name.endsWith(u".dbf"_s, Qt::CaseInsensitive) ? name : name + u".dbf"_s;
}

QString keyOf(const QString& name)
{
    return baseName(name).toLower();
}

Result<std::unique_ptr<Database::State>> openFolder(const QString& folder, bool journaled)
{
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    if (!QFileInfo(absolute).isDir()) {
        return fail(u"Не найдена папка %1."_s.arg(native(absolute)));
    }
    auto state = std::make_unique<Database::State>();
    state->folder = absolute;
    if (journaled) {
        state->journalPath = QDir(absolute).filePath(QString::fromLatin1(journalFileName));
        if (auto rolledBack = rollBack(state->journalPath); !rolledBack) {
            return tl::unexpected(rolledBack.error());
        }
        if (auto removed = removeLeftFiles(state->journalPath); !removed) {
            return tl::unexpected(removed.error());
        }
    }
    return state;
}

}  // namespace

Result<> Database::State::usable() const
{
    if (!unrecovered) {
        return ok();
    }
    return fail(u"Изменение таблиц папки %1 не удалось записать и отменить. Данные будут восстановлены при "
                "следующем открытии программы."_s.arg(native(folder)));
}

Result<> Database::State::journalPastEnd(const QString& path, const Piece& endBefore)
{
    std::vector<FileChange> named = pastEnds;
    std::erase_if(named, [&](const FileChange& file) { return file.path == path; });
    named.push_back(FileChange {path, false, {}, std::nullopt, false, endBefore});
    if (auto journaled = journalEnds(named, journalPath); !journaled) {
        return journaled;
    }
    pastEnds = std::move(named);
    return ok();
}

void Database::State::cutPastEnds()
{
    if (pastEnds.empty()) {
        return;
    }
    for (const auto& [key, table] : tables) {
        if (Table::State& state = TableAccess::of(*table); state.endBefore) {
            state.release();
        }
    }
    if (!rollBack(journalPath)) {
        unrecovered = true;
    }
    pastEnds.clear();
}

void Database::State::cutPastEnd(Table::State& table)
{
    // Only while the journal of the appends names it: once a commit's journal
    // took that one's place, or the transaction's cut was tried, the journal
    // that stands, if any, puts the file back, and must stay.
    if (!table.endBefore || std::none_of(pastEnds.begin(), pastEnds.end(), [&](const FileChange& file) {
            return file.path == table.path;
        })) {
        return;
    }
    table.release();
    cutPastEndOf(table);
}

void Database::State::cutPastEndOf(Table::State& table)
{
    const Piece endBefore = *table.endBefore;
    // Nothing of the table stands past its end any more.
    table.endBefore.reset();
    if (!putEndBack(table.path, endBefore)) {
        // The journal names it still: the next open cuts it.
        unrecovered = true;
        return;
    }
    std::erase_if(pastEnds, [&](const FileChange& file) { return file.path == table.path; });
    if (pastEnds.empty()) {
        // It names no file past its end any more; one that stays cuts nothing.
        (void)disk::remove(journalPath);
    }
}

Database::Database(std::unique_ptr<State> state)
    : state_(std::move(state))
{
}

Database::~Database() = default;

Result<std::unique_ptr<Database>> Database::open(const QString& folder)
{
    return openFolder(folder, true).map([](std::unique_ptr<State> state) {
        return std::unique_ptr<Database>(new Database(std::move(state)));
    });
}

Result<std::unique_ptr<Database>> Database::openScratch(const QString& folder)
{
    return openFolder(folder, false).map([](std::unique_ptr<State> state) {
        return std::unique_ptr<Database>(new Database(std::move(state)));
    });
}

const QString& Database::folder() const
{
    return state_->folder;
}

Result<Table*> Database::table(const QString& name)
{
    if (auto usable = state_->usable(); !usable) {
        return tl::unexpected(usable.error());
    }
    const QString key = keyOf(name);
    if (const auto open = state_->tables.find(key); open != state_->tables.end()) {
        return open->second.get();
    }
    const QString fileName = fileNameOf(name);
    const QString path = existingFile(state_->folder, fileName);
    if (path.isEmpty()) {
        return fail(u"Не найдена таблица %1."_s.arg(native(QDir(state_->folder).filePath(fileName))));
    }
    auto opened = openTableFile(path);
    if (!opened) {
        return tl::unexpected(opened.error());
    }
    (*opened)->mayWriteBeside = !state_->journalPath.isEmpty();
    (*opened)->database = state_.get();
    Table* table = (state_->tables[key] = TableAccess::make(std::move(*opened))).get();
    return table;
}

void Database::close(const QString& name)
{
    const auto open = state_->tables.find(keyOf(name));
    if (open == state_->tables.end()) {
        return;
    }
    std::erase_if(state_->replacements,
        [&](const auto& pair) { return pair.first == open->second.get() || pair.second == open->second.get(); });
    state_->cutPastEnd(TableAccess::of(*open->second));
    state_->tables.erase(open);
}

void Database::closeAll()
{
    state_->replacements.clear();
    for (const auto& [key, table] : state_->tables) {
        state_->cutPastEnd(TableAccess::of(*table));
    }
    state_->tables.clear();
}

Result<Table*> Database::create(const QString& name, const Layout& layout)
{
    if (auto usable = state_->usable(); !usable) {
        return tl::unexpected(usable.error());
    }
    const QString fileName = fileNameOf(name);
    QString path = existingFile(state_->folder, fileName);
    if (path.isEmpty()) {
        path = QDir(state_->folder).filePath(fileName);
    }
    auto made = newTable(path, layout);
    if (!made) {
        return tl::unexpected(made.error());
    }
    (*made)->mayWriteBeside = !state_->journalPath.isEmpty();
    (*made)->database = state_.get();
    std::unique_ptr<Table>& slot = state_->tables[keyOf(name)];
    if (slot) {
        state_->cutPastEnd(TableAccess::of(*slot));
        if (auto usable = state_->usable(); !usable) {
            return tl::unexpected(usable.error());
        }
        // Pointers to the open table stay valid and now show the new one.
        TableAccess::of(*slot).forgetWatchers();
        TableAccess::replaceState(*slot, std::move(*made));
    } else {
        slot = TableAccess::make(std::move(*made));
    }
    return slot.get();
}

Result<> Database::replace(const QString& name, Table& replacement)
{
    Table* target = nullptr;
    const QString fileName = fileNameOf(name);
    if (!existingFile(state_->folder, fileName).isEmpty()) {
        auto opened = table(name);
        if (!opened) {
            return tl::unexpected(opened.error());
        }
        target = *opened;
    } else {
        auto made = newTable(QDir(state_->folder).filePath(fileName), {});
        if (!made) {
            return tl::unexpected(made.error());
        }
        target = (state_->tables[keyOf(name)] = TableAccess::make(std::move(*made))).get();
    }
    if (target == &replacement) {
        return fail(u"Таблицу %1 нельзя заменить ею самой."_s.arg(native(replacement.path())));
    }
    state_->replacements.emplace_back(target, &replacement);
    return ok();
}

namespace {

using Replacements = std::vector<std::pair<Table*, Table*>>;

bool isReplacing(const Replacements& replacements, const Table* table)
{
    return std::any_of(replacements.begin(), replacements.end(),
        [&](const auto& pair) { return pair.first == table || pair.second == table; });
}

/// The files of `target` taking the content of `replacement`, and the
/// replacement's files going. With `beside`, the replacement is written beside
/// the target already, and the new file takes the target's place.
std::vector<FileChange> replacementChanges(const Table::State& target, const Table::State& replacement, bool beside)
{
    std::vector<FileChange> changes;
    if (beside) {
        changes.push_back(FileChange {target.path, false, {}, std::nullopt, true});
    } else {
        const QByteArray table = replacement.wholeFile();
        changes.push_back(FileChange {target.path, false, {Piece {0, table}}, table.size(), false, target.endBefore});
    }
    if (replacement.memo) {
        const QString memoPath = memoPathOf(target.path);
        const QByteArray memo = replacement.wholeMemoFile();
        changes.push_back(FileChange {memoPath, false, {Piece {0, memo}}, memo.size()});
        changes.push_back(FileChange {replacement.memo->path, true, {}, std::nullopt});
    }
    changes.push_back(FileChange {replacement.path, true, {}, std::nullopt, false, replacement.endBefore});
    return changes;
}

/// Writes the table whole into the new file `newPath` beside the table at
/// `rightsOf`, for a commit that puts it in that table's place. False, with
/// nothing left beside, when that cannot be done: the commit then writes the
/// table in place, with the journal's copy of what it overwrites.
bool wroteBeside(Table::State& state, const QString& newPath, const QString& rightsOf)
{
    if (!state.besidePath.isEmpty()) {
        // Written beside while it changed: what it still holds is added, and
        // the file takes its place under the name beside the table it replaces.
        if (!state.finishBeside()) {
            return false;
        }
        if (state.besidePath == newPath) {
            return true;
        }
        // It was made with the rights of the table it was written for; it takes those of the one it replaces.
        return clearBeside(rightsOf, 0) && state.moveBeside(newPath)
            && disk::setPermissions(newPath, QFile::permissions(rightsOf));
    }
    return clearBeside(rightsOf, state.wholeSize()) && state.writeWholeFileWithRights(newPath, rightsOf, true);
}

/// What a commit writes: the planned changes of the files, the tables they
/// write, and the new files beside those written whole, which take their
/// places when the changes are made.
struct CommitPlan
{
    std::vector<FileChange> changes;
    std::vector<Table*> written;
    std::vector<Table*> writtenBeside;
    std::vector<QString> newFiles;

    [[nodiscard]] bool isBeside(const Table* table) const
    {
        return std::find(writtenBeside.begin(), writtenBeside.end(), table) != writtenBeside.end();
    }
    /// Deletes the new files: nothing refers to them until the journal names them.
    void dropNewFiles() const
    {
        for (const QString& path : newFiles) {
            if (QFile::exists(path)) {
                (void)disk::remove(path);
            }
        }
    }
    void add(std::vector<FileChange> tableChanges)
    {
        for (FileChange& change : tableChanges) {
            changes.push_back(std::move(change));
        }
    }
};

/// The file of `target` takes the content of `replacement`: written beside
/// it when the folder has a journal, which then names the table replaced and
/// saves none of its bytes; else in place.
void planReplacement(CommitPlan& plan, const Database::State& database, Table& target, Table& replacement)
{
    Table::State& from = TableAccess::of(replacement);
    const Table::State& to = TableAccess::of(target);
    const QString newPath = to.path + QLatin1StringView(newFileSuffix);
    const bool beside = !database.journalPath.isEmpty() && QFile::exists(to.path) && !to.hasChanges()
        && wroteBeside(from, newPath, to.path);
    if (beside) {
        plan.newFiles.push_back(newPath);
        plan.writtenBeside.push_back(&target);
    }
    plan.add(replacementChanges(to, from, beside));
    plan.written.push_back(&target);
}

/// Whether the commit writes the table whole beside itself now, having
/// written it there: when writing it in place would take much of the journal
/// and of memory (see rewritesBeside) and that can be done. Tables of a
/// scratch folder are written in place.
bool writesBesideNow(const Database::State& database, Table::State& state, const QString& newPath)
{
    return !database.journalPath.isEmpty() && state.rewritesBeside() && wroteBeside(state, newPath, state.path);
}

/// A table's own changes, written in one of three ways: one written beside
/// while it changed is finished there and takes the table's place; any
/// other is written whole beside now (writesBesideNow) or else in place,
/// with the journal's copy of what it overwrites.
Result<> planTable(CommitPlan& plan, const Database::State& database, Table& table)
{
    Table::State& state = TableAccess::of(table);
    Q_ASSERT(state.brokenRule().isEmpty());
    plan.written.push_back(&table);
    const QString newPath = state.path + QLatin1StringView(newFileSuffix);
    if (!state.besidePath.isEmpty()) {
        if (auto finished = state.finishBeside(); !finished) {
            return finished;
        }
    } else if (!writesBesideNow(database, state, newPath)) {
        plan.add(state.plannedChanges());
        return ok();
    }
    plan.newFiles.push_back(newPath);
    plan.writtenBeside.push_back(&table);
    plan.add(state.plannedChangesBeside(newPath));
    return ok();
}

/// Closes the files that the commit writes other than in place, and gives
/// their tables. A table whose files keep their sizes stays mapped: the
/// mapping shows the writes, and the next read needs no fresh mapping of the
/// whole file. One written beside is another file after the commit.
std::vector<Table*> releaseForWriting(const CommitPlan& plan, const Database::State& database)
{
    std::vector<Table*> released;
    for (Table* table : plan.written) {
        if (isReplacing(database.replacements, table) || plan.isBeside(table)
            || !TableAccess::of(*table).keepsItsSize()) {
            released.push_back(table);
        }
    }
    for (const auto& [target, replacement] : database.replacements) {
        released.push_back(replacement);
    }
    for (Table* table : released) {
        TableAccess::of(*table).release();
    }
    return released;
}

/// After a failed commit: the files are as before, or wait for the journal.
/// The transaction's end drops the changes and reads the files again.
void putBack(const CommitPlan& plan, Database::State& database, const std::vector<Table*>& released)
{
    if (!QFile::exists(database.journalPath)) {
        // The journal was never written: the new files are of no use.
        plan.dropNewFiles();
    }
    database.unrecovered = !database.journalPath.isEmpty() && QFile::exists(database.journalPath);
    for (Table* table : released) {
        Table::State& state = TableAccess::of(*table);
        if (!state.hasChanges() && !database.unrecovered) {
            (void)state.reload();
        }
    }
}

/// After the commit: the tables written show their files, and the
/// replacements close.
Result<> readWritten(const CommitPlan& plan, Database::State& database, const std::vector<Table*>& released)
{
    const Replacements replaced = std::move(database.replacements);
    database.replacements.clear();
    for (const auto& [target, replacement] : replaced) {
        TableAccess::of(*target).forgetWatchers();
    }
    Result<> reread = ok();
    for (Table* table : plan.written) {
        Table::State& state = TableAccess::of(*table);
        if (std::find(released.begin(), released.end(), table) == released.end()) {
            // Its orders followed every change and hold as they are.
            state.settle();
            continue;
        }
        if (auto loaded = state.reload(); !loaded && reread) {
            reread = loaded;
        }
        state.tellReset();
    }
    for (const auto& replacing : replaced) {
        Table* replacement = replacing.second;
        // A replacement written beside itself whose content went in place (the
        // table replaced is a link) leaves that file, which nothing names.
        if (const QString& beside = TableAccess::of(*replacement).besidePath;
            !beside.isEmpty() && QFile::exists(beside)) {
            (void)disk::remove(beside);
        }
        std::erase_if(database.tables, [&](const auto& entry) { return entry.second.get() == replacement; });
    }
    return reread;
}

}  // namespace

Transaction::Transaction(Database& database)
    : database_(database)
{
    Q_ASSERT(!database_.state_->inTransaction);
    database_.state_->inTransaction = true;
}

Transaction::~Transaction()
{
    if (done_) {
        return;
    }
    Database::State& database = *database_.state_;
    database.inTransaction = false;
    database.replacements.clear();
    database.cutPastEnds();
    if (database.unrecovered) {
        // A commit left its files half written: try once more to put them back.
        database.unrecovered = !rollBack(database.journalPath);
    }
    for (auto entry = database.tables.begin(); entry != database.tables.end();) {
        Table::State& state = TableAccess::of(*entry->second);
        if (!state.hasChanges()) {
            ++entry;
            continue;
        }
        if (state.created && !QFile::exists(state.path)) {
            state.dropChanges();
            state.count = 0;
            state.tellReset();
            database.dropped.push_back(std::move(entry->second));
            entry = database.tables.erase(entry);
            continue;
        }
        // The file is as before: reading it again fails only when it was
        // damaged from outside, or while it waits for its journal.
        if (database.unrecovered || !state.reload()) {
            state.release();
            state.dropChanges();
            state.endBefore.reset();
            state.count = 0;
        }
        state.tellReset();
        ++entry;
    }
}

Result<> Transaction::commit()
{
    Q_ASSERT(!done_);
    Database::State& database = *database_.state_;
    if (auto usable = database.usable(); !usable) {
        return usable;
    }
    if (failed_) {
        // What a failed commit wrote beside its tables is gone: the change is dropped whole.
        return fail(u"Изменение не записано: его запись в папке %1 уже не удалась."_s.arg(native(database.folder)));
    }
    CommitPlan plan;
    for (const auto& [target, replacement] : database.replacements) {
        planReplacement(plan, database, *target, *replacement);
    }
    for (const auto& [key, table] : database.tables) {
        if (isReplacing(database.replacements, table.get()) || !TableAccess::of(*table).hasChanges()) {
            continue;
        }
        if (auto planned = planTable(plan, database, *table); !planned) {
            plan.dropNewFiles();
            failed_ = true;
            return planned;
        }
    }
    if (plan.changes.empty()) {
        done_ = true;
        database.inTransaction = false;
        database.replacements.clear();
        return ok();
    }

    const std::vector<Table*> released = releaseForWriting(plan, database);
    if (Result<> applied = applyChanges(plan.changes, database.journalPath); !applied) {
        database.cutPastEnds();
        putBack(plan, database, released);
        failed_ = true;
        return applied;
    }
    done_ = true;
    database.inTransaction = false;
    // The commit's journal named them, and went with the change.
    database.pastEnds.clear();
    return readWritten(plan, database, released);
}

}  // namespace voskel::dbf
