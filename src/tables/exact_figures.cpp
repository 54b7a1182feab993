/*
 * Turns an empty optional, the sign of an overflow, into an error naming the field, and otherwise
 * passes the value on.
 */
#include "tables/exact_figures.h"

using namespace Qt::Literals::StringLiterals;

namespace voskel::tables {

Result<Decimal> exactly(std::optional<Decimal> value, const QByteArray& figure)
{
    if (!value) {
        return fail(u"Значение %1 слишком велико для расчета."_s.arg(QString::fromLatin1(figure)));
    }
    return *value;
}

}  // namespace voskel::tables
