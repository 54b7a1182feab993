#pragma once
// Exact decimal numbers: counts and doses are scaled integers, so sums do not
// drift and a half rounds away from zero.

#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

namespace voskel {

/// A decimal number held as `units` / 10^`scale`; scale is 0 to 18.
class Decimal
{
public:
    constexpr Decimal() = default;
    constexpr Decimal(std::int64_t units, int scale)
        : units_(units)
        , scale_(scale)
    {
    }
    static constexpr Decimal whole(std::int64_t value) { return {value, 0}; }

    /// Reads the text of a number field: blanks around, optional sign, digits,
    /// optional point (a comma counts as one). Blank text is 0. Anything else
    /// (letters, stars, a second point) gives nothing.
    static std::optional<Decimal> parse(std::string_view text);
    static std::optional<Decimal> parse(const QString& text);
    static std::optional<Decimal> parse(const char* text) { return parse(std::string_view(text)); }

    [[nodiscard]] std::int64_t units() const { return units_; }
    [[nodiscard]] int scale() const { return scale_; }
    [[nodiscard]] bool isZero() const { return units_ == 0; }
    [[nodiscard]] bool isPositive() const { return units_ > 0; }
    [[nodiscard]] bool isNegative() const { return units_ < 0; }

    /// The same value to `decimals` places, halves away from zero.
    [[nodiscard]] Decimal rounded(int decimals) const;
    /// The same value with more places, exactly; nothing when it would overflow.
    [[nodiscard]] std::optional<Decimal> rescaled(int decimals) const;

    /// Exact sum and difference; nothing on overflow.
    [[nodiscard]] std::optional<Decimal> plus(Decimal other) const;
    [[nodiscard]] std::optional<Decimal> minus(Decimal other) const;
    /// Exact product; nothing on overflow.
    [[nodiscard]] std::optional<Decimal> times(Decimal other) const;
    /// Quotient to `decimals` places, halves away from zero; nothing on a zero
    /// divisor or overflow.
    [[nodiscard]] std::optional<Decimal> dividedBy(Decimal divisor, int decimals) const;

    /// Text with exactly `decimals` places after a point, rounded half away
    /// from zero: "-12.500". No padding.
    [[nodiscard]] std::string toString(int decimals) const;
    /// Shortest text with at most the held places ("12.5", "3").
    [[nodiscard]] std::string toString() const;
    [[nodiscard]] QString toQString(int decimals) const;

    [[nodiscard]] double toDouble() const;

    friend int compare(Decimal a, Decimal b);
    friend bool operator==(Decimal a, Decimal b) { return compare(a, b) == 0; }
    friend bool operator<(Decimal a, Decimal b) { return compare(a, b) < 0; }
    friend bool operator>(Decimal a, Decimal b) { return compare(a, b) > 0; }
    friend bool operator<=(Decimal a, Decimal b) { return compare(a, b) <= 0; }
    friend bool operator>=(Decimal a, Decimal b) { return compare(a, b) >= 0; }

private:
    std::int64_t units_ = 0;
    int scale_ = 0;
};

}  // namespace voskel
