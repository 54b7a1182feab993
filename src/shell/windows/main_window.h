#pragma once
// The main window and its menu bar (a_menuq7), from which every function is reached.

#include <QMainWindow>
#include <functional>

namespace voskel::shell {

/// What each menu entry runs; an entry whose action is empty is shown disabled.
struct MenuActions
{
    // "Сервис"
    std::function<void()> makeBackup;  ///< 7za_Do
    std::function<void()> restoreBackup;  ///< the window 7za_Re
    std::function<void()> correctDatabase;  ///< Corr_Q7
    std::function<void()> askQuestion;  ///< the window User_NB
    std::function<void()> exit;  ///< EndPRG; also the desktop's close request
    // "Отчеты KVL"
    std::function<void()> regionReports;  ///< Br_SbQ7
    // "Организация"
    std::function<void()> organisationForms;  ///< Br_Q7Org
    std::function<void()> newOrganisation;  ///< Org_nQ7
    // "Ввод"
    std::function<void()> transferFiles;  ///< the window Inf_Q7
    // "Справка"
    std::function<void()> about;  ///< the window About_Q7
    std::function<void()> changeRegistration;  ///< the window Reg_ChQ7
    std::function<void()> programSettings;  ///< the window Prog_t
};

/// The light-cyan main window without a close box. After a failed integrity check
/// only the restore, the question window, the about box and the exit can be chosen.
class MainWindow : public QMainWindow
{
public:
    MainWindow(const MenuActions& actions, bool integrityCheckFailed);

protected:
    /// The desktop may offer to close the window all the same: that runs "Выход".
    void closeEvent(QCloseEvent* event) override;

private:
    /// Runs the exit once, from the menu or from the desktop's close request.
    void requestExit();

    std::function<void()> exit_;
    bool exitRequested_ = false;
};

}  // namespace voskel::shell
