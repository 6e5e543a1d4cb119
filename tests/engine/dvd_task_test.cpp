// The DVD task on a DVD-Video folder made at test time: what Init reads, the track file, the script and
// the encoder's command (on the fake encoder), and whole conversions through the real encoder program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>

#include "common/app_path.h"
#include "common/number_text.h"
#include "engine/catalogue_xml.h"
#include "engine/dvd_task.h"
#include "engine/dvd_title_info.h"
#include "engine/encoder_command.h"
#include "engine/format_catalogue.h"
#include "engine/task_factory.h"
#include "tests/encoder/dvd_disc_maker.h"
#include "tests/encoder/front_path.h"
#include "tests/encoder/media_tools.h"
#include "tests/engine/task_callback_recorder.h"
#include "tests/script/track_bytes.h"
#include "tests/support/fake_encoder_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Event = CallbackRecorder::Event;

std::vector<std::string> Labels(const std::vector<TrackChoice>& tracks)
{
    std::vector<std::string> labels;
    for (const TrackChoice& t : tracks)
        labels.push_back(t.label);
    return labels;
}

std::vector<int32_t> Selected(const std::vector<TrackChoice>& tracks)
{
    std::vector<int32_t> selected;
    for (const TrackChoice& t : tracks)
        selected.push_back(t.selected);
    return selected;
}

// A 3 s disc with a 440 Hz tone as its English stream, a 1000 Hz tone as its French one and a German
// subpicture stream; and a two-title disc whose title set 1 (2 s, the same two tones, no subpictures)
// is much shorter than its last title (25 s, three audio streams and a subpicture stream). Made once
// for the file.
class DvdDisc {
public:
    static void Make()
    {
        dir_ = std::make_unique<TempDir>();
        DvdTitleContent title;
        title.audio = {"sine=f=440:r=48000", "sine=f=1000:r=48000"};
        disc_ = MakeDvdDisc(*dir_, "disc", {title});
        DvdTitleContent first = title;
        first.seconds = 2;
        first.subpicture = false;
        DvdTitleContent last;
        last.seconds = 25;
        last.audio.push_back("anullsrc=r=48000:cl=stereo");
        two_sets_ = MakeDvdDisc(*dir_, "two", {first, last});
    }
    static void Release() { dir_.reset(); }
    static const std::string& Path() { return disc_; }
    static std::string Ifo() { return disc_ + "/VIDEO_TS/VTS_01_0.IFO"; }
    static const std::string& TwoSets() { return two_sets_; }
    static std::string TwoSetsIfo() { return two_sets_ + "/VIDEO_TS/VTS_01_0.IFO"; }

private:
    static inline std::unique_ptr<TempDir> dir_;
    static inline std::string disc_, two_sets_;
};

class DvdTaskTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        DvdDisc::Make();
        ASSERT_FALSE(DvdDisc::Path().empty());
        ASSERT_FALSE(DvdDisc::TwoSets().empty());
    }
    static void TearDownTestSuite() { DvdDisc::Release(); }

    std::unique_ptr<CDvdTask> MakeTask(const std::string& ifo, IVideoTaskCallback* callback = nullptr)
    {
        auto task = std::make_unique<CDvdTask>();
        EXPECT_TRUE(task->Init(ifo, callback)) << ifo;
        task->SetOutputPath(work.file("out.avi"));
        return task;
    }

    FakeEncoderFolder folder;
    TempDir work;
};

TEST_F(DvdTaskTest, InitReadsTheTitleAndItsStreams)
{
    auto task = MakeTask(DvdDisc::Ifo());
    const std::string base = folder.dir.path() + "/" + task->GetGuidText();
    EXPECT_EQ(task->GetScriptPath(), base + ".tas");
    EXPECT_EQ(task->GetSubtitlePath(), base + ".sub");
    EXPECT_EQ(task->GetAudioTrackPath(), base + ".ast");
    EXPECT_EQ(task->GetVobFiles(), std::vector<std::string>{DvdDisc::Path() + "/VIDEO_TS/VTS_01_1.VOB"});
    EXPECT_EQ(task->GetState(), kTaskWaiting);
    EXPECT_EQ(task->GetDuration(), 3000);

    const ConversionProfile& source = task->GetSourceProfile();
    EXPECT_EQ(source.vcodec, "mpeg2video");
    EXPECT_EQ(source.vresolution, "720x576");
    EXPECT_EQ(ParseDecimal(source.vframerate), 25.0) << source.vframerate;
    EXPECT_EQ(Labels(source.audio_tracks),
              (std::vector<std::string>{"[1] English ac3 stereo", "[2] French ac3 stereo"}));
    EXPECT_EQ(Selected(source.audio_tracks), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(Labels(source.subtitle_tracks), std::vector<std::string>{"[1] German"});
    EXPECT_EQ(Selected(source.subtitle_tracks), std::vector<int32_t>{1});
    EXPECT_EQ(Labels(task->GetProfile().audio_tracks), Labels(source.audio_tracks));

    // DVD items are editable over the whole title.
    const EditSettings& edit = *task->GetEditSettings();
    EXPECT_EQ(edit.owner, task.get());
    EXPECT_EQ(edit.source_width, 720);
    EXPECT_EQ(edit.source_height, 576);
    EXPECT_EQ(edit.trim_start, 0);
    EXPECT_EQ(edit.trim_end, 3000);
    EXPECT_EQ(task->GetRipperSettings(), nullptr);

    // Written at Init: the first audio and the first subtitle stream chosen.
    EXPECT_EQ(ReadWholeFile(task->GetAudioTrackPath()), LittleEndian({1, 0, 2, 0, 1, 0}));
}

TEST_F(DvdTaskTest, TrackFileFollowsTheChosenStreams)
{
    auto task = MakeTask(DvdDisc::Ifo());
    struct Case {
        std::vector<int32_t> audio, subtitles;
        std::string bytes;
    };
    const Case cases[] = {
        {{0, 1}, {0}, LittleEndian({1, 0, 2, 1, 1, -1})},
        {{0, 0}, {1}, LittleEndian({1, 0, 2, 0, 1, 0})},  // none chosen: the first audio
        {{0, 1, 1}, {0, 0, 1}, LittleEndian({1, 0, 3, 1, 3, 2})},
        {{}, {}, LittleEndian({1, 0, 0, 0, 0, -1})},
        // 10 is a line feed: the binary file keeps it as it is.
        {std::vector<int32_t>(11, 0), std::vector<int32_t>(10, 1), LittleEndian({1, 0, 11, 0, 10, 0})},
    };
    for (const Case& c : cases) {
        ConversionProfile profile = task->GetProfile();
        profile.audio_tracks.clear();
        profile.subtitle_tracks.clear();
        for (int32_t s : c.audio)
            profile.audio_tracks.push_back({s, "a"});
        for (int32_t s : c.subtitles)
            profile.subtitle_tracks.push_back({s, "s"});
        task->SetProfile(profile);
        EXPECT_EQ(ReadWholeFile(task->GetAudioTrackPath()), c.bytes);
    }
}

TEST_F(DvdTaskTest, InitRefusesWhatIsNoReadableTitleSet)
{
    // A copy of the disc's VIDEO_TS without its title VOB, and one with the menu VOB alone.
    const auto copy = [&](const std::string& name) {
        const std::string video_ts = work.file(name + "/VIDEO_TS");
        fs::create_directories(video_ts);
        for (const char* file : {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_0.BUP"})
            fs::copy_file(DvdDisc::Path() + "/VIDEO_TS/" + file, video_ts + "/" + file);
        return video_ts;
    };
    const std::string no_vob = copy("novob");
    const std::string menu_only = copy("menu");
    fs::copy_file(DvdDisc::Path() + "/VIDEO_TS/VTS_01_1.VOB", menu_only + "/VTS_01_0.VOB");
    // The title's first VOB missing between the menu VOB and the second: the title cannot be read whole.
    const std::string gap = copy("gap");
    fs::copy_file(DvdDisc::Path() + "/VIDEO_TS/VTS_01_1.VOB", gap + "/VTS_01_0.VOB");
    fs::copy_file(DvdDisc::Path() + "/VIDEO_TS/VTS_01_1.VOB", gap + "/VTS_01_2.VOB");
    const std::string junk = work.file("junk/VIDEO_TS");
    fs::create_directories(junk);
    for (const char* file : {"VIDEO_TS.IFO", "VTS_01_0.IFO", "VTS_01_1.VOB"})
        work.write(std::string("junk/VIDEO_TS/") + file, std::string(8192, 'j'));
    // The title VOB beside an information file with no folder above VIDEO_TS.
    const std::string rootless = "VTS_01_0.IFO";

    for (const std::string& ifo : {no_vob + "/VTS_01_0.IFO", menu_only + "/VTS_01_0.IFO", gap + "/VTS_01_0.IFO",
                                   junk + "/VTS_01_0.IFO", rootless, std::string()}) {
        CDvdTask task;
        EXPECT_FALSE(task.Init(ifo, nullptr)) << ifo;
    }
}

// Damaged discs, each refused by the task made as the window makes it while the program goes on: two
// bytes of the title set's information file changed ("VTS" to "VMG" in its identifier), its backup
// intact or not, on which libdvdread aborted the program ("double free or corruption"); and the
// manager's first-play chain with wild table offsets, on which it crashed; and a disc it stalls on.
TEST_F(DvdTaskTest, InitRefusesADamagedDiscAndTheProgramGoesOn)
{
    struct Case {
        const char* name;
        const char* file;
        size_t offset;
        std::string bytes;
        bool backup_too;
    };
    const Case cases[] = {
        {"backup_intact", "VTS_01_0.IFO", 9, "VMG", false},
        {"backup_damaged", "VTS_01_0.IFO", 9, "VMG", true},
        {"first_play_offsets", "VIDEO_TS.IFO", 0x4E6, "\xE6\xFF\xFF\xFF\xFF\xFF\xFF\x7F", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string disc = work.file(c.name);
        fs::copy(DvdDisc::Path(), disc, fs::copy_options::recursive);
        std::string file = c.file;
        ASSERT_TRUE(OverwriteDiscFile(disc, file, c.offset, c.bytes));
        if (c.backup_too) {
            file.replace(file.size() - 3, 3, "BUP");
            ASSERT_TRUE(OverwriteDiscFile(disc, file, c.offset, c.bytes));
        }
        auto task = CreateVideoTask(kDvdFolderTask);
        EXPECT_FALSE(task->Init(disc + "/VIDEO_TS/VTS_01_0.IFO", nullptr));
    }
    // A disc libdvdread stalls on: the reader is stopped at its time limit.
    const std::string stall = work.file("stall");
    fs::copy(DvdDisc::Path(), stall, fs::copy_options::recursive);
    ASSERT_TRUE(MakeDiscStallItsReader(stall));
    SetDvdReaderTimeLimit(std::chrono::seconds(2));
    EXPECT_FALSE(CreateVideoTask(kDvdFolderTask)->Init(stall + "/VIDEO_TS/VTS_01_0.IFO", nullptr));
    SetDvdReaderTimeLimit(std::chrono::seconds(15));

    auto task = CreateVideoTask(kDvdFolderTask);
    EXPECT_TRUE(task->Init(DvdDisc::Ifo(), nullptr));
    EXPECT_EQ(task->GetDuration(), 3000);
}

TEST_F(DvdTaskTest, NamesInLowerCase)
{
    const std::string lower = work.file("lower");
    fs::create_directories(lower + "/video_ts");
    for (const auto& entry : fs::directory_iterator(DvdDisc::Path() + "/VIDEO_TS")) {
        std::string name = entry.path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        fs::copy_file(entry.path(), lower + "/video_ts/" + name);
    }
    auto task = MakeTask(lower + "/video_ts/vts_01_0.ifo");
    EXPECT_EQ(task->GetVobFiles(), std::vector<std::string>{lower + "/video_ts/vts_01_1.vob"});
    EXPECT_EQ(task->GetDuration(), 3000);
    EXPECT_EQ(task->GetSourceProfile().audio_tracks.size(), 2u);
}

TEST_F(DvdTaskTest, NamesInMixedCase)
{
    const std::string mixed = CopyDvdDiscInMixedCase(DvdDisc::Path(), work.file("Mixed"));
    ASSERT_FALSE(mixed.empty());
    auto task = MakeTask(mixed + "/Video_Ts/Vts_01_0.Ifo");
    EXPECT_EQ(task->GetVobFiles(), std::vector<std::string>{mixed + "/Video_Ts/Vts_01_1.Vob"});
    EXPECT_EQ(task->GetDuration(), 3000);
    EXPECT_EQ(Labels(task->GetSourceProfile().audio_tracks),
              (std::vector<std::string>{"[1] English ac3 stereo", "[2] French ac3 stereo"}));
    EXPECT_EQ(Labels(task->GetSourceProfile().subtitle_tracks), std::vector<std::string>{"[1] German"});
}

TEST_F(DvdTaskTest, TimedAndDescribedByTitleSetOneNotByTheLastTitle)
{
    CallbackRecorder recorder;
    auto task = MakeTask(DvdDisc::TwoSetsIfo(), &recorder);
    EXPECT_EQ(task->GetDuration(), 2000);
    EXPECT_EQ(task->GetTrimEnd(), 2000);
    // Each entry is a stream of title set 1, so that the index the encoder is given names it.
    EXPECT_EQ(Labels(task->GetSourceProfile().audio_tracks),
              (std::vector<std::string>{"[1] English ac3 stereo", "[2] French ac3 stereo"}));
    EXPECT_TRUE(task->GetSourceProfile().subtitle_tracks.empty());
    EXPECT_EQ(ReadWholeFile(task->GetAudioTrackPath()), LittleEndian({1, 0, 2, 0, 0, -1}));

    // A run through the whole of title set 1 is a success.
    task->SetFormat("AVI", "avi", "avi", "mpeg4", "mp3");
    folder.SetCommands("print frame=50 time=2.0\\r\\n\n");
    ASSERT_TRUE(task->Start());
    ASSERT_TRUE(WaitUntil([&] { return recorder.finished(); }));
    EXPECT_EQ(recorder.events(), (std::vector<Event>{{"progress", 1.0f}, {"progress", 1.0f}, {"finished", 1}}));
}

TEST_F(DvdTaskTest, StartRunsTheEncoderOnTheScriptOfTheInformationFile)
{
    CallbackRecorder recorder;
    auto task = MakeTask(DvdDisc::Ifo(), &recorder);
    task->SetFormat("AVI", "avi", "avi", "mpeg4", "mp3");
    folder.SetCommands("print frame=62 time=2.5\\r\\n\n");
    ASSERT_TRUE(task->Start());
    EXPECT_EQ(task->GetState(), kTaskRunning);
    ASSERT_TRUE(WaitUntil([&] { return recorder.finished(); }));

    const auto args = folder.Args();
    ASSERT_GE(args.size(), 4u);
    EXPECT_EQ(args[1], "-i");
    EXPECT_EQ(args[2], task->GetScriptPath());
    EXPECT_EQ(args.back(), work.file("out.avi"));
    const float fraction = static_cast<float>(2500.0 / 3000.0);
    EXPECT_EQ(recorder.events(), (std::vector<Event>{{"progress", fraction}, {"progress", 1.0f}, {"finished", 1}}));

    // The subtitle lines only with a ".sub" beside the script and a subtitle stream chosen.
    struct Case {
        bool sub_file;
        bool subtitle_chosen;
        bool lines;
    };
    for (const Case& c : {Case{false, true, false}, Case{true, true, true}, Case{true, false, false}}) {
        if (c.sub_file)
            std::ofstream(task->GetSubtitlePath()) << "sub";
        ConversionProfile profile = task->GetProfile();
        profile.subtitle_tracks[0].selected = c.subtitle_chosen;
        task->SetProfile(profile);
        ASSERT_TRUE(task->CreateAvsFile());
        const std::string script = ReadWholeFile(task->GetScriptPath());
        const std::string first = "DirectShowSource(\"" + DvdDisc::Ifo() + "\")\r\n";
        EXPECT_EQ(script.rfind(first, 0), 0u) << script;
        const std::string lines = "LoadPlugin(\"" + folder.dir.path() + "/VSFilter.dll\")\r\nVobSub(\"" +
                                  task->GetSubtitlePath() + "\")\r\n";
        EXPECT_EQ(script.find(lines) == first.size(), c.lines) << script;
        EXPECT_EQ(script.find("VobSub") != std::string::npos, c.lines) << script;
    }
}

// A crop of a title: at the title's own size the command asks for the crop's size and shape; into a size set
// by the user the script fits the crop between black bars at the title's shape.
TEST_F(DvdTaskTest, ACropKeepsItsShapeAtTheTitlesSizeAndIsFittedIntoASetOne)
{
    CallbackRecorder recorder;
    auto task = MakeTask(DvdDisc::Ifo(), &recorder);
    task->SetFormat("AVI", "avi", "avi", "mpeg4", "mp3");
    const ConversionProfile& source = task->GetSourceProfile();
    ASSERT_GT(source.aspect_num, 0);
    EditSettings& edit = *task->GetEditSettings();
    edit.crop_right = 360;  // the left half of 720x576
    const auto option = [](const std::vector<std::string>& args, const std::string& name) {
        for (size_t i = 0; i + 1 < args.size(); ++i)
            if (args[i] == name)
                return args[i + 1];
        return std::string();
    };
    folder.SetCommands("print frame=1 time=3\\r\\n\n");
    ASSERT_TRUE(task->Start());
    ASSERT_TRUE(WaitUntil([&] { return recorder.finished(); }));
    EXPECT_EQ(option(folder.Args(), "-s"), "360x576");
    // Half as wide as the title shows.
    const int num = source.aspect_num, den = source.aspect_den * 2;
    const int divisor = std::gcd(num, den);
    EXPECT_EQ(option(folder.Args(), "-aspect"), std::to_string(num / divisor) + ":" + std::to_string(den / divisor));
    EXPECT_EQ(ReadWholeFile(task->GetScriptPath()).find("AddBorders"), std::string::npos);

    task->GetProfile().vresolution = "640x480";
    ASSERT_TRUE(task->CreateAvsFile());
    const std::string script = ReadWholeFile(task->GetScriptPath());
    // At the title's shape a half-wide crop takes half the width.
    EXPECT_NE(script.find("Crop(0, 0, 360, 576)\r\nBicubicResize(320, 480)\r\nAddBorders(160, 0, 160, 0)\r\n"),
              std::string::npos)
        << script;
}

TEST_F(DvdTaskTest, ProgressRunsOverTheTrim)
{
    CallbackRecorder recorder;
    auto task = MakeTask(DvdDisc::Ifo(), &recorder);
    EditSettings& edit = *task->GetEditSettings();
    struct Case {
        int64_t start, end;
        const char* line;
        std::vector<Event> events;
    };
    const Case cases[] = {
        {0, 3000, "frame=10 time=0.75 bitrate=1", {{"progress", 0.25f}}},
        {1000, 2000, "time=0.5", {{"progress", 0.5f}}},
        {0, 3000, "frame=10 fps=25", {}},
        {0, 3000, "time=7.5", {{"progress", 1.0f}}},  // past the title's end: never over the whole
        {1000, 2000, "time=1.01", {{"progress", 1.0f}}},
        {0, 0, "time=1.0", {}},  // no span: nothing to measure against
    };
    for (const Case& c : cases) {
        CallbackRecorder heard;
        task->SetCallback(&heard);
        edit.trim_start = c.start;
        edit.trim_end = c.end;
        task->on_output_line(c.line);
        EXPECT_EQ(heard.events(), c.events) << c.line;
        task->SetCallback(nullptr);
    }
}

// How a conversion goes beyond the streams chosen: a shipped format, the trim in ms (-1: as the task set it),
// the frame rate (empty: as the task set it).
struct Choices {
    std::string format = "AVI";
    int64_t trim_start = -1, trim_end = -1;
    std::string frame_rate;
};

// Conversions through the real encoder program in a temporary program folder.
class DvdTaskRun : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const char* built = std::getenv("QVC_PROGRAM_DIR");
        ASSERT_NE(built, nullptr) << "QVC_PROGRAM_DIR is not set";
        program_dir_ = built;
        DvdDisc::Make();
        ASSERT_FALSE(DvdDisc::Path().empty());
        ASSERT_FALSE(DvdDisc::TwoSets().empty());
        catalogue_ = std::make_unique<FormatCatalogue>();
        ASSERT_TRUE(LoadAudioParameters(*catalogue_, program_dir_ + "/" + kAudioParametersFile));
        ASSERT_TRUE(LoadVideoFrameRates(*catalogue_, program_dir_ + "/" + kVideoFrameRatesFile));
        ASSERT_TRUE(LoadVideoFormats(*catalogue_, program_dir_ + "/" + kVideoFormatsFile));
    }
    static void TearDownTestSuite()
    {
        DvdDisc::Release();
        catalogue_.reset();
    }
    void SetUp() override
    {
        for (const char* name : {"ffmpeg", "ffpresets"})
            fs::create_symlink(program_dir_ + "/" + name, program_.file(name));
        SetAppPathOverride(program_.path());
    }
    void TearDown() override { SetAppPathOverride(""); }

    // A task on a disc with the audio and subtitle streams chosen (-1: no subtitles) and the format, trim
    // and frame rate of the choices, its output named in the output folder. Notes whether the front will
    // encode its picture and sound side by side.
    std::unique_ptr<IVideoTask> Prepare(const std::string& ifo, int audio, int subtitle, IVideoTaskCallback* callback,
                                        const Choices& choices = {})
    {
        auto task = CreateVideoTask(kDvdFolderTask);
        EXPECT_TRUE(task->Init(ifo, callback));
        if (choices.trim_start >= 0) {
            task->GetEditSettings()->trim_start = choices.trim_start;
            task->GetEditSettings()->trim_end = choices.trim_end;
        }
        const FormatItem& item = catalogue_->FindFormatItemByName(choices.format);
        task->SetFormat(item.name, item.format, item.ext, item.vcodec, item.acodec);
        catalogue_->ApplyFormatDefaults(task->GetFormatName(), task->GetProfile());
        task->ResolveOriginalSettings();
        ConversionProfile profile = task->GetProfile();
        for (size_t i = 0; i < profile.audio_tracks.size(); ++i)
            profile.audio_tracks[i].selected = static_cast<int>(i) == audio;
        for (size_t i = 0; i < profile.subtitle_tracks.size(); ++i)
            profile.subtitle_tracks[i].selected = static_cast<int>(i) == subtitle;
        if (!choices.frame_rate.empty())
            profile.vframerate = choices.frame_rate;
        task->SetProfile(profile);
        task->MakeOutputFilePath(out_.path(), {});
        encoded_apart_ = FrontEncodesApart(MakeEncoderCommand("/p/x.tas", task->GetProfile(), task->GetOutputPath()),
                                           static_cast<double>(task->GetDuration()) / 1000);
        return task;
    }

    // Converts a disc with the audio and subtitle streams chosen (-1: no subtitles); the output.
    std::string Convert(int audio, int subtitle, const std::string& ifo = DvdDisc::Ifo(), const Choices& choices = {})
    {
        CallbackRecorder recorder;
        auto task = Prepare(ifo, audio, subtitle, &recorder, choices);
        const FormatItem& item = catalogue_->FindFormatItemByName(choices.format);
        if (!task->Start()) {
            ADD_FAILURE() << "the task did not start";
            return {};
        }
        EXPECT_TRUE(recorder.WaitFinished(180s));
        const auto events = recorder.events();
        EXPECT_FALSE(events.empty());
        if (!events.empty()) {
            EXPECT_EQ(events.back(), (Event{"finished", 1}));
        }
        const std::string output = task->GetOutputPath();
        // The output is named after the information file, and it outlives the task.
        EXPECT_EQ(output, out_.file("VTS_01_0." + item.ext));
        task.reset();
        const std::string kept = out_.file(std::to_string(audio) + "_" + std::to_string(subtitle) + "." + item.ext);
        std::error_code error;
        fs::rename(output, kept, error);
        EXPECT_FALSE(error) << "no output kept: " << error.message();
        return kept;
    }

    // The mean grey inside the subpicture's box, one second in.
    static double BoxLuma(const std::string& path)
    {
        int w = 0, h = 0;
        const std::vector<uint8_t> frame = DecodeFrame(path, 25, false, w, h);
        if (w < kDvdBoxX + kDvdBoxWidth || frame.size() < static_cast<size_t>(w) * h)
            return -1;
        double sum = 0;
        for (int y = kDvdBoxY + 10; y < kDvdBoxY + kDvdBoxHeight - 10; ++y)
            for (int x = kDvdBoxX + 10; x < kDvdBoxX + kDvdBoxWidth - 10; ++x)
                sum += frame[static_cast<size_t>(y) * w + x];
        return sum / ((kDvdBoxHeight - 20) * (kDvdBoxWidth - 20));
    }

    bool encoded_apart_ = false;  // the last conversion's picture and sound were encoded side by side
    static inline std::string program_dir_;
    static inline std::unique_ptr<FormatCatalogue> catalogue_;
    TempDir program_;
    TempDir out_;
};

TEST_F(DvdTaskRun, ConvertsTheChosenAudioStreamWithTheSubpictureBurntIn)
{
    const std::string french = Convert(1, 0);
    const MediaFacts facts = Probe(french);
    ASSERT_TRUE(facts.readable);
    EXPECT_EQ(facts.width, 720);
    EXPECT_EQ(facts.height, 576);
    EXPECT_NEAR(facts.duration, 3.0, 0.25);
    EXPECT_EQ(StreamCount(french, "a"), 1);
    EXPECT_NEAR(ToneFrequency(french), 1000, 20);
    EXPECT_GT(BoxLuma(french), 200);

    const std::string english = Convert(0, -1);
    EXPECT_EQ(StreamCount(english, "a"), 1);
    EXPECT_NEAR(ToneFrequency(english), 440, 10);
    EXPECT_GE(BoxLuma(english), 0);
    EXPECT_LT(BoxLuma(english), 180);
}

TEST_F(DvdTaskRun, TitleSetOneShorterThanTheLastTitleConvertsWholeAndIsKept)
{
    const std::string french = Convert(1, -1, DvdDisc::TwoSetsIfo());
    ASSERT_TRUE(fs::exists(french));
    const MediaFacts facts = Probe(french);
    ASSERT_TRUE(facts.readable);
    EXPECT_NEAR(facts.duration, 2.0, 0.25);
    EXPECT_NEAR(ToneFrequency(french), 1000, 60);  // the English stream is 440 Hz
}

TEST_F(DvdTaskRun, PlayAllDiscLastsAndProgressesAsItsCellsConvert)
{
    // A 3 s and an 8 s clip, stored once, played by a "play all" chain and a chain each.
    const std::string disc = MakePlayAllDvdDisc(out_, "playall", ThreeAndEightSecondClips(), {{0, 1}, {0}, {1}});
    ASSERT_FALSE(disc.empty());

    CallbackRecorder recorder;
    auto task = CreateVideoTask(kDvdFolderTask);
    ASSERT_TRUE(task->Init(disc + "/VIDEO_TS/VTS_01_0.IFO", &recorder));
    EXPECT_EQ(task->GetDuration(), 11000);
    EXPECT_EQ(task->GetTrimEnd(), 11000);
    // Ten seconds written of the eleven the conversion writes.
    auto& dvd = static_cast<CDvdTask&>(*task);
    dvd.on_output_line("frame=250 time=10.0");
    ASSERT_EQ(recorder.events().size(), 1u);
    EXPECT_NEAR(recorder.events()[0].value, 10.0 / 11.0, 0.01);

    const FormatItem& item = catalogue_->FindFormatItemByName("AVI");
    task->SetFormat(item.name, item.format, item.ext, item.vcodec, item.acodec);
    catalogue_->ApplyFormatDefaults(task->GetFormatName(), task->GetProfile());
    task->ResolveOriginalSettings();
    task->MakeOutputFilePath(out_.path(), {});
    ASSERT_TRUE(task->Start());
    ASSERT_TRUE(recorder.WaitFinished(180s));
    const MediaFacts facts = Probe(task->GetOutputPath());
    ASSERT_TRUE(facts.readable);
    EXPECT_NEAR(facts.duration, task->GetDuration() / 1000.0, 0.3);
    EXPECT_NEAR(facts.video_frames, 275, 3);  // every cell once at 25 frames per second
}

// A title whose VOB data end early (cut to 22 %): the encoder converts what it can read, but that is far
// less than the title the item shows and the rest cannot be read. The run fails with a note that says
// how much was converted, and leaves nothing.
TEST_F(DvdTaskRun, ATitleWhoseDataEndEarlyFailsAndSaysHowMuchWasConverted)
{
    TempDir dir;
    DvdTitleContent title;
    title.seconds = 8;
    title.subpicture = false;
    const std::string disc = MakeDvdDisc(dir, "cut", {title});
    ASSERT_FALSE(disc.empty());
    const std::string vob = disc + "/VIDEO_TS/VTS_01_1.VOB";
    fs::resize_file(vob, fs::file_size(vob) * 22 / 100);

    CallbackRecorder recorder;
    auto task = Prepare(disc + "/VIDEO_TS/VTS_01_0.IFO", 0, -1, &recorder);
    ASSERT_NEAR(task->GetDuration(), 8000, 100);
    ASSERT_TRUE(task->Start());
    ASSERT_TRUE(recorder.WaitFinished(180s));
    const auto events = recorder.events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.back(), (Event{"finished", 0}));
    // The progress stops where the data did.
    EXPECT_NEAR(events.end()[-2].value, 1.84 / 8, 0.05);
    const std::string note = task->GetRunNote();
    EXPECT_EQ(note.rfind("only ", 0), 0u) << note;
    EXPECT_NEAR(std::strtod(note.c_str() + std::min<size_t>(5, note.size()), nullptr), 1.84, 0.2) << note;
    EXPECT_NE(note.find(" s of the 8.00 s to convert were converted: the rest of the source could not be read; the "
                        "output was removed"),
              std::string::npos)
        << note;
    EXPECT_TRUE(fs::is_empty(out_.path()));
}

// One flipped byte in the cell's playing time made a 5 s title show three hours, and its whole 5 s
// conversion was judged short. The title lasts what its VOB data play, and its run is whole.
TEST_F(DvdTaskRun, ACellTimeTheDataCannotHoldIsMeasuredAndTheRunIsWhole)
{
    TempDir dir;
    DvdTitleContent title;
    title.seconds = 5;
    title.subpicture = false;
    const std::string disc = MakeDvdDisc(dir, "flipped", {title});
    ASSERT_FALSE(disc.empty());
    const size_t at = CellTimeOffset(disc, 0, 0);
    ASSERT_GT(at, 0u);
    for (const char* file : {"VTS_01_0.IFO", "VTS_01_0.BUP"})
        ASSERT_TRUE(OverwriteDiscFile(disc, file, at, "\x03"));  // 00 00 05 -> 03 00 05

    CallbackRecorder recorder;
    auto task = Prepare(disc + "/VIDEO_TS/VTS_01_0.IFO", 0, -1, &recorder);
    EXPECT_NEAR(task->GetDuration(), 5000, 100);
    EXPECT_EQ(task->GetTrimEnd(), task->GetDuration());
    ASSERT_TRUE(task->Start());
    ASSERT_TRUE(recorder.WaitFinished(180s));
    const auto events = recorder.events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), (Event{"finished", 1}));
    EXPECT_EQ(task->GetRunNote(), "");
    const MediaFacts facts = Probe(task->GetOutputPath());
    ASSERT_TRUE(facts.readable);
    EXPECT_NEAR(facts.duration, task->GetDuration() / 1000.0, 0.25);
}

// A title whose French track starts 6 s after its picture: converted whole and trimmed to 4-10 s, the French
// sound starts where it plays against the picture (6 s in, and 2 s in), in every container (the title's frame
// rate as the task reads it, and a rate chosen from the format's list). A title this short is encoded by one
// ffmpeg; the trimmed MP4 H.264 run starts side by side while the title is probed and starts again so (the
// untrimmed one, whose picture might go in two parts, waits for the probe).
TEST_F(DvdTaskRun, ATrackThatStartsLateKeepsItsPlaceTrimmedOrNot)
{
    constexpr double kFrame = 0.04;
    TempDir dir;
    DvdTitleContent title;
    title.seconds = 12;
    title.audio = {"anullsrc=r=48000:cl=stereo", "sine=f=1000:r=48000,volume=4"};
    title.audio_starts = {0, 6};
    title.subpicture = false;
    const std::string disc = MakeDvdDisc(dir, "late", {title});
    ASSERT_FALSE(disc.empty());
    struct Trim {
        int64_t start, end;  // ms; -1: untouched
        double sound;        // where the French sound starts after the first picture
    };
    for (const Trim trim : {Trim{-1, -1, 6}, Trim{4000, 10000, 2}}) {
        for (const char* format : {"AVI", "MP4 H.264", "MPEG-1"}) {
            for (const char* rate : {"", "25"}) {
                SCOPED_TRACE(std::string(format) + (trim.start < 0 ? "" : ", trimmed") + (*rate ? ", rate 25" : ""));
                Choices choices{format, trim.start, trim.end, rate};
                const std::string output = Convert(1, -1, disc + "/VIDEO_TS/VTS_01_0.IFO", choices);
                EXPECT_FALSE(encoded_apart_) << "a title of 12 s is worth no side-by-side encode";
                const PlayedMarks played = FindPlayedMarks(output);
                ASSERT_FALSE(played.sounds.empty());
                EXPECT_NEAR(played.sounds.front() - played.first_frame, trim.sound, kFrame);
                fs::remove(output);
            }
        }
    }
}

}  // namespace
