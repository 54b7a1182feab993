#pragma once
// Orders over tables: the stand-alone index files and the orders that last
// one operation.

#include "platform/dbf/table.h"

#include <QByteArrayView>
#include <QList>
#include <memory>
#include <optional>

namespace voskel::dbf {

/// Where an order reads its table's keys from.
enum class KeySource {
    /// Through the table's mapping: the cheapest once its pages are mapped.
    Mapping,
    /// From the table's file in reads of a mebibyte when it has no changes:
    /// cheaper for a table just opened, whose pages the mapping would each
    /// fault in.
    File,
};

/// The records of a table ordered by a key: the stored bytes of some fields at
/// their full width, joined, compared as code page 1251 bytes, equal keys in
/// physical order. Records marked deleted are left out. It keeps up with every
/// change made to the table while both are open.
class Index
{
public:
    /// Orders `table` by the fields named, in memory.
    [[nodiscard]] static Result<Index> build(
        Table& table, const QList<QByteArray>& keyFields, KeySource source = KeySource::Mapping);
    /// Takes the order from the index file at `path` when it was written for
    /// this table as it is now and proves true record by record; otherwise
    /// (missing, stale, damaged) builds it and writes the file anew.
    [[nodiscard]] static Result<Index> open(Table& table, const QList<QByteArray>& keyFields, const QString& path);

    Index(Index&& other) noexcept;
    Index& operator=(Index&& other) noexcept;
    ~Index();

    /// Records in the order.
    [[nodiscard]] int size() const;
    /// The record at a position of the order, 0-based.
    [[nodiscard]] Rec record(int position) const;
    /// The key of the record at a position, in code page 1251; it stands
    /// until the table changes.
    [[nodiscard]] QByteArrayView key(int position) const;
    /// As dBASE seeks: the first position whose key begins with `prefix`
    /// (compared up to the end of the prefix); nothing when none does.
    [[nodiscard]] std::optional<int> seek(QByteArrayView prefix) const;
    /// The same for a text, in code page 1251; a letter that 1251 lacks finds nothing.
    [[nodiscard]] std::optional<int> seek(const QString& prefix) const;

    /// Writes the order, stamped with the state of the table's file.
    [[nodiscard]] Result<> save(const QString& path) const;
    /// Writes the order as `save` does unless the file at `path` was written
    /// for this table as it is now and holds this very order.
    [[nodiscard]] Result<> saveUnlessHeld(const QString& path) const;

    struct State;

private:
    explicit Index(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace voskel::dbf
