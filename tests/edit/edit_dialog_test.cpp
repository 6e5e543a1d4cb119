// The edit dialog over a player that records its calls: the frame (skin, layout, tabs, Apply, OK,
// Cancel), the preview it starts at once, the position timer with its settle after a seek,
// seeking only while playing, the trim markers, volume and mute.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/app_skin_failure.h"
#include "controls/alpha_button.h"
#include "controls/control_id.h"
#include "controls/control_messages.h"
#include "controls/drag_slider_ctrl.h"
#include "controls/image_strip.h"
#include "controls/x_slider_ctrl.h"
#include "controls/xp_tab_ctrl.h"
#include "edit/edit_dialog.h"
#include "edit/pages/preview_page_base.h"
#include "edit/preview/static_preview.h"
#include "engine/edit_settings.h"
#include "tests/app/qt_printers.h"
#include "tests/app/test_program_folder.h"
#include "tests/edit/fake_preview_player.h"
#include "tests/support/skin_failure_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui_recorders.h"

namespace fs = std::filesystem;

namespace {

// Player times are in microseconds: 8 seconds is PT_SetPosEx(8000000).
constexpr int64_t kSecond = 1'000'000;

class EditDialogTest : public ::testing::Test {
protected:
    // A 320 x 240 source whose trim ends at 10'000 ms, so the whole ten seconds are kept.
    EditDialogTest()
    {
        settings.source_width = 320;
        settings.source_height = 240;
        settings.trim_end = 10'000;
    }

    // Opens the dialog as the main window does: constructed, then shown.
    void Open()
    {
        // The dialog works on the fixture's own settings through the pointer; the factory's player
        // logs into `player`.
        dialog = std::make_unique<CEditDlg>(&settings, source, script, nullptr, FakePlayerFactory(player));
        dialog->show();
        QCoreApplication::processEvents();
    }

    template <typename T = QWidget>
    T* Control(int id) const
    {
        // Searched over the whole dialog, pages included, so the first control with the id is
        // returned.
        return qobject_cast<T*>(FindControlById(dialog.get(), id));
    }
    CAlphaButton* Button(int id) const { return Control<CAlphaButton>(id); }

    // The player plays a clip of `seconds` from 0, at `at` seconds.
    void PlayingAt(int64_t at, int64_t seconds = 10)
    {
        // Seconds are turned into the player's microseconds; the clip starts at 0.
        player.state = PLAYSTATE_PLAYING;
        player.start = 0;
        player.total = seconds * kSecond;
        player.current = at * kSecond;
    }

    TestProgramFolder folder;
    TempDir work;
    SkinFailureRecorder failures;
    MessageBoxRecorder messages;
    EditSettings settings;
    FakePlayerRecord player;
    std::string source = "/media/clips/holiday \xc3\xa9t\xc3\xa9.avi";
    // The preview script lives in the test's work folder.
    std::string script = work.file("item.tas");
    std::unique_ptr<CEditDlg> dialog;
};

TEST_F(EditDialogTest, OpensSizedFromTheSkinWithTheLayoutTable)
{
    Open();
    EXPECT_TRUE(failures.failures.empty());
    // The dialog takes its 750 x 500 size from the skin and draws its own frame.
    EXPECT_EQ(dialog->size(), QSize(750, 500));
    EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
    // Rows 0 to 24 are the caption strip that drags the window; row 25 is below it.
    EXPECT_TRUE(dialog->InCaptionStrip(QPoint(300, 24)));
    EXPECT_FALSE(dialog->InCaptionStrip(QPoint(300, 25)));

    struct Place {
        int id;
        QRect rect;
    };
    // Buttons take one frame of their strips: 40 x 30 play buttons, 84 x 28 dialog buttons,
    // 24 x 18 close box, 16 x 18 volume.
    const Place places[] = {
        {CEditDlg::IDC_X, QRect(750 - 24 - 10, 4, 24, 18)},      {CEditDlg::IDC_SOURCE_VIEW, QRect(29, 60, 339, 219)},
        {CEditDlg::IDC_OUTPUT_VIEW, QRect(383, 60, 339, 219)},   {CEditDlg::IDC_PLAY, QRect(21, 286, 40, 30)},
        {CEditDlg::IDC_PAUSE, QRect(71, 286, 40, 30)},           {CEditDlg::IDC_STOP, QRect(120, 286, 40, 30)},
        {CEditDlg::IDC_VOLUME, QRect(605, 298, 16, 18)},         {CEditDlg::IDC_OK, QRect(458, 463, 84, 28)},
        {CEditDlg::IDC_CANCEL, QRect(551, 463, 84, 28)},         {CEditDlg::IDC_APPLY, QRect(644, 463, 84, 28)},
        {CEditDlg::IDC_PROGRESS, QRect(176, 287, 296, 33)},      {CEditDlg::IDC_TIME_TEXT, QRect(473, 296, 101, 16)},
        {CEditDlg::IDC_VOLUME_SLIDER, QRect(615, 292, 111, 23)}, {CEditDlg::IDC_TAB, QRect(13, 330, 724, 21)},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.id);
        QWidget* control = Control(place.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), place.rect);
    }
    // The source view shows the whole frame; the output view fits itself to the crop.
    EXPECT_FALSE(dialog->sourceView()->fitToCrop());
    EXPECT_TRUE(dialog->outputView()->fitToCrop());
}

TEST_F(EditDialogTest, TabsCarryTheirTextsAndPages)
{
    Open();
    CXPTabCtrl* tab = dialog->tab();
    // The tab texts keep their padding spaces exactly.
    const char* texts[] = {" Crop ", " Trim ", "  Text Watermark  ", "  Image Watermark  ", " Effect "};
    ASSERT_EQ(tab->GetItemCount(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tab->GetItemText(i), QString::fromUtf8(texts[i]));
        EXPECT_EQ(tab->GetItemPage(i), dialog->page(i));
        // Page checks run only where the tab has a page.
        if (CPreviewPageBase* page = dialog->page(i)) {
            // Pages fill the area under the tab strip: 330 + 21 = 351 down.
            EXPECT_EQ(page->geometry(), QRect(13, 351, 724, 96));
            EXPECT_TRUE(page->initialised());
            // Only the first page, Crop, is visible at the start.
            EXPECT_EQ(page->isVisible(), i == 0);
        }
    }
    EXPECT_EQ(tab->itemSize(), QSize(100, 33));
    EXPECT_EQ(tab->GetCurSel(), 0);
}

TEST_F(EditDialogTest, MissingSkinPictureGivesTheResourcesMessageAndAQuitRequest)
{
    for (const char* missing : {"images/edit_top.bmp", "images/edit_bottom.bmp"}) {
        SCOPED_TRACE(missing);
        TestProgramFolder broken;
        // A separate program folder lacking one skin picture, so the fixture's folder stays whole.
        broken.Remove(missing);
        AppSkinFailureReporter reporter;
        // The application's reporter is installed only for this Open and restored before the
        // asserts, so a failed assert leaves the test's recorder in place.
        SkinFailureReporter* previous = SetSkinFailureReporter(&reporter);
        messages.requests.clear();
        Open();
        SetSkinFailureReporter(previous);
        ASSERT_EQ(messages.requests.size(), 1u);
        EXPECT_EQ(messages.requests[0].text,
                  QStringLiteral("Fail to load necessary resources,Application will be exit."));
        // A quit has been asked for: an event loop started now ends at once instead of running.
        QCoreApplication::processEvents();
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&loop] { loop.exit(7); });
        // The lambda's exit code 7 appears only if the loop runs long enough to reach the timer.
        EXPECT_NE(loop.exec(), 7);
        // The request is cleared so that the next round, and later tests, can run event loops.
        ClearQuitRequest();
        dialog.reset();
    }
}

TEST_F(EditDialogTest, OpeningWritesThePreviewScriptAndStartsPlaying)
{
    // 300 bytes, more than the script line, so leftover bytes would show if the file were not
    // replaced.
    std::ofstream(script, std::ios::binary) << std::string(300, 'x');
    Open();
    // Opening makes a single player and starts it without waiting for Play.
    ASSERT_EQ(player.players, 1);
    // The views are handed over at their client rectangles, with their graphs; the volume
    // reaches the player at the start.
    const std::vector<std::string> start = {"PT_Init(100)", "PT_InitVideoOrg(0,0,339,219,graph)",
                                            "PT_InitVideoPreview(0,0,339,219,graph)", "PT_Play(" + script + ")",
                                            "PT_SetVolume(100)"};
    // Volume 100 reaches the player both in PT_Init and again after PT_Play.
    EXPECT_EQ(player.calls, start);
    // The existing file is replaced by the one line, CR CR LF and the zero byte.
    const std::string line = "DirectShowSource(\"" + source + "\")\r\r\n";
    EXPECT_EQ(player.script, line + std::string(1, '\0'));
    // The time text stays at zero until the first position tick.
    EXPECT_EQ(dialog->timeText()->text(), QStringLiteral("00:00:00/00:00:00"));
    EXPECT_FALSE(Button(CEditDlg::IDC_APPLY)->isEnabled());
    // The position timer is already running after opening.
    EXPECT_TRUE(dialog->positionTimerActive());
    EXPECT_TRUE(messages.requests.empty());
}

TEST_F(EditDialogTest, APathWithQuotesIsQuotedAsTheConversionScriptQuotesIt)
{
    source = "/media/say \"cheese\".avi";
    Open();
    // A path with quotes is wrapped in three quotes on each side, its own quotes left as they are.
    EXPECT_EQ(player.script, std::string("DirectShowSource(\"\"\"/media/say \"cheese\".avi\"\"\")\r\r\n") + '\0');
}

TEST_F(EditDialogTest, ScriptThatCannotBeWrittenPlaysNothingAndSaysNothing)
{
    // The folder does not exist, so the script cannot be written.
    script = work.file("no such folder/item.tas");
    Open();
    // Then nothing plays, no message appears and no file is left behind.
    EXPECT_TRUE(player.CallsOf("PT_Play").empty());
    EXPECT_EQ(player.state, PLAYSTATE_STOPPED);
    EXPECT_TRUE(messages.requests.empty());
    EXPECT_FALSE(fs::exists(script));
}

TEST_F(EditDialogTest, PlayerThatCannotPlayShowsThePreviewError)
{
    // A result of -1 makes PT_Play fail.
    player.playResult = -1;
    Open();
    ASSERT_EQ(messages.requests.size(), 1u);
    EXPECT_EQ(messages.requests[0].text,
              QStringLiteral("Error at previewing, please reinstall to recover this error."));
    EXPECT_EQ(messages.requests[0].caption, QStringLiteral("Quorvan Video Converter Standard"));
    EXPECT_EQ(messages.requests[0].icon, MessageIcon::Critical);
    EXPECT_EQ(messages.requests[0].parent, dialog.get());
}

TEST_F(EditDialogTest, APlayerThatFailsLaterShowsThePreviewErrorWhileTheDialogIsOpen)
{
    Open();
    struct Case {
        int code;
        bool open;
        int messages;
    };
    // An ended preview says nothing; a failure says so once while the dialog is open, and not at
    // all once it is closed.
    const Case cases[] = {{PREVIEW_ENDED, true, 0}, {PREVIEW_FAILED, true, 1}, {PREVIEW_FAILED, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " open " << c.open);
        messages.requests.clear();
        // The last case closes the dialog before the failure arrives.
        if (!c.open)
            dialog->reject();
        // Queued, as the player posts it.
        PostControlEvent(dialog.get(), WM_PREVIEW_NOTIFY, c.code, 0);
        QCoreApplication::processEvents();
        ASSERT_EQ(static_cast<int>(messages.requests.size()), c.messages);
        if (c.messages) {
            EXPECT_EQ(messages.requests[0].text,
                      QStringLiteral("Error at previewing, please reinstall to recover this error."));
        }
    }
}

TEST_F(EditDialogTest, PlayResumesWhenPausedDoesNothingWhilePlayingAndStartsWhenStopped)
{
    struct Case {
        PlayState state;
        std::vector<std::string> calls;
    };
    // Paused resumes through PT_Pause; already playing makes no call; stopped goes through the
    // full start sequence.
    const Case cases[] = {
        {PLAYSTATE_PAUSED, {"PT_Pause"}},
        {PLAYSTATE_PLAYING, {}},
        {PLAYSTATE_STOPPED,
         {"PT_Init(100)", "PT_InitVideoOrg(0,0,339,219,graph)", "PT_InitVideoPreview(0,0,339,219,graph)",
          "PT_Play(" + script + ")", "PT_SetVolume(100)"}},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        player.state = c.state;
        player.Clear();
        dialog->OnBnClickedPlay();
        EXPECT_EQ(player.calls, c.calls);
        EXPECT_EQ(player.state, PLAYSTATE_PLAYING);
    }
    // A restart after a stop reuses the one player rather than making another.
    EXPECT_EQ(player.players, 1);
}

TEST_F(EditDialogTest, TimerMovesTheThumbAndTheTimeTextWhilePlaying)
{
    Open();
    struct Case {
        const char* name;
        PlayState state;
        int64_t start, total, current;
        int position;
        const char* text;
    };
    // The thumb is (current - start) / (total - start), truncated: (7 - 2) / (12 - 2) = 50;
    // 2.999999 / 3 = 99. With no length the thumb keeps its place; while paused or stopped neither
    // the thumb nor the text changes.
    const Case cases[] = {
        {"half way", PLAYSTATE_PLAYING, 0, 10 * kSecond, 5 * kSecond, 50, "00:00:05/00:00:10"},
        {"from a start offset", PLAYSTATE_PLAYING, 2 * kSecond, 12 * kSecond, 7 * kSecond, 50, "00:00:07/00:00:12"},
        {"truncated", PLAYSTATE_PLAYING, 0, 3 * kSecond, 2 * kSecond + 999'999, 99, "00:00:02/00:00:03"},
        {"no end: thumb stays, text follows", PLAYSTATE_PLAYING, 0, 0, 4 * kSecond, 99, "00:00:04/00:00:00"},
        {"paused: nothing moves", PLAYSTATE_PAUSED, 0, 10 * kSecond, 1 * kSecond, 99, "00:00:04/00:00:00"},
        {"stopped: nothing moves", PLAYSTATE_STOPPED, 0, 10 * kSecond, 1 * kSecond, 99, "00:00:04/00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player.state = c.state;
        player.start = c.start;
        player.total = c.total;
        player.current = c.current;
        dialog->OnTimer(TIMER_PREVIEW_POSITION);
        EXPECT_EQ(dialog->progress()->value(), c.position);
        EXPECT_EQ(dialog->timeText()->text(), QString::fromUtf8(c.text));
    }
    // Another timer id is not the position timer.
    PlayingAt(1);
    // A tick from another timer leaves the thumb at the 99 of the last case.
    dialog->OnTimer(TIMER_PREVIEW_POSITION + 1);
    EXPECT_EQ(dialog->progress()->value(), 99);
}

TEST_F(EditDialogTest, ButtonsFollowThePlayerStateAtEachTick)
{
    Open();
    struct Case {
        PlayState state;
        bool play, pause, stop, slider;
    };
    // Play is enabled unless playing, Pause only while playing, Stop unless stopped; the slider
    // stays enabled.
    const Case cases[] = {
        {PLAYSTATE_PLAYING, false, true, true, true},
        {PLAYSTATE_PAUSED, true, false, true, true},
        {PLAYSTATE_STOPPED, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        player.state = c.state;
        dialog->OnTimer(TIMER_PREVIEW_POSITION);
        EXPECT_EQ(Button(CEditDlg::IDC_PLAY)->isEnabled(), c.play);
        EXPECT_EQ(Button(CEditDlg::IDC_PAUSE)->isEnabled(), c.pause);
        EXPECT_EQ(Button(CEditDlg::IDC_STOP)->isEnabled(), c.stop);
        EXPECT_EQ(dialog->progress()->isEnabled(), c.slider);
    }
}

TEST_F(EditDialogTest, AfterASeekTheThumbKeepsItsPlaceForOneTick)
{
    Open();
    PlayingAt(5);
    dialog->OnTimer(TIMER_PREVIEW_POSITION);
    ASSERT_EQ(dialog->progress()->value(), 50);

    // The thumb dragged to 80; the player has not got there yet.
    dialog->progress()->SetPosRedraw(80);
    player.Clear();
    // 80 of 0..100 over ten seconds is 8 seconds, 8000000 microseconds; the settle counter starts
    // at 1.
    dialog->OnProgressThumbMoved(CEditDlg::IDC_PROGRESS, 80);
    EXPECT_EQ(player.calls, std::vector<std::string>{"PT_SetPosEx(8000000)"});
    EXPECT_EQ(dialog->settleCounter(), 1);
    // The player still reports about 5.1 seconds, so a tick now would pull the thumb back; the
    // settle keeps it at 80.
    player.current = 5 * kSecond + 100'000;
    dialog->OnTimer(TIMER_PREVIEW_POSITION);
    EXPECT_EQ(dialog->progress()->value(), 80);
    EXPECT_EQ(dialog->settleCounter(), 2);
    // At the second tick the settle ends and the thumb follows the player: 8.5 of 10 seconds is
    // 85.
    player.current = 8 * kSecond + 500'000;
    dialog->OnTimer(TIMER_PREVIEW_POSITION);
    EXPECT_EQ(dialog->settleCounter(), 0);
    EXPECT_EQ(dialog->progress()->value(), 85);
}

TEST_F(EditDialogTest, TheThumbSeeksOnlyWhilePlayingAndOnlyFromTheProgressSlider)
{
    Open();
    struct Case {
        const char* name;
        PlayState state;
        intptr_t id;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"playing", PLAYSTATE_PLAYING, CEditDlg::IDC_PROGRESS, {"PT_SetPosEx(2500000)"}},
        {"paused", PLAYSTATE_PAUSED, CEditDlg::IDC_PROGRESS, {}},
        {"stopped", PLAYSTATE_STOPPED, CEditDlg::IDC_PROGRESS, {}},
        {"another control", PLAYSTATE_PLAYING, CEditDlg::IDC_VOLUME_SLIDER, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player.state = c.state;
        player.start = 0;
        player.total = 10 * kSecond;
        player.Clear();
        // Delivered as the slider sends it.
        SendControlEvent(dialog.get(), WM_DRAGSLIDER_POSCHANGED, c.id, 25);
        std::vector<std::string> calls = player.CallsOf("PT_SetPosEx");
        EXPECT_EQ(calls, c.calls);
        // The settle counter is set only when a seek was made.
        EXPECT_EQ(dialog->settleCounter(), c.calls.empty() ? 0 : 1);
        // Two ticks run the settle counter back to 0 before the next case.
        dialog->OnTimer(TIMER_PREVIEW_POSITION);
        dialog->OnTimer(TIMER_PREVIEW_POSITION);
    }
}

TEST_F(EditDialogTest, AMarkerSelectsTheTrimTabAndSeeksOnlyWhilePlaying)
{
    Open();
    for (const PlayState state : {PLAYSTATE_PLAYING, PLAYSTATE_PAUSED}) {
        SCOPED_TRACE(state);
        // Crop is selected first, so the switch to Trim can be seen.
        dialog->tab()->SelectTab(CEditDlg::kCropTab);
        player.state = state;
        player.start = 0;
        player.total = 10 * kSecond;
        player.Clear();
        // Position 30 of ten seconds: 3000000 microseconds, sought only while playing.
        SendControlEvent(dialog.get(), WM_DRAGSLIDER_STARTMOVED, CEditDlg::IDC_PROGRESS, 30);
        EXPECT_EQ(dialog->tab()->GetCurSel(), CEditDlg::kTrimTab);
        const std::vector<std::string> seeks = state == PLAYSTATE_PLAYING
                                                   ? std::vector<std::string>{"PT_SetPosEx(3000000)"}
                                                   : std::vector<std::string>{};
        EXPECT_EQ(player.CallsOf("PT_SetPosEx"), seeks);

        dialog->tab()->SelectTab(CEditDlg::kEffectTab);
        player.Clear();
        // The end marker at 70 also selects Trim, and seeks to 7000000 only while playing.
        SendControlEvent(dialog.get(), WM_DRAGSLIDER_ENDMOVED, CEditDlg::IDC_PROGRESS, 70);
        EXPECT_EQ(dialog->tab()->GetCurSel(), CEditDlg::kTrimTab);
        const std::vector<std::string> endSeeks = state == PLAYSTATE_PLAYING
                                                      ? std::vector<std::string>{"PT_SetPosEx(7000000)"}
                                                      : std::vector<std::string>{};
        EXPECT_EQ(player.CallsOf("PT_SetPosEx"), endSeeks);
    }
}

TEST_F(EditDialogTest, StopRewindsTheSliderAndKeepsTheTimeText)
{
    Open();
    PlayingAt(6);
    dialog->OnTimer(TIMER_PREVIEW_POSITION);
    ASSERT_EQ(dialog->progress()->value(), 60);
    const QString shown = dialog->timeText()->text();
    player.Clear();
    // Stop sends PT_Stop, moves the thumb back to 0 and leaves the time text as it was.
    Button(CEditDlg::IDC_STOP)->click();
    EXPECT_EQ(player.calls, std::vector<std::string>{"PT_Stop"});
    EXPECT_EQ(dialog->progress()->value(), 0);
    EXPECT_EQ(dialog->timeText()->text(), shown);

    player.state = PLAYSTATE_PLAYING;
    player.Clear();
    Button(CEditDlg::IDC_PAUSE)->click();
    EXPECT_EQ(player.calls, std::vector<std::string>{"PT_Pause"});
}

TEST_F(EditDialogTest, VolumeAndMuteReachThePlayerInEveryState)
{
    Open();
    const QString folderPath = QString::fromStdString(folder.path());
    // The button's two 4-frame strips from the program folder, to compare against the picture the
    // button shows.
    ImageStrip volumeStrip, muteStrip;
    ASSERT_TRUE(volumeStrip.Load(folderPath + "/images/button_volume.png", 4));
    ASSERT_TRUE(muteStrip.Load(folderPath + "/images/button_volume_mute.png", 4));
    CAlphaButton* volume = Button(CEditDlg::IDC_VOLUME);
    EXPECT_EQ(volume->strip().image(), volumeStrip.image());

    struct Step {
        const char* name;
        PlayState state;
        std::function<void()> action;
        std::vector<std::string> calls;
        bool soundOn;
    };
    // The volume sent is 0 while muted and the stored value otherwise; a slider message from
    // another control still becomes the stored value (60), which the next start sends.
    const Step steps[] = {
        {"mute while stopped", PLAYSTATE_STOPPED, [&] { volume->click(); }, {"PT_SetVolume(0)"}, false},
        {"a change while muted stays silent",
         PLAYSTATE_STOPPED,
         [&] { SendControlEvent(dialog.get(), WM_XSLIDER_POSCHANGED, CEditDlg::IDC_VOLUME_SLIDER, 250); },
         {"PT_SetVolume(0)"},
         false},
        {"unmute gives the stored volume", PLAYSTATE_PAUSED, [&] { volume->click(); }, {"PT_SetVolume(250)"}, true},
        {"a change while paused",
         PLAYSTATE_PAUSED,
         [&] { SendControlEvent(dialog.get(), WM_XSLIDER_POSCHANGED, CEditDlg::IDC_VOLUME_SLIDER, 40); },
         {"PT_SetVolume(40)"},
         true},
        {"another control's value is stored, not sent",
         PLAYSTATE_PLAYING,
         [&] { SendControlEvent(dialog.get(), WM_XSLIDER_POSCHANGED, CEditDlg::IDC_PROGRESS, 60); },
         {},
         true},
        {"a new start sends the volume",
         PLAYSTATE_STOPPED,
         [&] { dialog->OnBnClickedPlay(); },
         {"PT_SetVolume(60)"},
         true},
        {"mute while playing", PLAYSTATE_PLAYING, [&] { volume->click(); }, {"PT_SetVolume(0)"}, false},
        {"a new start keeps the mute",
         PLAYSTATE_STOPPED,
         [&] { dialog->OnBnClickedPlay(); },
         {"PT_SetVolume(0)"},
         false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        player.state = step.state;
        player.Clear();
        step.action();
        EXPECT_EQ(player.CallsOf("PT_SetVolume"), step.calls);
        EXPECT_EQ(dialog->soundOn(), step.soundOn);
        // The button's picture follows the sound: the volume strip when on, the mute strip when
        // off.
        EXPECT_EQ(volume->strip().image(), (step.soundOn ? volumeStrip : muteStrip).image());
    }
}

TEST_F(EditDialogTest, VolumeSliderRangeAndTipShowItsPosition)
{
    Open();
    CXSliderCtrl* slider = dialog->volumeSlider();
    // Volume runs from 0 to 400 and starts at 100; the tooltip shows the position as a number.
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 400);
    EXPECT_EQ(slider->value(), 100);
    EXPECT_EQ(slider->toolTip(), QStringLiteral("100"));
    slider->setValue(327);
    EXPECT_EQ(slider->toolTip(), QStringLiteral("327"));
    // The progress slider spans 0 to 100 and shows the trim markers.
    EXPECT_EQ(dialog->progress()->minimum(), 0);
    EXPECT_EQ(dialog->progress()->maximum(), 100);
    EXPECT_TRUE(dialog->progress()->markersShown());
}

TEST_F(EditDialogTest, ApplyIsEnabledByAChangeAndDisabledByApply)
{
    Open();
    CAlphaButton* apply = Button(CEditDlg::IDC_APPLY);
    EXPECT_FALSE(apply->isEnabled());
    // What every page sends after a change; the dialog answers 1.
    EXPECT_EQ(SendControlEvent(dialog.get(), WM_EDITPAGE_MODIFIED, 0, 0), 1);
    EXPECT_TRUE(apply->isEnabled());
    apply->click();
    EXPECT_FALSE(apply->isEnabled());
    // Apply leaves the result at 0 and the dialog open.
    EXPECT_EQ(dialog->result(), 0);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(EditDialogTest, EveryWayOutStopsThePreviewFirst)
{
    struct Case {
        const char* name;
        std::function<void(CEditDlg&)> leave;
        int result;
    };
    // Keys go to the dialog as presses, the way the keyboard delivers them.
    const auto key = [](CEditDlg& shown, Qt::Key k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(&shown, &press);
    };
    const auto click = [this](int id) { Button(id)->click(); };
    // Esc rejects and Enter accepts, like Cancel and OK.
    const Case cases[] = {
        {"OK", [&](CEditDlg&) { click(CEditDlg::IDC_OK); }, QDialog::Accepted},
        {"Cancel", [&](CEditDlg&) { click(CEditDlg::IDC_CANCEL); }, QDialog::Rejected},
        {"close box", [&](CEditDlg&) { click(CEditDlg::IDC_X); }, QDialog::Rejected},
        {"Esc", [&](CEditDlg& shown) { key(shown, Qt::Key_Escape); }, QDialog::Rejected},
        {"Enter", [&](CEditDlg& shown) { key(shown, Qt::Key_Return); }, QDialog::Accepted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each case, so every opening starts a player that is playing.
        player = FakePlayerRecord();
        Open();
        ASSERT_EQ(player.state, PLAYSTATE_PLAYING);
        player.Clear();
        c.leave(*dialog);
        // Each way out makes exactly one call, PT_Stop, and stops the position timer.
        EXPECT_EQ(player.calls, std::vector<std::string>{"PT_Stop"});
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), c.result);
        EXPECT_FALSE(dialog->positionTimerActive());
    }
}

TEST_F(EditDialogTest, ClosingBeforeTheFirstTickAndWithoutAPlayerIsSafe)
{
    // No player at all: nothing plays, every control still works.
    dialog = std::make_unique<CEditDlg>(&settings, source, script, nullptr, [] { return nullptr; });
    dialog->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->player(), nullptr);
    dialog->OnBnClickedPlay();
    dialog->OnBnClickedPause();
    dialog->OnBnClickedStop();
    dialog->OnBnClickedVolume();
    dialog->OnTimer(TIMER_PREVIEW_POSITION);
    SendControlEvent(dialog.get(), WM_DRAGSLIDER_STARTMOVED, CEditDlg::IDC_PROGRESS, 30);
    dialog->OnBnClickedOk();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    dialog.reset();

    // The player is stopped and released with the dialog, before the graphs it draws through.
    Open();
    player.Clear();
    dialog.reset();
    // Destroying the dialog stops the player, and PT_Stop is the only call it makes.
    EXPECT_EQ(player.calls, std::vector<std::string>{"PT_Stop"});
}

}  // namespace
