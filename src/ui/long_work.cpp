#include "ui/long_work.h"

#include "ui/modal_runner.h"

#include <QDialog>
#include <QEventLoop>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

namespace voskel::ui {

namespace {

/// How often a count that the work reports is shown.
constexpr int countShownEveryMs = 50;

/// One long work on a worker thread, and the counts it reports, handed over to the
/// thread that started it.
class WorkerRun
{
public:
    /// Starts `work`; `done` is called on this thread, from its event loop, once the work has ended.
    WorkerRun(const CountedWork& work, const std::function<void()>& done)
        : worker_(QThread::create([this, work] {
            work([this](int count) {
                latest_ = count;
                markFirst();
            });
            markFirst();
        }))
    {
        QObject::connect(worker_.get(), &QThread::finished, &doneReceiver_, done);
        worker_->start();
    }

    WorkerRun(const WorkerRun&) = delete;
    WorkerRun& operator=(const WorkerRun&) = delete;

    ~WorkerRun() { worker_->wait(); }

    /// Waits for the work's first count or its end, whichever comes first.
    void waitForFirstCount() { first_.acquire(); }

    /// Calls `showCount` with the latest count, when one has come since it was last shown.
    void showLatest(const CountReport& showCount)
    {
        const int latest = latest_;
        if (latest != shown_) {
            shown_ = latest;
            showCount(latest);
        }
    }

    /// Shows the latest count every while, on this thread, until the run is destroyed.
    void showCountsEvery(const CountReport& showCount)
    {
        QObject::connect(&painter_, &QTimer::timeout, &doneReceiver_, [this, showCount] { showLatest(showCount); });
        painter_.start(countShownEveryMs);
    }

    /// Waits for the worker's end.
    void finish() { worker_->wait(); }

private:
    void markFirst()
    {
        if (!firstMarked_.exchange(true)) {
            first_.release();
        }
    }

    static constexpr int noCount = -1;
    std::atomic<int> latest_ = noCount;
    std::atomic<bool> firstMarked_ = false;
    QSemaphore first_;
    int shown_ = noCount;
    QObject doneReceiver_;
    QTimer painter_;
    std::unique_ptr<QThread> worker_;
};

}  // namespace

void runWhileShowing(QDialog& window, const std::function<void()>& work)
{
    WorkerRun run([&work](const CountReport&) { work(); }, [&window] { window.accept(); });
    runModal(window, Owner::StaysShown);
    run.finish();
}

void runWhileShowing(QDialog& window, const CountedWork& work, const CountReport& showCount)
{
    WorkerRun run(work, [&window] { window.accept(); });
    run.showCountsEvery(showCount);
    runModal(window, Owner::StaysShown);
    run.finish();
    run.showLatest(showCount);
}

void runCounting(const CountedWork& work, const CountReport& showCount)
{
    QEventLoop loop;
    WorkerRun run(work, [&loop] { loop.quit(); });
    run.waitForFirstCount();
    run.showLatest(showCount);
    run.showCountsEvery(showCount);
    loop.exec();
    run.finish();
    run.showLatest(showCount);
}

}  // namespace voskel::ui
