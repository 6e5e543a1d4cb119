/*
 * Implements the fake player's methods. Each PT_ call appends its name and arguments as text to
 * the shared FakePlayerRecord, and the calls with effects also change the record's state or keep
 * the script bytes and output frame. The record is a reference to an object the test owns, so the
 * test can still read the calls and state after the dialog has destroyed or replaced its player.
 */
#include "tests/edit/fake_preview_player.h"

#include <QRect>
#include <fstream>
#include <iterator>

std::vector<std::string> FakePlayerRecord::CallsOf(const std::string& prefix) const
{
    std::vector<std::string> found;
    for (const std::string& call : calls) {
        // rfind at position 0 is a starts-with test, so an empty prefix returns every call.
        if (call.rfind(prefix, 0) == 0)
            found.push_back(call);
    }
    return found;
}

namespace {

std::string RectText(const QRect& rect)
{
    return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + "," + std::to_string(rect.width()) + "," +
           std::to_string(rect.height());
}

}  // namespace

void FakePreviewPlayer::PT_Init(int value)
{
    record_.calls.push_back("PT_Init(" + std::to_string(value) + ")");
}

void FakePreviewPlayer::PT_InitVideoOrg(IPreviewTarget*, const QRect& rect, IEditGraph* graph)
{
    record_.calls.push_back("PT_InitVideoOrg(" + RectText(rect) + (graph ? ",graph)" : ",null)"));
}

void FakePreviewPlayer::PT_InitVideoPreview(IPreviewTarget*, const QRect& rect, IEditGraph* graph)
{
    record_.calls.push_back("PT_InitVideoPreview(" + RectText(rect) + (graph ? ",graph)" : ",null)"));
}

void FakePreviewPlayer::PT_SetOutputFrame(const std::optional<OutputFrame>& frame)
{
    // This is stored without a line in calls, so tests check the frame through outputFrame.
    record_.outputFrame = frame;
}

int FakePreviewPlayer::PT_Play(const std::string& scriptPath, QObject*)
{
    record_.calls.push_back("PT_Play(" + scriptPath + ")");
    // An unreadable path leaves the stream failed and the script empty, but the call is still
    // logged.
    std::ifstream in(scriptPath, std::ios::binary);
    record_.script.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A negative playResult leaves the state as it was rather than forcing it to stopped.
    if (record_.playResult >= 0)
        record_.state = PLAYSTATE_PLAYING;
    return record_.playResult;
}

void FakePreviewPlayer::PT_Pause()
{
    record_.calls.push_back("PT_Pause");
    // Pause toggles between playing and paused, and a stopped player stays stopped.
    if (record_.state == PLAYSTATE_PLAYING)
        record_.state = PLAYSTATE_PAUSED;
    else if (record_.state == PLAYSTATE_PAUSED)
        record_.state = PLAYSTATE_PLAYING;
}

void FakePreviewPlayer::PT_Stop()
{
    record_.calls.push_back("PT_Stop");
    record_.state = PLAYSTATE_STOPPED;
}

void FakePreviewPlayer::PT_SetPosEx(int64_t time)
{
    record_.calls.push_back("PT_SetPosEx(" + std::to_string(time) + ")");
}

void FakePreviewPlayer::PT_SetVolume(int volume)
{
    record_.calls.push_back("PT_SetVolume(" + std::to_string(volume) + ")");
}
