/*
 * Keeps a number as a 64-bit count of units and a scale, so that 12.50 is 1250 at scale 2.
 * Arithmetic that must align scales or multiply goes through a 128-bit intermediate, and results
 * that may outgrow 64 bits are narrowed back with a check that yields nothing instead of wrapping.
 * Rounding goes through one helper shared by division, rescaling and text output. Values are
 * immutable here: each operation returns a new one.
 */
#include "platform/decimal.h"

#include <cmath>
#include <limits>

namespace voskel {
namespace {

__extension__ using Wide = __int128;
// With units below 2^63 in size, scaling by 10^18 gives at most about 9.2e36, well inside the
// 1.7e38 that Wide holds.
constexpr int maxScale = 18;

// Exponents up to 38 fit in Wide; zero or a negative exponent gives 1.
Wide power10(int exponent)
{
    Wide result = 1;
    for (int i = 0; i < exponent; ++i) {
        result *= 10;
    }
    return result;
}

std::optional<std::int64_t> narrow(Wide value)
{
    if (value > std::numeric_limits<std::int64_t>::max() || value < std::numeric_limits<std::int64_t>::min()) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(value);
}

/// value / divisor, halves away from zero; divisor > 0.
Wide divideRounded(Wide value, Wide divisor)
{
    // Division truncates toward zero and the remainder takes the sign of value: -25 / 10 gives -2
    // and -5, and the half then moves the quotient to -3.
    Wide quotient = value / divisor;
    Wide remainder = value % divisor;
    if (remainder < 0) {
        remainder = -remainder;
    }
    if (remainder * 2 >= divisor) {
        // The sign comes from value because the quotient may already be 0, as in -5 / 10, which
        // becomes -1.
        quotient += value < 0 ? -1 : 1;
    }
    return quotient;
}

std::optional<Decimal> make(Wide units, int scale)
{
    auto narrowed = narrow(units);
    if (!narrowed) {
        return std::nullopt;
    }
    return Decimal(*narrowed, scale);
}

}  // namespace

std::optional<Decimal> Decimal::parse(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\0')) {
        ++begin;
    }
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\0')) {
        --end;
    }
    // Blank text is settled before the sign is read, so a lone sign or point is still refused
    // below for having no digits.
    if (begin == end) {
        return Decimal();
    }
    bool negative = false;
    if (text[begin] == '-' || text[begin] == '+') {
        negative = text[begin] == '-';
        ++begin;
    }
    // The magnitude stays within the range of int64, so plain 64-bit steps suffice.
    constexpr std::uint64_t largest = std::numeric_limits<std::int64_t>::max();
    std::uint64_t units = 0;
    int scale = 0;
    bool point = false;
    bool digits = false;
    for (std::size_t i = begin; i < end; ++i) {
        const char c = text[i];
        if (c == '.' || c == ',') {
            if (point) {
                return std::nullopt;
            }
            point = true;
            continue;
        }
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        digits = true;
        if (point) {
            // Digits past the 18th place are checked but dropped without rounding.
            if (scale == maxScale) {
                continue;  // places beyond what any field holds
            }
            ++scale;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // The first test is of a constant and settles nearly every digit.
        if (units > (largest - 9) / 10 && units > (largest - digit) / 10) {
            return std::nullopt;
        }
        units = units * 10 + digit;
    }
    if (!digits) {
        return std::nullopt;
    }
    const auto magnitude = static_cast<std::int64_t>(units);
    return Decimal(negative ? -magnitude : magnitude, scale);
}

std::optional<Decimal> Decimal::parse(const QString& text)
{
    // The view passed to parse points into this array, so it needs a name that outlives the call.
    const QByteArray latin = text.toLatin1();
    return parse(std::string_view(latin.constData(), static_cast<std::size_t>(latin.size())));
}

Decimal Decimal::rounded(int decimals) const
{
    if (decimals == scale_) {
        return *this;
    }
    // When widening is impossible the value comes back unchanged, so the result may have fewer
    // places than asked.
    if (decimals > scale_) {
        return rescaled(decimals).value_or(*this);
    }
    // The divisor is at least 10 here, so the quotient fits 64 bits without a check.
    return {static_cast<std::int64_t>(divideRounded(units_, power10(scale_ - decimals))), decimals};
}

std::optional<Decimal> Decimal::rescaled(int decimals) const
{
    if (decimals == scale_) {
        return *this;
    }
    // Fewer places means rounding; rounded calls back only for more places, so the two cannot
    // loop.
    if (decimals < scale_) {
        return rounded(decimals);
    }
    if (decimals > maxScale) {
        return std::nullopt;
    }
    return make(Wide(units_) * power10(decimals - scale_), decimals);
}

std::optional<Decimal> Decimal::plus(Decimal other) const
{
    // A zero of no more places adds nothing: most cells of a sum are blank.
    if (other.units_ == 0 && other.scale_ <= scale_) {
        return *this;
    }
    if (units_ == 0 && scale_ <= other.scale_) {
        return other;
    }
    if (scale_ == other.scale_) {
        // The usual case of a sum over one field: no rescaling, a 64-bit overflow check.
        std::int64_t sum = 0;
        if (__builtin_add_overflow(units_, other.units_, &sum)) {
            return std::nullopt;
        }
        return Decimal(sum, scale_);
    }
    const int scale = std::max(scale_, other.scale_);
    return make(Wide(units_) * power10(scale - scale_) + Wide(other.units_) * power10(scale - other.scale_), scale);
}

std::optional<Decimal> Decimal::minus(Decimal other) const
{
    return plus(Decimal(-other.units_, other.scale_));
}

std::optional<Decimal> Decimal::times(Decimal other) const
{
    // Units multiply and scales add: 1.5 * 0.25 is 15 * 25 = 375 at scale 3, or 0.375.
    Wide product = Wide(units_) * Wide(other.units_);
    int scale = scale_ + other.scale_;
    while (scale > maxScale) {
        product = divideRounded(product, 10);
        --scale;
    }
    return make(product, scale);
}

std::optional<Decimal> Decimal::dividedBy(Decimal divisor, int decimals) const
{
    if (divisor.units_ == 0 || decimals < 0 || decimals > maxScale) {
        return std::nullopt;
    }
    // units_/10^s1 / (d/10^s2) = units_ * 10^(s2 + decimals - s1) / d, in 10^-decimals
    Wide numerator = units_;
    Wide denominator = divisor.units_;
    int shift = divisor.scale_ + decimals - scale_;
    if (shift >= 0) {
        if (shift > 36) {
            return std::nullopt;
        }
        numerator *= power10(shift);
    } else {
        // Enlarging the divisor keeps every digit until the single rounding: 1.2345 / 5 to 2
        // places has shift -2, so 12345 / 500 rounds to 25, or 0.25.
        denominator *= power10(-shift);
    }
    // divideRounded needs a positive divisor, so the sign moves to the numerator.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return make(divideRounded(numerator, denominator), decimals);
}

std::string Decimal::toString(int decimals) const
{
    if (decimals > scale_) {
        // More places than held: the held digits and zeros, which cannot overflow.
        std::string text = toString(scale_);
        text.append(scale_ == 0 ? "." : "");
        text.append(static_cast<std::size_t>(decimals - scale_), '0');
        return text;
    }
    const Decimal value = rounded(decimals);
    Wide units = value.units_;
    // The sign is taken after rounding, so -0.4 to 0 places prints "0", not "-0".
    const bool negative = units < 0;
    if (negative) {
        units = -units;
    }
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(units % 10)));
        units /= 10;
    } while (units > 0);
    if (decimals > 0) {
        // Leaves at least one digit before the point: 5 units at 3 places become "0005", then
        // "0.005".
        while (static_cast<int>(digits.size()) <= decimals) {
            digits.insert(digits.begin(), '0');
        }
        digits.insert(digits.end() - decimals, '.');
    }
    if (negative) {
        digits.insert(digits.begin(), '-');
    }
    return digits;
}

std::string Decimal::toString() const
{
    int decimals = scale_;
    std::int64_t units = units_;
    // Only zeros are dropped, so the rounding in the call below loses nothing: 12500 at scale 3
    // becomes 125 at scale 1, "12.5".
    while (decimals > 0 && units % 10 == 0) {
        units /= 10;
        --decimals;
    }
    return toString(decimals);
}

QString Decimal::toQString(int decimals) const
{
    return QString::fromLatin1(toString(decimals));
}

double Decimal::toDouble() const
{
    return static_cast<double>(units_) / std::pow(10.0, scale_);
}

int compare(Decimal a, Decimal b)
{
    // Both sides are brought to the larger scale, so 1.5 and 1.50 compare equal as 150 and 150.
    const int scale = std::max(a.scale_, b.scale_);
    const Wide left = Wide(a.units_) * power10(scale - a.scale_);
    const Wide right = Wide(b.units_) * power10(scale - b.scale_);
    return left < right ? -1 : (left > right ? 1 : 0);
}

}  // namespace voskel
