#include "workbench/windows/header_line.h"

#include "ui/widgets.h"

#include <QFontMetrics>
#include <QLineEdit>

namespace voskel::workbench {

QLineEdit* headerLine(const QString& text, const QString& accessibleName)
{
    QLineEdit* box = ui::shownValue(text, accessibleName);
    // Shown, never typed in nor reached by Tab, and in the text's own colour, not greyed out.
    box->setFocusPolicy(Qt::NoFocus);
    box->setCursorPosition(0);
    // The frame and the box's own margins take about two characters beside the text.
    const QFontMetrics metrics = box->fontMetrics();
    box->setMinimumWidth(metrics.horizontalAdvance(text) + 2 * metrics.averageCharWidth() + 8);
    return box;
}

}  // namespace voskel::workbench
