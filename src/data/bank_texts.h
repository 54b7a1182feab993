#pragma once
// Texts as the bank's character fields hold them: what a text takes in its
// field, and how a text from another program is fitted to a narrower one.

#include <QString>

namespace voskel::data {

/// The characters that a text takes in a character field: its trailing blanks are not stored.
[[nodiscard]] qsizetype storedLength(const QString& text);

/// The text as a character field stores it, without its trailing blanks.
[[nodiscard]] QString storedText(const QString& text);

/// A text fitted to a field, and whether it lost letters on the way.
struct FittedText
{
    QString text;
    bool lostLetters = false;
};

/// `text` fitted to a character field `width` characters wide: a text longer
/// than its field loses its blanks at both ends and then its end.
[[nodiscard]] FittedText fittedToField(const QString& text, int width);

}  // namespace voskel::data
