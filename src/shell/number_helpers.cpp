#include "shell/number_helpers.h"

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {
namespace {

const Decimal ten = Decimal::whole(10);
const Decimal one = Decimal::whole(1);

/// A whole number of four to nine digits with a blank before each group of
/// three from the right; other lengths as they are.
QString groupedWhole(const QString& digits)
{
    if (digits.size() < 4 || digits.size() > 9) {
        return digits;
    }
    QString grouped = digits;
    for (qsizetype blank = grouped.size() - 3; blank > 0; blank -= 3) {
        grouped.insert(blank, u' ');
    }
    return grouped;
}

}  // namespace

Decimal Rnd_1(Decimal value)
{
    if (!value.isPositive()) {
        return {};
    }
    return value.rounded(value >= ten ? 1 : 2);
}

QString RoundP_1(Decimal value)
{
    if (!value.isPositive()) {
        return {};
    }
    // A product with one more factor of 10^-3 is exact; beyond 18 places it
    // rounds away digits that no display shows.
    return RoundD_1(value.times(Decimal(1, 3)).value_or(Decimal()));
}

QString RoundD_1(Decimal value)
{
    if (!value.isPositive()) {
        return {};
    }
    if (value >= ten) {
        return groupedWhole(QString::fromStdString(value.toString(0)));
    }
    return QString::fromStdString(value.toString(value >= one ? 1 : 2)).replace(u'.', u',');
}

}  // namespace voskel::shell
