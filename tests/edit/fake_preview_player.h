#pragma once
// A preview player that plays nothing: it records every call as a line of text, reports the state
// and the clock the test sets, and keeps the script it was asked to play. The dialog owns the
// player, the test owns the record.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "edit/preview/preview_player.h"

struct FakePlayerRecord {
    std::vector<std::string> calls;
    PlayState state = PLAYSTATE_STOPPED;
    int64_t start = 0;
    int64_t total = 0;
    int64_t current = 0;
    // What PT_Play answers; a negative answer leaves the player stopped.
    int playResult = 0;
    // The script file's bytes when PT_Play was called.
    std::string script;
    int players = 0;
    std::optional<OutputFrame> outputFrame;  // the last PT_SetOutputFrame

    // The calls whose text starts with the prefix, in order.
    std::vector<std::string> CallsOf(const std::string& prefix) const;
    void Clear() { calls.clear(); }
};

class FakePreviewPlayer : public IPreviewPlayer {
public:
    explicit FakePreviewPlayer(FakePlayerRecord& record) : record_(record) { ++record_.players; }

    void PT_Init(int value) override;
    void PT_InitVideoOrg(IPreviewTarget* view, const QRect& rect, IEditGraph* graph) override;
    void PT_InitVideoPreview(IPreviewTarget* view, const QRect& rect, IEditGraph* graph) override;
    void PT_SetOutputFrame(const std::optional<OutputFrame>& frame) override;
    int PT_Play(const std::string& scriptPath, QObject* notify) override;
    void PT_Pause() override;
    void PT_Stop() override;
    PlayState PT_PlayState() override { return record_.state; }
    int64_t PT_GetStartTime() override { return record_.start; }
    int64_t PT_GetTotalTime() override { return record_.total; }
    int64_t PT_GetCurentTime() override { return record_.current; }
    void PT_SetPosEx(int64_t time) override;
    void PT_SetVolume(int volume) override;
    std::string LastError() const override { return {}; }

private:
    FakePlayerRecord& record_;
};

// A factory for the edit dialog that makes players writing to the record.
inline auto FakePlayerFactory(FakePlayerRecord& record)
{
    return [&record] { return std::unique_ptr<IPreviewPlayer>(new FakePreviewPlayer(record)); };
}
