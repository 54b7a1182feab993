#pragma once
// The database correction: one record per key in the nine tables of
// organisation-years, forms and the region's form, and no form without its
// organisation-year in the register.

#include "platform/result.h"

#include <QStringList>
#include <vector>

namespace voskel {
class ProgramFolder;
namespace dbf {
class Database;
}
}  // namespace voskel

namespace voskel::shell {

/// The records a correction dropped from one table.
struct DroppedRecords
{
    QString table;
    int repeats = 0;  ///< records of a key whose first record stays
    int unregistered = 0;  ///< records of a key that names no organisation-year of the cleaned register
};

/// What a correction changed.
struct CorrectionOutcome
{
    /// The tables that lost records and now stand in the order of their key.
    QStringList rewrittenTables;
    /// What each of them lost, in the same order.
    std::vector<DroppedRecords> dropped;
};

/// Packs the register, the general data, the forms and the region's records,
/// keeps the first record of each key, drops register records that name no
/// organisation-year and form records whose organisation-year the register
/// lacks, then rebuilds their index files. Of a key's register records, the
/// first that has a short name stands. Every table changes, or none does. A
/// year or code holding a byte that neither may hold is a failure that names
/// the table, the record and the field, and then nothing changes.
[[nodiscard]] Result<CorrectionOutcome> correctBank(dbf::Database& bank);

/// Corr_Q7's work: every table closed, the scratch folder emptied before and
/// after, the bank corrected.
[[nodiscard]] Result<CorrectionOutcome> runCorrection(dbf::Database& bank, const ProgramFolder& folder);

/// The message that ends a correction: whether a table was corrected, or why
/// the correction failed.
[[nodiscard]] QStringList correctionMessage(const Result<CorrectionOutcome>& outcome);

}  // namespace voskel::shell
