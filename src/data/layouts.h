#pragma once
// The layouts of the data folder's tables as this program makes them, with the
// catalogue's flags and the index that start-up rebuilds for each.

#include "platform/dbf/table.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <vector>

namespace voskel::data {

/// One table of the data folder: its fields and what the upkeep does with it.
struct TableLayout
{
    QString name;  ///< file name without ".dbf", in the case the catalogue lists it
    dbf::Layout fields;
    bool emptiedForCleanBank = false;  ///< catalogue flag `del`: the bank's own data
    bool mergedFromCopy = false;  ///< catalogue flag `copy`: records taken in from a copy of a bank
    std::vector<QByteArray> startupKey;  ///< fields of the index rebuilt at start-up, joined; empty when none
    bool packedAtStartup = false;  ///< packed before that index is built

    /// The field of that name, whatever its letter case; nullptr when absent.
    [[nodiscard]] const dbf::Field* field(QByteArrayView fieldName) const;
};

/// Every table of the data folder, in the order of the catalogue.
[[nodiscard]] const std::vector<TableLayout>& allTables();

/// The table of that name (without ".dbf"), whatever its letter case; nullptr when none.
[[nodiscard]] const TableLayout* findTable(QStringView name);

/// The tables whose index start-up rebuilds, in the order it rebuilds them.
[[nodiscard]] std::vector<const TableLayout*> startupReindexOrder();

/// The maintainer's own tables of the developer folder wrk/, which no
/// catalogue lists: f_f, f_f1 and comm.
[[nodiscard]] const std::vector<TableLayout>& developerTables();

/// The developer table of that name, whatever its letter case; nullptr when none.
[[nodiscard]] const TableLayout* findDeveloperTable(QStringView name);

}  // namespace voskel::data
