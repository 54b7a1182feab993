#pragma once
// The workbench of one organisation-year: the screen from which its Form 3-DOZ is
// filled, viewed and printed.

namespace voskel {
struct Workspace;
}

namespace voskel::workbench {

/// Edt_BrFF, run by the list of organisations once it has set the context of the
/// chosen organisation-year (gnYearW, gcCodPr, glYearE, sh_name, name_W1): the
/// window "Заполнение отчетной формы №3-ДОЗ" with the patients table, both main
/// tables, the radionuclide table, the dose reference, the print and the passport.
void openWorkbench(Workspace& workspace);

}  // namespace voskel::workbench
