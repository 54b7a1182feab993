// Long work runs on a worker: the integrity-check notice stays up and painted while its
// work runs, and the windows take their events between a counted work's counts.

#include "shell/windows/integrity_check_window.h"
#include "ui/wait_window.h"
#include "windows/dialogue.h"

#include <QElapsedTimer>
#include <QThread>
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

TEST(CountedWork, TheEventsGoOnBetweenItsCountsWhichAreShownFirstLastAndSeldomBetween)
{
    std::atomic<bool> released = false;
    // The work goes on only when this thread's events have run this timer, which is due
    // after the work's first count and before its next.
    QTimer::singleShot(100, [&] { released = true; });
    bool releasedBetweenCounts = false;
    QStringList shown;
    bool shownHere = true;
    const Qt::HANDLE here = QThread::currentThreadId();
    ui::runCounting(
        [&](const ui::CountReport& report) {
            report(1);
            QElapsedTimer waited;
            waited.start();
            while (!released && waited.elapsed() < 5'000) {
                std::this_thread::yield();
            }
            releasedBetweenCounts = released;
            for (int done = 2; done <= 100'000; ++done) {
                report(done);
            }
        },
        [&](int done) {
            shown.append(QString::number(done));
            shownHere = shownHere && QThread::currentThreadId() == here;
        });
    EXPECT_TRUE(releasedBetweenCounts) << "the events waited for the work's next count";
    EXPECT_TRUE(shownHere);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.front(), u"1"_s);
    EXPECT_EQ(shown.back(), u"100000"_s);
    EXPECT_LT(shown.size(), 20) << shown.join(u' ').toStdString();
}
