// The share rounding and display texts of the shell's number helpers.
#include "shell/number_helpers.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace voskel::shell {
namespace {

// Builds the value from its decimal text, so that edge cases such as 0.005 are not first blurred
// by a binary floating-point number.
Decimal number(const char* text)
{
    return Decimal::parse(text).value();
}

TEST(NumberHelpers, SharesRoundToTwoPlacesBelowTenAndOneFromTen)
{
    // The number of places depends on the value's size and halves go up. So 9.994 gives 9.99,
    // 9.996 reaches 10, and 12.35 gives 12.4. A negative value gives 0.
    const struct
    {
        const char* value;
        const char* share;
    } cases[] = {
        {"0", "0"},
        {"-5", "0"},
        {"0.004", "0"},
        {"0.005", "0.01"},
        {"9.876", "9.88"},
        {"9.994", "9.99"},
        {"9.996", "10"},
        {"10", "10"},
        {"10.04", "10"},
        {"12.34", "12.3"},
        {"12.35", "12.4"},
        {"12.36", "12.4"},
        {"33.3333333", "33.3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Rnd_1(number(c.value)), number(c.share)) << c.value;
    }
}

TEST(NumberHelpers, DisplayTextsRoundByMagnitudeAndGroupWholeNumbers)
{
    // The second text shows the value divided by a thousand: 999.5 becomes 0.9995 and so 1,00,
    // while 1234 becomes 1,2. Zero and negative values give empty texts. The last dose text has
    // ten digits and stays ungrouped, although its thousands are still grouped.
    const struct
    {
        const char* value;
        QString doseText;
        QString thousandsText;
    } cases[] = {
        {"0", u""_s, u""_s},
        {"-3", u""_s, u""_s},
        {"0.071", u"0,07"_s, u"0,00"_s},
        {"0.005", u"0,01"_s, u"0,00"_s},
        {"5.56", u"5,6"_s, u"0,01"_s},
        {"10", u"10"_s, u"0,01"_s},
        {"999.5", u"1 000"_s, u"1,00"_s},
        {"1234", u"1 234"_s, u"1,2"_s},
        {"65432.1", u"65 432"_s, u"65"_s},
        {"1234567", u"1 234 567"_s, u"1 235"_s},
        {"123456789", u"123 456 789"_s, u"123 457"_s},
        {"1234567890", u"1234567890"_s, u"1 234 568"_s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundD_1(number(c.value)), c.doseText) << c.value;
        EXPECT_EQ(RoundP_1(number(c.value)), c.thousandsText) << c.value;
    }
}

}  // namespace
}  // namespace voskel::shell
