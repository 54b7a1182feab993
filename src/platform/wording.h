#pragma once
// The wording of messages: a noun that agrees with the count before it, and a
// sentence that ends with one point however its last clause ended.

#include <QString>
#include <QStringView>

namespace voskel {

/// The form of a noun that agrees with `count` in Russian: `one` after 1, 21,
/// 101 ("запись"), `few` after 2-4, 22-24 ("записи"), `many` after the rest,
/// 11-14 among them ("записей"). After a word that asks for the genitive
/// ("из", "больше") the forms are given so: "столбца", "столбцов", "столбцов".
[[nodiscard]] QString agreedNoun(qint64 count, QStringView one, QStringView few, QStringView many);

/// The count in digits and its noun: "1 запись", "22 записи", "115 записей".
[[nodiscard]] QString counted(qint64 count, QStringView one, QStringView few, QStringView many);

/// The text with a point at its end, unless it ends a sentence already: a
/// clause that quotes a whole message ends with the message's own point.
[[nodiscard]] QString endedSentence(const QString& text);

}  // namespace voskel
