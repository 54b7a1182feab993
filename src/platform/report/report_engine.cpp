/*
 * Turns one template path into one RTF file in stages, and nearly every stage can end the run: the
 * path is split, old reports are deleted, the template is found and read, its fields are bound to
 * tables, and the result is laid out. debug() does this work and hands template faults back as
 * data. run() calls it and folds those faults into a single error text. Between runs the engine
 * keeps only the shipped folder.
 */
#include "platform/report/report_engine.h"

#include "platform/report/report_renderer.h"
#include "platform/report/template_binding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

namespace voskel::report {
namespace {

/// The data folder a template path points into, and the template's name.
struct TemplateName
{
    QString folder;
    QString name;
};

TemplateName templateNameOf(const QString& templatePath)
{
    // Backslashes become slashes first, because QFileInfo does not split at them on every
    // platform. "dbf\name.sab" gives the absolute path of dbf as the folder and "name" as the
    // name.
    const QFileInfo info(QString(templatePath).replace(u'\\', u'/'));
    QString name = info.fileName();
    // A name without the suffix is kept whole. A bare ".sab" leaves an empty name, which debug()
    // refuses before it deletes anything.
    if (name.endsWith(u".sab"_s, Qt::CaseInsensitive)) {
        name.chop(4);
    }
    return {info.absolutePath(), name};
}

/// Removes every report of that name, whatever its letter case.
Result<> removeOldReports(const QString& folder, const QString& fileName)
{
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden)) {
        // The loop goes on after a match, because a case-sensitive file system can hold both a.rtf
        // and A.RTF.
        if (entry.compare(fileName, Qt::CaseInsensitive) != 0) {
            continue;
        }
        QFile old(dir.filePath(entry));
        if (!old.remove()) {
            return fail(u"Не удалось удалить прежний отчет %1: %2"_s.arg(
                QDir::toNativeSeparators(old.fileName()), old.errorString()));
        }
    }
    return ok();
}

/// Writes the report under a temporary name as it is laid out, and puts it
/// in place when it is whole.
Result<> writeReport(const QString& path, const Template& content, const BoundTables& tables)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        // renderReport returns nothing: QSaveFile remembers a failed write and commit() then
        // returns false. Until the commit, nothing appears at `path`.
        renderReport(content, tables, file);
        if (file.commit()) {
            return ok();
        }
    }
    return fail(u"Не удалось записать отчет %1: %2"_s.arg(QDir::toNativeSeparators(path), file.errorString()));
}

}  // namespace

ReportEngine::ReportEngine(QString shippedFolder)
    : shippedFolder_(std::move(shippedFolder))
{
}

Result<DebugRun> ReportEngine::debug(const QString& templatePath, int mode, TableSource& tables) const
{
    const TemplateName name = templateNameOf(templatePath);
    if (name.name.isEmpty()) {
        return fail(u"Не указано имя шаблона отчета: %1"_s.arg(QDir::toNativeSeparators(templatePath)));
    }
    const QString reportFileName = name.name + u".rtf"_s;
    // Any mode other than CheckOnly counts as writing, here and after the binding.
    if (mode != CheckOnly) {
        if (Result<> removed = removeOldReports(name.folder, reportFileName); !removed) {
            return tl::unexpected(removed.error());
        }
    }

    const TemplateLookup lookup(name.folder, shippedFolder_);
    const Result<TemplateText> source = lookup.find(name.name);
    if (!source) {
        return tl::unexpected(source.error());
    }
    DebugRun outcome {QDir::toNativeSeparators(source->path), source->shipped, {}, {}};
    ReadTemplate read = readTemplate(*source, lookup);
    outcome.faults = std::move(read.faults);
    if (!outcome.faults.empty()) {
        return outcome;
    }
    BoundTables bound;
    // Binding needs a template read without faults, and it runs before the mode is tested, so a
    // check covers the tables too.
    outcome.faults = bindTables(read.content, tables, bound);
    if (!outcome.faults.empty() || mode == CheckOnly) {
        return outcome;
    }

    const QString reportPath = QDir(name.folder).filePath(reportFileName);
    if (Result<> written = writeReport(reportPath, read.content, bound); !written) {
        return tl::unexpected(written.error());
    }
    outcome.reportFile = QDir::toNativeSeparators(reportPath);
    return outcome;
}

Result<QString> ReportEngine::run(const QString& templatePath, int mode, TableSource& tables) const
{
    Result<DebugRun> outcome = debug(templatePath, mode, tables);
    if (!outcome) {
        return tl::unexpected(outcome.error());
    }
    if (!outcome->faults.empty()) {
        QString message = u"Отчет не составлен: ошибка в шаблоне %1\n%2"_s.arg(
            outcome->templateFile, outcome->faults.front().text());
        // With three faults the message shows the first and counts the other 2.
        if (outcome->faults.size() > 1) {
            message += u"\n(и других ошибок: %1)"_s.arg(outcome->faults.size() - 1);
        }
        return fail(message);
    }
    return outcome->reportFile;
}

}  // namespace voskel::report
