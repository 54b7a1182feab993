#pragma once
// The record pair of a main table in the bank: found by year + code + dose
// kind, read, written and, around the editor, created and deleted.

#include "platform/dbf/table.h"
#include "platform/result.h"
#include "tables/form_owner.h"
#include "tables/main_table.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace voskel::dbf {
class Database;
}

namespace voskel::tables {

/// Where the records of a pair stand; a record not marked deleted.
struct PairRecords
{
    std::optional<dbf::Rec> count;
    std::optional<dbf::Rec> dose;
};

/// Finds the count and dose records of the owner's pair of one dose kind.
[[nodiscard]] Result<PairRecords> findPair(dbf::Database& bank, const FormOwner& owner, DoseKind kind);

/// Reads the pair; nothing when the count record is missing. A missing dose
/// record reads as all doses 0.
[[nodiscard]] Result<std::optional<MainTable>> loadMainTable(
    dbf::Database& bank, const FormOwner& owner, DoseKind kind);

/// Writes every cell of the pair into its existing records, inside the
/// caller's transaction; a missing dose record is left missing. A value that
/// does not fit its field is refused with the table's message.
[[nodiscard]] Result<> putMainTable(dbf::Database& bank, const FormOwner& owner, DoseKind kind, const MainTable& table);

/// Stores one typed count (rows 1-18, columns 0-9) at once, committed.
[[nodiscard]] Result<> storeCount(
    dbf::Database& bank, const FormOwner& owner, DoseKind kind, int row, int column, Decimal value);
/// Stores one typed dose (rows 1-19, columns 0-8) at once, committed; refused
/// when the dose record is missing.
[[nodiscard]] Result<> storeDose(
    dbf::Database& bank, const FormOwner& owner, DoseKind kind, int row, int column, Decimal value);

/// Reads the stored pair, lets `change` alter it, writes it back and commits;
/// gives the table as it now stands. Refused when the count record is missing.
[[nodiscard]] Result<MainTable> changeMainTable(
    dbf::Database& bank, const FormOwner& owner, DoseKind kind, const std::function<Result<>(MainTable&)>& change);

/// calc1 on the bank: derives the count totals of the stored pair, stores
/// them, committed, and gives the table as it now stands.
[[nodiscard]] Result<MainTable> storeCountTotals(dbf::Database& bank, const FormOwner& owner, DoseKind kind);
/// calc2 on the bank: derives the dose totals and row 19 from the stored
/// counts, stores them, committed, and gives the table. Nothing is written
/// when the dose record is missing.
[[nodiscard]] Result<MainTable> storeDoseTotals(dbf::Database& bank, const FormOwner& owner, DoseKind kind);
/// The editor's exit in an editable year: count totals, then dose totals, in
/// one commit.
[[nodiscard]] Result<MainTable> storeAllTotals(dbf::Database& bank, const FormOwner& owner, DoseKind kind);

/// Creates, in an editable year, the count record and the dose record of the
/// pair that are missing (year, code, dose kind, every cell 0), committed.
/// Gives whether the count record had been missing.
[[nodiscard]] Result<bool> createMissingPair(dbf::Database& bank, const FormOwner& owner, DoseKind kind);
/// Like createMissingPair, within the caller's change, which commits them.
[[nodiscard]] Result<bool> appendMissingPair(dbf::Database& bank, const FormOwner& owner, DoseKind kind);

/// Creates only the dose record when it is missing beside an existing count
/// record (measured doses, also in a read-only year), committed.
[[nodiscard]] Result<> createMissingDoseRecord(dbf::Database& bank, const FormOwner& owner, DoseKind kind);

/// The total that decides whether a pair holds anything after the editor:
/// examinations (row 18, column "8"), except for an organisation's measured
/// doses, where it is the procedures (row 18, column "7"); read as stored.
[[nodiscard]] Decimal decidingTotal(const MainTable& table, const FormOwner& owner, DoseKind kind);

/// Deletes the pair, in an editable year after the editor closed, when its
/// deciding total is not positive, committed. Gives the message lines to show
/// ("Суммарное количество исследований равно 0.", "", "Информация НЕ
/// заведена!", or "процедур" for an organisation's measured doses), or nothing
/// when the pair stays or is missing.
[[nodiscard]] Result<std::optional<QStringList>> deleteEmptyPair(
    dbf::Database& bank, const FormOwner& owner, DoseKind kind);

}  // namespace voskel::tables
