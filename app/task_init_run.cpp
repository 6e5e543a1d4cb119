/*
 * Runs Init on a worker thread while Exec serves a local event loop and polls watch_ for progress
 * each period. When Init ends, the worker sets done_ and queues a quit to this object. Abandon
 * sets abandoned_, tells the watch and quits the loop directly. Exec joins the worker before it
 * returns.
 */
#include "app/task_init_run.h"

#include <QEventLoop>
#include <QTimer>

#include "engine/video_task.h"

TaskInitRun::TaskInitRun(IVideoTask& task, std::string sourcePath, IVideoTaskCallback* callback)
    : task_(task), sourcePath_(std::move(sourcePath)), callback_(callback)
{}

TaskInitRun::~TaskInitRun()
{
    if (worker_.joinable()) {
        watch_.Abandon();
        worker_.join();
    }
}

TaskInitRun::Outcome TaskInitRun::Exec()
{
    // The worker sets done_ on every path, so a second call, made during or after the first, fails
    // at once.
    if (worker_.joinable() || done_)
        return Outcome::Failed;
    QEventLoop loop;
    loop_ = &loop;
    QTimer progress;
    connect(&progress, &QTimer::timeout, this, [this] {
        if (progress_)
            progress_(watch_.progress());
    });
    progress.start(kProgressPeriodMs);
    task_.WatchInit(&watch_);
    worker_ = std::thread([this] {
        succeeded_ = task_.Init(sourcePath_, callback_);
        done_ = true;
        // Queued to this object: dropped if it is gone, which only happens after the join.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (loop_)
                    loop_->quit();
            },
            Qt::QueuedConnection);
    });
    // Ends when Init has ended, on Abandon, or when the application quits every event loop.
    if (!done_ && !abandoned_)
        loop.exec();
    loop_ = nullptr;
    progress.stop();
    // The loop ended while Init was still running, which means the application is quitting. It
    // counts as abandoned, so the watch stops Init before the join.
    if (!done_)
        abandoned_ = true;
    if (abandoned_)
        watch_.Abandon();
    worker_.join();
    // Cleared only after the join, so Init never runs after the watch is taken away.
    task_.WatchInit(nullptr);
    if (abandoned_)
        return Outcome::Abandoned;
    return succeeded_ ? Outcome::Succeeded : Outcome::Failed;
}

void TaskInitRun::Abandon()
{
    abandoned_ = true;
    watch_.Abandon();
    if (loop_)
        loop_->quit();
}
