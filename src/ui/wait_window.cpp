#include "ui/wait_window.h"

#include "ui/modal_runner.h"
#include "ui/widgets.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace voskel::ui {

WaitWindow::WaitWindow(const QString& caption, const QString& text)
    : Window(caption, Closing::ByButtonsOnly)
{
    setProperty(passiveNoticeProperty, true);
    QLabel* label = plainLabel(text);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    label->setFont(font);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(48, 32, 48, 32);
    layout->addWidget(label);
    label->setMinimumWidth(titleBarWidth() - layout->contentsMargins().left() - layout->contentsMargins().right());
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void runBehindPleaseWait(const QString& caption, const std::function<void()>& work)
{
    WaitWindow notice(caption, u"Пожалуйста,   подождите!"_s);
    runWhileShowing(notice, work);
}

}  // namespace voskel::ui
