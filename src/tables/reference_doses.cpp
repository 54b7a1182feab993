/*
 * Loads the reference mean doses from the table that belongs to the form's layout and converts
 * between mean and collective doses. The two conversions are inverse up to rounding, with a factor
 * of 1000 between mSv and Sv, and both pass on an overflow as an empty result.
 */
#include "tables/reference_doses.h"

#include "data/bank_numbers.h"
#include "platform/dbf/database.h"
#include "shell/service_tables.h"

using namespace Qt::Literals::StringLiterals;

namespace voskel::tables {

QString referenceTableName(FormLayout layout)
{
    return layout == FormLayout::Old ? u"S_Dos"_s : u"S_Dosn"_s;
}

Result<ReferenceDoses> loadReferenceDoses(dbf::Database& bank, FormLayout layout)
{
    auto opened = bank.table(referenceTableName(layout));
    if (!opened) {
        return failure(opened);
    }
    const dbf::Table& table = **opened;
    ReferenceDoses reference;
    const std::optional<dbf::Rec> record = shell::firstRecord(table);
    if (!record) {
        // Without a record the struct's initial zeros stand; this is not an error.
        return reference;
    }
    for (int row = 1; row <= lastBodyRow; ++row) {
        for (int column = 0; column < methodColumnCount; ++column) {
            const Result<int> field = table.requireField(referenceField(row, column));
            if (!field) {
                return failure(field);
            }
            const Result<Decimal> dose = data::bankNumber(table, *record, *field);
            if (!dose) {
                return failure(dose);
            }
            reference.setDose(row, column, *dose);
        }
    }
    // S_Dosn need not carry the doses of the special examinations.
    for (const auto& [name, dose] : {std::pair {"sd_1751", &reference.angiographicExamination},
             std::pair {"sd_1752", &reference.interventionalExamination}}) {
        // Unlike a cell's field above, a missing field leaves the 0 here; one that is present but
        // cannot be read still fails.
        if (const auto field = table.fieldIndex(name)) {
            const Result<Decimal> stored = data::bankNumber(table, *record, *field);
            if (!stored) {
                return failure(stored);
            }
            *dose = *stored;
        }
    }
    return reference;
}

std::optional<Decimal> doseFromMeanDose(Decimal count, Decimal meanDose)
{
    const auto product = count.times(meanDose);
    if (!product) {
        return std::nullopt;
    }
    // `Decimal(1, 3)` is 0.001: a count of 1500 at 0.3 mSv gives 450, then 0.45 man-sievert.
    return product->times(Decimal(1, 3));
}

std::optional<Decimal> meanDose(Decimal dose, Decimal count, int decimals)
{
    // Keeps a count of zero out of the division below; the 0 carries the places asked for.
    if (!count.isPositive()) {
        return Decimal(0, decimals);
    }
    const auto thousandfold = dose.times(Decimal::whole(1000));
    if (!thousandfold) {
        return std::nullopt;
    }
    // A dose of 0.45 over a count of 1500 gives 450 / 1500 = 0.3 mSv.
    return thousandfold->dividedBy(count, decimals);
}

}  // namespace voskel::tables
