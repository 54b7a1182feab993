/*
 * Recognizes the table layer's own files by name alone, without looking at the disk.
 */
#include "platform/dbf/own_files.h"

#include "platform/dbf/journal.h"

#include <QStringList>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace voskel::dbf {

bool isOwnFile(const QString& fileName)
{
    static const QStringList endings {
        u".idx"_s, u".bak"_s, QString::fromLatin1(newFileSuffix), QString::fromLatin1(oldFileSuffix)};
    // The journal's name must match whole, the others by ending: "A.DBF.JNL-OLD" is an own file,
    // "changes.jnl.txt" is not.
    return fileName.compare(QLatin1StringView(journalFileName), Qt::CaseInsensitive) == 0
        || std::any_of(endings.begin(), endings.end(),
            [&](const QString& ending) { return fileName.endsWith(ending, Qt::CaseInsensitive); });
}

}  // namespace voskel::dbf
