#include "register/registration_code.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace voskel::register_ {
namespace {

constexpr int firstWeight = 62 * 62;
constexpr int secondWeight = 62;

QChar digitOf(int value)
{
    return QChar::fromLatin1(base62Digits[value]);
}

/// The digit's value, −1 for a character outside the alphabet.
int valueOf(QChar digit)
{
    const QString alphabet = QString::fromLatin1(base62Digits);
    return int(alphabet.indexOf(digit, 0, Qt::CaseSensitive));
}

QString twoDigits(int value)
{
    return u"%1"_s.arg(value, 2, 10, QChar(u'0'));
}

}  // namespace

QString wrk1062(int number)
{
    const int y = std::clamp(number, 0, largestThreeDigitNumber);
    const int first = y / firstWeight;
    const int second = (y - firstWeight * first) / secondWeight;
    const int third = y - firstWeight * first - secondWeight * second;
    const QChar digits[] = {digitOf(first), digitOf(second), digitOf(third)};
    return QString(digits, 3);
}

QString wrk6210(const QString& digits)
{
    const auto at = [&](qsizetype position) { return position < digits.size() ? digits[position] : QChar(); };
    const int value = firstWeight * valueOf(at(0)) + secondWeight * valueOf(at(1))
        + valueOf(digits.isEmpty() ? QChar() : digits.back());
    return (u"00000"_s + QString::number(value)).right(6);
}

int clampOrganisationNumber(int typed)
{
    return std::clamp(typed, 1, 999);
}

QString newRegistrationCode(const QString& regionCode, int department, int organisationNumber)
{
    return regionCode + wrk1062(1000 * department + organisationNumber) + u"mp000"_s + twoDigits(department);
}

QString replacementCode(const QString& regionCode, int department, int organisationNumber)
{
    return regionCode + wrk1062(1000 * department + organisationNumber) + u"mp00001"_s;
}

bool isRegistrationCodeText(const QString& code)
{
    return code.size() == 12 && std::all_of(code.begin(), code.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    });
}

CodeParts codeParts(const QString& code)
{
    const QString decimal = wrk6210(code.mid(2, 3));
    CodeParts parts;
    parts.regionCode = code.left(2);
    parts.department = decimal.mid(1, 2).toInt();
    parts.organisationNumber = decimal.mid(3, 3).toInt();
    parts.computerNumber = code.mid(7, 5).rightJustified(5, u'0');
    return parts;
}

}  // namespace voskel::register_
