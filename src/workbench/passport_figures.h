#pragma once
// The figures an organisation copies into its radiation-hygienic passport:
// procedures, collective dose, mean dose per procedure and the percentage of
// measured doses by category of examination, from the stored totals of its
// form, kept as the one record of the passport table of the year's layout.

#include "platform/result.h"
#include "tables/form_owner.h"
#include "workbench/stored_totals.h"

#include <QString>
#include <array>

namespace voskel::dbf {
class Database;
}

namespace voskel::workbench {

/// The passport layout of a reporting year: Old (Met_DosF) before 2022, New
/// (Met_DosF_2021) from 2022, where special examinations leave "Прочие" for
/// a category of their own.
enum class PassportLayout { Old, New };

[[nodiscard]] PassportLayout passportLayoutOf(const QString& year);

/// "Met_DosF" or "Met_DosF_2021".
[[nodiscard]] QString passportTableName(PassportLayout layout);

/// The categories by their number in the passport (fpr_1 ... fpr_6), then
/// special examinations (fpr_spec), which only the new layout has.
enum class PassportCategory {
    Fluorography = 1,  ///< main-table columns 11 and 12
    Radiography = 2,  ///< columns 21 and 22
    Fluoroscopy = 3,  ///< column 3
    ComputedTomography = 4,  ///< column 4
    Radionuclide = 5,  ///< row 10 of the radionuclide table
    Other = 6,  ///< column 6, and in the old layout column 5 as well
    Special = 7,  ///< column 5 in the new layout
};

/// One category's figures.
struct PassportCategoryFigures
{
    Decimal procedures;  ///< both dose kinds together
    Decimal collectiveDose;  ///< man-Sv to three decimals, 0 when not positive
    Decimal meanDose;  ///< 1000 × the rounded dose / procedures, mSv to three decimals
    Decimal measuredPercent;  ///< procedures with measured doses, unrounded
};

/// The passport figures of one organisation-year.
struct PassportFigures
{
    PassportLayout layout = PassportLayout::Old;
    std::array<PassportCategoryFigures, 7> categories {};
    Decimal totalProcedures;  ///< sum_pr: every category's procedures
    Decimal totalDose;  ///< sum_dos: the sum of the rounded doses, not rounded again
    Decimal meanDose;  ///< sum_sd: 1000 × sum_dos / sum_pr to three decimals
    Decimal measuredPercent;  ///< pr_7: over the X-ray categories, unrounded

    [[nodiscard]] const PassportCategoryFigures& category(PassportCategory which) const
    {
        return categories[static_cast<std::size_t>(which) - 1];
    }
    [[nodiscard]] PassportCategoryFigures& category(PassportCategory which)
    {
        return categories[static_cast<std::size_t>(which) - 1];
    }
};

/// The categories a layout has: 1 to 6, and special examinations in the new.
[[nodiscard]] std::vector<PassportCategory> passportCategories(PassportLayout layout);

/// The passport figures of stored totals, by the rules of the layout.
[[nodiscard]] Result<PassportFigures> passportFiguresOf(const StoredTotals& totals, PassportLayout layout);

/// InRGP: computes the organisation-year's figures in the layout of its year
/// and makes them the one record of that layout's passport table (year, code,
/// every figure; s_name blank), committed. The form's tables are only read.
[[nodiscard]] Result<PassportFigures> computePassportFigures(
    dbf::Database& bank, const tables::FormOwner& organisation);

}  // namespace voskel::workbench
