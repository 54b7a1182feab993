// The integrity-check notice stays up and painted while its work runs.

#include "shell/windows/integrity_check_window.h"
#include "windows/dialogue.h"

#include <QTimer>
#include <atomic>
#include <thread>

using namespace Qt::Literals::StringLiterals;
using namespace voskel;

TEST(IntegrityCheckWindow, TheWindowsEventsGoOnWhileTheCheckRuns)
{
    std::atomic<bool> released = false;
    bool shownWhileChecking = false;
    // The check ends only when the window's own event loop has run this timer.
    QTimer::singleShot(0, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->windowTitle() == u"Проверка целостности информации в программе VOSKEL"_s) {
                shownWhileChecking = shownWhileChecking || window->isVisible();
            }
        }
        released = true;
    });
    bool checked = false;
    shell::runIntegrityCheckWindow([&] {
        while (!released) {
            std::this_thread::yield();
        }
        checked = true;
    });
    EXPECT_TRUE(checked);
    EXPECT_TRUE(shownWhileChecking);
}
