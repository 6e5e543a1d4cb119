#pragma once
// The edit preview on the real libmpv (null audio output): its two graphs and five filters as the
// edit dialog makes them, two recording views of the dialog's pane size, scripts in the preview's
// one-line form, and clips and pictures made at test time.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edit/preview/edit_filter_chain.h"
#include "edit/preview/preview_player.h"
#include "tests/support/event_wait.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/temp_dir.h"

// The panes' client size in the edit dialog.
inline constexpr int kPaneWidth = 339;
inline constexpr int kPaneHeight = 219;
// Generous: the machine may be loaded by other builds.
inline constexpr int kPreviewWaitMs = 30000;

// 3 s, 320x240 at 25 frames per second: red on the left half, blue on the right.
inline constexpr const char* kRedBlue =
    "-f lavfi -i color=c=red:size=160x240:rate=25:duration=3 -f lavfi -i color=c=blue:size=160x240:rate=25:duration=3 "
    "-filter_complex hstack -c:v mpeg4 -q:v 1";
// 2 s of mid grey, 320x240.
inline constexpr const char* kGrey = "-f lavfi -i color=c=0x808080:size=320x240:rate=25:duration=2 -c:v mpeg4 -q:v 1";
// 4 s of a moving test picture, 320x240 at 25 frames per second, with a tone.
inline constexpr const char* kMoving =
    "-f lavfi -i testsrc=size=320x240:rate=25:duration=4 -f lavfi -i sine=frequency=440:sample_rate=44100:duration=4 "
    "-c:v mpeg4 -q:v 2 -c:a mp2 -b:a 128k";
// 1 s of a short clip that ends soon.
inline constexpr const char* kShort = "-f lavfi -i testsrc=size=160x120:rate=25:duration=1 -c:v mpeg4 -q:v 3";
// 2 s of a tone alone.
inline constexpr const char* kToneAlone = "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 -c:a pcm_s16le";

// A view that keeps what the player hands it.
class RecordingTarget : public IPreviewTarget {
public:
    void SetPreviewFrame(const QImage& frame) override
    {
        frame_ = frame;
        ++frames_;
        if (onFrame)
            onFrame(frame);
    }
    const QImage& frame() const { return frame_; }
    int frames() const { return frames_; }
    // Sees every picture, also those the next replaces before events are served again.
    std::function<void(const QImage&)> onFrame;

private:
    QImage frame_;
    int frames_ = 0;
};

// Keeps the player's WM_PREVIEW_NOTIFY codes.
class NotifyRecorder : public QObject {
public:
    const std::vector<int>& codes() const { return codes_; }
    bool Has(int code) const;

protected:
    bool event(QEvent* event) override;

private:
    std::vector<int> codes_;
};

// Whether graph colours the output view with the brightness as the conversion does: through eq on the
// clips' 8-bit 4:2:0 frames once their pixel format is known, through the luma table before.
bool GraphHasBrightness(const std::string& graph, float brightness);

// Mean of a colour channel (or of grey when channel is 3) over a rectangle of a picture.
double Mean(const QImage& image, const QRect& area, int channel);
// Whether every pixel of the rectangle is within tolerance of the colour.
bool AllNear(const QImage& image, const QRect& area, QColor colour, int tolerance);

class PreviewTest : public ::testing::Test {
protected:
    PreviewTest();
    ~PreviewTest() override;

    std::string Clip(const std::string& name, const char* options);
    // The preview script for a source: its one line, CR CR LF, NUL.
    std::string Script(const std::string& source, const std::string& name = "preview.tas");
    // A picture file of a colour; alpha below 255 makes it see-through.
    std::string Picture(const std::string& name, QSize size, QColor colour);

    // Hands the views and graphs over and starts playing the source; PT_Play's result.
    int Start(const std::string& source);
    // Serves events until both views have a picture and no edit waits to be shown.
    bool WaitShown();
    // Serves events until the views have been handed `more` further pictures and no edit waits.
    bool WaitFresh(int more = 1);
    // Pauses at the first picture.
    bool StartPaused(const std::string& source);

    TempDir dir_;
    IEditGraph* sourceGraph_ = nullptr;
    IEditGraph* outputGraph_ = nullptr;
    IFilterBase* crop_ = nullptr;
    IFilterBase* image_ = nullptr;
    IFilterBase* text_ = nullptr;
    IFilterBase* effect_ = nullptr;
    IFilterBase* cropFrame_ = nullptr;
    RecordingTarget sourceView_;
    RecordingTarget outputView_;
    NotifyRecorder notify_;
    std::unique_ptr<CPreviewPlayer> player_;
};
