#pragma once
// What the main window asks of the player panel: the source it shows with that item's task (the only
// selected row's, or none), refreshing its controls, playing, stopping, and its Play button. The
// panel never keeps the task of a deleted row: the window empties the source before it deletes one.

#include <string>

class IVideoTask;

class IPlayerPanel {
public:
    virtual ~IPlayerPanel() = default;

    // The source and its task; an empty path and null for none.
    virtual void SetSource(const std::string& sourcePath, IVideoTask* task) = 0;
    virtual const std::string& sourcePath() const = 0;
    virtual IVideoTask* task() const = 0;
    virtual void UpdateControls() = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void EnablePlay(bool enable) = 0;
};

// Keeps the source while no panel is on the window; playing does nothing.
class PlayerPanelStandIn : public IPlayerPanel {
public:
    void SetSource(const std::string& sourcePath, IVideoTask* task) override
    {
        sourcePath_ = sourcePath;
        task_ = task;
    }
    const std::string& sourcePath() const override { return sourcePath_; }
    IVideoTask* task() const override { return task_; }
    void UpdateControls() override {}
    void Play() override {}
    void Stop() override {}
    void EnablePlay(bool) override {}

private:
    std::string sourcePath_;
    IVideoTask* task_ = nullptr;
};
