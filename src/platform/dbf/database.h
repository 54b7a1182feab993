#pragma once
// The data folder's tables, opened exclusively, changed together through one
// rollback journal.

#include "platform/dbf/table.h"

#include <QString>
#include <memory>

namespace voskel::dbf {

/// A folder of tables. Opening a table whose name differs only in letter case
/// from a file there opens that file.
class Database
{
public:
    /// Rolls back a journal left by a change that did not finish.
    [[nodiscard]] static Result<std::unique_ptr<Database>> open(const QString& folder);
    /// A folder of scratch tables (report tables, copies), written without a
    /// journal: a failed commit may leave them half written.
    [[nodiscard]] static Result<std::unique_ptr<Database>> openScratch(const QString& folder);
    ~Database();

    [[nodiscard]] const QString& folder() const;

    /// Opens `name` (with or without ".dbf"); the header is checked against the
    /// file size, and a damaged table is a failure that names it.
    [[nodiscard]] Result<Table*> table(const QString& name);
    /// Closes a table opened here; its uncommitted changes must be committed first.
    void close(const QString& name);
    void closeAll();

    /// Makes a new, empty table (version 0x03, code page mark 0xC9, no memos),
    /// replacing a file of that name when the transaction commits.
    [[nodiscard]] Result<Table*> create(const QString& name, const Layout& layout);

    /// When the transaction commits, the file of table `name` (whatever its
    /// letter case, or a new one) takes the content of `replacement` with its
    /// changes: kind, layout, records and memo file. The replacement's files
    /// are deleted and it closes; `name` is read anew.
    [[nodiscard]] Result<> replace(const QString& name, Table& replacement);

    struct State;

private:
    friend class Transaction;
    explicit Database(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

/// All the changes made to the database's tables while it lives, written
/// together by commit() or dropped when it ends uncommitted. One at a time.
class Transaction
{
public:
    explicit Transaction(Database& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    /// Writes every change or none, also across a kill or a full disk.
    [[nodiscard]] Result<> commit();

private:
    Database& database_;
    bool done_ = false;
    /// A commit failed: the transaction can only be dropped.
    bool failed_ = false;
};

}  // namespace voskel::dbf
