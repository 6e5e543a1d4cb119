// Edits changed while the preview is paused: shown at once over the picture on screen, without mpv
// rebuilding its graph, alike to what mpv shows; mpv's graph follows at resume and seek; the decode
// of that picture may be overtaken by anything; DVD titles and pictures that cannot be decoded go
// through mpv's rebuild.

#include <cmath>
#include <cstdio>
#include <vector>

#include "edit/geometry/preview_mapping.h"
#include "playback/dvd_source.h"
#include "tests/edit/preview/preview_fixture.h"
#include "tests/encoder/dvd_disc_maker.h"

namespace {

const QRect kPane(0, 0, kPaneWidth, kPaneHeight);
const QColor kBackground(56, 56, 56);

// Long key frame intervals (x264's own, 250), where mpv's rebuild decodes again from far back.
// Every frame is another grey (37 levels apart), so a picture one frame off shows.
constexpr const char* kGreyPerFrame =
    "-f lavfi -i color=c=black:size=320x240:rate=25:duration=4,geq=lum='mod(N*37\\,256)':cb=128:cr=128 "
    "-c:v libx264 -preset veryfast -g 250 -pix_fmt yuv420p";
// The same in MPEG-TS, whose timestamps start at 1.4 s.
constexpr const char* kGreyPerFrameTs =
    "-f lavfi -i color=c=black:size=320x240:rate=25:duration=4,geq=lum='mod(N*37\\,256)':cb=128:cr=128 "
    "-c:v libx264 -preset veryfast -g 250 -pix_fmt yuv420p -f mpegts";
// HD red and blue: its untagged colours are read as BT.709.
constexpr const char* kRedBlueHd =
    "-f lavfi -i color=c=red:size=640x720:rate=25:duration=3 -f lavfi -i color=c=blue:size=640x720:rate=25:duration=3 "
    "-filter_complex hstack,format=yuv420p -c:v libx264 -preset veryfast -g 250";
constexpr const char* kRedBlueLongGop =
    "-f lavfi -i color=c=red:size=160x240:rate=25:duration=3 -f lavfi -i color=c=blue:size=160x240:rate=25:duration=3 "
    "-filter_complex hstack,format=yuv420p -c:v libx264 -preset veryfast -g 250";
// Mid grey on the left, a moving picture on the right, with long key frame intervals.
constexpr const char* kGreyBesideMoving =
    "-f lavfi -i color=c=0x606060:size=160x240:rate=25:duration=3 -f lavfi -i testsrc=size=160x240:rate=25:duration=3 "
    "-filter_complex hstack,format=yuv420p -c:v libx264 -preset veryfast -g 250";
// 10 s of a moving 640x480 picture: the paused picture near the end takes a while to decode.
constexpr const char* kMovingLong =
    "-f lavfi -i testsrc=size=640x480:rate=25:duration=10 -c:v libx264 -preset veryfast -g 250 -pix_fmt yuv420p";

double MeanAbsoluteDifference(const QImage& a, const QImage& b)
{
    if (a.isNull() || a.size() != b.size())
        return 1000;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

class PausedPreviewTest : public PreviewTest {
protected:
    // Seeks while paused and waits for mpv's picture there.
    bool PausedAt(int64_t time)
    {
        player_->PT_SetPosEx(time);
        return ServeEventsUntil([&] { return !player_->Seeking(); }, kPreviewWaitMs) && WaitFresh(0);
    }
    // Serves events until the output view has been handed a new picture and nothing waits.
    bool OutputChanged()
    {
        const int frames = outputView_.frames();
        return ServeEventsUntil([&] { return outputView_.frames() > frames && !player_->EditsPending(); },
                                kPreviewWaitMs);
    }
};

TEST_F(PausedPreviewTest, AChangeWhilePausedIsShownWithoutARebuildAsMpvWouldShowIt)
{
    struct Case {
        const char* name;
        const char* clip;
        const char* options;
        int64_t at;            // between two frames: mpv shows the later one
        bool mpvSeeksExactly;  // in MPEG-TS mpv's own seek to the same time may land a frame later
    };
    const Case cases[] = {
        {"long key frame interval", "grey.mp4", kGreyPerFrame, 2'330'000, true},
        {"timestamps that start late", "grey.ts", kGreyPerFrameTs, 1'450'000, false},
        {"HD colours", "redblue.mp4", kRedBlueHd, 1'210'000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player_ = std::make_unique<CPreviewPlayer>("null");
        effect_->Enable(false);
        ASSERT_TRUE(StartPaused(Clip(c.clip, c.options))) << player_->LastError();
        ASSERT_TRUE(PausedAt(c.at));
        const QImage source = sourceView_.frame();
        const int builds = player_->GraphBuilds();
        const int64_t filtered = player_->StillPictures();

        effect_->Enable(true);
        effect_->SetBrightness(30);
        effect_->SetSaturation(1.5f);
        ASSERT_TRUE(OutputChanged());
        EXPECT_EQ(player_->GraphBuilds(), builds);
        EXPECT_GT(player_->StillPictures(), filtered);
        const QImage shown = outputView_.frame();
        EXPECT_GT(Mean(shown, kPane, 3), Mean(source, kPane, 3) + 15);
        // The picture decoded here is mpv's: the source halves are alike.
        EXPECT_LT(MeanAbsoluteDifference(sourceView_.frame(), source), 0.5);

        // mpv, given the graph at a seek to the same picture, shows the same.
        if (!c.mpvSeeksExactly) {
            player_->PT_Stop();
            continue;
        }
        ASSERT_TRUE(PausedAt(player_->PT_GetCurentTime()));
        EXPECT_EQ(player_->GraphBuilds(), builds + 1);
        EXPECT_LT(MeanAbsoluteDifference(outputView_.frame(), shown), 3.0);
        EXPECT_LT(MeanAbsoluteDifference(sourceView_.frame(), source), 3.0);
        EXPECT_EQ(player_->LastError(), "");
        player_->PT_Stop();
    }
}

TEST_F(PausedPreviewTest, CropWatermarkAndColourChangedWhilePausedShowAtTheirPlacesAndPlayOn)
{
    ASSERT_TRUE(StartPaused(Clip("redblue.mp4", kRedBlueLongGop))) << player_->LastError();
    ASSERT_TRUE(PausedAt(1'000'000));
    const int builds = player_->GraphBuilds();
    const double blueRed = Mean(sourceView_.frame(), QRect(200, 20, 100, 100), 0);

    crop_->Enable(true);
    crop_->SetRect(160, 0, 160, 240);
    image_->Enable(true);
    image_->SetCropArea(160, 0, 160, 240);
    image_->SetImage(Picture("green.png", {20, 20}, Qt::green));
    image_->SetRect(40, 40, 60, 60);
    effect_->Enable(true);
    effect_->SetBrightness(30);
    ASSERT_TRUE(OutputChanged());
    EXPECT_EQ(player_->GraphBuilds(), builds);

    const QRect shown(160, 0, 160, 240);
    const auto fitted = FitDisplayRect(kPane, shown, QSize(320, 240));
    ASSERT_TRUE(fitted);
    const auto place = [&](QRect rect) { return *MapSourceRectToDisplay(shown, *fitted, rect); };
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const QImage& output = outputView_.frame();
        EXPECT_TRUE(AllNear(output, place({200, 40, 60, 60}).adjusted(3, 3, -3, -3), QColor(40, 255, 40), 50));
        const QRect blue = place({200, 130, 100, 100}).adjusted(3, 3, -3, -3);
        EXPECT_GT(Mean(output, blue, 2), 200);
        EXPECT_GT(Mean(output, blue, 0), blueRed + 20);  // brightened
        EXPECT_TRUE(AllNear(output, QRect(0, 0, fitted->left(), kPaneHeight), kBackground, 0));
        EXPECT_TRUE(AllNear(output, QRect(fitted->right() + 1, 0, kPaneWidth, kPaneHeight), kBackground, 0));
    };
    check("paused");
    EXPECT_EQ(player_->LastError(), "");

    // Playing on, mpv takes the same graph.
    const std::string graph = player_->AppliedGraph();
    player_->PT_Pause();
    EXPECT_EQ(player_->GraphBuilds(), builds + 1);
    ASSERT_TRUE(WaitFresh(3));
    EXPECT_EQ(player_->AppliedGraph(), graph);
    check("playing");
    EXPECT_FALSE(notify_.Has(PREVIEW_FAILED));
}

TEST_F(PausedPreviewTest, ResumingShowsNoPictureWithoutTheChangesShownWhilePaused)
{
    // Far from the key frame: mpv decodes the picture again through the new graph at resume. The left
    // half keeps one colour, so the edited picture there is known; where the right half moves, mpv's
    // pictures through the graph before differ from frame to frame and are told apart by nothing but
    // the graph they came through.
    enum class Edit { Brightness, Crop };
    struct Case {
        const char* name;
        const char* clip;
        const char* options;
        Edit edit;
        bool resumeAtOnce;  // before the paused picture has been decoded here again
    };
    const Case cases[] = {
        {"one colour, brightness", "redblue.mp4", kRedBlueLongGop, Edit::Brightness, false},
        {"one colour, brightness, at once", "redblue.mp4", kRedBlueLongGop, Edit::Brightness, true},
        {"moving, brightness", "greymoving.mp4", kGreyBesideMoving, Edit::Brightness, false},
        {"moving, brightness, at once", "greymoving.mp4", kGreyBesideMoving, Edit::Brightness, true},
        {"moving, crop", "greymoving.mp4", kGreyBesideMoving, Edit::Crop, false},
        {"moving, crop, at once", "greymoving.mp4", kGreyBesideMoving, Edit::Crop, true},
    };
    const QSize frame(320, 240);
    const QRect leftHalf(0, 0, 160, 240);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player_ = std::make_unique<CPreviewPlayer>("null");
        effect_->Enable(false);
        crop_->Enable(false);
        ASSERT_TRUE(StartPaused(Clip(c.clip, c.options))) << player_->LastError();
        ASSERT_TRUE(PausedAt(1'000'000));
        // The pane's part that shows the left half once edited.
        const QRect shown = c.edit == Edit::Crop ? leftHalf : QRect(QPoint(0, 0), frame);
        const auto fitted = FitDisplayRect(kPane, shown, frame);
        ASSERT_TRUE(fitted);
        const QRect still = MapSourceRectToDisplay(shown, *fitted, leftHalf)->adjusted(3, 3, -3, -3);
        const QImage plain = outputView_.frame().copy(still);

        if (c.edit == Edit::Brightness) {
            effect_->Enable(true);
            effect_->SetBrightness(60);
        } else {
            crop_->Enable(true);
            crop_->SetRect(leftHalf.x(), leftHalf.y(), leftHalf.width(), leftHalf.height());
        }
        if (!c.resumeAtOnce) {
            ASSERT_TRUE(OutputChanged());
            EXPECT_GT(MeanAbsoluteDifference(outputView_.frame().copy(still), plain), 20);
        }

        // The pictures the player draws after the resume; the one on screen may be handed again.
        std::vector<QImage> resumed;
        const int64_t drawn = player_->FramesShown();
        outputView_.onFrame = [&](const QImage& picture) {
            if (player_->FramesShown() > drawn)
                resumed.push_back(picture.copy(still));
        };
        player_->PT_Pause();
        EXPECT_EQ(player_->PT_PlayState(), PLAYSTATE_PLAYING);
        ASSERT_TRUE(WaitFresh(5));
        outputView_.onFrame = nullptr;
        ASSERT_FALSE(resumed.empty());
        // The edited part is of one colour: every picture after the resume shows it alike.
        const QImage& last = resumed.back();
        EXPECT_GT(MeanAbsoluteDifference(last, plain), 20);
        for (size_t i = 0; i < resumed.size(); ++i)
            EXPECT_LT(MeanAbsoluteDifference(resumed[i], last), 4) << "picture " << i << " after the resume";
        EXPECT_EQ(player_->PT_PlayState(), PLAYSTATE_PLAYING);
        player_->PT_Stop();
    }
}

TEST_F(PausedPreviewTest, APictureStoredSidewaysIsCroppedUprightWhilePaused)
{
    // Red left, blue right, tagged to be turned a quarter: upright, blue stands above red. The
    // paused picture is decoded as stored, so the graph run over it must turn it first too.
    const std::string stored = Clip("stored.mp4", kRedBlueLongGop);
    ASSERT_TRUE(StartPaused(Clip("sideways.mp4", ("-i " + stored + " -c copy -metadata:s:v:0 rotate=90").c_str())))
        << player_->LastError();
    ASSERT_TRUE(PausedAt(1'000'000));
    const int builds = player_->GraphBuilds();
    crop_->Enable(true);
    crop_->SetRect(0, 0, 240, 160);
    ASSERT_TRUE(OutputChanged());
    EXPECT_EQ(player_->GraphBuilds(), builds);
    const auto fitted = FitDisplayRect(kPane, QRect(0, 0, 240, 160), QSize(240, 320));
    ASSERT_TRUE(fitted);
    EXPECT_TRUE(AllNear(outputView_.frame(), fitted->adjusted(3, 3, -3, -3), Qt::blue, 40));
    EXPECT_EQ(player_->LastError(), "");
}

TEST_F(PausedPreviewTest, ResumingSeekingAndClosingWhileThePictureDecodesAreSafe)
{
    const std::string clip = Clip("moving.mp4", kMovingLong);
    enum class Then { Resume, Seek, Stop, Close };
    for (Then then : {Then::Resume, Then::Seek, Then::Stop, Then::Close}) {
        SCOPED_TRACE(static_cast<int>(then));
        ASSERT_TRUE(StartPaused(clip)) << player_->LastError();
        // Far from the key frame; the decode starts once the seek has landed, and the change waits
        // for it.
        ASSERT_TRUE(PausedAt(9'500'000));
        effect_->Enable(true);
        effect_->SetBrightness(then == Then::Seek ? 40 : 20);
        ServeEventsFor(5);  // the change waits for the picture
        switch (then) {
        case Then::Resume:
            // The waiting change goes to mpv.
            player_->PT_Pause();
            ASSERT_TRUE(WaitFresh(2));
            EXPECT_EQ(player_->PT_PlayState(), PLAYSTATE_PLAYING);
            EXPECT_TRUE(GraphHasBrightness(player_->AppliedGraph(), 20)) << player_->AppliedGraph();
            player_->PT_Pause();
            break;
        case Then::Seek:
            ASSERT_TRUE(PausedAt(400'000));
            EXPECT_NEAR(player_->PT_GetCurentTime(), 400'000, 40'000);
            EXPECT_TRUE(GraphHasBrightness(player_->AppliedGraph(), 40)) << player_->AppliedGraph();
            break;
        case Then::Stop:
            player_->PT_Stop();
            ServeEventsFor(300);
            EXPECT_TRUE(outputView_.frame().isNull());
            continue;
        case Then::Close:
            player_.reset();
            ServeEventsFor(300);  // nothing queued for the player may arrive now
            player_ = std::make_unique<CPreviewPlayer>("null");
            continue;
        }
        // Still paused, or paused again: the next change is shown in-process.
        ASSERT_TRUE(ServeEventsUntil([&] { return !player_->EditsPending(); }, kPreviewWaitMs));
        const int builds = player_->GraphBuilds();
        const double before = Mean(outputView_.frame(), kPane, 3);
        effect_->SetBrightness(-40);
        ASSERT_TRUE(OutputChanged());
        EXPECT_LT(Mean(outputView_.frame(), kPane, 3), before - 20);
        EXPECT_EQ(player_->GraphBuilds(), builds);
        EXPECT_EQ(player_->LastError(), "");
        player_->PT_Stop();
    }
}

TEST_F(PausedPreviewTest, ADvdTitleOrAPictureThatCannotBeDecodedIsRebuiltByMpv)
{
    const std::string disc = MakeDvdDisc(dir_, "disc", {DvdTitleContent{}});
    ASSERT_FALSE(disc.empty()) << "the DVD tools could not make the disc";
    const std::string gone = Clip("gone.mp4", kGreyPerFrame);
    struct Case {
        const char* name;
        std::string source;
        bool removeAfterStart;
    };
    const Case cases[] = {
        {"DVD title", disc + "/VIDEO_TS/VTS_01_0.IFO", false},
        {"source removed while open", gone, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player_ = std::make_unique<CPreviewPlayer>("null");
        player_->SetDvdSourceLookup(DvdTitleSetSource);
        effect_->Enable(false);
        ASSERT_TRUE(StartPaused(c.source)) << player_->LastError();
        if (c.removeAfterStart) {
            ASSERT_EQ(std::remove(c.source.c_str()), 0);  // mpv keeps the file open
        }
        const int builds = player_->GraphBuilds();
        const double before = Mean(outputView_.frame(), kPane, 3);
        effect_->Enable(true);
        effect_->SetBrightness(50);
        ASSERT_TRUE(ServeEventsUntil(
            [&] { return !player_->EditsPending() && Mean(outputView_.frame(), kPane, 3) > before + 15; },
            kPreviewWaitMs));
        EXPECT_EQ(player_->GraphBuilds(), builds + 1);
        EXPECT_EQ(player_->StillPictures(), 0);
        EXPECT_EQ(player_->PT_PlayState(), PLAYSTATE_PAUSED);
        EXPECT_EQ(player_->LastError(), "");
        player_->PT_Stop();
    }
}

}  // namespace
