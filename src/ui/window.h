#pragma once
// The base of the program's modal windows: what may close them and what Enter does.

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <optional>

class QPushButton;

namespace voskel::ui {

/// How the user may close a window besides its own buttons.
enum class Closing {
    ByButtonsOnly,  ///< no close box, and Esc does nothing
    AlsoByEscOrCloseBox,  ///< Esc and the close box close it, as a rejection
    /// The close box closes it, as a rejection; Esc does so only while no control has the
    /// focus, and a window whose button always holds it is not closed by Esc at all.
    AlsoByCloseBox,
};

/// The width the desktop's title bar needs to show the whole caption of `window` beside its boxes.
[[nodiscard]] int titleBarWidth(const QWidget& window);

/// A modal window without minimise and maximise boxes. Enter clicks the button that
/// has the focus, or else the window's Enter button when it names one; it never
/// presses some other first button behind the user's back.
class Window : public QDialog
{
public:
    Window(const QString& caption, Closing closing);

    /// The button Enter clicks while the focus is on a control that does not take Enter itself.
    void setEnterButton(QPushButton* button);

    /// Shows or hides the window; shown, only its Enter button is marked as the default.
    /// Shown again after a hide, it stands where it stood, moved only as far as keeps it on
    /// its screen: a dialog would otherwise be placed anew, away from where the user left it.
    void setVisible(bool visible) override;

protected:
    /// The width the desktop's title bar needs to show the whole caption beside its boxes.
    [[nodiscard]] int titleBarWidth() const;

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Closing closing_;
    QPointer<QPushButton> enterButton_;
    std::optional<QRect> frameWhenHidden_;
};

}  // namespace voskel::ui
