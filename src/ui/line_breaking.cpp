#include "ui/line_breaking.h"

#include <QFontMetrics>
#include <algorithm>

namespace voskel::ui {

namespace {

/// The most letters from the start of `rest` that fit `room`, and at least one. A
/// longer piece is never narrower than a shorter one, so the count is found by
/// doubling and halving, measuring pieces of about the length that fits.
qsizetype lettersFitting(QStringView rest, const TextWidth& width, int room)
{
    const auto fits = [&](qsizetype letters) { return width(rest.left(letters).toString()) <= room; };
    qsizetype fitting = 1;
    qsizetype tooMany = 2;
    while (tooMany <= rest.size() && fits(tooMany)) {
        fitting = tooMany;
        tooMany *= 2;
    }
    if (tooMany > rest.size()) {
        if (fits(rest.size())) {
            return rest.size();
        }
        tooMany = rest.size();
    }
    while (tooMany - fitting > 1) {
        const qsizetype middle = fitting + (tooMany - fitting) / 2;
        (fits(middle) ? fitting : tooMany) = middle;
    }
    return fitting;
}

}  // namespace

QStringList brokenToFit(const QString& line, const TextWidth& width, int room)
{
    QStringList pieces;
    QStringView rest(line);
    while (rest.size() > 1) {
        const qsizetype fitting = lettersFitting(rest, width, room);
        if (fitting == rest.size()) {
            break;
        }
        const qsizetype blank = rest.lastIndexOf(u' ', fitting);
        if (blank > 0) {
            pieces.append(rest.left(blank).toString());
            rest = rest.mid(blank + 1);
            continue;
        }
        const qsizetype separator = std::max(rest.lastIndexOf(u'\\', fitting - 1), rest.lastIndexOf(u'/', fitting - 1));
        const qsizetype end = separator > 0 ? separator + 1 : fitting;
        pieces.append(rest.left(end).toString());
        rest = rest.mid(end);
    }
    pieces.append(rest.toString());
    return pieces;
}

QStringList brokenToFit(const QString& line, const QFontMetrics& metrics, int room)
{
    return brokenToFit(
        line, [&metrics](const QString& piece) { return metrics.horizontalAdvance(piece); }, room);
}

}  // namespace voskel::ui
