#pragma once
// The dose reference of an owner-year: 23 figures from the stored totals of
// its form (calculated, measured and radionuclide examinations and their
// total) by collective dose, share, procedures, examinations and the two mean
// doses.

#include "platform/result.h"
#include "tables/form_owner.h"
#include "workbench/stored_totals.h"

#include <QByteArray>
#include <array>

namespace voskel::dbf {
class Database;
}

namespace voskel::workbench {

/// Rows of the reference, numbered as the figures sdRK are: R = 1 to 4.
enum class ReferenceRow { Calculated = 1, Measured = 2, Radionuclide = 3, Total = 4 };

/// Columns of the reference, K = 1 to 6.
enum class ReferenceColumn {
    CollectiveDose = 1,  ///< man-sievert
    Share = 2,  ///< percent of the total collective dose; the total row has none
    Procedures = 3,
    Examinations = 4,
    MeanPerProcedure = 5,  ///< mSv, three decimals
    MeanPerExamination = 6,  ///< mSv, three decimals
};

/// Whether the reference has a figure there: all but the total's share sd42.
[[nodiscard]] bool hasReferenceFigure(ReferenceRow row, ReferenceColumn column);

/// The field of a figure in the print table rep_1: "fsd" + R + K ("fsd11").
[[nodiscard]] QByteArray referenceFigureField(ReferenceRow row, ReferenceColumn column);

/// The 23 figures sd11 ... sd46; the total's share sd42 stays 0.
class DoseReference
{
public:
    [[nodiscard]] Decimal figure(ReferenceRow row, ReferenceColumn column) const
    {
        return figures_[static_cast<std::size_t>(row) - 1][static_cast<std::size_t>(column) - 1];
    }
    void setFigure(ReferenceRow row, ReferenceColumn column, Decimal value)
    {
        figures_[static_cast<std::size_t>(row) - 1][static_cast<std::size_t>(column) - 1] = value;
    }

private:
    std::array<std::array<Decimal, 6>, 4> figures_ {};
};

/// The reference of stored totals: doses and counts as stored (row 18,
/// column 7 and 8; r10_10 and r10_06, a radionuclide examination counting as
/// one procedure), the total row their sums, the shares Rnd_1 of each row's
/// percentage of the total dose, and the means 1000 × dose / count to three
/// decimals, 0 where the count is not positive.
[[nodiscard]] Result<DoseReference> doseReferenceOf(const StoredTotals& totals);

/// The click of "Справка": the reference of the owner-year's records, which
/// it only reads.
[[nodiscard]] Result<DoseReference> computeDoseReference(dbf::Database& bank, const tables::FormOwner& owner);

}  // namespace voskel::workbench
