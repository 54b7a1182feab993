#pragma once
// The breaking of a message box's long line into lines that fit the box.

#include <QStringList>
#include <functional>

class QFontMetrics;

namespace voskel::ui {

/// How wide a piece of text is laid out, in pixels.
using TextWidth = std::function<int(const QString& piece)>;

/// `line` broken into lines no wider than `room`: at the last blank that fits; in a
/// path that no blank breaks, after the last folder separator that fits; else within
/// the word. Each line costs a few measures by `width` of pieces at most twice its
/// length, so the work grows with the length of `line`, not with its square.
[[nodiscard]] QStringList brokenToFit(const QString& line, const TextWidth& width, int room);

/// The same, measured by `metrics`.
[[nodiscard]] QStringList brokenToFit(const QString& line, const QFontMetrics& metrics, int room);

}  // namespace voskel::ui
