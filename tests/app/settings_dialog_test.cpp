// The settings dialog offscreen over a small catalogue of its own and a task that only keeps what
// it is given: lists and groups per format, presets, the format picker, OK with its checks, Cancel,
// and Save and Load through real profile files.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/settings_dialog.h"
#include "app/settings_fields.h"
#include "controls/control_id.h"
#include "controls/control_messages.h"
#include "controls/format_button.h"
#include "controls/format_picker/picker_popup.h"
#include "engine/catalogue_xml.h"
#include "engine/encoder_command.h"
#include "tests/app/qt_printers.h"
#include "tests/app/scripted_task.h"
#include "tests/app/test_program_folder.h"
#include "tests/support/skin_failure_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui_recorders.h"

namespace {

// Keeps the format and profile it is given; "original" resolves against a source of its own.
class ProfileTask : public ScriptedTask {
public:
    // The path given to ScriptedTask is the only fixed input here; the sizes and rates that
    // "original" resolves to come from the separate source profile, which the fixture fills in.
    ProfileTask() : ScriptedTask("/media/source.avi") {}
    // Writes only the name, container, extension and the two codecs into the task's profile.
    // Aspect, pixel format, rates and tracks keep whatever they held before, so Open runs its
    // setup after this call to override them.
    void SetFormat(const std::string& name, const std::string& format, const std::string& ext,
                   const std::string& vcodec, const std::string& acodec) override
    {
        formatName = name;
        ConversionProfile& profile = GetProfile();
        profile.format = format;
        profile.ext = ext;
        profile.vcodec = vcodec;
        profile.acodec = acodec;
    }
    // Returns what SetFormat last stored. The tests read formatName after OK to see which format
    // the dialog handed back to the task.
    std::string GetFormatName() const override { return formatName; }
    // A mutable reference into this task. The OK test expects "original" to become 720x576 from
    // here, and the Load test expects an "original" bit rate to become 2500000.
    ConversionProfile& GetSourceProfile() override { return source; }

    std::string formatName;
    ConversionProfile source;
};

// Container and extension are built from the name, so Item(20001, "Full", ...) gives
// "Full_container" and "Full_ext". Tests after Pick, Load and OK compare against these strings.
FormatItem Item(int32_t id, const char* name, const char* vcodec, const char* acodec)
{
    FormatItem item;
    item.id = id;
    item.name = name;
    item.format = std::string(name) + "_container";
    item.ext = std::string(name) + "_ext";
    item.vcodec = vcodec;
    item.acodec = acodec;
    return item;
}

// Five formats in one category. Full has editable lists, "original" entries and an unknown codec.
// Fixed carries fix flags and one-entry lists. Audio has no video codec, Silent has no audio
// codec, and Lossless uses a codec without bit rates.
void FillCatalogue(FormatCatalogue& catalogue)
{
    // The third list is what the frame-rate combo shows for Full, which has no frame rates of its
    // own. The first test expects exactly 25, 29.97 and 30.
    catalogue.video_codecs["libx264"] = {"H.264", "libx264", {"25", "29.97", "30"}};
    catalogue.video_codecs["mpeg4"] = {"MPEG-4", "mpeg4", {"15", "25"}};
    // Sample rates, bit rates and channels, in that order. The first test expects them in the
    // combos as 44100/48000, 96/128 and 1/2.
    catalogue.audio_codecs["aac"] = {"AAC", "aac", {44100, 48000}, {96000, 128000}, {1, 2}};
    // 64500 bps is not a whole number of kbps; the Audio check expects it shown as " 64.50", while
    // 192000 shows as "192".
    catalogue.audio_codecs["libmp3lame"] = {"MP3", "libmp3lame", {32000, 44100}, {64500, 192000}, {2}};
    // The empty bit-rate list is what the Lossless test relies on: its combo then shows only the
    // profile's own 0.
    catalogue.audio_codecs["flac"] = {"FLAC", "flac", {44100}, {}, {2}};

    FormatItem full = Item(20001, "Full", "libx264", "aac");
    // "mystery" has no entry in video_codecs, so the codec combo lists the bare code after the two
    // known names.
    full.vcodec_codes = {"libx264", "mpeg4", "mystery"};
    full.acodec_codes = {"aac", "libmp3lame"};
    // Rates are stored in bps and shown in kbps: 500000 appears as "500". Presets on Full map
    // Low/Mid/High to 500/800/1000 and leave "original" out.
    full.video_bit_rates = {"original", "500000", "800000", "1000000"};
    full.video_bit_rate_default = "original";
    full.resolutions = {"original", "320x240", "640x480"};
    full.resolution_default = "original";
    full.aspect = "4:3";
    full.pix_fmt = "yuv420p";

    FormatItem fixed = Item(20002, "Fixed", "mpeg4", "aac");
    // With these flags the test for this format expects all preset radios disabled and the size,
    // bit-rate and frame-rate combos not editable.
    fixed.fix_flags = kFixVideoBitRate | kFixResolution | kFixFrameRate;
    fixed.vcodec_codes = {"mpeg4"};
    fixed.acodec_codes = {"aac"};
    // Shown as "1150" in the bit-rate combo, the first and only entry.
    fixed.video_bit_rates = {"1150000"};
    fixed.video_bit_rate_default = "1150000";
    fixed.resolutions = {"352x288"};
    fixed.resolution_default = "352x288";
    fixed.frame_rates = {"25"};
    fixed.frame_rate_default = "25";

    // An empty vcodec with no vcodec_codes; the group test expects every video combo disabled and
    // empty.
    FormatItem audio = Item(20003, "Audio", "", "libmp3lame");
    audio.acodec_codes = {"libmp3lame"};
    // Two bit rates only. The format-change test expects Low to take 800 and High to take 1600
    // here.
    FormatItem silent = Item(20004, "Silent", "mpeg4", "");
    silent.vcodec_codes = {"mpeg4"};
    silent.video_bit_rates = {"800000", "1600000"};
    silent.resolutions = {"320x240"};
    // Aspect and pixel format differ from Full's "4:3" and "yuv420p", so the Load test can see
    // them arrive with the format.
    silent.aspect = "16:9";
    silent.pix_fmt = "yuv444p";

    FormatItem lossless = Item(20005, "Lossless", "", "flac");
    lossless.acodec_codes = {"flac"};

    FormatCategory category;
    category.id = 1;
    category.name = "Test";
    // Items are keyed by name, and FindFormatItemByName looks them up by that same key.
    for (const FormatItem& item : {full, fixed, audio, silent, lossless})
        category.items[item.name] = item;
    catalogue.categories.push_back(category);
}

// The value that follows an option in the encoder's arguments; empty when the option is absent.
std::string OptionValue(const std::vector<std::string>& args, const std::string& option)
{
    // Only the first occurrence counts. For {"-f", "mp4"} and "-f" the result is "mp4"; an option
    // that is the last argument has no value and gives "".
    const auto it = std::find(args.begin(), args.end(), option);
    return it != args.end() && it + 1 != args.end() ? *(it + 1) : std::string();
}

// Texts are collected in index order, so comparing QStringLists checks order as well as content.
QStringList Items(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

// Each test starts with a shown dialog over Full, a source of 720x576 at 2500000 bps and 25 fps,
// and a profile whose size is not in Full's list.
class OptionsDlgTest : public ::testing::Test {
protected:
    OptionsDlgTest()
    {
        FillCatalogue(catalogue);
        // These are the values "original" turns into in the task's profile at OK.
        task.source.vresolution = "720x576";
        task.source.vbitrate = "2500000";
        task.source.vframerate = "25";
        Open("Full", [](ConversionProfile& profile) {
            profile.aspect = "4:3";
            profile.pix_fmt = "yuv420p";
            // 16 and 9 disagree with the "4:3" text on purpose for the Load test, which expects
            // both numbers unchanged after every file.
            profile.aspect_num = 16;
            profile.aspect_den = 9;
            profile.vcodec = "libx264";
            profile.vresolution = "800x600";  // typed earlier: not in the format's list
            profile.vbitrate = "800000";
            profile.vframerate = "29.97";
            profile.acodec = "aac";
            // 128000 bps appears as "128" in the audio bit-rate combo.
            profile.abitrate = 128000;
            profile.achannel = 2;
            profile.asamplerate = 48000;
            // Each entry is {selected, label}. Only the second is selected, so the combo opens on
            // "[2] Deutsch" with item data 1.
            profile.audio_tracks = {{0, "[1] English"}, {1, "[2] Deutsch"}, {0, "[3] Commentary"}};
            // An empty list still produces the "[1] None" entry the first test expects.
            profile.subtitle_tracks = {};
        });
    }

    // A new dialog for the task in that format, its profile first set up by the caller.
    template <typename Setup>
    void Open(const std::string& formatName, Setup setup)
    {
        // The previous dialog is destroyed before the task changes, so only one dialog exists over
        // the task and catalogue at a time.
        dialog.reset();
        const FormatItem& item = catalogue.FindFormatItemByName(formatName);
        // SetFormat runs before setup, so the setup's codecs and sizes replace the ones taken from
        // the format item. An empty setup keeps the values of earlier Opens, since the task lives
        // for the whole test.
        task.SetFormat(formatName, item.format, item.ext, item.vcodec, item.acodec);
        setup(task.GetProfile());
        // The dialog reads the task's profile and the catalogue while it is built; the setup has
        // to be finished by then.
        dialog = std::make_unique<COptionsDlg>(task, catalogue);
        dialog->show();
        // Lets queued events run, so assertions see the dialog in its settled state.
        QCoreApplication::processEvents();
    }

    // qobject_cast yields null when the control has another type. These helpers dereference
    // without checking, so ids must match their widget kinds.
    QComboBox* Combo(int id) const { return qobject_cast<QComboBox*>(FindControlById(dialog.get(), id)); }
    QRadioButton* Radio(int id) const { return qobject_cast<QRadioButton*>(FindControlById(dialog.get(), id)); }
    void Click(int id) const { qobject_cast<QAbstractButton*>(FindControlById(dialog.get(), id))->click(); }
    QString Selected(int id) const { return Combo(id)->currentText(); }
    // selectAll followed by keyClicks replaces the whole text through real key events. That is how
    // typing reaches the dialog and switches the preset to Customize.
    void Type(int id, const QString& text) const
    {
        QLineEdit* edit = Combo(id)->lineEdit();
        // ASSERT in a void helper only returns from the helper; the calling test goes on after the
        // failure.
        ASSERT_TRUE(edit) << id << " has no edit field";
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Picks the entry with that text as a user would.
    void Pick(int id, const QString& text) const
    {
        QComboBox* combo = Combo(id);
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        // QComboBox::setCurrentIndex does not emit activated, which Qt sends only on user
        // interaction. The helper emits it itself so the dialog reacts as it would to a click.
        emit combo->activated(index);
    }
    QString ButtonCaption() const
    {
        return qobject_cast<CFormatButton*>(FindControlById(dialog.get(), COptionsDlg::IDC_SELECT_FORMAT))->caption();
    }

    // Members are destroyed in reverse order, so the dialog goes first, before the task and
    // catalogue it was built from, and the recorders go last.
    TestProgramFolder folder;
    SkinFailureRecorder failures;
    // Keeps each message-box request with its text and caption. Tests clear it before the step
    // they check.
    MessageBoxRecorder messages;
    // Answers queued in saveAnswers and openAnswers are used in order by Save and Load; requests
    // records each dialog's filters and suffix.
    FileDialogRecorder files;
    FormatCatalogue catalogue;
    ProfileTask task;
    std::unique_ptr<COptionsDlg> dialog;
};

TEST_F(OptionsDlgTest, ListsShowTheFormatAndSelectTheProfile)
{
    EXPECT_TRUE(failures.failures.empty());
    EXPECT_EQ(dialog->size(), QSize(563, 440));
    EXPECT_EQ(ButtonCaption(), QStringLiteral("Full"));
    // A code without a table entry shows as itself.
    EXPECT_EQ(Items(Combo(COptionsDlg::IDC_VIDEO_CODEC)), (QStringList{"H.264", "MPEG-4", "mystery"}));
    EXPECT_EQ(Selected(COptionsDlg::IDC_VIDEO_CODEC), QStringLiteral("H.264"));
    // 800x600 is not in Full's list, so it is appended after the format's own entries and
    // selected.
    EXPECT_EQ(Items(Combo(COptionsDlg::IDC_VIDEO_SIZE)), (QStringList{"original", "320x240", "640x480", "800x600"}));
    EXPECT_EQ(Selected(COptionsDlg::IDC_VIDEO_SIZE), QStringLiteral("800x600"));
    // "original" keeps its text; the other entries are bps divided by 1000.
    EXPECT_EQ(Items(Combo(COptionsDlg::IDC_VIDEO_BITRATE)), (QStringList{"original", "500", "800", "1000"}));
    EXPECT_EQ(Selected(COptionsDlg::IDC_VIDEO_BITRATE), QStringLiteral("800"));
    EXPECT_EQ(Items(Combo(COptionsDlg::IDC_FRAME_RATE)), (QStringList{"25", "29.97", "30"}));
    EXPECT_EQ(Selected(COptionsDlg::IDC_FRAME_RATE), QStringLiteral("29.97"));
    // Full has no fix flags, so all three take typed values.
    for (int id : {COptionsDlg::IDC_VIDEO_SIZE, COptionsDlg::IDC_VIDEO_BITRATE, COptionsDlg::IDC_FRAME_RATE})
        EXPECT_TRUE(Combo(id)->isEditable()) << id;

    EXPECT_EQ(Items(Combo(COptionsDlg::IDC_AUDIO_CODEC)), (QStringList{"AAC", "MP3"}));
    EXPECT_EQ(Items(Combo(COptionsDlg::IDC_CHANNELS)), (QStringList{"1", "2"}));
    EXPECT_EQ(Selected(COptionsDlg::IDC_CHANNELS), QStringLiteral("2"));
    EXPECT_EQ(Items(Combo(COptionsDlg::IDC_AUDIO_BITRATE)), (QStringList{"96", "128"}));
    EXPECT_EQ(Selected(COptionsDlg::IDC_AUDIO_BITRATE), QStringLiteral("128"));
    EXPECT_EQ(Items(Combo(COptionsDlg::IDC_SAMPLE_RATE)), (QStringList{"44100", "48000"}));
    EXPECT_EQ(Selected(COptionsDlg::IDC_SAMPLE_RATE), QStringLiteral("48000"));

    // Track lists sort by text; the item data ties each entry to its choice; "None" ends them.
    QComboBox* tracks = Combo(COptionsDlg::IDC_AUDIO_TRACK);
    // "None" is numbered after the tracks: with three tracks it becomes "[4] None".
    EXPECT_EQ(Items(tracks), (QStringList{"[1] English", "[2] Deutsch", "[3] Commentary", "[4] None"}));
    // Selection comes from the track marked selected, not from the first entry.
    EXPECT_EQ(tracks->currentText(), QStringLiteral("[2] Deutsch"));
    EXPECT_EQ(tracks->currentData().toInt(), 1);
    // The None entry carries kNoTrackData rather than an index, so OK can tell "no track" apart
    // from track 0.
    EXPECT_EQ(tracks->itemData(3).toInt(), COptionsDlg::kNoTrackData);
    QComboBox* subtitles = Combo(COptionsDlg::IDC_SUBTITLE);
    // With no subtitle tracks, None is the only entry and takes number 1.
    EXPECT_EQ(Items(subtitles), QStringList{"[1] None"});
    EXPECT_EQ(subtitles->currentIndex(), 0);

    // Full has no fix flags, so every preset radio is enabled.
    for (int id : {IDC_PRESET_CUSTOMIZE, IDC_PRESET_LOW, IDC_PRESET_MID, IDC_PRESET_HIGH})
        EXPECT_TRUE(Radio(id)->isEnabled()) << id;
    // Customize is checked on opening even though 800 kbps is Full's Mid entry. The radio follows
    // the bit rate only in the Load test.
    EXPECT_TRUE(Radio(IDC_PRESET_CUSTOMIZE)->isChecked());
}

TEST_F(OptionsDlgTest, GroupsFollowTheFormatsCodecs)
{
    const struct {
        const char* format;
        bool video;
        bool audio;
    } cases[] = {{"Audio", false, true}, {"Silent", true, false}};
    for (const auto& c : cases) {
        // The setup is empty, so each Open keeps the previous case's rates and tracks apart from
        // the codecs SetFormat writes.
        Open(c.format, [](ConversionProfile&) {});
        for (int id : {COptionsDlg::IDC_VIDEO_CODEC, COptionsDlg::IDC_VIDEO_SIZE, COptionsDlg::IDC_VIDEO_BITRATE,
                       COptionsDlg::IDC_FRAME_RATE, COptionsDlg::IDC_SUBTITLE}) {
            EXPECT_EQ(Combo(id)->isEnabled(), c.video) << c.format << " " << id;
            // The subtitle combo is left out of the count check; only its disabled state is
            // required.
            if (!c.video && id != COptionsDlg::IDC_SUBTITLE) {
                EXPECT_EQ(Combo(id)->count(), 0) << c.format << " " << id;
            }
        }
        for (int id : {COptionsDlg::IDC_AUDIO_CODEC, COptionsDlg::IDC_CHANNELS, COptionsDlg::IDC_AUDIO_BITRATE,
                       COptionsDlg::IDC_SAMPLE_RATE, COptionsDlg::IDC_AUDIO_TRACK}) {
            EXPECT_EQ(Combo(id)->isEnabled(), c.audio) << c.format << " " << id;
            // The audio track combo is likewise only required to be disabled, not empty.
            if (!c.audio && id != COptionsDlg::IDC_AUDIO_TRACK) {
                EXPECT_EQ(Combo(id)->count(), 0) << c.format << " " << id;
            }
        }
    }
    // An audio bit rate that is not whole kbps shows with two decimals.
    Open("Audio", [](ConversionProfile& profile) {
        profile.acodec = "libmp3lame";
        // 64500 bps, which is 64.5 kbps, so the two-decimal form applies.
        profile.abitrate = 64500;
    });
    // The leading space is part of the expected text; a whole rate such as 192000 shows as plain
    // "192".
    EXPECT_EQ(Items(Combo(COptionsDlg::IDC_AUDIO_BITRATE)), (QStringList{" 64.50", "192"}));
    EXPECT_EQ(Selected(COptionsDlg::IDC_AUDIO_BITRATE), QStringLiteral(" 64.50"));
}

TEST_F(OptionsDlgTest, PresetsPickBitRatesAndTypingGoesBackToCustomize)
{
    const struct {
        int preset;
        const char* kbps;
    } steps[] = {{IDC_PRESET_LOW, "500"}, {IDC_PRESET_MID, "800"}, {IDC_PRESET_HIGH, "1000"}, {IDC_PRESET_LOW, "500"}};
    for (const auto& step : steps) {
        // One click writes both places: the combo shows kbps and the profile gets the bit rate in
        // bps.
        Radio(step.preset)->click();
        EXPECT_EQ(dialog->chosenPreset(), step.preset);
        EXPECT_EQ(Selected(COptionsDlg::IDC_VIDEO_BITRATE), QString::fromUtf8(step.kbps)) << step.preset;
        // The kbps text with "000" appended, so "500" means 500000.
        EXPECT_EQ(dialog->profile().vbitrate, std::string(step.kbps) + "000");
    }
    // A click on the radio already chosen changes nothing.
    Type(COptionsDlg::IDC_VIDEO_BITRATE, QStringLiteral("1234"));
    // Typing makes the dialog report Customize and moves the radio check from Low to Customize.
    EXPECT_EQ(dialog->chosenPreset(), IDC_PRESET_CUSTOMIZE);
    EXPECT_TRUE(Radio(IDC_PRESET_CUSTOMIZE)->isChecked());
    EXPECT_FALSE(Radio(IDC_PRESET_LOW)->isChecked());
    // 1234 is not one of Full's entries and still stays as typed.
    EXPECT_EQ(Selected(COptionsDlg::IDC_VIDEO_BITRATE), QStringLiteral("1234"));

    // Picking from the list counts as the user's own choice too.
    Radio(IDC_PRESET_HIGH)->click();
    // "800" equals Full's Mid entry, yet the expected preset is Customize: a pick from the list is
    // not matched back to a preset.
    Pick(COptionsDlg::IDC_VIDEO_BITRATE, QStringLiteral("800"));
    EXPECT_EQ(dialog->chosenPreset(), IDC_PRESET_CUSTOMIZE);
    EXPECT_TRUE(Radio(IDC_PRESET_CUSTOMIZE)->isChecked());
}

TEST_F(OptionsDlgTest, PickingAFormatKeepsTheCheckedPresetAndTakesItsBitRate)
{
    const struct {
        const char* from;
        int preset;
        const char* to;
        const char* kbps;
    } cases[] = {
        {"Full", IDC_PRESET_LOW, "Silent", "800"},
        {"Full", IDC_PRESET_HIGH, "Silent", "1600"},
        {"Silent", IDC_PRESET_MID, "Full", "800"},
    };
    // Each case reopens on its source format, so the preset is chosen against that format's
    // bit-rate list.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        Open(c.from, [](ConversionProfile&) {});
        Radio(c.preset)->click();
        ASSERT_EQ(dialog->chosenPreset(), c.preset);
        // Called directly, bypassing the picker popup; the posted-event route is covered in the
        // Fixed test.
        dialog->ApplyPickedFormat(catalogue.FindFormatItemByName(c.to));
        EXPECT_EQ(dialog->chosenPreset(), c.preset);
        EXPECT_TRUE(Radio(c.preset)->isChecked());
        EXPECT_FALSE(Radio(IDC_PRESET_CUSTOMIZE)->isChecked());
        // The preset stays checked and picks from the new format's list. Full to Silent on Low
        // gives 800 and on High gives 1600; Silent to Full on Mid gives 800.
        EXPECT_EQ(Selected(COptionsDlg::IDC_VIDEO_BITRATE), QString::fromUtf8(c.kbps));
        EXPECT_EQ(dialog->profile().vbitrate, std::string(c.kbps) + "000");
    }
}

TEST_F(OptionsDlgTest, FixedFormatsShowListsAndPickingAnotherFormatGivesTheEditFieldsBack)
{
    Open("Fixed", [](ConversionProfile&) {});
    // Fixed sets kFixVideoBitRate among its flags, and every preset radio is expected disabled.
    for (int id : {IDC_PRESET_CUSTOMIZE, IDC_PRESET_LOW, IDC_PRESET_MID, IDC_PRESET_HIGH})
        EXPECT_FALSE(Radio(id)->isEnabled()) << id;
    for (int id : {COptionsDlg::IDC_VIDEO_SIZE, COptionsDlg::IDC_VIDEO_BITRATE, COptionsDlg::IDC_FRAME_RATE})
        EXPECT_FALSE(Combo(id)->isEditable()) << id;
    // 1150000 bps shown as "1150"; the combo cannot be edited, so this is the only value.
    EXPECT_EQ(Items(Combo(COptionsDlg::IDC_VIDEO_BITRATE)).front(), QStringLiteral("1150"));

    // The picker posts the chosen format to the dialog, as a click in it does.
    const FormatItem& full = catalogue.FindFormatItemByName("Full");
    // The item's address travels as an intptr_t. It stays valid because the item lives in the
    // fixture's catalogue, which outlasts the posted event.
    PostControlEvent(dialog.get(), WM_XMENU_SELECTITEM, 0, reinterpret_cast<intptr_t>(&full));
    // A posted event is delivered only when the event loop runs, so nothing changes before this
    // call.
    QCoreApplication::processEvents();
    EXPECT_EQ(ButtonCaption(), QStringLiteral("Full"));
    EXPECT_EQ(dialog->formatRecord().name, "Full");
    // Item() built these from the name: "Full" plus "_container" and "_ext".
    EXPECT_EQ(dialog->profile().format, "Full_container");
    EXPECT_EQ(dialog->profile().ext, "Full_ext");
    EXPECT_EQ(dialog->profile().vcodec, "libx264");
    for (int id : {COptionsDlg::IDC_VIDEO_SIZE, COptionsDlg::IDC_VIDEO_BITRATE, COptionsDlg::IDC_FRAME_RATE})
        EXPECT_TRUE(Combo(id)->isEditable()) << id;
    // Picking a new format rebuilds the list from that format, so Fixed's 1150 is gone.
    EXPECT_EQ(Items(Combo(COptionsDlg::IDC_VIDEO_BITRATE)), (QStringList{"original", "500", "800", "1000"}));
    // The format's defaults: "original" everywhere the format says so.
    EXPECT_EQ(Selected(COptionsDlg::IDC_VIDEO_SIZE), QStringLiteral("original"));
    // Full has no frame rates of its own, and the list begins with the H.264 codec's 25.
    EXPECT_EQ(Items(Combo(COptionsDlg::IDC_FRAME_RATE)).front(), QStringLiteral("25"));
    EXPECT_TRUE(Radio(IDC_PRESET_LOW)->isEnabled());

    // The bit-rate field that became editable still reports typing.
    Radio(IDC_PRESET_MID)->click();
    // QComboBox makes a new line edit when it becomes editable. This checks that typing into the
    // new one still reaches the dialog.
    Type(COptionsDlg::IDC_VIDEO_BITRATE, QStringLiteral("900"));
    EXPECT_EQ(dialog->chosenPreset(), IDC_PRESET_CUSTOMIZE);

    // A null item changes nothing.
    PostControlEvent(dialog.get(), WM_XMENU_SELECTITEM, 0, 0);
    // A posted null item must leave the caption as the earlier pick set it.
    QCoreApplication::processEvents();
    EXPECT_EQ(ButtonCaption(), QStringLiteral("Full"));

    // The button opens the picker under itself.
    Click(COptionsDlg::IDC_SELECT_FORMAT);
    // The popup opens from the button click without an event-loop run.
    EXPECT_TRUE(dialog->picker()->isVisible());
    QWidget* button = FindControlById(dialog.get(), COptionsDlg::IDC_SELECT_FORMAT);
    // The popup's top-left is the button's bottom-left corner in global coordinates.
    EXPECT_EQ(dialog->picker()->pos(), button->mapToGlobal(QPoint(0, button->height())));
    // Hidden by hand so the popup does not stay open past the test.
    dialog->picker()->hide();
}

TEST_F(OptionsDlgTest, OkRefusesABadFieldAndAppliesValidOnes)
{
    const struct {
        int id;
        const char* text;
        const char* message;
    } refusals[] = {
        {COptionsDlg::IDC_VIDEO_BITRATE, "abc",
         "video bitrate parameter:[abc] should between (0-100000),\nplease reset these parameter."},
        {COptionsDlg::IDC_VIDEO_BITRATE, "1500.5",
         "video bitrate parameter:[1500.5] should between (0-100000),\nplease reset these parameter."},
        {COptionsDlg::IDC_VIDEO_SIZE, "640*480",
         "video size parameter:[640*480] not support,\nplease reset these parameter."},
        {COptionsDlg::IDC_FRAME_RATE, "4",
         "video framerate parameter:[4] should between (0-120),\nplease reset these parameter."},
        {COptionsDlg::IDC_VIDEO_SIZE, "0x0",
         "video size parameter:[0x0] should between (0x0 - 2000x2000),\nplease reset these parameter."},
        {COptionsDlg::IDC_VIDEO_SIZE, "x", "video size parameter:[x] not support,\nplease reset these parameter."},
        {COptionsDlg::IDC_VIDEO_SIZE, "640x",
         "video size parameter:[640x] not support,\nplease reset these parameter."},
        // Sizes the H.264 encoder does not open on.
        {COptionsDlg::IDC_VIDEO_SIZE, "641x481",
         "video size parameter:[641x481] not support,\nplease reset these parameter."},
        {COptionsDlg::IDC_VIDEO_SIZE, "1x1", "video size parameter:[1x1] not support,\nplease reset these parameter."},
    };
    // Each refusal uses a new dialog, so earlier typing cannot hide the field checked here.
    for (const auto& refusal : refusals) {
        Open("Full", [](ConversionProfile& profile) { profile.vbitrate = "800000"; });
        Type(refusal.id, QString::fromUtf8(refusal.text));
        // Cleared after Open and typing, so only the messages from OK are counted.
        messages.requests.clear();
        Click(COptionsDlg::IDC_OK);
        // One message per OK, naming the bad field with its text as typed.
        ASSERT_EQ(messages.requests.size(), 1u) << refusal.text;
        EXPECT_EQ(messages.requests[0].text, QString::fromUtf8(refusal.message));
        EXPECT_EQ(messages.requests[0].caption, QStringLiteral("Parameter is error:"));
        EXPECT_TRUE(dialog->isVisible()) << refusal.text;
        // OK checks before it writes anything into the task, so a refusal leaves the task's bit
        // rate at 800000.
        EXPECT_EQ(task.GetProfile().vbitrate, "800000") << "the task changed before OK";
    }

    Open("Full", [](ConversionProfile& profile) { profile.vbitrate = "800000"; });
    messages.requests.clear();
    Pick(COptionsDlg::IDC_VIDEO_CODEC, QStringLiteral("MPEG-4"));
    // "original" is the choice that the source's 720x576 replaces at OK.
    Pick(COptionsDlg::IDC_VIDEO_SIZE, QStringLiteral("original"));
    // 1200 kbps, stored at OK as "1200000".
    Type(COptionsDlg::IDC_VIDEO_BITRATE, QStringLiteral("1200"));
    Pick(COptionsDlg::IDC_AUDIO_CODEC, QStringLiteral("MP3"));
    // Moves the selection from the second track to the third.
    Pick(COptionsDlg::IDC_AUDIO_TRACK, QStringLiteral("[3] Commentary"));
    // Set to another name before OK, so the check at the end shows that OK writes the dialog's
    // format back into the catalogue.
    catalogue.current_format_name = "Fixed";
    Click(COptionsDlg::IDC_OK);
    EXPECT_TRUE(messages.requests.empty()) << messages.texts().join('|').toStdString();
    EXPECT_FALSE(dialog->isVisible());
    // No message and the dialog closed as accepted: every field passed.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    const ConversionProfile& out = task.GetProfile();
    EXPECT_EQ(task.formatName, "Full");
    EXPECT_EQ(out.format, "Full_container");
    EXPECT_EQ(out.vcodec, "mpeg4");
    EXPECT_EQ(out.vresolution, "720x576");  // "original" stores the source's value
    EXPECT_EQ(out.vbitrate, "1200000");
    // The frame rate was never touched and keeps the value set up in the fixture.
    EXPECT_EQ(out.vframerate, "29.97");
    EXPECT_EQ(out.acodec, "libmp3lame");
    ASSERT_EQ(out.audio_tracks.size(), 3u);
    // Exactly one track stays marked. The second, which was selected on opening, is cleared, and
    // only the third is set.
    EXPECT_EQ(out.audio_tracks[0].selected, 0);
    EXPECT_EQ(out.audio_tracks[1].selected, 0);
    EXPECT_NE(out.audio_tracks[2].selected, 0);
    EXPECT_EQ(catalogue.current_format_name, "Full");
    // The rest of a selection keeps "original" to resolve against its own sources.
    EXPECT_EQ(dialog->SelectionProfile().vresolution, "original");
    EXPECT_EQ(dialog->SelectionProfile().vbitrate, "1200000");
}

// A size that "original" resolved to opens as "original" and stays so through OK; the source's own size chosen as
// such opens as that size and stays a size the user set.
TEST_F(OptionsDlgTest, TheSourcesSizeOpensAsChosenOriginalOrSet)
{
    // Same size, two meanings. The flag decides whether the combo shows "original" or the literal
    // size, and whether a selection profile keeps "original".
    for (const bool fromSource : {true, false}) {
        SCOPED_TRACE(fromSource ? "original" : "set");
        Open("Full", [fromSource](ConversionProfile& profile) {
            profile.vresolution = "720x576";
            // When true, the profile marks 720x576 as having come from the source rather than from
            // the user.
            profile.size_from_source = fromSource;
        });
        EXPECT_EQ(Selected(COptionsDlg::IDC_VIDEO_SIZE),
                  fromSource ? QStringLiteral("original") : QStringLiteral("720x576"));
        Click(COptionsDlg::IDC_OK);
        ASSERT_EQ(dialog->result(), QDialog::Accepted);
        // The task gets the concrete size either way; only size_from_source and the selection
        // profile differ.
        EXPECT_EQ(task.GetProfile().vresolution, "720x576");
        EXPECT_EQ(task.GetProfile().size_from_source, fromSource);
        EXPECT_EQ(dialog->SelectionProfile().vresolution, std::string(fromSource ? "original" : "720x576"));
    }
}

TEST_F(OptionsDlgTest, NoneLeavesEveryTrackUnmarked)
{
    // "[4] None" is the last entry, after the three tracks.
    Pick(COptionsDlg::IDC_AUDIO_TRACK, QStringLiteral("[4] None"));
    Click(COptionsDlg::IDC_OK);
    // Every choice ends at 0, including "[2] Deutsch", which was selected on opening.
    for (const TrackChoice& choice : task.GetProfile().audio_tracks)
        EXPECT_EQ(choice.selected, 0) << choice.label;
}

TEST_F(OptionsDlgTest, EachEntryOfALongTrackListPicksItsOwnStreamAndNoneNone)
{
    // Long enough that numbers reach three digits, so entries like "[101]" and "[151]" exist.
    constexpr int kStreams = 150;
    const struct {
        const char* entry;
        int stream;  // -1: none
    } picks[] = {{"[101] Stream", 100}, {"[151] None", -1}, {"[1] Stream", 0}};
    // The same checks run for audio tracks and subtitles.
    for (int id : {COptionsDlg::IDC_AUDIO_TRACK, COptionsDlg::IDC_SUBTITLE}) {
        for (const auto& pick : picks) {
            Open("Full", [](ConversionProfile& profile) {
                std::vector<TrackChoice> choices;
                for (int i = 0; i < kStreams; ++i)
                    choices.push_back({i == kStreams - 1, "[" + std::to_string(i + 1) + "] Stream"});
                profile.audio_tracks = choices;
                profile.subtitle_tracks = choices;
            });
            // Picking by text means the entry's position in the sorted list does not matter; only
            // its item data must lead to the right stream.
            Pick(id, QString::fromUtf8(pick.entry));
            Click(COptionsDlg::IDC_OK);
            ASSERT_EQ(dialog->result(), QDialog::Accepted) << pick.entry;
            const ConversionProfile& out = task.GetProfile();
            const std::vector<TrackChoice>& choices = id == COptionsDlg::IDC_AUDIO_TRACK ? out.audio_tracks
                                                                                         : out.subtitle_tracks;
            ASSERT_EQ(choices.size(), static_cast<size_t>(kStreams));
            for (int i = 0; i < kStreams; ++i)
                EXPECT_EQ(choices[static_cast<size_t>(i)].selected != 0, i == pick.stream)
                    << id << " " << pick.entry << ": stream " << i + 1;
        }
    }
}

TEST_F(OptionsDlgTest, ValuesNoEncoderTakesFromAProfileFileAreRefusedAtOk)
{
    TempDir dir;
    // Shared by several rows that differ only in the bad value.
    const char* const kSampleRate = "Error parameter at audio sample rate setting";
    const char* const kAudioBitrate = "Error parameter at audio bit rate setting";
    const struct {
        const char* name;
        // Captureless lambdas in the table convert to this plain function pointer.
        void (*spoil)(ConversionProfile&);
        const char* message;
    } files_[] = {
        {"no_rate.xml", [](ConversionProfile& p) { p.asamplerate = 0; }, kSampleRate},
        {"huge_rate.xml", [](ConversionProfile& p) { p.asamplerate = 2147483647; }, kSampleRate},
        {"no_bitrate.xml", [](ConversionProfile& p) { p.abitrate = 0; }, kAudioBitrate},
        {"negative_bitrate.xml", [](ConversionProfile& p) { p.abitrate = -64000; }, kAudioBitrate},
        {"no_size.xml", [](ConversionProfile& p) { p.vresolution = "0x0"; },
         "video size parameter:[0x0] should between (0x0 - 2000x2000),\nplease reset these parameter."},
        {"no_height.xml", [](ConversionProfile& p) { p.vresolution = "640x"; },
         "video size parameter:[640x] not support,\nplease reset these parameter."},
        // Values that pass the field checks but that the format's encoders refuse.
        {"odd_size.xml", [](ConversionProfile& p) { p.vresolution = "641x481"; },
         "video size parameter:[641x481] not support,\nplease reset these parameter."},
        {"dot_size.xml", [](ConversionProfile& p) { p.vresolution = "1x1"; },
         "video size parameter:[1x1] not support,\nplease reset these parameter."},
        {"one_hz.xml", [](ConversionProfile& p) { p.asamplerate = 1; }, kSampleRate},
        {"top_rate.xml", [](ConversionProfile& p) { p.asamplerate = 384000; }, kSampleRate},
        // A refusal names the bit rate the file holds.
        {"zero_vbitrate.xml", [](ConversionProfile& p) { p.vbitrate = "0"; },
         "video bitrate parameter:[0] should between (0-100000),\nplease reset these parameter."},
        {"word_vbitrate.xml", [](ConversionProfile& p) { p.vbitrate = "fast"; },
         "video bitrate parameter:[fast] should between (0-100000),\nplease reset these parameter."},
        {"tiny_vbitrate.xml", [](ConversionProfile& p) { p.vbitrate = "500"; },
         "video bitrate parameter:[0.5] should between (0-100000),\nplease reset these parameter."},
    };
    for (const auto& file : files_) {
        Open("Full", [](ConversionProfile&) {});
        // A copy taken before Load, against which the task is compared once OK is refused.
        const ConversionProfile before = task.GetProfile();
        ConversionProfile saved = before;
        file.spoil(saved);
        const std::string path = dir.file(file.name);
        // Writes a profile file that names Full as its format, with one value spoiled.
        ASSERT_TRUE(SaveUserProfile(saved, path, "Full"));
        // Queued before the click; the recorded open dialog answers with this path.
        files.openAnswers.push_back({QString::fromStdString(path)});
        Click(COptionsDlg::IDC_LOAD);
        // Cleared after Load, so only the messages from OK are counted.
        messages.requests.clear();
        Click(COptionsDlg::IDC_OK);
        // Load accepts these values; the refusal comes only at OK, with exactly one message.
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(file.message)}) << file.name;
        if (!messages.requests.empty()) {
            EXPECT_EQ(messages.requests[0].caption, QStringLiteral("Parameter is error:"));
        }
        EXPECT_TRUE(dialog->isVisible()) << file.name;
        const ConversionProfile& after = task.GetProfile();
        // The refused OK leaves every compared field of the task as it was before the load.
        EXPECT_EQ(after.vresolution, before.vresolution) << file.name;
        EXPECT_EQ(after.vbitrate, before.vbitrate) << file.name;
        EXPECT_EQ(after.abitrate, before.abitrate) << file.name;
        EXPECT_EQ(after.asamplerate, before.asamplerate) << file.name;
    }
}

TEST_F(OptionsDlgTest, LoadRefusesCodecsTheNamedFormatDoesNotOffer)
{
    TempDir dir;
    // The header line that marks a file as a user profile; the refused-load test shows another
    // header being rejected.
    constexpr const char* kHeader = "<file_header>This is a user profile</file_header>";
    const struct {
        const char* name;
        const char* body;  // format_name and profile
        const char* message;
    } cases[] = {
        {"unknown_video.xml", "<format_name>Full</format_name><profile><vcodec>h264x</vcodec></profile>",
         "video codec parameter:[h264x] not support,\nplease reset these parameter."},
        {"unknown_audio.xml", "<format_name>Full</format_name><profile><acodec>aac_he</acodec></profile>",
         "audio codec parameter:[aac_he] not support,\nplease reset these parameter."},
        // Known codecs that the named format does not take.
        {"foreign_video.xml",
         "<format_name>Silent</format_name><profile><format>Silent_container</format><vcodec>libx264</vcodec>"
         "</profile>",
         "video codec parameter:[libx264] not support,\nplease reset these parameter."},
        {"picture_in_audio.xml", "<format_name>Audio</format_name><profile><vcodec>mpeg4</vcodec></profile>",
         "video codec parameter:[mpeg4] not support,\nplease reset these parameter."},
        {"no_video.xml", "<format_name>Full</format_name><profile><vcodec></vcodec></profile>",
         "video codec parameter:[] not support,\nplease reset these parameter."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open("Full", [](ConversionProfile& profile) { profile.vbitrate = "800000"; });
        // An unsaved typed value that must survive the refused load.
        Type(COptionsDlg::IDC_VIDEO_BITRATE, QStringLiteral("1300"));
        // Taken from the dialog's working profile after typing, not from the task.
        const ConversionProfile before = dialog->profile();
        messages.requests.clear();
        // dir.write creates the file and returns its path for the queued answer.
        files.openAnswers.push_back({QString::fromStdString(dir.write(c.name, std::string(kHeader) + c.body))});
        Click(COptionsDlg::IDC_LOAD);
        // Here Load itself refuses, with one message, before any OK.
        ASSERT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(messages.requests[0].caption, QStringLiteral("Parameter is error:"));
        // The dialog stays as it was.
        EXPECT_EQ(dialog->formatRecord().name, "Full");
        EXPECT_EQ(dialog->profile().vcodec, before.vcodec);
        EXPECT_EQ(dialog->profile().acodec, before.acodec);
        EXPECT_EQ(dialog->profile().format, before.format);
        EXPECT_EQ(Selected(COptionsDlg::IDC_VIDEO_CODEC), QStringLiteral("H.264"));
        // The typed 1300 is still in the field after the refusal.
        EXPECT_EQ(Selected(COptionsDlg::IDC_VIDEO_BITRATE), QStringLiteral("1300"));
    }
}

TEST_F(OptionsDlgTest, AFormatWithoutAudioBitRatesLeavesTheRateToItsEncoder)
{
    // Lossless lists no bit rates for flac, so the profile's 0 is the only entry.
    Open("Lossless", [](ConversionProfile& profile) {
        profile.acodec = "flac";
        profile.abitrate = 0;
        profile.asamplerate = 44100;
        profile.achannel = 2;
    });
    EXPECT_EQ(Items(Combo(COptionsDlg::IDC_AUDIO_BITRATE)), QStringList{"0"});
    // The Load test refuses an audio bit rate of 0 for Full; here a 0 passes because the format
    // offers no rates at all.
    Click(COptionsDlg::IDC_OK);
    EXPECT_TRUE(messages.requests.empty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // 0 goes to the task unchanged.
    EXPECT_EQ(task.GetProfile().abitrate, 0);
}

TEST_F(OptionsDlgTest, CancelAndXLeaveTheTaskAlone)
{
    // Cancel and the close button must behave the same way.
    for (int id : {COptionsDlg::IDC_CANCEL, COptionsDlg::IDC_X}) {
        Open("Full", [](ConversionProfile& profile) { profile.vbitrate = "800000"; });
        Type(COptionsDlg::IDC_VIDEO_BITRATE, QStringLiteral("1200"));
        // Both a typed field and a preset change are pending when the dialog closes.
        Radio(IDC_PRESET_HIGH)->click();
        Click(id);
        EXPECT_EQ(dialog->result(), QDialog::Rejected) << id;
        // Neither change reaches the task.
        EXPECT_EQ(task.GetProfile().vbitrate, "800000") << id;
    }
}

TEST_F(OptionsDlgTest, AFormatTheCatalogueLacksFillsNothingAndOkWaits)
{
    // Not in the catalogue. SetFormat still stores the name, and the dialog finds no item to fill
    // from.
    Open("Gone", [](ConversionProfile&) {});
    EXPECT_EQ(ButtonCaption(), QString());
    EXPECT_EQ(Combo(COptionsDlg::IDC_VIDEO_CODEC)->count(), 0);
    // OK does nothing visible while there is no format; the dialog stays open.
    Click(COptionsDlg::IDC_OK);
    EXPECT_TRUE(dialog->isVisible());
    // Picking a format makes OK work.
    dialog->ApplyPickedFormat(catalogue.FindFormatItemByName("Silent"));
    Click(COptionsDlg::IDC_OK);
    EXPECT_FALSE(dialog->isVisible());
    // The task gets the picked format's name, not "Gone".
    EXPECT_EQ(task.formatName, "Silent");
}

TEST_F(OptionsDlgTest, SaveThenLoadRoundTripsThroughAFile)
{
    TempDir dir;
    const std::string path = dir.file("mine.xml");
    Type(COptionsDlg::IDC_VIDEO_BITRATE, QStringLiteral("1300"));
    Pick(COptionsDlg::IDC_VIDEO_SIZE, QStringLiteral("640x480"));
    // Queued before Save, so the save dialog answers with this path.
    files.saveAnswers.push_back(QString::fromStdString(path));
    Click(COptionsDlg::IDC_SAVE);
    ASSERT_EQ(files.requests.size(), 1u);
    // Save offers only XML files and adds the xml suffix.
    EXPECT_EQ(files.requests[0].filters, QStringList{QStringLiteral("xml Files (*.xml)")});
    EXPECT_EQ(files.requests[0].defaultSuffix, QStringLiteral("xml"));
    ASSERT_TRUE(std::filesystem::exists(path));

    // Another format and other values, then the file again.
    dialog->ApplyPickedFormat(catalogue.FindFormatItemByName("Silent"));
    // Silent is applied before loading, so the load has to bring Full back.
    EXPECT_EQ(ButtonCaption(), QStringLiteral("Silent"));
    files.openAnswers.push_back({QString::fromStdString(path)});
    Click(COptionsDlg::IDC_LOAD);
    EXPECT_EQ(Selected(COptionsDlg::IDC_VIDEO_BITRATE), QStringLiteral("1300"));
    EXPECT_EQ(Selected(COptionsDlg::IDC_VIDEO_SIZE), QStringLiteral("640x480"));
    // The file names Full, so loading switches the format back from Silent.
    EXPECT_EQ(dialog->formatRecord().name, "Full");
    // Silent had the audio group off; Full's codecs turn it back on.
    EXPECT_TRUE(Combo(COptionsDlg::IDC_AUDIO_CODEC)->isEnabled());
    // The button names the task's format; the tracks stay this item's.
    EXPECT_EQ(ButtonCaption(), QStringLiteral("Full"));
    // The three tracks come from the dialog's item and are not read from the file.
    EXPECT_EQ(dialog->profile().audio_tracks.size(), 3u);
    Click(COptionsDlg::IDC_OK);
    // 1300 kbps, stored as bps at OK.
    EXPECT_EQ(task.GetProfile().vbitrate, "1300000");
    EXPECT_EQ(task.GetProfile().vresolution, "640x480");
}

TEST_F(OptionsDlgTest, LoadChangesOnlyWhatTheFileHolds)
{
    TempDir dir;
    constexpr const char* kHeader = "<file_header>This is a user profile</file_header>";
    const struct {
        const char* name;
        // A std::string so the header can be joined to each body with +.
        std::string content;
        // The working profile after Load and the task's after OK.
        const char* formatName;
        const char* format;
        const char* ext;
        const char* aspect;
        const char* pixFmt;
        const char* vresolution;
        const char* vbitrate;
        int32_t abitrate;
    } cases[] = {
        // Every codec, size and rate of the item stays: the file names only the container.
        {"format_only.xml",
         std::string(kHeader) + "<format_name>Full</format_name><profile><format>mp4</format></profile>", "Full", "mp4",
         "Full_ext", "4:3", "yuv420p", "800x600", "800000", 128000},
        {"values.xml",
         std::string(kHeader) +
             "<format_name>Full</format_name><profile><format>Full_container</format><vcodec>libx264</vcodec>"
             "<acodec>aac</acodec><vresolution>640x480</vresolution><vbitrate>1300000</vbitrate>"
             "<vframerate>29.97</vframerate><abitrate>96000</abitrate><asamplerate>48000</asamplerate>"
             "<achannel>2</achannel><language_code>0x089</language_code></profile>",
         "Full", "Full_container", "Full_ext", "4:3", "yuv420p", "640x480", "1300000", 96000},
        // Another format brings what comes with it, as picking it would.
        {"other_format.xml",
         std::string(kHeader) +
             "<format_name>Silent</format_name><profile><format>Silent_container</format><vcodec>mpeg4</vcodec>"
             "<vresolution>320x240</vresolution><vbitrate>1600000</vbitrate><vframerate>25</vframerate></profile>",
         "Silent", "Silent_container", "Silent_ext", "16:9", "yuv444p", "320x240", "1600000", 128000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same profile before every case, so each file's effect is measured from one starting
        // point.
        Open("Full", [](ConversionProfile& profile) {
            profile.vcodec = "libx264";
            profile.vresolution = "800x600";
            profile.vbitrate = "800000";
            profile.vframerate = "29.97";
            profile.acodec = "aac";
            profile.abitrate = 128000;
            profile.achannel = 2;
            profile.asamplerate = 48000;
        });
        files.openAnswers.push_back({QString::fromStdString(dir.write(c.name, c.content))});
        // Load fills the dialog's working profile only; the task changes at OK.
        Click(COptionsDlg::IDC_LOAD);
        const ConversionProfile& loaded = dialog->profile();
        EXPECT_EQ(loaded.format, c.format);
        EXPECT_EQ(loaded.ext, c.ext);
        EXPECT_EQ(loaded.aspect, c.aspect);
        EXPECT_EQ(loaded.pix_fmt, c.pixFmt);
        // No file sets these, and they stay at the fixture's 16 and 9.
        EXPECT_EQ(loaded.aspect_num, 16);
        EXPECT_EQ(loaded.aspect_den, 9);
        EXPECT_EQ(loaded.vresolution, c.vresolution);
        EXPECT_EQ(loaded.vbitrate, c.vbitrate);
        EXPECT_EQ(loaded.abitrate, c.abitrate);
        // Tracks stay the dialog's own, whatever format the file names.
        EXPECT_EQ(loaded.audio_tracks.size(), 3u);
        EXPECT_EQ(Selected(COptionsDlg::IDC_VIDEO_SIZE), QString::fromUtf8(c.vresolution));

        messages.requests.clear();
        Click(COptionsDlg::IDC_OK);
        EXPECT_TRUE(messages.requests.empty()) << messages.texts().join('|').toStdString();
        ASSERT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(task.formatName, c.formatName);
        const ConversionProfile& out = task.GetProfile();
        EXPECT_EQ(out.ext, c.ext);
        // Builds the encoder arguments from the task's profile, so the loaded values are checked
        // all the way to the command.
        const std::vector<std::string> args = MakeCodecOptions(out);
        // "-vn" drops the video stream, and none of these formats should have their video dropped.
        EXPECT_EQ(std::count(args.begin(), args.end(), "-vn"), 0);
        EXPECT_EQ(OptionValue(args, "-f"), c.format);
        EXPECT_EQ(OptionValue(args, "-s"), c.vresolution);
        EXPECT_EQ(OptionValue(args, "-b"), c.vbitrate);
        EXPECT_EQ(OptionValue(args, "-aspect"), c.aspect);
        EXPECT_EQ(OptionValue(args, "-pix_fmt"), c.pixFmt);
        // Silent has no audio codec, so the audio options are checked only for Full.
        if (std::string(c.formatName) == "Full") {
            EXPECT_EQ(OptionValue(args, "-acodec"), "aac");
            EXPECT_EQ(OptionValue(args, "-ab"), std::to_string(c.abitrate));
        }
    }
}

TEST_F(OptionsDlgTest, LoadShowsTheFilesBitRateAndTheRadioThatMatchesIt)
{
    TempDir dir;
    const struct {
        // The radio checked before Load, chosen so it differs from the one the file should select.
        int checked;  // before Load
        const char* vbitrate;
        const char* shown;
        int matching;
    } cases[] = {
        {IDC_PRESET_HIGH, "500000", "500", IDC_PRESET_LOW},
        {IDC_PRESET_MID, "800000", "800", IDC_PRESET_MID},
        {IDC_PRESET_LOW, "1300000", "1300", IDC_PRESET_CUSTOMIZE},
        {IDC_PRESET_HIGH, "original", "original", IDC_PRESET_CUSTOMIZE},
        {IDC_PRESET_CUSTOMIZE, "1000000", "1000", IDC_PRESET_HIGH},
    };
    // Gives each case its own file name.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vbitrate);
        Open("Full", [](ConversionProfile& profile) { profile.vbitrate = "800000"; });
        Radio(c.checked)->click();
        // Saved from the dialog's current profile, so only the bit rate differs from what is
        // shown.
        ConversionProfile saved = dialog->profile();
        saved.vbitrate = c.vbitrate;
        const std::string path = dir.file("rate" + std::to_string(n++) + ".xml");
        ASSERT_TRUE(SaveUserProfile(saved, path, "Full"));
        files.openAnswers.push_back({QString::fromStdString(path)});
        Click(COptionsDlg::IDC_LOAD);
        EXPECT_EQ(Selected(COptionsDlg::IDC_VIDEO_BITRATE), QString::fromUtf8(c.shown));
        EXPECT_EQ(dialog->profile().vbitrate, c.vbitrate);
        // After Load the radio follows the bit rate: 500000 checks Low, and any rate outside Low,
        // Mid and High checks Customize.
        EXPECT_EQ(dialog->chosenPreset(), c.matching);
        EXPECT_TRUE(Radio(c.matching)->isChecked());
        Click(COptionsDlg::IDC_OK);
        // "original" is resolved at OK to the source's 2500000; the other rates pass through
        // unchanged.
        EXPECT_EQ(task.GetProfile().vbitrate, std::string(c.vbitrate) == "original" ? "2500000" : c.vbitrate);
    }
}

TEST_F(OptionsDlgTest, SaveAfterARefusedFieldWritesWhatWasReadBeforeIt)
{
    TempDir dir;
    const std::string path = dir.file("partial.xml");
    // A valid pick made before the bad field.
    Pick(COptionsDlg::IDC_VIDEO_SIZE, QStringLiteral("320x240"));
    // Not a number, so Save should refuse the bit rate.
    Type(COptionsDlg::IDC_VIDEO_BITRATE, QStringLiteral("abc"));
    files.saveAnswers.push_back(QString::fromStdString(path));
    Click(COptionsDlg::IDC_SAVE);
    // Save reports the bad field once and still writes the file.
    EXPECT_EQ(messages.requests.size(), 1u);
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size that was read before the bad field is in the file.
    EXPECT_NE(text.find("320x240"), std::string::npos) << text;
    // The refused text is not written.
    EXPECT_EQ(text.find("abc"), std::string::npos) << text;
}

TEST_F(OptionsDlgTest, AProfileFileLoadRefusesLeavesTheDialogAsItWas)
{
    TempDir dir;
    const struct {
        const char* name;
        const char* content;
        // An empty string means no message is expected for this file.
        const char* message;  // empty: refused without a message
    } files_[] = {
        {"other.xml",
         "<?xml version=\"1.0\" ?><file_header>Something else</file_header><format_name>Full</format_name>",
         "Can't not recognize this file."},
        {"empty.xml", "", ""},
    };
    // Typed once before both files and expected to stay through each refused load.
    Type(COptionsDlg::IDC_VIDEO_BITRATE, QStringLiteral("1300"));
    for (const auto& file : files_) {
        const std::string path = dir.write(file.name, file.content);
        const ConversionProfile before = dialog->profile();
        messages.requests.clear();
        files.openAnswers.push_back({QString::fromStdString(path)});
        Click(COptionsDlg::IDC_LOAD);
        // A wrong header gives one message; an empty file is refused with none.
        EXPECT_EQ(messages.texts(), file.message[0] ? QStringList{QString::fromUtf8(file.message)} : QStringList{})
            << file.name;
        EXPECT_EQ(dialog->profile().vbitrate, before.vbitrate) << file.name;
        EXPECT_EQ(dialog->profile().vresolution, before.vresolution) << file.name;
        EXPECT_EQ(Selected(COptionsDlg::IDC_VIDEO_BITRATE), QStringLiteral("1300")) << file.name;
    }

    // A profile saved for a format this catalogue lacks.
    const std::string foreign = dir.file("foreign.xml");
    // A default profile with only the bit rate set, saved under a format name this catalogue does
    // not have.
    ConversionProfile profile;
    profile.vbitrate = "4000000";
    ASSERT_TRUE(SaveUserProfile(profile, foreign, "Vanished"));
    files.openAnswers.push_back({QString::fromStdString(foreign)});
    Click(COptionsDlg::IDC_LOAD);
    // The file's bit rate is not taken, and the format stays Full.
    EXPECT_NE(dialog->profile().vbitrate, "4000000");
    EXPECT_EQ(dialog->formatRecord().name, "Full");
}

}  // namespace
