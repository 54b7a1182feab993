/*
 * Chooses a Russian noun form from the last digits of a count, sets the count before it and closes
 * sentences.
 */
#include "platform/wording.h"

namespace voskel {

QString agreedNoun(qint64 count, QStringView one, QStringView few, QStringView many)
{
    // Negating in unsigned arithmetic keeps the lowest qint64 defined, where a signed minus would
    // overflow.
    const quint64 magnitude = count < 0 ? 0 - static_cast<quint64>(count) : static_cast<quint64>(count);
    const quint64 lastTwo = magnitude % 100;
    const quint64 last = lastTwo % 10;
    // Tested before the last digit: 112 gives 12 and takes `many`, though its final 2 alone would
    // pick `few`.
    if (lastTwo >= 11 && lastTwo <= 14) {
        return many.toString();
    }
    if (last == 1) {
        return one.toString();
    }
    if (last >= 2 && last <= 4) {
        return few.toString();
    }
    return many.toString();
}

QString counted(qint64 count, QStringView one, QStringView few, QStringView many)
{
    return QString::number(count) + u' ' + agreedNoun(count, one, few, many);
}

QString endedSentence(const QString& text)
{
    if (text.endsWith(u'.') || text.endsWith(u'!') || text.endsWith(u'?')) {
        return text;
    }
    return text + u'.';
}

}  // namespace voskel
