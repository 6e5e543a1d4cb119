#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "common/log_file.h"
#include "common/number_text.h"
#include "engine/general_task.h"
#include "tests/engine/task_callback_recorder.h"
#include "tests/support/fake_encoder_folder.h"
#include "tests/support/media_fixtures.h"

namespace {

using Event = CallbackRecorder::Event;

// A program folder with the fake encoder, a log file and a source of one second of sound (no
// video: the encoder reads the source itself and the progress runs over the duration).
class GeneralTaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLogFileAppender(log_path, 10485760, 5, true);
        tone = MakeMediaFixture(media, "tone.wav", kToneOnly);
    }

    std::unique_ptr<CGeneralTask> MakeTask(const std::string& source, IVideoTaskCallback* callback = nullptr)
    {
        auto task = std::make_unique<CGeneralTask>();
        task->Init(source, callback);
        task->SetOutputPath(media.file("out.mp3"));
        return task;
    }
    // A task on the tone, started on a fake encoder running the commands.
    std::unique_ptr<CGeneralTask> StartTone(const std::string& commands, IVideoTaskCallback* callback)
    {
        folder.SetCommands(commands);
        auto task = MakeTask(tone, callback);
        EXPECT_TRUE(task->Start());
        return task;
    }
    std::string Log() const { return ReadWholeFile(log_path); }

    FakeEncoderFolder folder;
    TempDir media;
    const std::string log_path = folder.dir.file("LogFile.log");
    std::string tone;
};

TEST_F(GeneralTaskTest, InitProbesAndNamesTheTemporaryFiles)
{
    const std::string clip = MakeMediaFixture(media, "clip.avi", kClipWithAudio);
    ASSERT_FALSE(clip.empty());
    auto task = MakeTask(clip);
    const std::string base = folder.dir.path() + "/" + task->GetGuidText();
    EXPECT_EQ(task->GetScriptPath(), base + ".tas");
    EXPECT_EQ(task->GetAudioTrackPath(), base + ".ast");
    EXPECT_EQ(task->GetState(), kTaskWaiting);
    EXPECT_NEAR(task->GetDuration(), 2000, 100);
    EXPECT_EQ(task->GetSourceProfile().vcodec, "mpeg4");
    EXPECT_EQ(task->GetProfile().vresolution, "320x240");
    const EditSettings* edit = task->GetEditSettings();
    EXPECT_EQ(edit->owner, task.get());
    EXPECT_EQ(edit->source_width, 320);
    EXPECT_EQ(edit->trim_end, task->GetDuration());

    // Without video the task cannot be edited.
    auto sound = MakeTask(tone);
    EXPECT_EQ(sound->GetEditSettings()->owner, nullptr);
    EXPECT_EQ(sound->GetEditSettings()->trim_end, 0);
    // A source nothing can read still gives a task.
    auto junk = MakeTask(media.write("junk.avi", "junk"));
    EXPECT_EQ(junk->GetState(), kTaskWaiting);
    EXPECT_EQ(junk->GetDuration(), 0);
}

TEST_F(GeneralTaskTest, StartWritesTheScriptAndRunsTheEncoderOnIt)
{
    const std::string clip = MakeMediaFixture(media, "clip.avi", kClipWithAudio);
    ASSERT_FALSE(clip.empty());
    CallbackRecorder recorder;
    auto task = MakeTask(clip, &recorder);
    task->SetFormat("AVI", "avi", "avi", "mpeg4", "mp2");
    folder.SetCommands("print frame=50 time=2.0\\r\\n\n");
    ASSERT_TRUE(task->Start());
    EXPECT_EQ(task->GetState(), kTaskRunning);
    ASSERT_TRUE(WaitUntil([&] { return recorder.finished(); }));

    const auto args = folder.Args();
    ASSERT_GE(args.size(), 4u);
    EXPECT_EQ(args[0], folder.Program());
    EXPECT_EQ(args[1], "-i");
    EXPECT_EQ(args[2], task->GetScriptPath());
    EXPECT_EQ(args.back(), media.file("out.mp3"));
    const std::string script = ReadWholeFile(task->GetScriptPath());
    EXPECT_EQ(script.rfind("DirectShowSource(\"" + clip + "\")\r\n", 0), 0u) << script;
    // The untouched trim is the whole clip, however long the probes think it is.
    EXPECT_NE(script.find("Trim(0,0)\r\nCrop(0, 0, 320, 240)\r\n"), std::string::npos) << script;
    EXPECT_EQ(script.back(), '\0');
    const float fraction = std::min(static_cast<float>(2000.0 / task->GetTrimEnd()), 1.0f);
    EXPECT_EQ(recorder.events(), (std::vector<Event>{{"progress", fraction}, {"progress", 1.0f}, {"finished", 1}}));
}

TEST_F(GeneralTaskTest, SourceWithoutVideoGoesToTheEncoderDirectly)
{
    CallbackRecorder recorder;
    auto task = StartTone("print time=0.25\\n\n", &recorder);
    ASSERT_TRUE(WaitUntil([&] { return recorder.finished(); }));
    const auto args = folder.Args();
    ASSERT_GE(args.size(), 3u);
    EXPECT_EQ(args[2], tone);
    EXPECT_FALSE(std::filesystem::exists(task->GetScriptPath()));
    EXPECT_EQ(recorder.events(), (std::vector<Event>{{"progress", 0.25f}, {"progress", 1.0f}, {"finished", 1}}));
}

TEST_F(GeneralTaskTest, StatusLinesBecomeProgress)
{
    CallbackRecorder recorder;
    auto task = MakeTask(media.file("none.avi"), &recorder);
    EditSettings& edit = *task->GetEditSettings();
    struct Case {
        int64_t trim_start, trim_end;
        bool rip;
        const char* line;
        std::vector<Event> events;
    };
    // The task has no duration: without a trim no span is known.
    const Case cases[] = {
        {0, 0, false, "time=12.5", {}},
        {10000, 30000, false, "frame=5 time=5.0 bitrate=1", {{"progress", 0.25f}}},
        {10000, 30000, false, "frame=5 fps=25", {}},
        {10000, 30000, false, "time=N/A", {{"progress", 0.0f}}},
        {10000, 30000, true, "time=20", {{"progress", 0.95f}}},
        {30000, 10000, false, "time=5.0", {}},  // a backwards span gives nothing
    };
    for (const auto& c : cases) {
        CallbackRecorder fresh;
        task->SetCallback(&fresh);
        edit.trim_start = c.trim_start;
        edit.trim_end = c.trim_end;
        task->GetRipperSettings()->rip_subtitles = c.rip;
        task->on_output_line(c.line);
        EXPECT_EQ(fresh.events(), c.events) << c.line << " " << c.trim_start << ".." << c.trim_end;
    }
    EXPECT_TRUE(recorder.events().empty());
}

TEST_F(GeneralTaskTest, ProgressOverTheDurationWithoutTrim)
{
    CallbackRecorder recorder;
    auto task = MakeTask(tone, &recorder);  // one second, no video, so no trim
    task->on_output_line("time=0.25");
    // Past the end (the streams may run a little over the span): never more than the whole.
    task->on_output_line("time=1.004");
    task->on_output_line("time=1e9");
    EXPECT_EQ(recorder.events(), (std::vector<Event>{{"progress", 0.25f}, {"progress", 1.0f}, {"progress", 1.0f}}));
}

TEST_F(GeneralTaskTest, EndOfRunJudgement)
{
    struct Case {
        const char* commands;
        std::vector<Event> events;
    };
    const Case cases[] = {
        {"print time=0.5\\n\nexit 0\n", {{"progress", 0.5f}, {"progress", 1.0f}, {"finished", 1}}},
        {"print time=0.1\\n\nexit 0\n", {{"progress", 0.1f}, {"progress", 1.0f}, {"finished", 1}}},
        {"print time=0.05\\n\nexit 0\n", {{"progress", 0.05f}, {"finished", 0}}},
        {"exit 0\n", {{"finished", 0}}},
        {"print time=0.5\\n\nexit 1\n", {{"progress", 0.5f}, {"finished", 0}}},  // an encoder error at 50 %
        {"print time=0.5\\n\ncrash\n", {{"progress", 0.5f}, {"finished", 0}}},
        // The whole input read cleanly: the probed length was wrong, not the run.
        {"print time=0.05\\n\nprint Complete: the input was read to its end without an error\\n\nexit 0\n",
         {{"progress", 0.05f}, {"progress", 1.0f}, {"finished", 1}}},
        {"print time=0.05\\n\nprint Complete: the input was read to its end without an error\\n\nexit 1\n",
         {{"progress", 0.05f}, {"finished", 0}}},
    };
    for (const auto& c : cases) {
        CallbackRecorder recorder;
        auto task = StartTone(c.commands, &recorder);
        ASSERT_TRUE(WaitUntil([&] { return recorder.finished(); })) << c.commands;
        EXPECT_EQ(recorder.events(), c.events) << c.commands;
    }
    // Without a callback a run ends quietly.
    auto task = StartTone("print time=0.5\\n\n", nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !task->Running(); }));
}

// A run that converts clearly less than the span is no plain success, however far past a tenth it got: with
// the whole source read cleanly its output is kept (the source holds less than its length tells), otherwise
// it fails and leaves nothing; either way the note says how much was converted, and the log has it. Short
// of the span by less than a second it is whole.
TEST_F(GeneralTaskTest, AClearlyShortRunIsNoPlainSuccess)
{
    const std::string clip = MakeMediaFixture(media, "clip.avi", kClipWithAudio);
    ASSERT_FALSE(clip.empty());
    const std::string output = media.file("out.mp3");
    const std::string part = media.file(".out.part9.mp3");
    const std::string writing = "print Writing: " + part + "\\n\n";
    const std::string published = "move " + part + " " + output + "\nprint Published: " + output + "\\n\n";
    const std::string complete = "print Complete: the input was read to its end without an error\\n\n";
    struct Case {
        const char* what;
        std::string commands;
        bool success, whole, kept;
        const char* note;  // what the note holds after "only <reached> of the <span> to convert were converted"
    };
    const Case cases[] = {
        {"half, the rest unread", writing + "print time=1.0\\n\n" + published, false, false, false,
         ": the rest of the source could not be read; the output was removed"},
        {"half, the whole source read", writing + "print time=1.0\\n\n" + published + complete, true, false, true,
         ": the source holds no more; the output was kept"},
        {"short by less than a second", writing + "print time=1.2\\n\n" + published, true, true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        media.write(".out.part9.mp3", "converted");
        CallbackRecorder recorder;
        auto task = MakeTask(clip, &recorder);
        const double span = static_cast<double>(task->GetTrimEnd()) / 1000;
        ASSERT_GT(span, 1.9);
        folder.SetCommands(c.commands);
        ASSERT_TRUE(task->Start());
        ASSERT_TRUE(WaitUntil([&] { return recorder.finished(); }));
        const auto events = recorder.events();
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events.back(), (Event{"finished", c.success ? 1.0f : 0.0f}));
        // Only a whole run is lifted to 1.
        EXPECT_EQ(events.end()[-2].value == 1.0f, c.whole);
        EXPECT_EQ(std::filesystem::exists(output), c.kept);
        if (c.whole) {
            EXPECT_EQ(task->GetRunNote(), "");
        } else {
            const std::string note = "only 1.00 s of the " + FormatFixed(span, 2) + " s to convert were converted" +
                                     c.note;
            EXPECT_EQ(task->GetRunNote(), note);
            EXPECT_NE(Log().find("function: CGeneralTask::on_finished(), " + note), std::string::npos) << Log();
        }
        std::filesystem::remove(output);
    }
}

// A source whose length the probes cannot tell: no status line gives progress, so the encoder's
// exit status alone judges the run, and a good run ends with progress 1.0.
TEST_F(GeneralTaskTest, UnknownSpanIsJudgedByTheExitStatus)
{
    struct Case {
        const char* commands;
        std::vector<Event> events;
    };
    const Case cases[] = {
        {"exit 0\n", {{"progress", 1.0f}, {"finished", 1}}},
        {"print time=3.5\\n\nexit 0\n", {{"progress", 1.0f}, {"finished", 1}}},
        {"print time=3.5\\n\nexit 1\n", {{"finished", 0}}},
        {"crash\n", {{"finished", 0}}},
    };
    const std::string unknown = media.write("unknown.avi", "no media the probes can read");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commands);
        CallbackRecorder recorder;
        auto task = MakeTask(unknown, &recorder);
        ASSERT_EQ(task->GetDuration(), 0);
        folder.SetCommands(c.commands);
        ASSERT_TRUE(task->Start());
        ASSERT_TRUE(WaitUntil([&] { return recorder.finished(); }));
        EXPECT_EQ(recorder.events(), c.events);
    }
}

// The encoder writes a temporary file beside the output and names the result at the end. A run
// judged failed removes what it made; a run stopped on request keeps its result; a temporary file
// left by an encoder that never published is removed in any case.
TEST_F(GeneralTaskTest, TheRunsFilesFollowTheEncodersLinesAndTheVerdict)
{
    const std::string output = media.file("out.mp3");
    const std::string part = media.file(".out.part77.mp3");
    const std::string numbered = media.file("out(1).mp3");
    const std::string writing = "print Writing: " + part + "\\n\n";
    // As the encoder front does when a file took the output's name meanwhile.
    const std::string published = "move " + part + " " + numbered + "\nprint Published: " + numbered + "\\n\n";
    struct Case {
        const char* what;
        std::string commands;
        bool stop;
        bool success;
        std::string output;  // the task's output path afterwards
        bool kept;           // a file is there
    };
    const Case cases[] = {
        {"finished", writing + "print time=0.5\\n\n" + published, false, true, numbered, true},
        {"judged failed (a tenth not reached)", writing + "print time=0.05\\n\n" + published, false, false, numbered,
         false},
        {"stopped early on request", writing + "wait q\n" + published, true, false, numbered, true},
        {"ended before publishing", writing + "print time=0.5\\n\ncrash\n", false, false, output, false},
        {"a result named outside the output's folder is not taken",
         writing + "print time=0.5\\n\nprint Published: /elsewhere/out.mp3\\n\n", false, true, output, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        media.write(".out.part77.mp3", "partial");
        CallbackRecorder recorder;
        auto task = MakeTask(tone, &recorder);
        folder.SetCommands(c.commands);
        ASSERT_TRUE(task->Start());
        if (c.stop) {
            ASSERT_TRUE(WaitUntil([&] { return task->GetWritingPath() == part; }));
            EXPECT_TRUE(task->Stop());
        }
        ASSERT_TRUE(WaitUntil([&] { return recorder.finished(); }));
        EXPECT_EQ(recorder.events().back(), (Event{"finished", c.success ? 1.0f : 0.0f}));
        EXPECT_EQ(task->GetOutputPath(), c.output);
        EXPECT_EQ(task->GetWritingPath(), c.output);
        EXPECT_EQ(std::filesystem::exists(c.output), c.kept);
        EXPECT_FALSE(std::filesystem::exists(part));
        std::filesystem::remove(c.output);
    }
}

// A file that took the output's name since it was made is never written over: the run gets the
// next free name in the folder.
TEST_F(GeneralTaskTest, StartMakesATakenOutputNameUniqueAgain)
{
    CallbackRecorder recorder;
    auto task = MakeTask(tone, &recorder);
    task->SetFormat("MP3", "mp3", "mp3", "", "libmp3lame");
    task->MakeOutputFilePath(media.path(), {});
    ASSERT_EQ(task->GetOutputPath(), media.file("tone.mp3"));
    media.write("tone.mp3", "a download");
    folder.SetCommands("print time=0.5\\n\n");
    ASSERT_TRUE(task->Start());
    EXPECT_EQ(task->GetOutputPath(), media.file("tone(1).mp3"));
    ASSERT_TRUE(WaitUntil([&] { return recorder.finished(); }));
    EXPECT_EQ(folder.Args().back(), media.file("tone(1).mp3"));
    EXPECT_EQ(ReadWholeFile(media.file("tone.mp3")), "a download");
}

TEST_F(GeneralTaskTest, FailedRunIsLoggedWithTheEncodersLastMessage)
{
    const std::string entry = "function: CGeneralTask::on_finished(), ";
    struct Case {
        const char* commands;
        bool stop;
        const char* logged;  // the message logged; empty: nothing logged
    };
    // Each run is judged on its own messages: the last one logs no message of the first.
    const Case cases[] = {
        {"print time=0.5\\n\nexit 0\n", false, ""},
        {"eprint Error: it broke\\r\\n\nprint time=0.5\\n\nexit 1\n", false, "Error: it broke"},
        {"print Error: first\\n\nprint Error: second\\n\nexit 1\n", false, "Error: second"},
        {"wait q\n", true, ""},  // stopped on request before a tenth: no failure of the encoder
        {"crash\n", false, "the encoder gave no message"},
    };
    auto task = MakeTask(tone);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commands);
        CallbackRecorder run;
        task->SetCallback(&run);
        folder.SetCommands(c.commands);
        const size_t before = Log().size();
        ASSERT_TRUE(task->Start());
        if (c.stop) {
            EXPECT_TRUE(task->Stop());
        }
        ASSERT_TRUE(run.WaitFinished(std::chrono::seconds(10)));
        ASSERT_TRUE(WaitUntil([&] { return !task->Running(); }));
        const std::string logged = Log().substr(before);
        if (*c.logged == 0) {
            EXPECT_EQ(logged, "");
        } else {
            EXPECT_NE(logged.find(entry + c.logged + " ("), std::string::npos) << logged;
            EXPECT_EQ(logged.find(entry), logged.rfind(entry)) << "one entry per run: " << logged;
        }
    }
}

TEST_F(GeneralTaskTest, SecondRunIsJudgedOnItsOwnProgress)
{
    CallbackRecorder first, second;
    auto task = StartTone("print time=0.5\\n\nprint Complete: the input was read to its end without an error\\n\n",
                          &first);
    ASSERT_TRUE(WaitUntil([&] { return first.finished(); }));
    ASSERT_TRUE(WaitUntil([&] { return !task->Running(); }));
    task->SetCallback(&second);
    folder.SetCommands("exit 0\n");
    ASSERT_TRUE(task->Start());
    ASSERT_TRUE(WaitUntil([&] { return second.finished(); }));
    EXPECT_EQ(second.events(), (std::vector<Event>{{"finished", 0}}));
}

TEST_F(GeneralTaskTest, PauseResumeAndStopSendKeys)
{
    // Before any run: nothing is sent.
    auto idle = MakeTask(tone);
    EXPECT_FALSE(idle->PauseResume());
    EXPECT_EQ(idle->GetState(), kTaskWaiting);
    EXPECT_FALSE(idle->Stop());
    EXPECT_EQ(idle->GetState(), kTaskStopped);
    EXPECT_FALSE(idle->Stop());
    EXPECT_FALSE(idle->PauseResume());
    EXPECT_EQ(idle->GetState(), kTaskStopped);
    EXPECT_FALSE(std::filesystem::exists(folder.dir.file("fake_encoder.stdin")));

    CallbackRecorder recorder;
    auto task = StartTone("encode 1000 0.001 20\n", &recorder);
    const std::pair<bool (IVideoTask::*)(), TaskState> steps[] = {
        {&IVideoTask::PauseResume, kTaskPaused}, {&IVideoTask::PauseResume, kTaskRunning},
        {&IVideoTask::PauseResume, kTaskPaused}, {&IVideoTask::PauseResume, kTaskRunning},
        {&IVideoTask::Stop, kTaskStopped},
    };
    std::string sent;
    for (const auto& [step, state] : steps) {
        EXPECT_TRUE(((*task).*step)());
        EXPECT_EQ(task->GetState(), state);
        sent += state == kTaskPaused ? 'p' : state == kTaskRunning ? 's' : 'q';
        ASSERT_TRUE(WaitUntil([&] { return folder.StdinBytes() == sent; })) << folder.StdinBytes();
    }
    ASSERT_TRUE(WaitUntil([&] { return recorder.finished(); }));
    EXPECT_FALSE(task->Stop());
    // A keystroke to an encoder that has ended returns at once; the state follows the command.
    task->SetState(kTaskFinished);
    EXPECT_TRUE(task->PauseResume());
    EXPECT_EQ(task->GetState(), kTaskPaused);
    EXPECT_EQ(folder.StdinBytes(),
              "psps"
              "q");
}

TEST_F(GeneralTaskTest, PausedEncoderReportsNoProgress)
{
    CallbackRecorder recorder;
    auto task = StartTone("encode 1000 0.001 10\n", &recorder);
    ASSERT_TRUE(WaitUntil([&] { return !recorder.events().empty(); }));
    ASSERT_TRUE(task->PauseResume());
    ASSERT_TRUE(WaitUntil([&] { return folder.StdinBytes() == "p"; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let lines already written arrive
    const size_t paused_at = recorder.events().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(recorder.events().size(), paused_at);
    ASSERT_TRUE(task->PauseResume());
    EXPECT_TRUE(WaitUntil([&] { return recorder.events().size() > paused_at; }));
    EXPECT_TRUE(task->Stop());
    EXPECT_TRUE(WaitUntil([&] { return recorder.finished(); }));
}

TEST_F(GeneralTaskTest, StartFailuresAreLogged)
{
    // Already running.
    auto task = StartTone("wait q\n", nullptr);
    EXPECT_FALSE(task->Start());
    EXPECT_NE(Log().find("function: CGeneralTask::Start(), Running()."), std::string::npos) << Log();
    EXPECT_TRUE(task->Stop());
    ASSERT_TRUE(WaitUntil([&] { return !task->Running(); }));

    // No encoder in the program folder: the state stays as it was.
    std::filesystem::remove(folder.Program());
    auto orphan = MakeTask(tone);
    EXPECT_FALSE(orphan->Start());
    EXPECT_EQ(orphan->GetState(), kTaskWaiting);
    EXPECT_NE(Log().find("function: CGeneralTask::Start(), create((LPCTSTR)strCmd)."), std::string::npos) << Log();
}

TEST_F(GeneralTaskTest, SourcePathThatWouldBreakTheScriptIsRefused)
{
    // Made under a name ffmpeg can write, then given the name no script can carry.
    const std::string made = MakeMediaFixture(media, "made.avi", kClipWithAudio);
    ASSERT_FALSE(made.empty());
    const std::string clip = media.file("say \"\"\"hi\"\"\".avi");
    ASSERT_EQ(std::rename(made.c_str(), clip.c_str()), 0);
    auto task = MakeTask(clip);
    ASSERT_FALSE(task->GetSourceProfile().vcodec.empty());
    EXPECT_FALSE(task->Start());
    EXPECT_FALSE(task->Running());
    EXPECT_NE(Log().find("function: CGeneralTask::Start(), the source path holds '\"\"\"' or a line break: " + clip),
              std::string::npos)
        << Log();
    EXPECT_NE(Log().find("function: CGeneralTask::Start(), CreateAvsFile()."), std::string::npos) << Log();
    EXPECT_TRUE(folder.Args().empty());  // no encoder was started

    // One double quote is no reason to refuse: the script quotes it.
    const std::string quoted = MakeMediaFixture(media, "say \"hi\".avi", kClipWithAudio);
    ASSERT_FALSE(quoted.empty());
    CallbackRecorder recorder;
    auto fine = MakeTask(quoted, &recorder);
    folder.SetCommands("print frame=50 time=2.0\\r\\n\n");
    ASSERT_TRUE(fine->Start());
    ASSERT_TRUE(WaitUntil([&] { return recorder.finished(); }));
    EXPECT_EQ(ReadWholeFile(fine->GetScriptPath()).rfind("DirectShowSource(\"\"\"" + quoted + "\"\"\")\r\n", 0), 0u);
}

TEST_F(GeneralTaskTest, AudioTrackFileBytes)
{
    auto task = MakeTask(media.file("none.avi"));
    ConversionProfile profile;
    task->SetProfile(profile);
    EXPECT_EQ(ReadWholeFile(task->GetAudioTrackPath()), std::string(8, '\0'));
    // Ten tracks, the third selected: a count of 10 stays one byte 0x0A.
    profile.audio_tracks.resize(10);
    profile.audio_tracks[2].selected = 1;
    profile.audio_tracks[5].selected = 1;
    task->SetProfile(profile);
    EXPECT_EQ(ReadWholeFile(task->GetAudioTrackPath()), std::string("\x0A\0\0\0\x02\0\0\0", 8));
    profile.audio_tracks[2].selected = 0;
    profile.audio_tracks[5].selected = 0;
    task->SetProfile(profile);
    EXPECT_EQ(ReadWholeFile(task->GetAudioTrackPath()), std::string("\x0A\0\0\0\0\0\0\0", 8));
}

TEST_F(GeneralTaskTest, DestructionDeletesOnlyItsOwnFiles)
{
    auto a = MakeTask(media.file("a.avi"));
    auto b = MakeTask(media.file("b.avi"));
    a->SetProfile(ConversionProfile());
    b->SetProfile(ConversionProfile());
    std::vector<std::string> a_files, b_files;
    for (const char* ext : {".tas", ".sub", ".idx"}) {
        a_files.push_back(folder.dir.write(a->GetGuidText() + ext, "a"));
        b_files.push_back(folder.dir.write(b->GetGuidText() + ext, "b"));
    }
    a_files.push_back(a->GetAudioTrackPath());
    b_files.push_back(b->GetAudioTrackPath());
    const std::string other = folder.dir.write("left over.tas", "other");
    a.reset();
    for (const auto& f : a_files)
        EXPECT_FALSE(std::filesystem::exists(f)) << f;
    for (const auto& f : b_files)
        EXPECT_TRUE(std::filesystem::exists(f)) << f;
    EXPECT_TRUE(std::filesystem::exists(other));
}

TEST_F(GeneralTaskTest, DestructionStopsTheEncoderAndCallsNothingMore)
{
    CallbackRecorder recorder;
    auto task = StartTone("encode 1000 0.001 20\n", &recorder);
    ASSERT_TRUE(WaitUntil([&] { return folder.Pid() != 0 && !recorder.events().empty(); }));
    const int pid = folder.Pid();
    task.reset();
    EXPECT_EQ(folder.StdinBytes(), "q");
    EXPECT_FALSE(ProcessAlive(pid));
    EXPECT_FALSE(recorder.finished());
}

// After SetCallback(nullptr) returns, a callback under way has ended and no new one begins.
class ClearingWatch : public IVideoTaskCallback {
public:
    void OnProgress(IVideoTask*, float) override
    {
        if (cleared)
            late = true;
        ++calls;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    void OnFinished(IVideoTask*, bool) override
    {
        if (cleared)
            late = true;
    }
    std::atomic<bool> cleared{false}, late{false};
    std::atomic<int> calls{0};
};

TEST_F(GeneralTaskTest, ClearedCallbackHearsNothingMore)
{
    for (int round = 0; round < 5; ++round) {
        ClearingWatch watch;
        auto task = StartTone("encode 1000 0.001 1\n", &watch);
        ASSERT_TRUE(WaitUntil([&] { return watch.calls > round * 3; }));
        task->SetCallback(nullptr);
        watch.cleared = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        task->Stop();
        ASSERT_TRUE(WaitUntil([&] { return !task->Running(); }));
        task.reset();
        EXPECT_FALSE(watch.late);
    }
}

}  // namespace
