#include "region/region_hub.h"

#include "region/region_year.h"
#include "shell/context.h"

using namespace Qt::Literals::StringLiterals;

namespace voskel::region {

tables::FormOwner contextRegionYear(const Context& context)
{
    return tables::FormOwner::region(context.gnYearW, context.gcCodPr);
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
    return editable && !correctionRun ? ChecksEntry::CorrectionFirst : ChecksEntry::OpenChecks;
}

QStringList correctionFirstMessage()
{
    return {u"Необходимо провести \"Коррекцию информации в БД\"!"_s, QString(), u"Позиция <Сервис> в Главном меню"_s};
}

}  // namespace voskel::region
