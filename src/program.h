#pragma once
// 0_F3KVL: one run of the program on its folder, from the start-up chain to
// the exit, with every menu entry wired to the operation it runs.

#include "platform/program_folder.h"
#include "shell/context.h"
#include "shell/settings.h"

#include <QEventLoop>
#include <memory>
#include <optional>

namespace voskel {
struct Workspace;
}
namespace voskel::dbf {
class Database;
}
namespace voskel::shell {
class MainWindow;
}

namespace voskel {

/// The program at work in one program folder.
class Program
{
public:
    explicit Program(ProgramFolder folder);
    ~Program();

    /// Runs the start-up chain; false when the program ends during it (a
    /// second copy, a refused login, a cancelled registration).
    [[nodiscard]] bool start();
    /// Shows the main window and waits in the event loop until the exit.
    int run();

    [[nodiscard]] const Context& context() const { return context_; }
    [[nodiscard]] shell::MainWindow* mainWindow() const { return window_.get(); }

private:
    void openBank();
    void upgradeTables();
    void checkIntegrity();
    [[nodiscard]] bool login();
    [[nodiscard]] bool registerInstallation();

    /// The bank, context, folder and settings that the screens work with.
    [[nodiscard]] Workspace workspace();

    // The menu entries.
    void showOrganisations();
    void makeBackup();
    void restoreBackup();
    void showSettings();
    void exit();

    ProgramFolder folder_;
    std::optional<ProgramFolderLock> lock_;
    std::unique_ptr<dbf::Database> bank_;
    shell::Settings settings_;
    Context context_;
    std::unique_ptr<shell::MainWindow> window_;
    QEventLoop loop_;
};

}  // namespace voskel
