// Texts in the bank's character fields: what a text takes in its field, and a
// text from another program fitted to a narrower one.

#include "data/bank_texts.h"

#include <gtest/gtest.h>

namespace voskel {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(BankTexts, ATextLongerThanItsFieldLosesItsBlanksAtBothEndsAndThenItsEnd)
{
    const struct
    {
        QString text;
        QString fitted;
        bool lostLetters;
    } cases[] = {
        {u"Город"_s, u"Город"_s, false},
        {u"Город   "_s, u"Город   "_s, false},  // trailing blanks are not stored: it fits
        {u"  Город"_s, u"Город"_s, false},
        {u" Городок "_s, u"Город"_s, true},
        {u"Городок"_s, u"Город"_s, true},
        {u"Г     о"_s, u"Г    "_s, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const data::FittedText fitted = data::fittedToField(c.text, 5);
        EXPECT_EQ(fitted.text, c.fitted);
        EXPECT_EQ(fitted.lostLetters, c.lostLetters);
    }
    EXPECT_EQ(data::storedLength(u"  Город  "_s), 7);
    EXPECT_EQ(data::storedText(u"  Город  "_s), u"  Город"_s);
    EXPECT_EQ(data::storedLength(u"   "_s), 0);
}

}  // namespace
}  // namespace voskel
