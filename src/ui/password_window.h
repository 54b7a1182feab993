#pragma once
// The window in which a password is typed: one entry shown as "*", no insertion point.

#include "ui/window.h"

class QLineEdit;

namespace voskel::ui {

/// Enter gives back the text typed; Esc and the close box give back an empty entry.
class PasswordWindow : public Window
{
public:
    PasswordWindow(const QString& caption, const QString& prompt);

    /// What the window gives back: the text typed when it was closed by Enter, else empty.
    [[nodiscard]] QString entry() const;

private:
    QLineEdit* entry_;
};

/// Shows a password window of its own, with an empty entry, and gives back its entry.
[[nodiscard]] QString askPassword(const QString& caption, const QString& prompt);

}  // namespace voskel::ui
