// The player panel on the real libmpv (null audio) with clips made by ffmpeg: its controls per
// state, the slider's messages, the time text, the picture it shows, snapshots, and the main window
// feeding it.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QRegularExpression>
#include <memory>
#include <ostream>

#include "app/player_panel.h"
#include "controls/alpha_button.h"
#include "controls/bitmap_slider.h"
#include "controls/control_id.h"
#include "controls/control_messages.h"
#include "playback/video_view.h"
#include "tests/app/item_list_fixture.h"
#include "tests/encoder/dvd_disc_maker.h"
#include "tests/support/event_wait.h"
#include "tests/support/shell_open_recorder.h"

namespace {

// Upper bound in milliseconds (30 s) for each ServeEventsUntil wait. A slow decoder on a loaded
// machine still passes, and a hang still ends the wait with a failure.
constexpr int kWaitMs = 30000;

// 3 s of a moving picture with a tone; 2 s of solid red; 2 s of a tone alone.
constexpr const char* kPictureAndTone =
    "-f lavfi -i testsrc=size=320x240:rate=25:duration=3 -f lavfi -i sine=frequency=440:sample_rate=44100:duration=3 "
    "-c:v mpeg4 -q:v 3 -c:a mp2 -b:a 128k";
// A single solid colour lets the picture test average a block of pixels without caring which frame
// is shown. Its 160x120 size is what the snapshot test expects in each saved PNG.
constexpr const char* kSolidRed = "-f lavfi -i color=c=red:size=160x120:rate=25:duration=2 -c:v mpeg4 -q:v 1";
// An audio-only source of 2 s. The end-of-stream test watches its time text, and the snapshot test
// uses it to show that a source without video yields no file.
constexpr const char* kToneAlone = "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 -c:a pcm_s16le";

// One row of the control table the tests compare: slider, Play, Stop and Snapshot enabled, and
// which of Play and Pause is visible. The defaulted equality lets one EXPECT_EQ compare a whole
// row.
struct Controls {
    bool sliderEnabled, playEnabled, playShown, pauseShown, stopEnabled, snapshotEnabled;
    bool operator==(const Controls&) const = default;
};

// Lets gtest print a Controls value when an EXPECT_EQ fails. The bools stream as 1 or 0, so the
// running row prints as "{slider 1, play 1/0, pause 1, stop 1, snapshot 1}".
std::ostream& operator<<(std::ostream& out, const Controls& c)
{
    return out << "{slider " << c.sliderEnabled << ", play " << c.playEnabled << "/" << c.playShown << ", pause "
               << c.pauseShown << ", stop " << c.stopEnabled << ", snapshot " << c.snapshotEnabled << "}";
}

// The clips are made once for the suite because encoding them with ffmpeg is slow. Each test gets
// a freshly built and shown panel, so no playback state carries from one test to the next.
class PlayerPanelTest : public ::testing::Test {
protected:
    // Runs once before the first test. SetUp asserts each clip path is non-empty, so a clip ffmpeg
    // could not make stops every test at once. The junk file is 4096 'x' bytes under an .avi name:
    // a media extension with nothing decodable in it.
    static void SetUpTestSuite()
    {
        clips = std::make_unique<TempDir>();
        videoClip = MakeMediaFixture(*clips, "video.avi", kPictureAndTone);
        redClip = MakeMediaFixture(*clips, "red.avi", kSolidRed);
        toneClip = MakeMediaFixture(*clips, "tone.wav", kToneAlone);
        junkClip = clips->write("junk.avi", std::string(4096, 'x'));
    }
    // Releases the shared TempDir after the last test of the suite.
    static void TearDownTestSuite() { clips.reset(); }

    // Members are initialised in declaration order before this body runs. So the program folder
    // and the skin and shell recorders exist before the panel is built, and SetUp can already see
    // any skin failure from its construction. processEvents lets the show and first layout take
    // place.
    PlayerPanelTest()
    {
        panel = std::make_unique<CPlayerDlg>();
        panel->show();
        QCoreApplication::processEvents();
    }

    // A fatal failure here skips the test body. This happens when a clip could not be made, or
    // when the panel recorded a skin failure while loading.
    void SetUp() override
    {
        ASSERT_FALSE(videoClip.empty());
        ASSERT_FALSE(redClip.empty());
        ASSERT_FALSE(toneClip.empty());
        ASSERT_TRUE(skin.failures.empty());
    }

    // Looks a button up by control id. qobject_cast yields null if that control is not a
    // CAlphaButton, so Click and Table rely on each id used naming one.
    CAlphaButton* Button(int id) const { return qobject_cast<CAlphaButton*>(FindControlById(panel.get(), id)); }
    void Click(int id) const { Button(id)->click(); }
    // Fills the fields in the struct's order. isVisibleTo(panel) reports whether the panel itself
    // shows Play or Pause, independent of whether the top-level window is on screen.
    Controls Table() const
    {
        return {panel->slider()->IsEnabled(),
                Button(IDC_PLAYER_PLAY)->isEnabled(),
                Button(IDC_PLAYER_PLAY)->isVisibleTo(panel.get()),
                Button(IDC_PLAYER_PAUSE)->isVisibleTo(panel.get()),
                Button(IDC_PLAYER_STOP)->isEnabled(),
                Button(IDC_PLAYER_SNAPSHOT)->isEnabled()};
    }
    PlaybackState State() const { return panel->graph()->state(); }
    // The graph counts 1e7 units per second, so 15,000,000 reads as 1.5 s. Starting at -1 makes a
    // failed call, which EXPECT_EQ already flags, read as a negative time and not as zero.
    double Seconds() const
    {
        int64_t position = -1;
        EXPECT_EQ(panel->graph()->GetCurrentPosition(&position), S_OK);
        return position / 1e7;
    }
    // Seeks finish asynchronously. This serves events until the graph stops reporting a seek, so a
    // position read afterwards is where the seek landed. It returns false if that takes longer
    // than kWaitMs.
    bool Settle() const
    {
        return ServeEventsUntil([this] { return !panel->graph()->seeking(); }, kWaitMs);
    }
    // Plays the clip until its first frame is in the video view.
    void PlayToFirstFrame(const std::string& clip)
    {
        panel->SetSource(clip, nullptr);
        ASSERT_TRUE(panel->PlaySource());
        // The first frame reaches the view some time after PlaySource returns, so the view's frame
        // is polled until it is not null.
        ASSERT_TRUE(ServeEventsUntil([this] { return !panel->videoView()->frame().isNull(); }, kWaitMs));
    }
    // Delivers a slider notification to the panel as if sent by the control IDC_PLAYER_SLIDER. The
    // value is in milliseconds, the same unit as the slider range, which is about 3000 for the 3 s
    // clip.
    void Slider(int message, int milliseconds)
    {
        SendControlEvent(panel.get(), message, IDC_PLAYER_SLIDER, milliseconds);
    }

    // Shared by every test of the suite; being inline statics, they need no definition outside the
    // class.
    static inline std::unique_ptr<TempDir> clips;
    static inline std::string videoClip;
    static inline std::string redClip;
    static inline std::string toneClip;
    static inline std::string junkClip;

    // Destroyed in reverse order, so the panel goes before the recorders and the program folder it
    // was built on.
    TestProgramFolder folder;
    SkinFailureRecorder skin;
    ShellOpenRecorder shell;
    std::unique_ptr<CPlayerDlg> panel;
};

TEST_F(PlayerPanelTest, ControlsFollowTheStateFromClosedToRunningPausedAndStopped)
{
    EXPECT_EQ(panel->size(), QSize(kPlayerPanelWidth, kPlayerPanelHeight));
    EXPECT_TRUE(skin.failures.empty());

    // slider, play enabled/shown, pause shown, stop, snapshot
    const Controls closed{false, false, true, false, false, false};
    // Differs from closed only in Play: a source alone enables Play, but nothing can yet be
    // seeked, stopped or snapped.
    const Controls closedWithSource{false, true, true, false, false, false};
    const Controls running{true, true, false, true, true, true};
    const Controls paused{true, true, true, false, true, true};
    // Unlike closed, Snapshot stays enabled after a stop, because the last picture is still in the
    // view.
    const Controls stopped{false, true, true, false, false, true};

    // UpdateControls is called explicitly after each SetSource so the table reflects the new
    // source before it is read.
    panel->UpdateControls();
    EXPECT_EQ(Table(), closed);
    EXPECT_EQ(panel->TimeText(), kZeroPlayTime);
    panel->SetSource(videoClip, nullptr);
    panel->UpdateControls();
    EXPECT_EQ(Table(), closedWithSource);

    // The click opens and starts the file before returning, so state, table and slider range are
    // checked without serving events. The range maximum is the duration in ms: about 3000 for the
    // 3 s clip, within 100.
    Click(IDC_PLAYER_PLAY);
    EXPECT_EQ(State(), PlaybackState::Running);
    EXPECT_EQ(Table(), running);
    EXPECT_TRUE(panel->positionTimerActive());
    EXPECT_EQ(panel->slider()->GetRangeMin(), 0);
    EXPECT_NEAR(panel->slider()->GetRangeMax(), 3000, 100);

    // Plays past 0.3 s so the paused position is clearly above zero and the resume check below can
    // tell a resume from a restart.
    ASSERT_TRUE(ServeEventsUntil([this] { return Seconds() > 0.3; }, kWaitMs));
    Click(IDC_PLAYER_PAUSE);
    EXPECT_EQ(State(), PlaybackState::Paused);
    EXPECT_EQ(Table(), paused);
    const double pausedAt = Seconds();

    // Play from paused resumes where it was; it does not open the file again.
    Click(IDC_PLAYER_PLAY);
    EXPECT_EQ(State(), PlaybackState::Running);
    EXPECT_EQ(Table(), running);
    // Allows 0.05 s of rounding between the position read at pause and the one read after
    // resuming; a restart from zero would fall far below.
    EXPECT_GE(Seconds(), pausedAt - 0.05);

    Click(IDC_PLAYER_STOP);
    EXPECT_EQ(State(), PlaybackState::Stopped);
    EXPECT_EQ(Table(), stopped);
    // The stop rewinds through a seek, so the position is read only once it settles. 0.04 s is one
    // frame at the clip's 25 fps.
    ASSERT_TRUE(Settle());
    EXPECT_NEAR(Seconds(), 0.0, 0.04);
    EXPECT_EQ(panel->TimeText(), kZeroPlayTime);
    // The position timer goes on after a stop.
    EXPECT_TRUE(panel->positionTimerActive());

    // Stopped, its picture is no other source's: without a source the panel closes and has nothing to
    // snap.
    panel->SetSource({}, nullptr);
    panel->UpdateControls();
    EXPECT_EQ(State(), PlaybackState::Closed);
    EXPECT_EQ(Table(), closed);
    // EnablePlay sets the button directly, even with no source loaded.
    panel->EnablePlay(true);
    EXPECT_TRUE(Button(IDC_PLAYER_PLAY)->isEnabled());
    panel->EnablePlay(false);
    EXPECT_FALSE(Button(IDC_PLAYER_PLAY)->isEnabled());
}

TEST_F(PlayerPanelTest, MissingPicturesLeaveTheirPartsUndrawnWithoutAMessage)
{
    const char* pictures[] = {"images/player_backgnd.bmp", "images/PlayTimeBackground.bmp",
                              "images/trake_slider.bmp",   "images/thumb.bmp",
                              "images/button_play.png",    "images/button_open_folder.png"};
    // Each pass builds a program folder with exactly one picture removed and a new panel on top of
    // it. A missing picture must not record a skin failure or stop playback.
    for (const char* picture : pictures) {
        // Scoped to the loop body, so each pass starts from a complete folder and only its own
        // picture is missing.
        TestProgramFolder partial;
        partial.Remove(picture);
        CPlayerDlg shown;
        shown.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(skin.failures.empty()) << picture;
        shown.SetSource(videoClip, nullptr);
        EXPECT_TRUE(shown.PlaySource()) << picture;
        EXPECT_EQ(shown.graph()->state(), PlaybackState::Running) << picture;
        // Without the Play strip no button has one, and the layout leaves them where they are.
        const auto* stop = qobject_cast<CAlphaButton*>(FindControlById(&shown, IDC_PLAYER_STOP));
        // Only the missing Play strip leaves Stop without an image. A button without an image
        // keeps the origin position the layout never moved it from.
        EXPECT_EQ(stop->strip().HasImage(), std::string(picture) != "images/button_play.png") << picture;
        if (!stop->strip().HasImage()) {
            EXPECT_EQ(stop->pos(), QPoint(0, 0));
        }
    }
}

TEST_F(PlayerPanelTest, AFileThatDoesNotOpenLeavesThePanelClosedAndItsButtonsAsTheyWere)
{
    // One file has unreadable contents and one does not exist. Both must fail without opening,
    // starting the timer, or changing the buttons UpdateControls set just before.
    for (const std::string& bad : {junkClip, clips->file("missing.avi")}) {
        panel->SetSource(bad, nullptr);
        panel->UpdateControls();
        const Controls before = Table();
        EXPECT_FALSE(panel->PlaySource()) << bad;
        EXPECT_EQ(State(), PlaybackState::Closed);
        EXPECT_EQ(Table(), before);
        EXPECT_FALSE(panel->positionTimerActive());
    }
    // Nothing to play: Play does nothing and says so.
    panel->SetSource({}, nullptr);
    // With an empty source, PlaySource reports success yet opens nothing, so the state stays
    // Closed.
    EXPECT_TRUE(panel->PlaySource());
    EXPECT_EQ(State(), PlaybackState::Closed);
}

TEST_F(PlayerPanelTest, TheSliderSeeksPausesWhileDraggingAndResumesOnlyWhatWasRunning)
{
    panel->SetSource(videoClip, nullptr);
    ASSERT_TRUE(panel->PlaySource());
    ASSERT_TRUE(ServeEventsUntil([this] { return Seconds() > 0.2; }, kWaitMs));

    // Running: the click pauses, every move seeks, the release resumes.
    Slider(WM_BITMAPSLIDER_CLICK, 0);
    EXPECT_EQ(State(), PlaybackState::Paused);
    // Each track message seeks to its value: 1000 ms seeks to 1 s while the source stays paused.
    Slider(WM_BITMAPSLIDER_TRACK, 1000);
    ASSERT_TRUE(Settle());
    EXPECT_NEAR(Seconds(), 1.0, 0.04);
    EXPECT_EQ(State(), PlaybackState::Paused);
    // The timer leaves the thumb to the mouse while the drag lasts.
    panel->slider()->SetPos(2500);
    panel->OnTimer(TIMER_PLAY_POSITION);
    EXPECT_EQ(panel->slider()->GetPos(), 2500);
    // The release ends the drag. It seeks to 1.5 s and resumes, because playback was running when
    // the click came.
    Slider(WM_BITMAPSLIDER_CHANGED, 1500);
    EXPECT_EQ(State(), PlaybackState::Running);
    ASSERT_TRUE(Settle());
    EXPECT_GE(Seconds(), 1.5 - 0.04);
    panel->OnTimer(TIMER_PLAY_POSITION);
    // Once the drag is over, the timer again moves the thumb to the position in ms. 250 ms allows
    // for playback advancing between the two reads.
    EXPECT_NEAR(panel->slider()->GetPos(), Seconds() * 1000, 250);

    // Paused: the drag seeks and the panel stays paused after the release.
    Click(IDC_PLAYER_PAUSE);
    ASSERT_EQ(State(), PlaybackState::Paused);
    Slider(WM_BITMAPSLIDER_CLICK, 0);
    Slider(WM_BITMAPSLIDER_TRACK, 500);
    Slider(WM_BITMAPSLIDER_TRACK, 2000);
    // Only the release position counts, so the source ends at 2.2 s. Since it was paused at the
    // click, it stays paused.
    Slider(WM_BITMAPSLIDER_CHANGED, 2200);
    EXPECT_EQ(State(), PlaybackState::Paused);
    ASSERT_TRUE(Settle());
    EXPECT_NEAR(Seconds(), 2.2, 0.04);
    // The time text drops fractions: 2.2 s shows as 00:00:02 against the 3 s duration.
    EXPECT_EQ(panel->TimeText(), "00:00:02/00:00:03");
    panel->OnTimer(TIMER_PLAY_POSITION);
    EXPECT_NEAR(panel->slider()->GetPos(), 2200, 40);

    // A key move arrives without a click: it only seeks.
    Slider(WM_BITMAPSLIDER_CHANGED, 700);
    EXPECT_EQ(State(), PlaybackState::Paused);
    ASSERT_TRUE(Settle());
    EXPECT_NEAR(Seconds(), 0.7, 0.04);
    EXPECT_EQ(panel->TimeText(), "00:00:00/00:00:03");
}

TEST_F(PlayerPanelTest, TheEndStopsAndRewindsAndPlayThenStartsTheFileAgain)
{
    panel->SetSource(toneClip, nullptr);
    ASSERT_TRUE(panel->PlaySource());
    // An audio source has its time text running too.
    ASSERT_TRUE(ServeEventsUntil([this] { return panel->TimeText() == "00:00:01/00:00:02"; }, kWaitMs));
    // The tone clip plays to its end. The panel then reports Stopped and rewinds, so the position
    // and time text are read after the rewind seek settles.
    ASSERT_TRUE(ServeEventsUntil([this] { return State() == PlaybackState::Stopped; }, kWaitMs));
    ASSERT_TRUE(Settle());
    EXPECT_NEAR(Seconds(), 0.0, 0.04);
    EXPECT_EQ(panel->TimeText(), kZeroPlayTime);

    // Play after the end starts from the beginning, so the position is under 0.5 s just after the
    // call. The slider range is reset to the 2 s duration.
    ASSERT_TRUE(panel->PlaySource());
    EXPECT_EQ(State(), PlaybackState::Running);
    EXPECT_LT(Seconds(), 0.5);
    EXPECT_NEAR(panel->slider()->GetRangeMax(), 2000, 100);
}

TEST_F(PlayerPanelTest, TheVideoViewShowsTheClipsPicture)
{
    PlayToFirstFrame(redClip);
    Click(IDC_PLAYER_PAUSE);
    // Gives the paused frame 200 ms to be painted before the view is grabbed.
    ServeEventsFor(200);
    const QImage shown = panel->videoView()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The view fills the panel's width and the panel's height minus the control band.
    ASSERT_EQ(shown.size(), QSize(kPlayerPanelWidth, kPlayerPanelHeight - kPlayerControlBand));
    // The middle of the view: the picture, 4:3 in a wider view's full width, letterboxed above and
    // below.
    const QRect middle(shown.width() / 2 - 40, shown.height() / 2 - 30, 80, 60);
    double red = 0, green = 0, blue = 0;
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
        for (int x = middle.left(); x <= middle.right(); ++x) {
            const QRgb pixel = shown.pixel(x, y);
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
        }
    }
    // 80 × 60 gives 4800 pixels. A mean red above 200 with green and blue below 40 identifies the
    // red clip.
    const double count = middle.width() * middle.height();
    EXPECT_GT(red / count, 200);
    EXPECT_LT(green / count, 40);
    EXPECT_LT(blue / count, 40);
    // The bands beyond the picture's aspect stay black.
    for (const int y : {3, shown.height() - 4}) {
        const QRgb band = shown.pixel(shown.width() / 2, y);
        EXPECT_LT(qRed(band) + qGreen(band) + qBlue(band), 30) << y;
    }
}

TEST_F(PlayerPanelTest, SnapshotsArePngsOfTheSourceSizeThatNeverReplaceEachOther)
{
    const QString folderPath = QString::fromStdString(CPlayerDlg::SnapshotFolder());
    ASSERT_FALSE(folderPath.isEmpty());
    QDir snapshots(folderPath);
    // Starts with no snapshot folder, so the first click exercises the missing-folder case.
    snapshots.removeRecursively();

    // No folder: nothing is written and nothing fails.
    PlayToFirstFrame(redClip);
    Click(IDC_PLAYER_PAUSE);
    Click(IDC_PLAYER_SNAPSHOT);
    EXPECT_FALSE(snapshots.exists());

    ASSERT_TRUE(QDir().mkpath(folderPath));
    // Three quick clicks must give three files. When names would collide, the pattern allows a
    // "(n)" suffix after the digits so no earlier file is overwritten.
    for (int i = 0; i < 3; ++i)
        Click(IDC_PLAYER_SNAPSHOT);
    const QStringList names = snapshots.entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(names.size(), 3) << names.join(QLatin1Char(' ')).toStdString();
    // Names are 9 to 14 digits, an optional single digit in parentheses, and .png.
    const QRegularExpression pattern(QStringLiteral("^\\d{9,14}(\\(\\d\\))?\\.png$"));
    for (const QString& name : names) {
        EXPECT_TRUE(pattern.match(name).hasMatch()) << name.toStdString();
        const QImage image(snapshots.filePath(name), "PNG");
        // The image has the source's 160x120 size, not the view's, and its centre pixel (80,60) is
        // red.
        EXPECT_EQ(image.size(), QSize(160, 120)) << name.toStdString();
        EXPECT_GT(qRed(image.pixel(80, 60)), 200);
    }

    // An audio source has nothing to take, though the button is enabled.
    panel->SetSource(toneClip, nullptr);
    // Stops the red clip before the tone clip is started in its place.
    panel->StopSource();
    ASSERT_TRUE(panel->PlaySource());
    EXPECT_TRUE(Button(IDC_PLAYER_SNAPSHOT)->isEnabled());
    Click(IDC_PLAYER_SNAPSHOT);
    EXPECT_EQ(snapshots.entryList(QDir::Files).size(), 3);

    // Open Folder hands the snapshot folder to the shell. The recorder captures the target in
    // place of opening it.
    Click(IDC_PLAYER_OPEN_FOLDER);
    ASSERT_EQ(shell.targets.size(), 1u);
    EXPECT_EQ(shell.targets[0], folderPath);
    snapshots.removeRecursively();
}

TEST_F(PlayerPanelTest, AFileWithoutADurationGetsNoSliderRangeAndNoTimer)
{
    // A single picture opens as video without a length to seek in.
    const std::string still = MakeMediaFixture(*clips, "still.png", "-f lavfi -i color=c=blue:size=64x48 -frames:v 1");
    ASSERT_FALSE(still.empty());
    // A range of 1234 acts as a marker: if the panel set a range for this file, the maximum would
    // no longer be 1234.
    panel->slider()->SetRange(0, 1234);
    panel->SetSource(still, nullptr);
    ASSERT_TRUE(panel->PlaySource());
    int64_t duration = 0;
    // The test rests on the file having no duration. If mpv reports one, the test skips rather
    // than fails.
    if (panel->graph()->GetDuration(&duration) == S_OK)
        GTEST_SKIP() << "mpv gives this file a duration of " << duration;
    EXPECT_FALSE(panel->positionTimerActive());
    EXPECT_EQ(panel->slider()->GetRangeMax(), 1234);
    // Without a duration, the time text stays empty rather than showing 00:00:00.
    EXPECT_EQ(panel->TimeText(), "");
}

TEST_F(PlayerPanelTest, ADvdItemPlaysTheTitleOfItsFirstTitleSet)
{
    DvdTitleContent first;
    first.seconds = 4;
    first.subpicture = false;
    DvdTitleContent second;
    second.seconds = 2;
    second.subpicture = false;
    // Two titles of 4 s and 2 s. Only the first title's 4 s must show up in the duration when
    // title set 1 is played.
    const std::string disc = MakeDvdDisc(*clips, "Disc", {first, second});
    ASSERT_FALSE(disc.empty()) << "the DVD tools could not make the disc";

    // The item's source is title set 1's information file.
    panel->SetSource(disc + "/VIDEO_TS/VTS_01_0.IFO", nullptr);
    ASSERT_TRUE(panel->PlaySource());
    EXPECT_EQ(State(), PlaybackState::Running);
    EXPECT_TRUE(panel->graph()->hasVideo());
    EXPECT_EQ(panel->graph()->videoSize(), QSize(720, 576));
    int64_t duration = 0;
    ASSERT_EQ(panel->graph()->GetDuration(&duration), S_OK);
    EXPECT_NEAR(duration / 1e7, 4.0, 0.3);
    EXPECT_TRUE(panel->positionTimerActive());
    EXPECT_TRUE(ServeEventsUntil([this] { return !panel->videoView()->frame().isNull(); }, kWaitMs));

    // The same disc with its names in mixed case.
    const std::string mixed = CopyDvdDiscInMixedCase(disc, clips->file("Mixed"));
    ASSERT_FALSE(mixed.empty());
    panel->StopSource();
    panel->SetSource(mixed + "/Video_Ts/Vts_01_0.Ifo", nullptr);
    ASSERT_TRUE(panel->PlaySource());
    EXPECT_EQ(State(), PlaybackState::Running);
    ASSERT_EQ(panel->graph()->GetDuration(&duration), S_OK);
    EXPECT_NEAR(duration / 1e7, 4.0, 0.3);

    // A folder that is no disc does not open.
    const std::string notADisc = clips->file("NotADisc/VIDEO_TS");
    // A VIDEO_TS folder whose IFO holds no disc structure. PlaySource must fail and leave the
    // panel closed.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(notADisc)));
    clips->write("NotADisc/VIDEO_TS/VTS_01_0.IFO", std::string(2048, '\0'));
    panel->StopSource();
    panel->SetSource(notADisc + "/VTS_01_0.IFO", nullptr);
    EXPECT_FALSE(panel->PlaySource());
    EXPECT_EQ(State(), PlaybackState::Closed);
}

TEST_F(PlayerPanelTest, ADvdItemOfAPlayAllDiscPlaysWhatItConverts)
{
    // A 3 s and an 8 s clip stored once, a title each and then both: the item converts 11 s.
    const std::string disc = MakePlayAllDvdDisc(*clips, "PlayAll", ThreeAndEightSecondClips(), {{0}, {1}, {0, 1}});
    ASSERT_FALSE(disc.empty()) << "the DVD tools could not make the disc";
    panel->SetSource(disc + "/VIDEO_TS/VTS_01_0.IFO", nullptr);
    ASSERT_TRUE(panel->PlaySource());
    int64_t duration = 0;
    ASSERT_EQ(panel->graph()->GetDuration(&duration), S_OK);
    EXPECT_NEAR(duration / 1e7, 11.0, 0.3);
    EXPECT_TRUE(ServeEventsUntil([this] { return panel->TimeText().endsWith(QStringLiteral("/00:00:11")); }, kWaitMs))
        << panel->TimeText().toStdString();
}

// The window's own panel, fed by the item list.
class PlayerInMainWindowTest : public ItemListFixture {
protected:
    // dynamic_cast yields null if the window's panel is not a CPlayerDlg; each test asserts
    // non-null before using it.
    CPlayerDlg* Panel() const { return dynamic_cast<CPlayerDlg*>(&window->playerPanel()); }
};

TEST_F(PlayerInMainWindowTest, SelectionShowsDoubleClickPlaysRemoveAndGoStop)
{
    CPlayerDlg* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isWindow());
    EXPECT_EQ(panel->parentWidget(), window.get());
    // The panel is a child of the main window at a fixed rectangle, not a separate top-level
    // window.
    EXPECT_EQ(panel->geometry(), QRect(860 - 312, 140, 289, 343));
    EXPECT_TRUE(panel->isVisible());

    for (const std::string& clip : {videoClip, toneClip})
        AddByDialog(clip);
    ASSERT_EQ(list->GetItemCount(), 2);

    // Selecting a row loads its source and task into the panel without starting playback; Play
    // becomes enabled.
    SelectRows(*list, {1});
    EXPECT_EQ(panel->sourcePath(), toneClip);
    EXPECT_EQ(panel->task(), RowTask(*list, 1));
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(FindControlById(panel, IDC_PLAYER_PLAY))->isEnabled());

    SelectRows(*list, {0});
    // The double-click is emitted directly on a cell of row 0. It plays that row's source at once.
    emit list->doubleClicked(list->model()->index(0, 1));
    EXPECT_EQ(panel->graph()->state(), PlaybackState::Running);
    EXPECT_EQ(panel->sourcePath(), videoClip);

    // Another selection leaves playback running; the panel only learns what it would play next.
    SelectRows(*list, {1});
    EXPECT_EQ(panel->graph()->state(), PlaybackState::Running);
    EXPECT_EQ(panel->sourcePath(), toneClip);

    // Removing the shown row empties the panel before the task goes, and stops it; with no source
    // left, nothing stays open.
    Control<CAlphaButton>(IDC_REMOVE)->click();
    EXPECT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(panel->task(), nullptr);
    EXPECT_EQ(panel->sourcePath(), "");
    EXPECT_EQ(panel->graph()->state(), PlaybackState::Closed);
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(FindControlById(panel, IDC_PLAYER_PLAY))->isEnabled());

    // Go stops the player before the conversion starts.
    SelectRows(*list, {0});
    ASSERT_TRUE(panel->PlaySource());
    ASSERT_EQ(panel->graph()->state(), PlaybackState::Running);
    // Each driver runs while a modal dialog is open. It records the panel's state during the
    // conversion Go starts, rather than after that dialog returns.
    ScriptedModalHost host;
    PlaybackState stateDuringGo = PlaybackState::Running;
    bool playEnabledDuringGo = true;
    host.drivers.push_back([&](QDialog&) {
        stateDuringGo = panel->graph()->state();
        playEnabledDuringGo = qobject_cast<QAbstractButton*>(FindControlById(panel, IDC_PLAYER_PLAY))->isEnabled();
    });
    Control<CAlphaButton>(IDC_GO)->click();
    // Exactly one modal dialog opens during Go.
    ASSERT_EQ(host.runs.size(), 1u);
    EXPECT_EQ(stateDuringGo, PlaybackState::Stopped);
    EXPECT_FALSE(playEnabledDuringGo);

    // Esc in the panel is the main window's: the panel does not close itself.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &escape);
    EXPECT_TRUE(panel->isVisibleTo(window.get()));

    // The tear-down takes the panel first.
    QPointer<CPlayerDlg> gone(panel);
    window->DestroyWindow();
    EXPECT_TRUE(gone.isNull());
}

TEST_F(PlayerInMainWindowTest, ThePictureOfARowNoLongerShownGoesAndSnapshotWithIt)
{
    CPlayerDlg* panel = Panel();
    ASSERT_NE(panel, nullptr);
    // Made again under the same name, into the clip folder this fixture provides.
    const std::string redClip = MakeMediaFixture(*clips, "red.avi", kSolidRed);
    ASSERT_FALSE(redClip.empty());
    const QString snapshotFolder = QString::fromStdString(CPlayerDlg::SnapshotFolder());
    ASSERT_FALSE(snapshotFolder.isEmpty());
    QDir snapshots(snapshotFolder);
    const auto button = [&](int id) { return qobject_cast<QAbstractButton*>(FindControlById(panel, id)); };

    // What happens after row 0 (red) plays with its first frame shown. The cases cover
    // stop-then-change, clearing, removing, and changing the selection while playback runs.
    enum class Then { StopAndSelectAnother, StopAndSelectTwo, StopAndUncheckAnother, Clear, Remove, SelectAnother };
    struct Case {
        const char* name;
        Then then;
        bool pictureStays;
        PlaybackState state;
    };
    const Case cases[] = {
        {"stopped, another row selected", Then::StopAndSelectAnother, false, PlaybackState::Closed},
        {"stopped, two rows selected", Then::StopAndSelectTwo, false, PlaybackState::Closed},
        {"cleared while playing", Then::Clear, false, PlaybackState::Closed},
        {"removed while playing", Then::Remove, false, PlaybackState::Closed},
        // What the shown row plays, or what still plays, stays.
        {"stopped, another row unchecked", Then::StopAndUncheckAnother, true, PlaybackState::Stopped},
        {"playing, another row selected", Then::SelectAnother, true, PlaybackState::Running},
    };
    // Every case starts from an empty list with the red clip as row 0 and the video clip as row 1.
    // Row 0 is playing and showing a frame.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Control<CAlphaButton>(IDC_CLEAR)->click();
        AddByDialog(redClip);
        AddByDialog(videoClip);
        ASSERT_EQ(list->GetItemCount(), 2);
        SelectRows(*list, {0});
        emit list->doubleClicked(list->model()->index(0, 1));
        ASSERT_EQ(panel->graph()->state(), PlaybackState::Running);
        ASSERT_TRUE(ServeEventsUntil([&] { return !panel->videoView()->frame().isNull(); }, kWaitMs));

        switch (c.then) {
        case Then::StopAndSelectAnother:
        case Then::StopAndSelectTwo:
        case Then::StopAndUncheckAnother:
            button(IDC_PLAYER_STOP)->click();
            ASSERT_EQ(panel->graph()->state(), PlaybackState::Stopped);
            // A stop keeps the last frame, and with it Snapshot.
            EXPECT_FALSE(panel->videoView()->frame().isNull());
            EXPECT_TRUE(button(IDC_PLAYER_SNAPSHOT)->isEnabled());
            if (c.then == Then::StopAndUncheckAnother)
                list->SetCheck(1, false);  // the list tells of a change; the row shown is the same
            else
                SelectRows(*list, c.then == Then::StopAndSelectAnother ? QList<int>{1} : QList<int>{0, 1});
            break;
        case Then::Clear:
            Control<CAlphaButton>(IDC_CLEAR)->click();
            break;
        case Then::Remove:
            Control<CAlphaButton>(IDC_REMOVE)->click();
            break;
        case Then::SelectAnother:
            SelectRows(*list, {1});
            break;
        }
        // Gives the panel 100 ms to act on the list's change before it is checked.
        ServeEventsFor(100);
        EXPECT_EQ(panel->graph()->state(), c.state);
        // The frame stays exactly when Snapshot stays enabled, in every case.
        EXPECT_EQ(!panel->videoView()->frame().isNull(), c.pictureStays);
        EXPECT_EQ(button(IDC_PLAYER_SNAPSHOT)->isEnabled(), c.pictureStays);
        if (!c.pictureStays) {
            // The view is black, and Snapshot writes nothing.
            const QImage shown = panel->videoView()->grab().toImage();
            const QRgb middle = shown.pixel(shown.width() / 2, shown.height() / 2);
            // The view is checked for pure black: the three channels sum to exactly zero.
            EXPECT_EQ(qRed(middle) + qGreen(middle) + qBlue(middle), 0);
            snapshots.removeRecursively();
            // An existing empty folder gives Snapshot somewhere to write, so an empty listing
            // shows it wrote nothing and did not merely fail for want of a folder.
            ASSERT_TRUE(QDir().mkpath(snapshotFolder));
            button(IDC_PLAYER_SNAPSHOT)->click();
            EXPECT_TRUE(snapshots.entryList(QDir::Files).isEmpty());
            snapshots.removeRecursively();
        }
        // Play starts what the panel now shows.
        if (c.then == Then::StopAndSelectAnother) {
            button(IDC_PLAYER_PLAY)->click();
            EXPECT_EQ(panel->graph()->state(), PlaybackState::Running);
            ASSERT_TRUE(ServeEventsUntil([&] { return !panel->videoView()->frame().isNull(); }, kWaitMs));
        }
        // Stops the panel so the next case's Clear starts from a stopped player.
        panel->StopSource();
    }
}

}  // namespace
