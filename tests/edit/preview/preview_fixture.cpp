/*
 * Helpers for the preview tests: a QObject that records the player's notify codes, checks over
 * filter text and over pictures, and the fixture that builds the dialog's two graphs and five
 * filters, starts the player on a script and serves events until pictures arrive. The constructor
 * points the program folder at the temp directory first. The destructor frees the graphs, then the
 * filters, then the player, and clears that override. Start must run before WaitShown, WaitFresh
 * or StartPaused have anything to wait for.
 */
#include "tests/edit/preview/preview_fixture.h"

#include <QEvent>
#include <algorithm>
#include <cmath>
#include <fstream>

#include "common/app_path.h"
#include "controls/control_event.h"
#include "edit/preview/preview_filter_text.h"
#include "script/ffmpeg_filter_graph.h"

bool NotifyRecorder::Has(int code) const
{
    return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

bool NotifyRecorder::event(QEvent* event)
{
    // Only the preview's notify message is consumed, with its wparam kept as the code; every other
    // event goes on to QObject.
    if (ControlMessage(event) == WM_PREVIEW_NOTIFY) {
        codes_.push_back(static_cast<int>(static_cast<ControlEvent*>(event)->wparam()));
        return true;
    }
    return QObject::event(event);
}

bool GraphHasBrightness(const std::string& graph, float brightness)
{
    OutputEdits edits;
    edits.tweak = encoder::TweakEdit{0, 1, brightness, 1};
    // Two formats are tried, yuv420p and an unknown one, so either the eq form or the luma-table
    // form of the brightness counts as a match.
    for (const char* format : {"yuv420p", ""}) {
        encoder::GraphInputs inputs;
        inputs.video = "in";
        inputs.pixel_format = format;
        encoder::GraphRequest request;
        request.audio = false;
        request.video_out = "out";
        encoder::FilterGraph colour;
        std::string message;
        // A failed build gives false at once rather than trying the next format.
        if (!encoder::BuildFilterGraph(ClipOfEdits(edits), inputs, request, colour, message))
            return false;
        // The filters between the labels.
        const std::string filters = colour.text.substr(4, colour.text.size() - 4 - 5);
        if (graph.find("]" + filters + "[") != std::string::npos)
            return true;
    }
    return false;
}

double Mean(const QImage& image, const QRect& area, int channel)
{
    const QRect clipped = area & image.rect();
    // -1 marks a rectangle wholly outside the picture, a value no mean of 0 to 255 channels can
    // take.
    if (clipped.isEmpty())
        return -1;
    double sum = 0;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Index 3 picks qGray, as the header's grey channel.
            const int values[] = {qRed(p), qGreen(p), qBlue(p), qGray(p)};
            sum += values[channel];
        }
    return sum / (static_cast<double>(clipped.width()) * clipped.height());
}

bool AllNear(const QImage& image, const QRect& area, QColor colour, int tolerance)
{
    const QRect clipped = area & image.rect();
    // An empty area never passes, so a rectangle off the picture cannot hide a failure.
    if (clipped.isEmpty())
        return false;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - colour.red()) > tolerance || std::abs(qGreen(p) - colour.green()) > tolerance ||
                std::abs(qBlue(p) - colour.blue()) > tolerance)
                return false;
        }
    return true;
}

PreviewTest::PreviewTest()
{
    // The watermark pictures go to the program folder's "temp".
    SetAppPathOverride(dir_.path());
    // As the edit dialog makes them.
    sourceGraph_ = CreateGraph();
    outputGraph_ = CreateGraph();
    crop_ = CreateFilter(FILTER_CROP);
    image_ = CreateFilter(FILTER_IMAGE_WATERMARK);
    text_ = CreateFilter(FILTER_TEXT_WATERMARK);
    effect_ = CreateFilter(FILTER_EFFECT);
    cropFrame_ = CreateFilter(FILTER_CROP_FRAME);
    player_ = std::make_unique<CPreviewPlayer>("null");
}

PreviewTest::~PreviewTest()
{
    // The dialog's order: graphs, then filters; the player goes last.
    DestoryGraph(sourceGraph_);
    DestoryGraph(outputGraph_);
    for (IFilterBase* filter : {text_, image_, crop_, effect_, cropFrame_})
        DestoryFilter(filter);
    player_.reset();
    SetAppPathOverride("");
}

std::string PreviewTest::Clip(const std::string& name, const char* options)
{
    const std::string path = MakeMediaFixture(dir_, name, options);
    EXPECT_FALSE(path.empty()) << "ffmpeg could not make " << name;
    return path;
}

std::string PreviewTest::Script(const std::string& source, const std::string& name)
{
    const std::string path = dir_.file(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string text = "DirectShowSource(\"" + source + "\")\r\r\n";
    // size() + 1 also writes the string's terminating NUL, after the CR CR LF ending.
    out.write(text.c_str(), static_cast<std::streamsize>(text.size() + 1));
    return path;
}

std::string PreviewTest::Picture(const std::string& name, QSize size, QColor colour)
{
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(colour);
    const std::string path = dir_.file(name);
    EXPECT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
    return path;
}

int PreviewTest::Start(const std::string& source)
{
    // The crop frame goes to the source graph; the other four filters go to the output graph.
    sourceGraph_->AddFilter(cropFrame_);
    for (IFilterBase* filter : {image_, text_, crop_, effect_})
        outputGraph_->AddFilter(filter);
    player_->PT_Init(100);
    player_->PT_InitVideoOrg(&sourceView_, QRect(0, 0, kPaneWidth, kPaneHeight), sourceGraph_);
    player_->PT_InitVideoPreview(&outputView_, QRect(0, 0, kPaneWidth, kPaneHeight), outputGraph_);
    return player_->PT_Play(Script(source), &notify_);
}

bool PreviewTest::WaitShown()
{
    // False once kPreviewWaitMs passes without both views holding a picture.
    return ServeEventsUntil(
        [this] { return !sourceView_.frame().isNull() && !outputView_.frame().isNull() && !player_->EditsPending(); },
        kPreviewWaitMs);
}

bool PreviewTest::WaitFresh(int more)
{
    // Counted from the pictures shown now; with more at 0 this only waits for pending edits to
    // clear.
    const int64_t until = player_->FramesShown() + more;
    return ServeEventsUntil([&] { return player_->FramesShown() >= until && !player_->EditsPending(); },
                            kPreviewWaitMs);
}

bool PreviewTest::StartPaused(const std::string& source)
{
    // A nonzero PT_Play result means the start failed, so nothing is paused or awaited.
    if (Start(source) != 0)
        return false;
    player_->PT_Pause();
    return WaitShown();
}
