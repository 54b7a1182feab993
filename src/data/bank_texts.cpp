/*
 * Measures texts without their trailing blanks, so those alone never make one too long.
 */
#include "data/bank_texts.h"

namespace voskel::data {

qsizetype storedLength(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ') {
        --end;
    }
    return end;
}

QString storedText(const QString& text)
{
    return text.left(storedLength(text));
}

FittedText fittedToField(const QString& text, int width)
{
    if (storedLength(text) <= width) {
        return {text, false};
    }
    const QString trimmed = text.trimmed();
    // Width 4: "  abc" gives "abc", nothing lost; "abcdef" gives "abcd", letters lost.
    return {trimmed.left(width), trimmed.size() > width};
}

}  // namespace voskel::data
