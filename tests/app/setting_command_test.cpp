// The Setting command: the settings dialog for the first selected row, then its format and
// profile for every selected row, each keeping its own tracks and source aspect and resolving
// "original" against its own source; output paths are made again only when the format name changed.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/settings_dialog.h"
#include "controls/control_messages.h"
#include "controls/format_button.h"
#include "engine/catalogue_xml.h"
#include "engine/encoder_command.h"
#include "tests/app/item_list_fixture.h"
#include "tests/app/qt_printers.h"

namespace {

class SettingCommandTest : public ItemListFixture {
protected:
    static void SetUpTestSuite()
    {
        ItemListFixture::SetUpTestSuite();
        bigClip = MakeMediaFixture(*clips, "big.avi", "-f lavfi -i testsrc=size=640x480:rate=25:duration=1 -c:v mpeg4");
        squareClip = MakeMediaFixture(*clips, "square.avi",
                                      "-f lavfi -i testsrc=size=480x480:rate=25:duration=1 -c:v mpeg4");
    }

    void SetUp() override
    {
        ItemListFixture::SetUp();
        ASSERT_FALSE(bigClip.empty());
        AddByDialog(videoClip);
        AddByDialog(bigClip);
        AddByDialog(videoClip);
        ASSERT_EQ(list->GetItemCount(), 3);
        RowTask(*list, 0)->GetProfile().audio_tracks = {{0, "[1] English"}, {1, "[2] Deutsch"}};
        RowTask(*list, 1)->GetProfile().audio_tracks = {{1, "[1] Francais"}};
    }

    // Runs the command with the dialog driven by drive.
    void RunSetting(const std::function<void(COptionsDlg&)>& drive)
    {
        host.drivers.push_back([drive](QDialog& shown) { drive(static_cast<COptionsDlg&>(shown)); });
        window->OnCommand(ID_LIST_SETTING);
    }
    static QComboBox* Combo(COptionsDlg& dialog, int id)
    {
        return qobject_cast<QComboBox*>(FindControlById(&dialog, id));
    }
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

    static inline std::string bigClip;
    static inline std::string squareClip;
    ScriptedModalHost host;
};

TEST_F(SettingCommandTest, EverySelectedRowTakesTheFormatAndKeepsItsOwnTracksAndSources)
{
    const FormatItem& mkv = window->catalogue().FindFormatItemByName("MKV H.264");
    ASSERT_NE(mkv.id, 0);
    ASSERT_NE(CurrentExt(), "mkv");
    SelectRows(*list, {0, 1});
    RunSetting([&](COptionsDlg& dialog) {
        dialog.ApplyPickedFormat(mkv);
        Set(dialog, COptionsDlg::IDC_VIDEO_SIZE, QStringLiteral("original"));
        Set(dialog, COptionsDlg::IDC_VIDEO_BITRATE, QStringLiteral("900"));
        Set(dialog, COptionsDlg::IDC_AUDIO_TRACK, QStringLiteral("[1] English"));
        Click(dialog, COptionsDlg::IDC_OK);
    });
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
    ASSERT_EQ(dvd.aspect, "4:3");
    SelectRows(*list, {0});
    PostControlEvent(window.get(), WM_XMENU_SELECTITEM, 0, reinterpret_cast<intptr_t>(&dvd));
    QCoreApplication::processEvents();
    IVideoTask* task = RowTask(*list, 0);
    ASSERT_EQ(task->GetFormatName(), "DVD PAL 4:3");
    const ConversionProfile before = task->GetProfile();

    // A profile file that names the format and holds nothing but its container.
    TempDir dir;
    const std::string path = dir.write("container.xml",
                                       "<file_header>This is a user profile</file_header>"
                                       "<format_name>DVD PAL 4:3</format_name><profile><format>dvd</format></profile>");
    RunSetting([&](COptionsDlg& dialog) {
        files.openAnswers.push_back({QString::fromStdString(path)});
        Click(dialog, COptionsDlg::IDC_LOAD);
        Click(dialog, COptionsDlg::IDC_OK);
    });
    EXPECT_TRUE(messages.requests.empty()) << messages.texts().join('|').toStdString();

    const ConversionProfile& out = task->GetProfile();
    EXPECT_EQ(out.ext, "vob");
    for (auto field : {&ConversionProfile::vcodec, &ConversionProfile::vresolution, &ConversionProfile::vbitrate,
                       &ConversionProfile::vframerate, &ConversionProfile::acodec})
        EXPECT_EQ(out.*field, before.*field);
    EXPECT_EQ(out.abitrate, before.abitrate);
    EXPECT_EQ(out.asamplerate, before.asamplerate);
    const std::vector<std::string> args = MakeEncoderCommand(task->GetScriptPath(), task->GetProfile(),
                                                             task->GetOutputPath());
    const auto value = [&args](const char* option) {
        const auto it = std::find(args.begin(), args.end(), option);
        return it != args.end() && it + 1 != args.end() ? *(it + 1) : std::string();
    };
    EXPECT_EQ(value("-vcodec"), "mpeg2video");
    EXPECT_EQ(value("-acodec"), "ac3");
    EXPECT_EQ(value("-aspect"), "4:3");
    EXPECT_EQ(value("-pix_fmt"), "yuv420p");
    EXPECT_EQ(args.back(), Output("video.vob"));

    // Another row's new format makes every output path again.
    SelectRows(*list, {1});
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
    for (const FormatCategory& category : window->catalogue().categories) {
        for (const auto& [name, item] : category.items) {
            SCOPED_TRACE(name);
            PostControlEvent(window.get(), WM_XMENU_SELECTITEM, 0, reinterpret_cast<intptr_t>(&item));
            QCoreApplication::processEvents();
            ASSERT_EQ(task->GetFormatName(), name);
            const ConversionProfile before = task->GetProfile();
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
    EXPECT_EQ(RowTask(*list, 0)->GetProfile().vbitrate, "700000");
    EXPECT_EQ(ColumnTexts(*list, 2), outputs);
    EXPECT_EQ(FormatButtonText(), formatText);
    std::filesystem::remove(outputs[0].toStdString());
}

TEST_F(SettingCommandTest, NothingSelectedOpensNothing)
{
    SelectRows(*list, {});
    window->OnCommand(ID_LIST_SETTING);
    EXPECT_TRUE(host.runs.empty());
}

}  // namespace
