/*
 * Holds a dialog to fixed rules for closing, Enter and its place on screen. The closing mode given
 * at construction shapes the title bar and is read again by the key and close handlers. Hiding
 * stores the frame that the next show moves back to, and showing also resets which button is the
 * default.
 */
#include "ui/window.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace voskel::ui {

Window::Window(const QString& caption, Closing closing)
    : closing_(closing)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (closing != Closing::ByButtonsOnly) {
        flags |= Qt::WindowCloseButtonHint;
    }
    setWindowFlags(flags);
    setWindowTitle(caption);
    setAccessibleName(caption);
}

void Window::setEnterButton(QPushButton* button)
{
    enterButton_ = button;
}

void Window::setVisible(bool visible)
{
    // Taken before QDialog hides the window; a second hide in a row does not overwrite it.
    if (!visible && isVisible()) {
        frameWhenHidden_ = frameGeometry();
    } else if (visible && !isVisible() && frameWhenHidden_) {
        const QRect screen = this->screen()->availableGeometry();
        const QRect& frame = *frameWhenHidden_;
        // The outer max wins when the frame is larger than the screen, so its top left corner
        // stays in view. On a screen from 0 to 1919, a frame 400 wide left at 1700 moves to 1520.
        move(std::max(screen.left(), std::min(frame.left(), screen.right() + 1 - frame.width())),
            std::max(screen.top(), std::min(frame.top(), screen.bottom() + 1 - frame.height())));
    }
    QDialog::setVisible(visible);
    // QDialog makes its first button the default when shown; only the Enter button may be.
    if (visible) {
        for (QPushButton* button : findChildren<QPushButton*>()) {
            button->setDefault(button == enterButton_);
        }
    }
}

int titleBarWidth(const QWidget& window)
{
    QFont titleFont = window.font();
    titleFont.setBold(true);
    const QFontMetrics title(titleFont);
    // Desktops draw captions in a face up to a quarter wider than the window's bold one; the
    // window menu and three boxes take about a line's height each, with room around them.
    return title.horizontalAdvance(window.windowTitle()) * 5 / 4 + title.height() * 6;
}

int Window::titleBarWidth() const
{
    return ui::titleBarWidth(*this);
}

void Window::keyPressEvent(QKeyEvent* event)
{
    const bool plain = event->modifiers() == Qt::NoModifier
        || (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (enterButton_ && enterButton_->isVisible() && enterButton_->isEnabled()) {
            enterButton_->click();
        }
        // Accepted even when nothing was clicked, because QDialog would otherwise look for a
        // default button itself.
        event->accept();
        return;
    }
    if (plain && event->key() == Qt::Key_Escape) {
        const QWidget* focus = focusWidget();
        // An Esc that closes nothing is still accepted below, since QDialog rejects on that key.
        if (closing_ == Closing::AlsoByEscOrCloseBox
            || (closing_ == Closing::AlsoByCloseBox && (!focus || focus == this))) {
            reject();
        }
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Window::closeEvent(QCloseEvent* event)
{
    if (closing_ != Closing::ByButtonsOnly) {
        QDialog::closeEvent(event);
    } else {
        event->ignore();
    }
}

}  // namespace voskel::ui
