#pragma once
// Prog_t: the settings window, where the login password is set or removed and the
// administrator password is set.

#include "ui/window.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace voskel::shell {

class ProgramSettings;

/// Every change of a password is stored when its button is pressed, so each way of
/// closing the window keeps it; the exit button also writes back serv's two flags.
class SettingsWindow : public ui::Window
{
public:
    explicit SettingsWindow(ProgramSettings& settings);
    ~SettingsWindow() override;

    void done(int result) override;

protected:
    /// Leaves an entry whenever it loses the focus, noting whether the repeat is left by Tab or by a click.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void beginNewPassword();
    void leaveFirstEntry();
    void leaveSecondEntry();
    void storeNewPassword();
    void removePassword();
    void cancelNewPassword();
    void setAdministratorPassword();
    void hideNewPassword();
    void exit();
    /// Whether the focus moved to another control of this window (not to another window).
    [[nodiscard]] bool focusStaysHere() const;

    ProgramSettings& settings_;
    QPushButton* passwordButton_;
    QLabel* firstLabel_;
    QLineEdit* firstEntry_;
    QLabel* secondLabel_;
    QLineEdit* secondEntry_;
    QPushButton* storeButton_;
    QPushButton* removeButton_;
    QPushButton* cancelButton_;
    bool closing_ = false;
    bool checkingRepeat_ = false;
    bool repeatLeftByKey_ = false;
};

/// Runs Prog_t.
void showProgramSettings(ProgramSettings& settings);

}  // namespace voskel::shell
