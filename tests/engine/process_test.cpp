/*
 * Tests the child-process wrapper by running a fake encoder program driven by a small command
 * script, then checking the output lines, finish reports, exit verdict, arguments and stdin bytes
 * the child saw. RecordingProcess keeps output lines behind a mutex and counts finishes in
 * atomics, so the test thread can read both while the process object is still reporting. Each test
 * starts a child with create, waits on the finish count with WaitFinished, and only then compares
 * what was recorded.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <mutex>

#include "engine/process.h"
#include "tests/support/fake_encoder_folder.h"

namespace {

using namespace std::chrono_literals;

class RecordingProcess : public lumcore::Process {
public:
    // Shuts down with the quit key "q" and a two-second limit. The destruction tests show that a
    // child ignoring the key is killed along with its process group and reaped, and that
    // on_finished has run before the destructor returns.
    ~RecordingProcess() override { shutdown("q", 2s); }

    void on_output_line(const std::string& line) override
    {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    }
    void on_finished() override
    {
        // SplitsOutputIntoLines expects this to be false, so by the time the end is reported,
        // running() must already see the child as gone.
        running_at_finish = running();
        // Lets a test count finishes in storage that outlives this object; the destruction test
        // reads it after p is destroyed.
        if (finish_counter)
            ++*finish_counter;
        ++finished;
    }
    std::vector<std::string> lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // Polls through WaitUntil until at least count finishes have been seen; RestartsAfterARun
    // passes 2 after its second create.
    bool WaitFinished(int count = 1) const
    {
        return WaitUntil([&] { return finished.load() >= count; });
    }

    std::atomic<int> finished{0};
    std::atomic<bool> running_at_finish{true};
    std::atomic<int>* finish_counter = nullptr;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

TEST(Process, SplitsOutputIntoLines)
{
    const std::string long_line(300, 'L');
    struct Case {
        std::string commands;
        std::vector<std::string> lines;
    };
    // Each entry holds script commands, one per "\n", with the escaped line ends passed to the
    // child's print. A lone "\r" ends a line, as in progress lines. Empty lines are not reported:
    // "a\r\n\r\nb" yields only "a".
    const Case cases[] = {
        {"print a\\r\\n\\r\\nb\n", {"a"}},  // text after the last line end is dropped
        {"print x\\ry\\r\n", {"x", "y"}},
        {"print frame=1 time=0.5\\rframe=2 time=1.0\\r\\n\n", {"frame=1 time=0.5", "frame=2 time=1.0"}},
        {"print par\nsleep 150\nprint tial\\n\n", {"partial"}},  // a line split across reads
        {"print " + long_line + "\\n\n", {long_line}},
        {"eprint error text\\n\n", {"error text"}},  // standard error arrives in the same pipe
        {"", {}},
    };
    for (const auto& c : cases) {
        FakeEncoderFolder folder(c.commands);
        RecordingProcess p;
        ASSERT_TRUE(p.create({folder.Program()}));
        ASSERT_TRUE(p.WaitFinished());
        EXPECT_EQ(p.lines(), c.lines) << c.commands;
        EXPECT_FALSE(p.running_at_finish) << c.commands;
        EXPECT_FALSE(p.running());
        EXPECT_TRUE(p.exited_successfully());
    }
}

TEST(Process, PassesArgumentsUnchanged)
{
    FakeEncoderFolder folder;
    RecordingProcess p;
    // The arguments include a space, quotes and an empty string; each must reach the child as
    // exactly one argument.
    const std::vector<std::string> argv = {folder.Program(), "-i", "/a b/\"q\".tas", "", "x y"};
    ASSERT_TRUE(p.create(argv));
    ASSERT_TRUE(p.WaitFinished());
    EXPECT_EQ(folder.Args(), argv);
}

TEST(Process, ExitStatusDecidesSuccess)
{
    const std::pair<const char*, bool> cases[] = {
        {"exit 0\n", true},
        {"exit 3\n", false},
        {"crash\n", false},
    };
    for (const auto& [commands, ok] : cases) {
        FakeEncoderFolder folder(commands);
        RecordingProcess p;
        ASSERT_TRUE(p.create({folder.Program()}));
        ASSERT_TRUE(p.WaitFinished());
        EXPECT_EQ(p.exited_successfully(), ok) << commands;
    }
}

TEST(Process, CreateWhileRunningLeavesTheChildAlone)
{
    FakeEncoderFolder folder("print started\\n\nwait q\nprint done\\n\n");
    RecordingProcess p;
    ASSERT_TRUE(p.create({folder.Program(), "first"}));
    ASSERT_TRUE(WaitUntil([&] { return p.lines().size() == 1; }));
    // A second create while a child runs must fail without touching that child; the args file
    // still shows "first", and only one finish is counted.
    EXPECT_FALSE(p.create({folder.Program(), "second"}));
    EXPECT_TRUE(p.running());
    EXPECT_EQ(p.write("q", 1), 1);
    ASSERT_TRUE(p.WaitFinished());
    EXPECT_EQ(p.lines(), (std::vector<std::string>{"started", "done"}));
    EXPECT_EQ(folder.Args(), (std::vector<std::string>{folder.Program(), "first"}));
    EXPECT_EQ(p.finished, 1);
}

TEST(Process, ProgramThatCannotRunStartsNothing)
{
    FakeEncoderFolder folder("print ok\\n\n");
    const std::string not_executable = folder.dir.write("plain.txt", "no program");
    const std::string script_without_x = folder.dir.write("script.sh", "#!/bin/sh\necho hi\n");
    // With the execute bit cleared the script cannot be started; the directory, a non-program file
    // and a missing path must fail the same way.
    chmod(script_without_x.c_str(), 0644);
    RecordingProcess p;
    for (const std::string& program :
         {folder.dir.file("missing"), not_executable, script_without_x, folder.dir.path()}) {
        EXPECT_FALSE(p.create({program})) << program;
        EXPECT_FALSE(p.running());
    }
    // An empty argument list must also fail without reporting a finish.
    EXPECT_FALSE(p.create({}));
    EXPECT_EQ(p.finished, 0);
    // The object is still usable.
    ASSERT_TRUE(p.create({folder.Program()}));
    ASSERT_TRUE(p.WaitFinished());
    EXPECT_EQ(p.lines(), std::vector<std::string>{"ok"});
}

TEST(Process, WriteAfterTheEndReturnsZero)
{
    FakeEncoderFolder folder("exit 0\n");
    RecordingProcess p;
    // write reports zero bytes both before any start and after the child has ended.
    EXPECT_EQ(p.write("p", 1), 0);  // never started
    ASSERT_TRUE(p.create({folder.Program()}));
    ASSERT_TRUE(p.WaitFinished());
    EXPECT_EQ(p.write("p", 1), 0);
}

TEST(Process, WriteToAClosedInputFailsQuietly)
{
    // Without SIGPIPE ignored this write would end the test program.
    FakeEncoderFolder folder("closein\nprint closed\\n\nsleep 300\n");
    RecordingProcess p;
    ASSERT_TRUE(p.create({folder.Program()}));
    ASSERT_TRUE(WaitUntil([&] { return p.lines().size() == 1; }));
    EXPECT_TRUE(p.running());
    // The child is still running but has closed its input, so the zero comes from the closed pipe
    // rather than from the child's end.
    EXPECT_EQ(p.write("q", 1), 0);
    ASSERT_TRUE(p.WaitFinished());
    EXPECT_TRUE(p.exited_successfully());
}

TEST(Process, RestartsAfterARun)
{
    FakeEncoderFolder folder("print one\\n\n");
    RecordingProcess p;
    ASSERT_TRUE(p.create({folder.Program()}));
    ASSERT_TRUE(p.WaitFinished(1));
    folder.SetCommands("print two\\n\n");
    ASSERT_TRUE(p.create({folder.Program()}));
    ASSERT_TRUE(p.WaitFinished(2));
    EXPECT_EQ(p.lines(), (std::vector<std::string>{"one", "two"}));
}

TEST(Process, DestructionEndsACooperativeChildAndReportsItsEnd)
{
    FakeEncoderFolder folder("wait q\nexit 0\n");
    std::atomic<int> finished{0};
    int pid = 0;
    {
        RecordingProcess p;
        p.finish_counter = &finished;
        ASSERT_TRUE(p.create({folder.Program()}));
        ASSERT_TRUE(WaitUntil([&] { return folder.Pid() != 0; }));
        pid = folder.Pid();
    }
    // The end was reported before destruction returned.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(folder.StdinBytes(), "q");
    EXPECT_FALSE(ProcessAlive(pid));
}

TEST(Process, DestructionKillsAChildThatIgnoresTheQuitKey)
{
    FakeEncoderFolder folder;
    const std::string sleeper_file = folder.dir.file("sleeper.pid");
    // The sleeper command starts a helper that writes its pid to the file. "wait z" means the
    // child never acts on "q", so destruction has to fall back to killing the group.
    folder.SetCommands("sleeper " + sleeper_file + "\nwait z\n");
    int pid = 0, sleeper = 0;
    {
        RecordingProcess p;
        ASSERT_TRUE(p.create({folder.Program()}));
        ASSERT_TRUE(WaitUntil([&] { return folder.Pid() != 0 && !ReadWholeFile(sleeper_file).empty(); }));
        pid = folder.Pid();
        sleeper = std::stoi(ReadWholeFile(sleeper_file));
        ASSERT_TRUE(ProcessAlive(sleeper));
    }
    EXPECT_EQ(folder.StdinBytes(), "q");
    // Reaped by us: no zombie left behind.
    EXPECT_FALSE(ProcessAlive(pid));
    // The whole process group went with it.
    EXPECT_TRUE(WaitUntil([&] { return !ProcessAlive(sleeper); }));
}

TEST(Process, CloseWithNothingRunningIsHarmless)
{
    RecordingProcess p;
    // Closing twice with no child must neither fail nor report a finish.
    p.close();
    p.close();
    EXPECT_FALSE(p.running());
    EXPECT_EQ(p.finished, 0);
}

}  // namespace
