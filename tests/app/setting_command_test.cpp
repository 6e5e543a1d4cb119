// The Setting command: the settings dialog for the first selected row, then its format and
// profile for every selected row, each keeping its own tracks and source aspect and resolving
// "original" against its own source; output paths are made again only when the format name changed.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/settings_dialog.h"
#include "app/settings_fields.h"
#include "controls/control_messages.h"
#include "controls/format_button.h"
#include "engine/catalogue_xml.h"
#include "engine/encoder_command.h"
#include "engine/encoder_limits.h"
#include "tests/app/item_list_fixture.h"
#include "tests/app/qt_printers.h"

namespace {

// Each test starts with three rows: the small video clip, the 640x480 clip, then the small clip
// again. Rows 0 and 2 share a source, so their encoder options can be compared directly.
class SettingCommandTest : public ItemListFixture {
protected:
    // The clips are generated once for the whole suite from the given generator arguments. The
    // square clip has a 1:1 picture, and the fast clip runs at 30 frames per second and carries a
    // sine audio track.
    static void SetUpTestSuite()
    {
        ItemListFixture::SetUpTestSuite();
        bigClip = MakeMediaFixture(*clips, "big.avi", "-f lavfi -i testsrc=size=640x480:rate=25:duration=1 -c:v mpeg4");
        squareClip = MakeMediaFixture(*clips, "square.avi",
                                      "-f lavfi -i testsrc=size=480x480:rate=25:duration=1 -c:v mpeg4");
        fastClip = MakeMediaFixture(*clips, "fast.avi",
                                    "-f lavfi -i testsrc=size=480x360:rate=30:duration=1 -f lavfi -i "
                                    "sine=frequency=440:sample_rate=44100:duration=1 -c:v mpeg4 -b:v 300k -c:a mp2");
    }

    void SetUp() override
    {
        ItemListFixture::SetUp();
        // Stops the test here when the big clip could not be made, before a row is added for it.
        ASSERT_FALSE(bigClip.empty());
        AddByDialog(videoClip);
        AddByDialog(bigClip);
        AddByDialog(videoClip);
        ASSERT_EQ(list->GetItemCount(), 3);
        // Rows 0 and 1 get different track lists. Row 0 has two tracks; row 1 has a single track
        // whose index is 1 under the label "[1] ...". The tests then check that each row keeps its
        // own list after a setting is applied to both.
        RowTask(*list, 0)->GetProfile().audio_tracks = {{0, "[1] English"}, {1, "[2] Deutsch"}};
        RowTask(*list, 1)->GetProfile().audio_tracks = {{1, "[1] Francais"}};
    }

    // Runs the command with the dialog driven by drive.
    void RunSetting(const std::function<void(COptionsDlg&)>& drive)
    {
        // The driver is queued before the command, so the host hands it the dialog when the
        // command shows it. The cast assumes the shown dialog is a COptionsDlg; host.runs records
        // which class actually ran.
        host.drivers.push_back([drive](QDialog& shown) { drive(static_cast<COptionsDlg&>(shown)); });
        window->OnCommand(ID_LIST_SETTING);
    }
    static QComboBox* Combo(COptionsDlg& dialog, int id)
    {
        return qobject_cast<QComboBox*>(FindControlById(&dialog, id));
    }
    // A text that is not in the list, such as "900" or "19.4", is typed into the editable field
    // instead. Neither path emits activated; use Pick when the dialog must react to the choice.
    static void Set(COptionsDlg& dialog, int id, const QString& text)
    {
        QComboBox* combo = Combo(dialog, id);
        const int index = combo->findText(text);
        if (index >= 0)
            combo->setCurrentIndex(index);
        else
            combo->setEditText(text);
    }
    static void Click(COptionsDlg& dialog, int id)
    {
        qobject_cast<QAbstractButton*>(FindControlById(&dialog, id))->click();
    }
    QString FormatButtonText() const { return Control<CFormatButton>(IDC_SELECT_FORMAT)->text(); }
    // A click on the format in the main window's picker, for the selected rows.
    void PickInWindow(const FormatItem& item)
    {
        // The item's address travels in the event's parameter, so the item must outlive the event.
        // processEvents delivers the event before the helper returns.
        PostControlEvent(window.get(), WM_XMENU_SELECTITEM, 0, reinterpret_cast<intptr_t>(&item));
        QCoreApplication::processEvents();
    }
    // A missing name is recorded as a failure but does not stop the test; the returned item then
    // has id 0.
    const FormatItem& Format(const char* name) const
    {
        const FormatItem& item = window->catalogue().FindFormatItemByName(name);
        EXPECT_NE(item.id, 0) << name;
        return item;
    }

    // Suite-wide paths, set once in SetUpTestSuite and read by every test.
    static inline std::string bigClip;
    static inline std::string squareClip;
    static inline std::string fastClip;
    ScriptedModalHost host;
};

TEST_F(SettingCommandTest, EverySelectedRowTakesTheFormatAndKeepsItsOwnTracksAndSources)
{
    const FormatItem& mkv = window->catalogue().FindFormatItemByName("MKV H.264");
    ASSERT_NE(mkv.id, 0);
    // The current format must differ from MKV, or the format name would not change and no output
    // path would be made again.
    ASSERT_NE(CurrentExt(), "mkv");
    // Rows 0 and 1 are selected and row 2 is not; the dialog opens for row 0 alone.
    SelectRows(*list, {0, 1});
    RunSetting([&](COptionsDlg& dialog) {
        dialog.ApplyPickedFormat(mkv);
        // "original" resolves per row: row 0 gets 320x240 and row 1 gets 640x480, each from its
        // own source.
        Set(dialog, COptionsDlg::IDC_VIDEO_SIZE, QStringLiteral("original"));
        // The field is in kbps: "900" is stored as "900000".
        Set(dialog, COptionsDlg::IDC_VIDEO_BITRATE, QStringLiteral("900"));
        // The track is chosen by label. Row 1 has no "[1] English", yet its own single track stays
        // selected.
        Set(dialog, COptionsDlg::IDC_AUDIO_TRACK, QStringLiteral("[1] English"));
        Click(dialog, COptionsDlg::IDC_OK);
    });
    // A single dialog for two selected rows.
    EXPECT_EQ(host.runs, std::vector<std::string>{"COptionsDlg"});
    EXPECT_TRUE(messages.requests.empty()) << messages.texts().join('|').toStdString();

    EXPECT_EQ(FormatButtonText(), QStringLiteral("MKV H.264"));
    EXPECT_EQ(Control<CFormatButton>(IDC_SELECT_FORMAT)->caption(), QStringLiteral("MKV H.264"));
    EXPECT_EQ(window->catalogue().current_format_name, "MKV H.264");
    EXPECT_EQ(ColumnTexts(*list, 3).mid(0, 2), (QStringList{"MKV H.264", "MKV H.264"}));
    // The unselected row keeps its format; every output path was made again.
    EXPECT_NE(ColumnTexts(*list, 3)[2], QStringLiteral("MKV H.264"));
    EXPECT_EQ(ColumnTexts(*list, 2)[0], QString::fromStdString(Output("video.mkv")));
    EXPECT_EQ(ColumnTexts(*list, 2)[1], QString::fromStdString(Output("big.mkv")));

    IVideoTask* small = RowTask(*list, 0);
    IVideoTask* big = RowTask(*list, 1);
    EXPECT_EQ(small->GetProfile().vresolution, "320x240");
    EXPECT_EQ(big->GetProfile().vresolution, "640x480");
    for (IVideoTask* task : {small, big}) {
        EXPECT_EQ(task->GetFormatName(), "MKV H.264");
        EXPECT_EQ(task->GetProfile().ext, "mkv");
        EXPECT_EQ(task->GetProfile().vbitrate, "900000");
    }
    ASSERT_EQ(small->GetProfile().audio_tracks.size(), 2u);
    EXPECT_NE(small->GetProfile().audio_tracks[0].selected, 0);
    EXPECT_EQ(small->GetProfile().audio_tracks[1].selected, 0);
    ASSERT_EQ(big->GetProfile().audio_tracks.size(), 1u);
    EXPECT_EQ(big->GetProfile().audio_tracks[0].label, "[1] Francais");
    EXPECT_NE(big->GetProfile().audio_tracks[0].selected, 0);
}

TEST_F(SettingCommandTest, LoadKeepsTheFormatsExtensionAspectAndPixelFormatThroughConversionAndRetarget)
{
    const FormatItem& dvd = window->catalogue().FindFormatItemByName("DVD PAL 4:3");
    const FormatItem& mkv = window->catalogue().FindFormatItemByName("MKV H.264");
    ASSERT_NE(dvd.id, 0);
    ASSERT_NE(mkv.id, 0);
    // The format imposes 4:3, which must reach the encoder's -aspect even though the file says
    // nothing of it.
    ASSERT_EQ(dvd.aspect, "4:3");
    SelectRows(*list, {0});
    PostControlEvent(window.get(), WM_XMENU_SELECTITEM, 0, reinterpret_cast<intptr_t>(&dvd));
    QCoreApplication::processEvents();
    IVideoTask* task = RowTask(*list, 0);
    ASSERT_EQ(task->GetFormatName(), "DVD PAL 4:3");
    // A copy taken after the pick, to compare against once the file is loaded.
    const ConversionProfile before = task->GetProfile();

    // A profile file that names the format and holds nothing but its container.
    TempDir dir;
    const std::string path = dir.write("container.xml",
                                       "<file_header>This is a user profile</file_header>"
                                       "<format_name>DVD PAL 4:3</format_name><profile><format>dvd</format></profile>");
    // The file answer is queued before Load is clicked, because Load asks the file chooser at
    // once.
    RunSetting([&](COptionsDlg& dialog) {
        files.openAnswers.push_back({QString::fromStdString(path)});
        Click(dialog, COptionsDlg::IDC_LOAD);
        Click(dialog, COptionsDlg::IDC_OK);
    });
    EXPECT_TRUE(messages.requests.empty()) << messages.texts().join('|').toStdString();

    const ConversionProfile& out = task->GetProfile();
    // The file gives only the container "dvd"; the "vob" extension comes from the format it names.
    EXPECT_EQ(out.ext, "vob");
    // Pointers to members let one loop compare several string fields of the two profiles.
    for (auto field : {&ConversionProfile::vcodec, &ConversionProfile::vresolution, &ConversionProfile::vbitrate,
                       &ConversionProfile::vframerate, &ConversionProfile::acodec})
        EXPECT_EQ(out.*field, before.*field);
    EXPECT_EQ(out.abitrate, before.abitrate);
    EXPECT_EQ(out.asamplerate, before.asamplerate);
    const std::vector<std::string> args = MakeEncoderCommand(task->GetScriptPath(), task->GetProfile(),
                                                             task->GetOutputPath());
    // Returns the argument after the option, or an empty string when the option is missing or is
    // the last argument.
    const auto value = [&args](const char* option) {
        const auto it = std::find(args.begin(), args.end(), option);
        return it != args.end() && it + 1 != args.end() ? *(it + 1) : std::string();
    };
    EXPECT_EQ(value("-vcodec"), "mpeg2video");
    EXPECT_EQ(value("-acodec"), "ac3");
    EXPECT_EQ(value("-aspect"), "4:3");
    EXPECT_EQ(value("-pix_fmt"), "yuv420p");
    // The output path is the encoder's last argument.
    EXPECT_EQ(args.back(), Output("video.vob"));

    // Another row's new format makes every output path again.
    SelectRows(*list, {1});
    // Only row 1 is selected, so row 0's task keeps its .vob path while row 1 becomes big.mkv.
    PostControlEvent(window.get(), WM_XMENU_SELECTITEM, 0, reinterpret_cast<intptr_t>(&mkv));
    QCoreApplication::processEvents();
    EXPECT_EQ(ColumnTexts(*list, 2)[1], QString::fromStdString(Output("big.mkv")));
    EXPECT_EQ(task->GetOutputPath(), Output("video.vob"));
    EXPECT_EQ(ColumnTexts(*list, 2)[0], QString::fromStdString(Output("video.vob")));
}

// Whatever format the picker gives an item, the settings dialog takes its values back unchanged.
TEST_F(SettingCommandTest, EveryShippedFormatPassesTheDialogsChecksAsPicked)
{
    SelectRows(*list, {0});
    IVideoTask* task = RowTask(*list, 0);
    int formats = 0;
    // Visits every format in every category, in catalogue order.
    for (const FormatCategory& category : window->catalogue().categories) {
        for (const auto& [name, item] : category.items) {
            SCOPED_TRACE(name);
            PostControlEvent(window.get(), WM_XMENU_SELECTITEM, 0, reinterpret_cast<intptr_t>(&item));
            QCoreApplication::processEvents();
            ASSERT_EQ(task->GetFormatName(), name);
            const ConversionProfile before = task->GetProfile();
            // If OK is refused, the dialog stays visible; Cancel then closes it, so RunSetting
            // returns and the next format can run.
            bool closed = false;
            RunSetting([&](COptionsDlg& dialog) {
                Click(dialog, COptionsDlg::IDC_OK);
                closed = !dialog.isVisible();
                if (!closed)
                    Click(dialog, COptionsDlg::IDC_CANCEL);
            });
            EXPECT_TRUE(closed);
            EXPECT_TRUE(messages.requests.empty()) << messages.texts().join('|').toStdString();
            // Cleared so that a message for one format does not fail the checks for the next.
            messages.requests.clear();
            EXPECT_EQ(task->GetProfile().abitrate, before.abitrate);
            EXPECT_EQ(task->GetProfile().asamplerate, before.asamplerate);
            EXPECT_EQ(task->GetProfile().vresolution, before.vresolution);
            ++formats;
        }
    }
    EXPECT_GT(formats, 0);
}

// The value the encoder is given for an option, empty when the option is missing.
std::string OptionValue(const std::vector<std::string>& options, const std::string& option)
{
    const auto it = std::find(options.begin(), options.end(), option);
    return it == options.end() || it + 1 == options.end() ? std::string() : *(it + 1);
}

TEST_F(SettingCommandTest, EachSelectedRowConvertsWithItsOwnSourceAspect)
{
    ASSERT_FALSE(squareClip.empty());
    AddByDialog(squareClip);
    ASSERT_EQ(list->GetItemCount(), 4);
    // A format that imposes no aspect: the output takes the source's.
    const FormatItem& mkv = window->catalogue().FindFormatItemByName("MKV H.264");
    ASSERT_NE(mkv.id, 0);
    ASSERT_TRUE(mkv.aspect.empty());
    // Rows 1 and 3 hold the 640x480 and 480x480 sources.
    SelectRows(*list, {1, 3});
    RunSetting([&](COptionsDlg& dialog) {
        dialog.ApplyPickedFormat(mkv);
        Set(dialog, COptionsDlg::IDC_VIDEO_SIZE, QStringLiteral("original"));
        Click(dialog, COptionsDlg::IDC_OK);
    });
    EXPECT_TRUE(messages.requests.empty()) << messages.texts().join('|').toStdString();

    const struct {
        int row;
        const char* size;
        const char* aspect;
    } rows[] = {{1, "640x480", "4:3"}, {3, "480x480", "1:1"}};
    for (const auto& row : rows) {
        IVideoTask* task = RowTask(*list, row.row);
        ASSERT_EQ(task->GetFormatName(), "MKV H.264") << row.row;
        const std::vector<std::string> options = MakeCodecOptions(task->GetProfile());
        EXPECT_EQ(OptionValue(options, "-s"), row.size) << row.row;
        EXPECT_EQ(OptionValue(options, "-aspect"), row.aspect) << row.row;
    }
}

TEST_F(SettingCommandTest, TheSameFormatKeepsTheOutputsAndCancelChangesNothing)
{
    SelectRows(*list, {0});
    const QStringList outputs = ColumnTexts(*list, 2);
    const QString formatText = FormatButtonText();
    // Saved as a string so it can be compared after the cancelled dialog.
    const std::string vbitrate = RowTask(*list, 0)->GetProfile().vbitrate;

    RunSetting([&](COptionsDlg& dialog) {
        Set(dialog, COptionsDlg::IDC_VIDEO_BITRATE, QStringLiteral("700"));
        Click(dialog, COptionsDlg::IDC_CANCEL);
    });
    EXPECT_EQ(RowTask(*list, 0)->GetProfile().vbitrate, vbitrate);
    EXPECT_EQ(FormatButtonText(), formatText);

    // A file now takes row 0's output name: only a changed format name would make the paths again.
    std::ofstream(outputs[0].toStdString()) << "x";
    RunSetting([&](COptionsDlg& dialog) {
        Set(dialog, COptionsDlg::IDC_VIDEO_BITRATE, QStringLiteral("700"));
        Click(dialog, COptionsDlg::IDC_OK);
    });
    // "700" kbps typed into the field is stored as "700000".
    EXPECT_EQ(RowTask(*list, 0)->GetProfile().vbitrate, "700000");
    EXPECT_EQ(ColumnTexts(*list, 2), outputs);
    EXPECT_EQ(FormatButtonText(), formatText);
    // Removes the file this test wrote into the output folder.
    std::filesystem::remove(outputs[0].toStdString());
}

// What a file leaves out comes from the format it names: the row converts as if that format had
// been picked for it.
TEST_F(SettingCommandTest, AFileNamingAnotherFormatConvertsAsPickingThatFormat)
{
    const struct {
        const char* name;
        const char* container;
    } cases[] = {{"WebM VP8", "webm"}, {"MP3", "mp3"}, {"WMV", "asf"}};
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FormatItem& named = Format(c.name);
        SelectRows(*list, {0, 2});  // the same source twice
        // Both rows are reset to MP4 H.264 each time, so every case starts from the same format.
        PickInWindow(Format("MP4 H.264"));
        const std::string path = dir.write(std::string(c.container) + ".xml",
                                           std::string("<file_header>This is a user profile</file_header>"
                                                       "<format_name>") +
                                               c.name + "</format_name><profile><format>" + c.container +
                                               "</format></profile>");
        // Only row 0 loads the file; row 2 then picks the named format in the window, and its
        // options are the reference.
        SelectRows(*list, {0});
        RunSetting([&](COptionsDlg& dialog) {
            files.openAnswers.push_back({QString::fromStdString(path)});
            Click(dialog, COptionsDlg::IDC_LOAD);
            Click(dialog, COptionsDlg::IDC_OK);
            // Closes a dialog left open by a refused OK, so RunSetting returns; the expectation
            // below then reports the message.
            if (dialog.isVisible())
                Click(dialog, COptionsDlg::IDC_CANCEL);
        });
        EXPECT_TRUE(messages.requests.empty()) << messages.texts().join('|').toStdString();
        messages.requests.clear();
        SelectRows(*list, {2});
        PickInWindow(named);

        IVideoTask* loaded = RowTask(*list, 0);
        IVideoTask* picked = RowTask(*list, 2);
        EXPECT_EQ(loaded->GetFormatName(), c.name);
        EXPECT_EQ(loaded->GetProfile().ext, named.ext);
        const std::vector<std::string> options = MakeCodecOptions(loaded->GetProfile());
        EXPECT_EQ(options, MakeCodecOptions(picked->GetProfile()));
        // An audio-only format gives a single -vn and no -vcodec; other formats name the container
        // and the video codec.
        if (named.vcodec.empty()) {
            EXPECT_EQ(std::count(options.begin(), options.end(), "-vn"), 1);
            EXPECT_EQ(std::count(options.begin(), options.end(), "-vcodec"), 0);
        } else {
            EXPECT_EQ(OptionValue(options, "-f"), c.container);
            EXPECT_EQ(OptionValue(options, "-vcodec"), named.vcodec);
        }
        EXPECT_EQ(OptionValue(options, "-acodec"), named.acodec);
        EXPECT_TRUE(loaded->GetOutputPath().ends_with("." + named.ext)) << loaded->GetOutputPath();
    }
}

TEST_F(SettingCommandTest, SaveNamesTheFormatWhoseSettingsItWrites)
{
    const FormatItem& webm = Format("WebM VP8");
    SelectRows(*list, {0, 1});
    PickInWindow(Format("MP4 H.264"));
    TempDir dir;
    const std::string path = dir.file("webm.xml");
    SelectRows(*list, {0});
    RunSetting([&](COptionsDlg& dialog) {
        // The settings are switched to WebM only inside the dialog. Save writes them, and Cancel
        // leaves the row on MP4 H.264.
        dialog.ApplyPickedFormat(webm);
        files.saveAnswers.push_back(QString::fromStdString(path));
        Click(dialog, COptionsDlg::IDC_SAVE);
        Click(dialog, COptionsDlg::IDC_CANCEL);
    });
    EXPECT_EQ(RowTask(*list, 0)->GetFormatName(), "MP4 H.264");
    UserProfileFile saved;
    ASSERT_EQ(ReadUserProfile(path, saved), ProfileLoadStatus::Loaded);
    // The file names the format whose settings it holds, not the row's format.
    EXPECT_EQ(saved.name, "WebM VP8");
    EXPECT_EQ(saved.format, "webm");
    EXPECT_EQ(saved.vcodec, "libvpx");

    // Loaded for another row, the file gives it WebM under a WebM name.
    SelectRows(*list, {1});
    RunSetting([&](COptionsDlg& dialog) {
        files.openAnswers.push_back({QString::fromStdString(path)});
        Click(dialog, COptionsDlg::IDC_LOAD);
        Click(dialog, COptionsDlg::IDC_OK);
    });
    EXPECT_TRUE(messages.requests.empty()) << messages.texts().join('|').toStdString();
    IVideoTask* task = RowTask(*list, 1);
    EXPECT_EQ(task->GetFormatName(), "WebM VP8");
    EXPECT_EQ(task->GetProfile().ext, "webm");
    const std::vector<std::string> args = MakeEncoderCommand(task->GetScriptPath(), task->GetProfile(),
                                                             task->GetOutputPath());
    EXPECT_EQ(OptionValue(args, "-f"), "webm");
    EXPECT_EQ(OptionValue(args, "-vcodec"), "libvpx");
    EXPECT_EQ(OptionValue(args, "-acodec"), "libvorbis");
    // Row 1's source is big.avi, so its output becomes big.webm.
    EXPECT_EQ(args.back(), Output("big.webm"));
}

// Size, bit rate and frame rate left "original" are saved so, and resolve against the source of
// whichever row the file is loaded for.
TEST_F(SettingCommandTest, SavedOriginalsFollowTheSourceTheFileIsLoadedFor)
{
    ASSERT_FALSE(fastClip.empty());
    TempDir dir;
    const std::string path = dir.file("originals.xml");
    SelectRows(*list, {0});
    RunSetting([&](COptionsDlg& dialog) {
        dialog.ApplyPickedFormat(Format("MKV H.264"));
        // The three video fields are set to "original", so the file stores the word rather than
        // row 0's resolved values.
        for (int id : {COptionsDlg::IDC_VIDEO_SIZE, COptionsDlg::IDC_VIDEO_BITRATE, COptionsDlg::IDC_FRAME_RATE})
            Set(dialog, id, QStringLiteral("original"));
        files.saveAnswers.push_back(QString::fromStdString(path));
        Click(dialog, COptionsDlg::IDC_SAVE);
        Click(dialog, COptionsDlg::IDC_CANCEL);
    });
    UserProfileFile saved;
    ASSERT_EQ(ReadUserProfile(path, saved), ProfileLoadStatus::Loaded);
    EXPECT_EQ(saved.vresolution, "original");
    EXPECT_EQ(saved.vbitrate, "original");
    EXPECT_EQ(saved.vframerate, "original");

    // A 480x360 clip at 30 frames per second is added as row 3.
    AddByDialog(fastClip);
    ASSERT_EQ(list->GetItemCount(), 4);
    SelectRows(*list, {3});
    RunSetting([&](COptionsDlg& dialog) {
        files.openAnswers.push_back({QString::fromStdString(path)});
        Click(dialog, COptionsDlg::IDC_LOAD);
        Click(dialog, COptionsDlg::IDC_OK);
    });
    EXPECT_TRUE(messages.requests.empty()) << messages.texts().join('|').toStdString();
    IVideoTask* task = RowTask(*list, 3);
    const ConversionProfile& source = task->GetSourceProfile();
    // The test means something only if the two sources' frame rates differ; otherwise, row 0's
    // rate leaking into row 3 would pass unnoticed.
    ASSERT_NE(source.vframerate, RowTask(*list, 0)->GetSourceProfile().vframerate);
    const std::vector<std::string> options = MakeCodecOptions(task->GetProfile());
    // Each "original" is resolved against row 3's source: its frame rate, its 480x360 size and its
    // bit rate.
    EXPECT_EQ(OptionValue(options, "-r"), source.vframerate);
    EXPECT_EQ(OptionValue(options, "-s"), "480x360");
    EXPECT_EQ(OptionValue(options, "-b"), source.vbitrate);
}

// An audio file with a video format: the dialog's OK takes what the window's picker gave, as the
// engine converts it.
TEST_F(SettingCommandTest, AnItemWithoutAPictureTakesEveryVideoFormat)
{
    AddByDialog(toneClip);
    ASSERT_EQ(list->GetItemCount(), 4);
    SelectRows(*list, {3});
    IVideoTask* task = RowTask(*list, 3);
    // An empty source resolution marks an item without a picture.
    ASSERT_TRUE(task->GetSourceProfile().vresolution.empty());
    int formats = 0;
    for (const FormatCategory& category : window->catalogue().categories) {
        for (const auto& [name, item] : category.items) {
            // Audio-only formats are skipped; only formats with a video codec are tried.
            if (item.vcodec.empty())
                continue;
            SCOPED_TRACE(name);
            PickInWindow(item);
            ASSERT_EQ(task->GetFormatName(), name);
            const std::vector<std::string> picked = MakeCodecOptions(task->GetProfile());
            bool closed = false;
            RunSetting([&](COptionsDlg& dialog) {
                Click(dialog, COptionsDlg::IDC_OK);
                closed = !dialog.isVisible();
                if (!closed)
                    Click(dialog, COptionsDlg::IDC_CANCEL);
            });
            EXPECT_TRUE(closed);
            EXPECT_TRUE(messages.requests.empty()) << messages.texts().join('|').toStdString();
            messages.requests.clear();
            // OK must leave the options exactly as the picker made them.
            EXPECT_EQ(MakeCodecOptions(task->GetProfile()), picked);
            ++formats;
        }
    }
    EXPECT_GT(formats, 0);
}

// Picks the entry with that text as a user would: the dialog hears of the choice.
void Pick(COptionsDlg& dialog, int id, const QString& text)
{
    QComboBox* combo = qobject_cast<QComboBox*>(FindControlById(&dialog, id));
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// The texts of a combo's entries, in list order.
QStringList Entries(COptionsDlg& dialog, int id)
{
    const QComboBox* combo = qobject_cast<QComboBox*>(FindControlById(&dialog, id));
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

// Sound settings that a profile file brings and that the encoder of its format does not open on, as
// Debian's encoders answer: OK refuses each with the field's message and the item keeps what it had.
TEST_F(SettingCommandTest, SoundSettingsNoEncoderTakesFromAProfileFileAreRefusedAtOk)
{
    // The messages the dialog shows for each refused sound field, compared word for word.
    const QString kChannels = QStringLiteral("Error parameter at audio nChannel setting");
    const QString kBitRate = QStringLiteral("Error parameter at audio bit rate setting");
    const QString kSampleRate = QStringLiteral("Error parameter at audio sample rate setting");
    const struct {
        const char* format;
        // Each case's spoiler is a captureless lambda, which converts to this function pointer. It
        // spoils one or two sound fields of a copy of the picked profile.
        void (*spoil)(ConversionProfile&);
        QString message;
    } cases[] = {
        {"MP3", [](ConversionProfile& p) { p.achannel = 6; }, kChannels},         // libmp3lame: no 5.1
        {"MPEG-1", [](ConversionProfile& p) { p.abitrate = 100000; }, kBitRate},  // no MPEG audio rate
        {"MPEG-2", [](ConversionProfile& p) { p.abitrate = 1000000; }, kBitRate},
        {"VCD PAL", [](ConversionProfile& p) { p.abitrate = 100000; }, kBitRate},
        {"SVCD NTSC", [](ConversionProfile& p) { p.abitrate = 1000000; }, kBitRate},
        {"Opus", [](ConversionProfile& p) { p.abitrate = 1000000; }, kBitRate},  // 512 kbps at most for two
        {"OGG Vorbis", [](ConversionProfile& p) { p.abitrate = 1000; }, kBitRate},
        {"AC3", [](ConversionProfile& p) { p.achannel = 7; }, kChannels},
        {"WMA", [](ConversionProfile& p) { p.achannel = 6; }, kChannels},
        {"MKV 720p",
         [](ConversionProfile& p) {
             p.acodec = "libopus";
             p.asamplerate = 44100;
         },
         kSampleRate},
    };
    TempDir dir;
    SelectRows(*list, {0});
    IVideoTask* task = RowTask(*list, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        PickInWindow(Format(c.format));
        const ConversionProfile before = task->GetProfile();
        ConversionProfile spoilt = before;
        c.spoil(spoilt);
        // The same file is overwritten for each case.
        const std::string path = dir.file("sound.xml");
        ASSERT_TRUE(SaveUserProfile(spoilt, path, c.format));
        QStringList shown;
        bool open = false;
        RunSetting([&](COptionsDlg& dialog) {
            files.openAnswers.push_back({QString::fromStdString(path)});
            Click(dialog, COptionsDlg::IDC_LOAD);
            // Loading alone must not complain; the refusal is expected only at OK.
            ASSERT_TRUE(messages.requests.empty()) << messages.texts().join('|').toStdString();
            Click(dialog, COptionsDlg::IDC_OK);
            shown = messages.texts();
            if (!messages.requests.empty()) {
                EXPECT_EQ(messages.requests[0].caption, QStringLiteral("Parameter is error:"));
            }
            // A refused OK leaves the dialog visible; Cancel then closes it so RunSetting can
            // return.
            open = dialog.isVisible();
            if (open)
                Click(dialog, COptionsDlg::IDC_CANCEL);
        });
        messages.requests.clear();
        // Exactly one message, the one for the spoilt field.
        EXPECT_EQ(shown, QStringList{c.message});
        EXPECT_TRUE(open);
        // The refused file must leave every sound field of the item as it was after the pick.
        EXPECT_EQ(task->GetProfile().acodec, before.acodec);
        EXPECT_EQ(task->GetProfile().achannel, before.achannel);
        EXPECT_EQ(task->GetProfile().abitrate, before.abitrate);
        EXPECT_EQ(task->GetProfile().asamplerate, before.asamplerate);
    }
}

// Whichever audio codec of a shipped format is chosen, the channel, sample-rate and bit-rate lists hold
// only values its encoder takes (the bit rates at the channels and sample rate chosen), and OK takes the
// choice. Opus in "MKV 720p" no longer offers 44100 Hz.
TEST_F(SettingCommandTest, EachAudioCodecOfAShippedFormatOffersOnlyWhatItsEncoderTakes)
{
    SelectRows(*list, {0});
    IVideoTask* task = RowTask(*list, 0);
    int choices = 0;
    for (const FormatCategory& category : window->catalogue().categories) {
        for (const auto& [name, item] : category.items) {
            // Every audio codec the format lists is tried, each on its own fresh pick.
            for (const std::string& acodec : item.acodec_codes) {
                SCOPED_TRACE(name + " with " + acodec);
                PickInWindow(item);
                bool closed = false;
                RunSetting([&](COptionsDlg& dialog) {
                    // Pick rather than Set, so the dialog refills the channel, rate and bit-rate
                    // lists for the new codec.
                    Pick(dialog, COptionsDlg::IDC_AUDIO_CODEC,
                         QString::fromStdString(window->catalogue().FindAudioCodec(acodec)->name));
                    // The channel and sample-rate lists are read once after the codec is chosen.
                    // The bit-rate list is read again after each pair, because it depends on the
                    // channels and sample rate.
                    const QStringList channelList = Entries(dialog, COptionsDlg::IDC_CHANNELS);
                    const QStringList rateList = Entries(dialog, COptionsDlg::IDC_SAMPLE_RATE);
                    EXPECT_FALSE(channelList.isEmpty());
                    EXPECT_FALSE(rateList.isEmpty());
                    for (const QString& channels : channelList) {
                        EXPECT_TRUE(EncoderTakesChannels(acodec, channels.toInt())) << channels.toStdString();
                        Pick(dialog, COptionsDlg::IDC_CHANNELS, channels);
                        for (const QString& rate : rateList) {
                            EXPECT_TRUE(EncoderTakesSampleRate(acodec, rate.toInt())) << rate.toStdString();
                            Pick(dialog, COptionsDlg::IDC_SAMPLE_RATE, rate);
                            for (const QString& kbps : Entries(dialog, COptionsDlg::IDC_AUDIO_BITRATE)) {
                                // The entry's leading number is in kbps; e.g. 128 gives 128000
                                // bps. Rounding guards against a product such as 127999.99 being
                                // cut down by the cast.
                                const auto bps = static_cast<int32_t>(
                                    std::round(LeadingNumber(kbps.toStdString()) * 1000));
                                EXPECT_TRUE(EncoderTakesAudioBitRate(acodec, bps, channels.toInt(), rate.toInt()))
                                    << kbps.toStdString() << " kbps, " << channels.toStdString() << " channels, "
                                    << rate.toStdString() << " Hz";
                            }
                        }
                    }
                    Click(dialog, COptionsDlg::IDC_OK);
                    closed = !dialog.isVisible();
                    if (!closed)
                        Click(dialog, COptionsDlg::IDC_CANCEL);
                });
                EXPECT_TRUE(closed);
                EXPECT_TRUE(messages.requests.empty()) << messages.texts().join('|').toStdString();
                messages.requests.clear();
                EXPECT_EQ(task->GetProfile().acodec, acodec);
                ++choices;
            }
        }
    }
    EXPECT_GT(choices, 0);

    // MKV 720p's default codec offers 48000 Hz and 44100 Hz in that order; after switching to
    // Opus, only 48000 is left, and OK stores libopus at 48000 Hz.
    PickInWindow(Format("MKV 720p"));
    RunSetting([&](COptionsDlg& dialog) {
        EXPECT_EQ(Entries(dialog, COptionsDlg::IDC_SAMPLE_RATE), (QStringList{"48000", "44100"}));
        Pick(dialog, COptionsDlg::IDC_AUDIO_CODEC, QStringLiteral("Opus"));
        EXPECT_EQ(Entries(dialog, COptionsDlg::IDC_SAMPLE_RATE), QStringList{"48000"});
        Click(dialog, COptionsDlg::IDC_OK);
    });
    EXPECT_EQ(task->GetProfile().acodec, "libopus");
    EXPECT_EQ(task->GetProfile().asamplerate, 48000);
}

// A frame rate the video encoder refuses: MPEG-1 has no rate below 19.49 frames per second that
// ffmpeg would give it (15 is the nearest of the MPEG table, which it refuses); MPEG-2 and MPEG-4
// take them.
TEST_F(SettingCommandTest, AFrameRateTheEncoderRefusesIsRefusedAtOk)
{
    const struct {
        const char* format;
        const char* rate;
        bool taken;
    } cases[] = {
        {"MPEG-1", "15", false}, {"MPEG-1", "5", false}, {"MPEG-1", "19.4", false},  {"MPEG-1", "19.5", true},
        {"MPEG-1", "120", true}, {"MPEG-2", "15", true}, {"MP4 MPEG-4", "15", true},
    };
    SelectRows(*list, {0});
    IVideoTask* task = RowTask(*list, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " at " + c.rate);
        PickInWindow(Format(c.format));
        // Kept so a refused rate can be shown to leave the row's frame rate unchanged.
        const std::string before = task->GetProfile().vframerate;
        RunSetting([&](COptionsDlg& dialog) {
            Set(dialog, COptionsDlg::IDC_FRAME_RATE, QString::fromUtf8(c.rate));
            Click(dialog, COptionsDlg::IDC_OK);
            if (dialog.isVisible())
                Click(dialog, COptionsDlg::IDC_CANCEL);
        });
        if (c.taken) {
            EXPECT_TRUE(messages.requests.empty()) << messages.texts().join('|').toStdString();
            EXPECT_EQ(task->GetProfile().vframerate, c.rate);
        } else {
            // The refused rate appears in the message exactly as it was typed.
            EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("video framerate parameter:[") + c.rate +
                                                    QStringLiteral("] not support,\nplease reset these parameter.")});
            EXPECT_EQ(task->GetProfile().vframerate, before);
        }
        messages.requests.clear();
    }
}

// An item without a picture never refuses OK over the video fields, but a profile file's frame rate
// (or size, or bit rate) that is refused reaches no item: the first selected item is an audio file, and
// the video file selected with it takes the format's default, not 1000000 frames per second.
TEST_F(SettingCommandTest, AProfileFilesVideoValuesRefusedReachNoItemThroughAnAudioItem)
{
    // A new window whose list holds only the two rows added here: the audio file first, then the
    // video file.
    OpenWindow();
    AddByDialog(toneClip);
    AddByDialog(videoClip);
    ASSERT_EQ(list->GetItemCount(), 2);
    SelectRows(*list, {0, 1});
    PickInWindow(Format("MP4 H.264"));
    // Each row's profile just after the pick is what it must still hold after the refused file is
    // loaded.
    const ConversionProfile pickedFor[] = {RowTask(*list, 0)->GetProfile(), RowTask(*list, 1)->GetProfile()};
    ConversionProfile spoilt = pickedFor[0];
    // A frame rate, size and bit rate that the video checks would refuse, saved under the same
    // format name.
    spoilt.vframerate = "1000000";
    spoilt.vresolution = "641x481";
    spoilt.vbitrate = "500";
    TempDir dir;
    const std::string path = dir.file("fast.xml");
    ASSERT_TRUE(SaveUserProfile(spoilt, path, "MP4 H.264"));
    RunSetting([&](COptionsDlg& dialog) {
        files.openAnswers.push_back({QString::fromStdString(path)});
        Click(dialog, COptionsDlg::IDC_LOAD);
        Click(dialog, COptionsDlg::IDC_OK);
    });
    // No message, because the first selected item has no picture; the refused values must still
    // reach neither row.
    EXPECT_TRUE(messages.requests.empty()) << messages.texts().join('|').toStdString();
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const ConversionProfile& profile = RowTask(*list, row)->GetProfile();
        EXPECT_EQ(profile.vframerate, pickedFor[row].vframerate);
        EXPECT_EQ(profile.vresolution, pickedFor[row].vresolution);
        EXPECT_EQ(profile.vbitrate, pickedFor[row].vbitrate);
        EXPECT_EQ(MakeCodecOptions(profile), MakeCodecOptions(pickedFor[row]));
    }
}

TEST_F(SettingCommandTest, NothingSelectedOpensNothing)
{
    // With an empty selection, the command must not open the dialog, so host.runs stays empty.
    SelectRows(*list, {});
    window->OnCommand(ID_LIST_SETTING);
    EXPECT_TRUE(host.runs.empty());
}

}  // namespace
