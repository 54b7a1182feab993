#pragma once
// The main-table editor: counts, collective doses and mean doses per procedure of
// one record pair, for an organisation or the region, in either layout.

#include "tables/form_owner.h"

namespace voskel {
struct Workspace;
}

namespace voskel::tables {

/// Opens the editor "Форма №3-ДОЗ. Процедуры, исследования и дозы пациентов" over
/// the owner's stored pair of one dose kind, editable when the context's year is
/// (glYearE). The caller has made the pair beforehand and judges it afterwards;
/// in an editable year the editor leaves its derived cells current.
void showMainTableEditor(Workspace& workspace, const FormOwner& owner, DoseKind kind);

/// The header line of the editor: the year and which doses of whose form it shows.
[[nodiscard]] QString mainTableHeaderLine(const FormOwner& owner, DoseKind kind);

}  // namespace voskel::tables
