#pragma once
// The two code pages of the bank's text: Windows 1251 and DOS 866.

#include "platform/dbf/table.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace voskel::dbf {

/// Text of stored bytes; a byte the code page leaves undefined becomes U+FFFD.
[[nodiscard]] QString decode(QByteArrayView bytes, CodePage codePage);
/// Stored bytes of a text; nothing when a letter is missing from the code page.
[[nodiscard]] std::optional<QByteArray> encode(const QString& text, CodePage codePage);
/// The first letter of `text` that the code page lacks.
[[nodiscard]] std::optional<QChar> firstUnencodable(const QString& text, CodePage codePage);
/// Stored bytes as they would read in code page 1251, the order of every key.
[[nodiscard]] QByteArray recodedTo1251(QByteArrayView bytes, CodePage codePage);

}  // namespace voskel::dbf
