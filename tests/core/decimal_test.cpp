/*
 * Gtest cases that pin down how Decimal reads text, rounds, adds, multiplies and divides without
 * binary drift. Text goes in through parse and comes back through toString. Refused text, a sum
 * out of range and a zero divisor give an empty optional instead of a value.
 */
#include "platform/decimal.h"

#include <gtest/gtest.h>

namespace voskel {
namespace {

TEST(Decimal, ParsesFieldTextAndRefusesGarbage)
{
    struct Case
    {
        const char* text;
        std::optional<std::string> value;
    };
    // Blank text reads as zero and a comma serves as the decimal point. The range is symmetric:
    // -9223372036854775808 is refused although int64_t itself can hold it.
    const Case cases[] = {
        {"", "0"},
        {"   ", "0"},
        {"  12.50", "12.5"},
        {"-0.250", "-0.25"},
        {"0,25", "0.25"},
        {"1234567", "1234567"},
        {"**********", std::nullopt},
        {"1.2.3", std::nullopt},
        {"-", std::nullopt},
        {"12a", std::nullopt},
        {"9223372036854775807", "9223372036854775807"},
        {"-922337203685477580.7", "-922337203685477580.7"},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775808", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto parsed = Decimal::parse(std::string_view(c.text));
        ASSERT_EQ(parsed.has_value(), c.value.has_value()) << c.text;
        if (parsed) {
            EXPECT_EQ(parsed->toString(), *c.value) << c.text;
        }
    }
}

TEST(Decimal, RoundsHalvesAwayFromZero)
{
    EXPECT_EQ(Decimal::parse("1.0005")->toString(3), "1.001");
    EXPECT_EQ(Decimal::parse("-1.0005")->toString(3), "-1.001");
    EXPECT_EQ(Decimal::parse("1.0004")->toString(3), "1.000");
    EXPECT_EQ(Decimal::parse("2.5")->toString(0), "3");
    EXPECT_EQ(Decimal::parse("0.04")->toString(1), "0.0");
    // INT64_MAX times 100 does not fit 64 bits, so the two places must come from padding the text,
    // not from scaling the integer.
    EXPECT_EQ(Decimal(INT64_MAX, 0).toString(2), "9223372036854775807.00");
    EXPECT_EQ(Decimal::parse("-0.5")->toString(3), "-0.500");
}

TEST(Decimal, SumsExactlyWhereDoublesDrift)
{
    Decimal sum;
    for (int i = 0; i < 1000; ++i) {
        sum = *sum.plus(*Decimal::parse("0.001"));
    }
    EXPECT_EQ(sum, Decimal::whole(1));
    EXPECT_FALSE(Decimal(INT64_MAX, 0).plus(Decimal::whole(1)).has_value());
}

TEST(Decimal, DividesToPlaces)
{
    // mean dose in mSv: 1000 * 0.0125 man-Sv / 3 procedures
    const Decimal collective = *Decimal::parse("0.0125");
    // 0.0125 × 1000 = 12.5, and 12.5 / 3 = 4.1666…, which rounds to 4.167 at three places.
    const Decimal mean = *collective.times(Decimal::whole(1000))->dividedBy(Decimal::whole(3), 3);
    EXPECT_EQ(mean.toString(3), "4.167");
    EXPECT_FALSE(collective.dividedBy(Decimal(), 3).has_value());
    // -7 / 2 = -3.5, a half, so it moves away from zero to -4.
    EXPECT_EQ(Decimal::whole(-7).dividedBy(Decimal::whole(2), 0)->toString(0), "-4");
}

}  // namespace
}  // namespace voskel
