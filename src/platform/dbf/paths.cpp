/*
 * Finds files in a folder whatever the letter case of their names, and derives a memo file's path
 * from its table's.
 */
#include "platform/dbf/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace voskel::dbf {

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString existingFile(const QString& folder, const QString& fileName)
{
    const QDir dir(folder);
    if (dir.exists(fileName)) {
        return dir.filePath(fileName);
    }
    // Reached only when the name as given is not there; hidden files are listed so that they are
    // found too.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& entry : entries) {
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0) {
            return dir.filePath(entry);
        }
    }
    return {};
}

QString memoPathOf(const QString& tablePath)
{
    const QFileInfo table(tablePath);
    // Only the last suffix is replaced: "a.b.dbf" gives "a.b.fpt".
    const QString name = table.completeBaseName() + u".fpt"_s;
    const QString found = existingFile(table.absolutePath(), name);
    return found.isEmpty() ? table.dir().filePath(name) : found;
}

}  // namespace voskel::dbf
