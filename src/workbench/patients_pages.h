#pragma once
// The pages of the patients window in both layouts: each method's tab, its
// name and the captions of its lines, as data the window lays out.

#include "tables/form_owner.h"
#include "workbench/patients_table.h"

#include <QString>
#include <vector>

namespace voskel::workbench {

/// One line of a page: its caption and tool tip, and the method row whose
/// boxes it carries; 0 for a caption without a box ("- ребра и грудина" on
/// page "КТ", "Прочие" on page "СИ").
struct PatientsLine
{
    QString caption;
    QString hint;
    int methodRow = 0;
};

/// One page of the patients window.
struct PatientsPage
{
    XrayMethod method;
    QString tab;  ///< "ФГ"
    QString tabHint;  ///< "ФГ - флюорография"
    QString methodName;  ///< "Флюорография", shown in the header while the page is active
    std::vector<PatientsLine> lines;  ///< top to bottom
};

/// The pages in tab order: ФГ, РГ, РС, КТ, СИ in the old layout; ФГ, РГ, КТ in the new.
[[nodiscard]] const std::vector<PatientsPage>& patientsPages(tables::FormLayout layout);

}  // namespace voskel::workbench
