/*
 * Finds a field's position by name, ignoring letter case; of duplicate names the first one wins.
 */
#include "platform/report/table_source.h"

namespace voskel::report {

std::optional<int> ReportTable::fieldIndex(const QString& name) const
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace voskel::report
