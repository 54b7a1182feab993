/*
 * Settles from the bank what the hub may do for a region-year, with no window of its own. The dose
 * reference and the checks decision both ask hasGeneralisedForm first, and a failed read travels
 * back as a failure, distinct from the answer that there is no form.
 */
#include "region/region_hub.h"

#include "shell/context.h"
#include "workbench/form_print.h"

using namespace Qt::Literals::StringLiterals;

namespace voskel::region {

tables::FormOwner contextRegionYear(const Context& context)
{
    return tables::FormOwner::region(context.gnYearW, context.gcCodPr);
}

Result<bool> hasGeneralisedForm(dbf::Database& bank, const tables::FormOwner& region)
{
    return workbench::findFormContents(bank, region).map(&workbench::FormContents::any);
}

Result<std::optional<workbench::DoseReference>> regionDoseReference(
    dbf::Database& bank, const tables::FormOwner& region)
{
    using Reference = std::optional<workbench::DoseReference>;
    const Result<bool> exists = hasGeneralisedForm(bank, region);
    if (!exists) {
        return failure(exists);
    }
    // No form is a success with an empty optional, so callers test the Result before the optional.
    if (!*exists) {
        return Reference();
    }
    return workbench::computeDoseReference(bank, region).map([](const workbench::DoseReference& figures) {
        return Reference(figures);
    });
}

Result<ChecksEntry> checksEntryFor(
    dbf::Database& bank, const tables::FormOwner& region, bool editable, bool correctionRun)
{
    const Result<bool> exists = hasGeneralisedForm(bank, region);
    if (!exists) {
        return failure(exists);
    }
    if (!*exists) {
        return ChecksEntry::NoGeneralisedForm;
    }
    // An archived year gives OpenChecks even with correctionRun false; an editable one needs it
    // true.
    return editable && !correctionRun ? ChecksEntry::CorrectionFirst : ChecksEntry::OpenChecks;
}

}  // namespace voskel::region
