#include "tables/mean_dose_print.h"

#include "platform/dbf/database.h"
#include "platform/report/report_library.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace voskel::tables {
namespace {

/// The scratch table `name` rewritten by `fill` through a database of its own,
/// the bank's copy let go first so that it never holds a stale one; then the
/// template `templateName` is run over it.
template <class Fill>
Result<QString> rewriteAndPrint(dbf::Database& bank, const QString& name, const QString& templateName, Fill fill)
{
    bank.close(name);
    auto scratch = dbf::Database::openScratch(bank.folder());
    if (!scratch) {
        return failure(scratch);
    }
    if (Result<> filled = fill(**scratch); !filled) {
        return failure(filled);
    }
    return report::Runr(QDir(bank.folder()).filePath(templateName + u".sab"_s), report::WriteReport);
}

}  // namespace

Result<QString> printMeanDoses(dbf::Database& bank, FormLayout layout, DoseKind kind, const MeanDosePage& page)
{
    return rewriteAndPrint(bank, u"dos3_r2"_s, meanDosePrintTemplate(kind),
        [&](dbf::Database& scratch) { return fillMeanDosePrint(scratch, layout, page); });
}

Result<QString> printRadionuclideMeans(
    dbf::Database& bank, const QString& year, const QString& name, const RadionuclideMeanPage& page)
{
    return rewriteAndPrint(bank, u"Sr_33"_s, QString::fromUtf16(RadionuclideMeanTemplate),
        [&](dbf::Database& scratch) { return fillRadionuclideMeanPrint(scratch, year, name, page); });
}

}  // namespace voskel::tables
