#pragma once
// A new task's Init run on a worker thread while the UI thread goes on serving its event loop. The
// probe in Init reads a large MPEG program or transport stream whole to measure its length, which
// takes seconds: the windows keep painting, moving and closing meanwhile. The run reports how far the
// measurement has read and is abandoned when asked or when the event loops are told to quit (the
// application's exit): the measurement then stops at its next packet and is waited for.
//
// UI thread only; Init alone runs on the worker, and the task is not touched elsewhere until it ends.

#include <QObject>
#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "engine/probe_watch.h"

class IVideoTask;
class IVideoTaskCallback;
class QEventLoop;

class TaskInitRun : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Succeeded, Failed, Abandoned };

    // How often the progress is told while Init runs.
    static constexpr int kProgressPeriodMs = 100;

    TaskInitRun(IVideoTask& task, std::string sourcePath, IVideoTaskCallback* callback);
    // Abandons a run still under way and waits for the worker.
    ~TaskInitRun() override;
    TaskInitRun(const TaskInitRun&) = delete;
    TaskInitRun& operator=(const TaskInitRun&) = delete;

    // Told on the UI thread: the share of the source the measurement has read (0 to 1), negative
    // while nothing is measured.
    void SetProgressListener(std::function<void(double)> listener) { progress_ = std::move(listener); }

    // Runs Init and serves this thread's events until it has ended; once only.
    Outcome Exec();

public slots:
    // Stops the run: Exec returns Abandoned, and Init fails soon after.
    void Abandon();

private:
    IVideoTask& task_;
    std::string sourcePath_;
    IVideoTaskCallback* callback_;
    std::function<void(double)> progress_;
    ProbeWatch watch_;
    std::thread worker_;
    std::atomic<bool> done_{false};
    bool succeeded_ = false;  // written by the worker before done_
    bool abandoned_ = false;
    QEventLoop* loop_ = nullptr;
};
