/*
 * Implements a scripted IVideoTask: Start, PauseResume and Stop change an atomic state and record
 * the keys an encoder would be sent, while Report, End and ReportUntil play the encoder's reader
 * thread. Each callback call is made with callback_mutex_ held, the same mutex that SetCallback
 * and callback() take, so replacing the callback waits for a call already under way.
 * MakeOutputFilePath and Start take answers from queues that the test fills beforehand.
 */
#include "tests/app/scripted_task.h"

#include <chrono>
#include <thread>
#include <utility>

ScriptedTask::ScriptedTask(std::string source_path, std::string output_path)
    : source_path_(std::move(source_path)), output_path_(std::move(output_path))
{}

bool ScriptedTask::Init(const std::string& source_path, IVideoTaskCallback* callback)
{
    source_path_ = source_path;
    SetCallback(callback);
    return true;
}

// Records what it was asked with; when freshOutputs is empty, the output path stays as it was.
void ScriptedTask::MakeOutputFilePath(const std::string& folder, const std::vector<std::string>& names_in_use)
{
    folderSeen = folder;
    namesSeen = names_in_use;
    if (!freshOutputs.empty()) {
        output_path_ = freshOutputs.front();
        freshOutputs.pop_front();
    }
}

void ScriptedTask::SetCallback(IVideoTaskCallback* callback)
{
    std::lock_guard lock(callback_mutex_);
    callback_ = callback;
}

IVideoTaskCallback* ScriptedTask::callback() const
{
    std::lock_guard lock(callback_mutex_);
    return callback_;
}

bool ScriptedTask::Start()
{
    // Each call is counted in starts; a queued false returns before running_ and state_ change.
    ++starts;
    if (!startAnswers.empty()) {
        const bool answer = startAnswers.front();
        startAnswers.pop_front();
        if (!answer)
            return false;
    }
    running_ = true;
    state_ = kTaskRunning;
    return true;
}

bool ScriptedTask::PauseResume()
{
    const TaskState state = state_;
    if (state == kTaskStopped || state == kTaskWaiting)
        return false;
    keys += state == kTaskPaused ? 's' : 'p';
    state_ = state == kTaskPaused ? kTaskRunning : kTaskPaused;
    return true;
}

// A waiting task is marked stopped but reports false and sends no 'q', because no encoder runs; a
// second Stop is refused.
bool ScriptedTask::Stop()
{
    const TaskState state = state_;
    if (state == kTaskStopped)
        return false;
    state_ = kTaskStopped;
    if (state == kTaskWaiting)
        return false;
    keys += 'q';
    return true;
}

// The call runs on a new thread with the lock held, and join makes the caller wait for it. If the
// callback calls SetCallback on that thread, the recursive mutex lets it lock again.
template <typename Call>
void ScriptedTask::OnReaderThread(Call call)
{
    std::thread reader([&] {
        std::lock_guard lock(callback_mutex_);
        if (callback_)
            call(*callback_);
    });
    reader.join();
}

void ScriptedTask::Report(float fraction)
{
    OnReaderThread([&](IVideoTaskCallback& callback) { callback.OnProgress(this, fraction); });
}

void ScriptedTask::End(bool success)
{
    running_ = false;
    OnReaderThread([&](IVideoTaskCallback& callback) {
        if (success)
            callback.OnProgress(this, 1.0f);
        callback.OnFinished(this, success);
    });
}

void ScriptedTask::ReportUntil(const std::atomic<bool>& stop, std::atomic<int>& delivered)
{
    // The lock is dropped between reports, so a SetCallback from another thread can get in; after
    // that, only the new callback is called.
    while (!stop) {
        {
            std::lock_guard lock(callback_mutex_);
            if (callback_) {
                callback_->OnProgress(this, 0.5f);
                ++delivered;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}
