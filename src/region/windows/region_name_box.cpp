#include "region/windows/region_name_box.h"

#include "ui/widgets.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace voskel::region {

QLineEdit* regionNameBox(const QString& regionName)
{
    QLineEdit* box = ui::shownValue(regionName, u"Субъект РФ"_s);
    box->setEnabled(false);
    // A line edit's size hint holds 17 letters "x" besides its frame and margins.
    const QFontMetrics metrics = box->fontMetrics();
    const int frame = box->sizeHint().width() - metrics.horizontalAdvance(QString(17, u'x'));
    const int nameWidth = std::max(metrics.horizontalAdvance(regionName), metrics.averageCharWidth() * 60);
    box->setMinimumWidth(nameWidth + metrics.averageCharWidth() + frame);
    return box;
}

}  // namespace voskel::region
