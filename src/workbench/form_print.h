#pragma once
// The prints of an owner-year's form: the whole Form 3-DOZ (tables 1000 to
// 3000 under a title block), its dose reference and the passport table, each
// a set of report scratch tables filled right before its template runs.

#include "platform/result.h"
#include "tables/form_owner.h"
#include "workbench/dose_reference.h"
#include "workbench/passport_figures.h"

#include <QString>
#include <QStringList>

namespace voskel::dbf {
class Database;
}

namespace voskel::workbench {

/// Which parts of an owner-year's form the bank holds: a dose kind exists when
/// its count record does (the dose record is not consulted), Table 3000 when
/// the radionuclide record does.
struct FormContents
{
    bool calculated = false;
    bool measured = false;
    bool radionuclide = false;

    [[nodiscard]] bool any() const { return calculated || measured || radionuclide; }
};

/// Looks up which parts of the owner-year's form exist; reads nothing else.
[[nodiscard]] Result<FormContents> findFormContents(dbf::Database& bank, const tables::FormOwner& owner);

/// The message that ends a print or a region's dose reference when the
/// owner-year holds no data: one line for an organisation, three (the year,
/// an empty line and the notice) for the region.
[[nodiscard]] QStringList noFormDataMessage(const tables::FormOwner& owner);

/// The box shown before the form's print: noFormDataMessage() when nothing
/// exists, else "В базе данных есть информации по" and one line per part, empty
/// where that part is missing.
[[nodiscard]] QStringList formPrintNotice(const tables::FormOwner& owner, const FormContents& contents);

/// The template of the form's print: "R_31" before 2013; from 2013 for an
/// organisation "R_31nc" (calculated doses alone), "R_31ni" (measured doses
/// alone) or "R_31n", and "R_31r" for the region.
[[nodiscard]] QString formPrintTemplate(const tables::FormOwner& owner, const FormContents& contents);

/// The title of a main-table row 1-19 in the form's print (`Ftxt`), as the
/// printed form of the year's layout spells it.
[[nodiscard]] QString formPrintRowTitle(tables::FormLayout layout, int row);

/// The header's address: each part that is not blank, trimmed and followed by
/// ", ", then the house, trimmed, with nothing after it.
[[nodiscard]] QString joinedAddress(const QStringList& parts, const QString& house);

/// Fills the six print tables of the form from the owner-year's records: the
/// header dos3_0p from its general data (Comm_Q7, or Comm_SF3 for the region),
/// dos3_r1/dos3_r2 (calculated) and dos3_r1i/dos3_r2i (measured) with 18 count
/// rows and 19 dose rows where that kind exists, and dos3_q7 with Table 3000
/// (zeros where it is missing). The bank is only read.
[[nodiscard]] Result<> fillFormPrint(dbf::Database& bank, const tables::FormOwner& owner, const FormContents& contents);

/// The print of the form: fillFormPrint, then its template; gives the report.
[[nodiscard]] Result<QString> printForm(
    dbf::Database& bank, const tables::FormOwner& owner, const FormContents& contents);

/// The dose reference's template.
inline constexpr char16_t DoseReferenceTemplate[] = u"Rep_1";

/// Fills the dose reference's print tables: dos3_0p with the organisation's
/// general data (every field Comm_Q7 shares with it, the address left blank),
/// or for the region with `regionName` alone; both with the year; and rep_1
/// with the 23 figures.
[[nodiscard]] Result<> fillDoseReferencePrint(
    dbf::Database& bank, const tables::FormOwner& owner, const DoseReference& reference, const QString& regionName);

/// The print of the dose reference: fillDoseReferencePrint, then Rep_1.
[[nodiscard]] Result<QString> printDoseReference(
    dbf::Database& bank, const tables::FormOwner& owner, const DoseReference& reference, const QString& regionName);

/// The passport table's template: "F3_PspO", or "F3_PspO_2021" from 2022.
[[nodiscard]] QString passportPrintTemplate(PassportLayout layout);

/// The print of the passport table: writes `shortName` into s_name of the
/// table's one record (committed; it stays there until the next computation)
/// and runs the layout's template over the table.
[[nodiscard]] Result<QString> printPassport(dbf::Database& bank, PassportLayout layout, const QString& shortName);

}  // namespace voskel::workbench
