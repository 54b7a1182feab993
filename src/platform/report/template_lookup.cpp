/*
 * Resolves a template name to the bytes of a file, trying the data folder before the shipped one.
 * TemplateLookup::find gets a path from findFileAnyCase, reads the file and lets isXmlTemplate
 * decide whether the data folder's copy counts. A copy that cannot be read ends the search with
 * its error, while one in another format only passes the search on.
 */
#include "platform/report/template_lookup.h"

#include <QDir>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace voskel::report {
namespace {

Result<TemplateText> readTemplate(const QString& path, bool shipped)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(
            u"Не удалось прочитать шаблон отчета %1: %2"_s.arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    return TemplateText {path, file.readAll(), shipped};
}

}  // namespace

TemplateLookup::TemplateLookup(QString dataFolder, QString shippedFolder)
    : dataFolder_(std::move(dataFolder))
    , shippedFolder_(std::move(shippedFolder))
{
}

Result<TemplateText> TemplateLookup::find(const QString& name) const
{
    const QString fileName = name + u".sab"_s;
    const QString local = findFileAnyCase(dataFolder_, fileName);
    if (!local.isEmpty()) {
        Result<TemplateText> found = readTemplate(local, false);
        if (!found || isXmlTemplate(found->text)) {
            return found;
        }
    }
    const QString shipped = findFileAnyCase(shippedFolder_, fileName);
    if (!shipped.isEmpty()) {
        return readTemplate(shipped, true);
    }
    // A copy was found but is not XML, and nothing shipped replaces it; the message says so rather
    // than calling the template missing.
    if (!local.isEmpty()) {
        return fail(u"Шаблон отчета %1 записан в прежнем формате, а в программе нет шаблона %2"_s.arg(
            QDir::toNativeSeparators(local), fileName));
    }
    return fail(u"Нет шаблона отчета %1"_s.arg(QDir::toNativeSeparators(QDir(dataFolder_).filePath(fileName))));
}

bool isXmlTemplate(const QByteArray& text)
{
    QByteArrayView rest(text);
    // A byte order mark is not white space to trimmed, so it is dropped first.
    if (rest.startsWith("\xEF\xBB\xBF")) {
        rest = rest.sliced(3);
    }
    return rest.trimmed().startsWith('<');
}

QString findFileAnyCase(const QString& folder, const QString& fileName)
{
    const QDir dir(folder);
    if (dir.exists(fileName) && QFileInfo(dir.filePath(fileName)).isFile()) {
        return dir.filePath(fileName);
    }
    // Sorted by name, so the choice is settled when several files differ only in letter case.
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0) {
            return dir.filePath(entry);
        }
    }
    return {};
}

}  // namespace voskel::report
