/*
 * Opens the scratch database in the template's own folder, wraps it as a table source and hands
 * both to a default ReportEngine; the two entry points differ only in the engine method they call.
 */
#include "platform/report/report_library.h"

#include "platform/report/dbf_tables.h"

#include <QFileInfo>

namespace voskel::report {
namespace {

/// The folder the template path points into, where its scratch tables lie.
QString dataFolderOf(const QString& templatePath)
{
    return QFileInfo(QString(templatePath).replace(u'\\', u'/')).absolutePath();
}

}  // namespace

Result<QString> Runr(const QString& templatePath, int mode)
{
    auto database = dbf::Database::openScratch(dataFolderOf(templatePath));
    if (!database) {
        return tl::unexpected(database.error());
    }
    // The source holds a reference to the database, so `database` must stay alive until the run
    // returns.
    DbfTables tables(**database);
    return ReportEngine().run(templatePath, mode, tables);
}

Result<DebugRun> Rund(const QString& templatePath, int mode)
{
    auto database = dbf::Database::openScratch(dataFolderOf(templatePath));
    if (!database) {
        return tl::unexpected(database.error());
    }
    DbfTables tables(**database);
    return ReportEngine().debug(templatePath, mode, tables);
}

}  // namespace voskel::report
