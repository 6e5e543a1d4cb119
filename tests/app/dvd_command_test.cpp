// The main window's DVD folder command: the folder picked as the disc's folder or as VIDEO_TS, names in
// any case, title set 1's length and streams, an invalid folder, a duplicate reached through another
// path, the hidden button, and the settings dialog choosing among the disc's streams.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/app_ids.h"
#include "app/load_dialog.h"
#include "app/main_window.h"
#include "app/settings_dialog.h"
#include "controls/control_id.h"
#include "controls/list_ctrl_tooltip.h"
#include "tests/app/main_window_driver.h"
#include "tests/app/test_program_folder.h"
#include "tests/encoder/dvd_disc_maker.h"
#include "tests/support/skin_failure_recorder.h"
#include "tests/support/ui_recorders.h"

namespace {

namespace fs = std::filesystem;

// The exact warning text the tests expect, wording included.
constexpr const char* kInvalid =
    "The selected directory is a invalid DVD video disk directory, please choose another one.";

// A copy of a disc folder with every name below it in lower case.
std::string LowerCaseCopy(const std::string& disc, const std::string& to)
{
    // Only the files directly inside VIDEO_TS are copied, each under its lower-cased name, into a
    // folder that is itself named video_ts.
    fs::create_directories(to + "/video_ts");
    for (const auto& entry : fs::directory_iterator(disc + "/VIDEO_TS")) {
        std::string name = entry.path().filename().string();
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        fs::copy_file(entry.path(), to + "/video_ts/" + name);
    }
    return to;
}

class DvdCommandTest : public ::testing::Test {
protected:
    // The discs are made once and shared by every test in the suite; a disc that could not be made
    // leaves its path empty, and SetUp then fails each test.
    static void SetUpTestSuite()
    {
        discs_ = std::make_unique<TempDir>();
        disc_ = MakeDvdDisc(*discs_, "Movie", {DvdTitleContent{}});
        // The lower-case and mixed-case copies are made only from a disc that was actually made.
        if (!disc_.empty()) {
            lower_ = LowerCaseCopy(disc_, discs_->file("lower"));
            mixed_ = CopyDvdDiscInMixedCase(disc_, discs_->file("Mixed"));
        }
        // Title set 1 shorter than the last title, which carries other streams.
        DvdTitleContent first;
        // Title set 1 runs 2 s with no subpicture; the last title runs 5 s and adds a silent 48
        // kHz stereo audio stream, so its streams differ from title set 1's.
        first.seconds = 2;
        first.subpicture = false;
        DvdTitleContent last;
        last.seconds = 5;
        last.audio.push_back("anullsrc=r=48000:cl=stereo");
        two_sets_ = MakeDvdDisc(*discs_, "TwoSets", {first, last});
    }
    static void TearDownTestSuite() { discs_.reset(); }

    // The window is shown and pending events are processed before the file list is looked up.
    DvdCommandTest()
    {
        window = std::make_unique<CLumMediaDlg>();
        window->show();
        QCoreApplication::processEvents();
        list = FileList(*window);
    }
    void SetUp() override
    {
        ASSERT_FALSE(disc_.empty());
        ASSERT_FALSE(mixed_.empty());
        ASSERT_FALSE(two_sets_.empty());
    }
    void TearDown() override { window->DestroyWindow(); }

    // The command with the folder picked (an empty text cancels).
    void AddDvd(const std::string& picked)
    {
        // The answer is queued before the command runs, because the command's folder dialog takes
        // it from this queue.
        folders.answers.push_back(QString::fromStdString(picked));
        window->OnCommand(ID_ADD_DVD);
    }
    // The Setting command on the first row, its dialog driven by drive; the row's profile after it.
    const ConversionProfile& RunSetting(const std::function<void(QDialog&)>& drive)
    {
        // Only row 0 is selected. The returned reference points into that row's task, so it stays
        // valid only while the task lives.
        SelectRows(*list, {0});
        ScriptedModalHost host;
        host.drivers.push_back(drive);
        window->OnCommand(ID_LIST_SETTING);
        EXPECT_EQ(host.runs, std::vector<std::string>{"COptionsDlg"});
        return RowTask(*list, 0)->GetProfile();
    }
    std::vector<std::string> Sources() const
    {
        std::vector<std::string> sources;
        for (int row = 0; row < list->GetItemCount(); ++row)
            sources.push_back(RowTask(*list, row)->GetSourcePath());
        return sources;
    }

    static inline std::unique_ptr<TempDir> discs_;
    static inline std::string disc_, lower_, mixed_, two_sets_;

    TestProgramFolder folder;
    SkinFailureRecorder failures;
    MessageBoxRecorder messages;
    FolderDialogRecorder folders;
    std::unique_ptr<CLumMediaDlg> window;
    CListCtrl_ToolTip* list = nullptr;
};

TEST_F(DvdCommandTest, PickedFolderBecomesOneItemOfItsTitleSet)
{
    AddDvd(disc_);
    ASSERT_EQ(folders.requests.size(), 1u);
    EXPECT_EQ(folders.requests[0].title, QStringLiteral("Select DVD Folder"));
    EXPECT_TRUE(messages.requests.empty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(list->GetItemCount(), 1);
    const std::string ifo = disc_ + "/VIDEO_TS/VTS_01_0.IFO";
    EXPECT_EQ(list->GetItemText(0, 0), QString::fromStdString(ifo));
    // The default title content gives a length of 3 s, two audio streams and one subtitle stream.
    EXPECT_EQ(list->GetItemText(0, 1), QStringLiteral("00:00:03"));
    IVideoTask* task = RowTask(*list, 0);
    EXPECT_EQ(task->GetSourceProfile().audio_tracks.size(), 2u);
    EXPECT_EQ(task->GetSourceProfile().subtitle_tracks.size(), 1u);
    EXPECT_EQ(task->GetEditSettings()->owner, task);
    EXPECT_TRUE(list->GetCheck(0));
    ASSERT_NE(window->loadWindow(), nullptr);
    // The load window is named after the information file it read, and it is hidden again once
    // loading has finished.
    EXPECT_EQ(window->loadWindow()->text(), QStringLiteral("Load File: VTS_01_0.IFO"));
    EXPECT_FALSE(window->loadWindow()->isVisible());

    // Lower-case names, picked as the disc's folder and as its video_ts.
    AddDvd(lower_ + "/video_ts/");
    EXPECT_TRUE(messages.requests.empty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    // The source keeps the names as they are on disk. A trailing slash after video_ts still yields
    // the lower-case information file.
    EXPECT_EQ(Sources(), (std::vector<std::string>{ifo, lower_ + "/video_ts/vts_01_0.ifo"}));

    // Mixed-case names, picked as the disc's folder and as its Video_Ts.
    AddDvd(mixed_);
    EXPECT_TRUE(messages.requests.empty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(Sources().back(), mixed_ + "/Video_Ts/Vts_01_0.Ifo");
    EXPECT_EQ(list->GetItemText(2, 1), QStringLiteral("00:00:03"));
    EXPECT_EQ(RowTask(*list, 2)->GetSourceProfile().audio_tracks.size(), 2u);
    // The same mixed-case disc, reached through its Video_Ts folder, is refused with exactly one
    // message.
    AddDvd(mixed_ + "/Video_Ts");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("The file is already in the list!")});
    messages.requests.clear();

    // Cancelling adds nothing and says nothing.
    AddDvd("");
    // The empty answer stands for a cancelled folder dialog.
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_TRUE(messages.requests.empty());
}

TEST_F(DvdCommandTest, SettingsChooseAmongTheDiscsAudioAndSubtitleStreams)
{
    AddDvd(disc_);
    ASSERT_EQ(list->GetItemCount(), 1);
    // Each combo item's data is the stream index, and kNoTrackData marks None. Choosing audio
    // index 1 and no subtitle should leave audio track 0 unselected, track 1 selected and the only
    // subtitle unselected.
    const ConversionProfile& profile = RunSetting([](QDialog& shown) {
        auto combo = [&](int id) { return qobject_cast<QComboBox*>(FindControlById(&shown, id)); };
        QComboBox* audio = combo(COptionsDlg::IDC_AUDIO_TRACK);
        QComboBox* subtitles = combo(COptionsDlg::IDC_SUBTITLE);
        ASSERT_EQ(audio->count(), 3);
        ASSERT_EQ(subtitles->count(), 2);
        // The first stream of each starts chosen; each list ends with its "None".
        EXPECT_EQ(audio->currentData().toInt(), 0);
        EXPECT_EQ(subtitles->currentData().toInt(), 0);
        // None is numbered after the streams, so with two audio streams it reads "[3] None".
        EXPECT_EQ(audio->findData(COptionsDlg::kNoTrackData), audio->findText(QStringLiteral("[3] None")));
        EXPECT_GE(subtitles->findText(QStringLiteral("[2] None")), 0);
        audio->setCurrentIndex(audio->findData(1));
        subtitles->setCurrentIndex(subtitles->findData(COptionsDlg::kNoTrackData));
        qobject_cast<QAbstractButton*>(FindControlById(&shown, COptionsDlg::IDC_OK))->click();
    });
    ASSERT_EQ(profile.audio_tracks.size(), 2u);
    EXPECT_EQ(profile.audio_tracks[0].selected, 0);
    EXPECT_NE(profile.audio_tracks[1].selected, 0);
    ASSERT_EQ(profile.subtitle_tracks.size(), 1u);
    EXPECT_EQ(profile.subtitle_tracks[0].selected, 0);
}

TEST_F(DvdCommandTest, ItemOfTitleSetOneShowsItsLengthAndOffersOnlyItsStreams)
{
    // The item comes from title set 1, so it shows 2 s and not the 5 s of the last title.
    AddDvd(two_sets_);
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 1), QStringLiteral("00:00:02"));
    const ConversionProfile& profile = RunSetting([](QDialog& shown) {
        auto texts = [&](int id) {
            QStringList items;
            const auto* combo = qobject_cast<QComboBox*>(FindControlById(&shown, id));
            for (int i = 0; combo && i < combo->count(); ++i)
                items << combo->itemText(i);
            return items;
        };
        // Only title set 1's two audio streams are offered. The last title's extra stream is not
        // listed, and with no subpicture the subtitle list holds only None.
        EXPECT_EQ(texts(COptionsDlg::IDC_AUDIO_TRACK),
                  (QStringList{QStringLiteral("[1] English ac3 stereo"), QStringLiteral("[2] French ac3 stereo"),
                               QStringLiteral("[3] None")}));
        EXPECT_EQ(texts(COptionsDlg::IDC_SUBTITLE), QStringList{QStringLiteral("[1] None")});
        auto* audio = qobject_cast<QComboBox*>(FindControlById(&shown, COptionsDlg::IDC_AUDIO_TRACK));
        audio->setCurrentIndex(audio->findText(QStringLiteral("[2] French ac3 stereo")));
        qobject_cast<QAbstractButton*>(FindControlById(&shown, COptionsDlg::IDC_OK))->click();
    });
    ASSERT_EQ(profile.audio_tracks.size(), 2u);
    EXPECT_EQ(profile.audio_tracks[0].selected, 0);
    EXPECT_NE(profile.audio_tracks[1].selected, 0);
    EXPECT_TRUE(profile.subtitle_tracks.empty());
}

TEST_F(DvdCommandTest, PlayAllDiscShowsTheLengthItConverts)
{
    // A 3 s and an 8 s clip stored once, played together and each alone; and two titles sharing the
    // first clip's chain while the second clip's is no title's.
    const std::string play_all = MakePlayAllDvdDisc(*discs_, "PlayAll", ThreeAndEightSecondClips(), {{0, 1}, {0}, {1}});
    // Title 0 of the play-all disc plays both clips, and on the other disc title 1 is made to
    // share title 0's chain.
    const std::string shared = MakePlayAllDvdDisc(*discs_, "Shared", ThreeAndEightSecondClips(), {{0}, {1}});
    ASSERT_FALSE(play_all.empty());
    ASSERT_FALSE(shared.empty());
    ASSERT_TRUE(ShareTitleChain(shared, 1, 0));
    AddDvd(play_all);
    AddDvd(shared);
    EXPECT_TRUE(messages.requests.empty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(list->GetItemCount(), 2);
    for (int row = 0; row < 2; ++row) {
        // The expected length is the two clips together, 3 + 8 = 11 s. The trim end is in
        // milliseconds, so it is 11000.
        EXPECT_EQ(list->GetItemText(row, 1), QStringLiteral("00:00:11")) << row;
        EXPECT_EQ(RowTask(*list, row)->GetTrimEnd(), 11000) << row;
    }
}

TEST_F(DvdCommandTest, SameDiscTwiceIsRefusedHoweverItIsReached)
{
    // The first add picks VIDEO_TS itself. Every later path names the same disc: its folder, a
    // trailing slash, a symlink, or a ".." detour.
    AddDvd(disc_ + "/VIDEO_TS");
    ASSERT_EQ(list->GetItemCount(), 1);
    const std::string link = discs_->file("link");
    fs::create_symlink(disc_, link);
    for (const std::string& again : {disc_, disc_ + "/VIDEO_TS/", link, disc_ + "/VIDEO_TS/../VIDEO_TS"}) {
        messages.requests.clear();
        AddDvd(again);
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("The file is already in the list!")}) << again;
        EXPECT_EQ(list->GetItemCount(), 1) << again;
    }
    // The link lives in the suite-wide folder, so it is removed here; otherwise creating it again
    // in a repeated run would throw.
    fs::remove(link);
}

TEST_F(DvdCommandTest, FolderWithoutATitleSetIsRefused)
{
    const std::string empty = discs_->file("empty");
    fs::create_directories(empty + "/VIDEO_TS");
    // An information file libdvdread cannot read: the task cannot be made.
    const std::string junk = discs_->file("junk");
    fs::create_directories(junk + "/VIDEO_TS");
    // Files of 8192 bytes of 'j' carry the right names but cannot be read as a disc.
    for (const char* name : {"VIDEO_TS.IFO", "VTS_01_0.IFO", "VTS_01_1.VOB"})
        discs_->write(std::string("junk/VIDEO_TS/") + name, std::string(8192, 'j'));

    struct Case {
        std::string picked;
        QString message;
    };
    // The junk case expects the same warning followed by one trailing newline.
    const Case cases[] = {
        {empty, QString::fromUtf8(kInvalid)},
        {empty + "/VIDEO_TS", QString::fromUtf8(kInvalid)},
        {discs_->path(), QString::fromUtf8(kInvalid)},  // the disc is one level further down
        {junk, QString::fromUtf8(kInvalid) + QLatin1Char('\n')},
    };
    for (const Case& c : cases) {
        messages.requests.clear();
        AddDvd(c.picked);
        EXPECT_EQ(messages.texts(), QStringList{c.message}) << c.picked;
        ASSERT_EQ(messages.requests.size(), 1u);
        // Each refusal is a single warning, and nothing is added to the list.
        EXPECT_EQ(messages.requests[0].icon, MessageIcon::Warning);
        EXPECT_EQ(list->GetItemCount(), 0) << c.picked;
    }
    // After the refusals, the load window either does not exist or is not left visible.
    EXPECT_FALSE(window->loadWindow() && window->loadWindow()->isVisible());
}

TEST_F(DvdCommandTest, HiddenButtonStillAddsADisc)
{
    // The button is hidden but still wired, so clicking it runs the DVD command with the queued
    // folder answer.
    auto* button = qobject_cast<QPushButton*>(FindControlById(window.get(), IDC_ADD_DVD));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isVisible());
    folders.answers.push_back(QString::fromStdString(disc_));
    button->click();
    EXPECT_EQ(list->GetItemCount(), 1);
}

}  // namespace
