#pragma once
// The editors' prints of mean doses: page 3 of the main-table editor into
// dos3_r2 (templates sR_31r and sR_31i), and the mean doses per radionuclide
// examination into Sr_33 (template sr_33).

#include "platform/result.h"
#include "tables/form_owner.h"
#include "tables/mean_doses.h"
#include "tables/radionuclide_table.h"

#include <QString>

namespace voskel::dbf {
class Database;
}

namespace voskel::tables {

/// The print of mean doses per procedure: dos3_r2 rewritten with the 18 rows
/// of the page as it stands, then the template of the dose kind; gives the
/// report.
[[nodiscard]] Result<QString> printMeanDoses(
    dbf::Database& bank, FormLayout layout, DoseKind kind, const MeanDosePage& page);

/// The radionuclide editor's template of mean doses per examination.
inline constexpr char16_t RadionuclideMeanTemplate[] = u"sr_33";

/// The print of mean doses per radionuclide examination: Sr_33 rewritten with
/// the year, `name` (the organisation's short name or the region's name) and
/// the page's 40 figures, then sr_33; gives the report.
[[nodiscard]] Result<QString> printRadionuclideMeans(
    dbf::Database& bank, const QString& year, const QString& name, const RadionuclideMeanPage& page);

}  // namespace voskel::tables
