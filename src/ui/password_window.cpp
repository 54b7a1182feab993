#include "ui/password_window.h"

#include "ui/modal_runner.h"
#include "ui/widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace voskel::ui {

PasswordWindow::PasswordWindow(const QString& caption, const QString& prompt)
    : Window(caption, Closing::AlsoByEscOrCloseBox)
    , entry_(passwordEntry(prompt))
{
    hideInsertionPoint(*entry_);
    QLabel* label = plainLabel(prompt);
    label->setBuddy(entry_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(entry_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    const int margins = layout->contentsMargins().left() + layout->contentsMargins().right();
    entry_->setMinimumWidth(qMax(entry_->fontMetrics().averageCharWidth() * 30, titleBarWidth() - margins));
    entry_->setFocus();

    connect(entry_, &QLineEdit::returnPressed, this, &QDialog::accept);
}

QString PasswordWindow::entry() const
{
    return result() == Accepted ? entry_->text() : QString();
}

QString askPassword(const QString& caption, const QString& prompt)
{
    PasswordWindow window(caption, prompt);
    runModal(window);
    return window.entry();
}

}  // namespace voskel::ui
