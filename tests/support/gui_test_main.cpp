// The main of the GUI test programs: one QApplication on the offscreen platform, a home folder of
// its own (the program's default output folder is made there), players with no sound, and a
// watchdog that ends the program when one test blocks.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "controls/offscreen_platform.h"
#include "playback/numeric_locale.h"
#include "playback/panel_player.h"

namespace {

constexpr auto kTestLimit = std::chrono::seconds(60);

class Watchdog : public ::testing::EmptyTestEventListener {
public:
    Watchdog() : thread_([this] { Watch(); }) {}
    ~Watchdog() override
    {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void OnTestStart(const ::testing::TestInfo& info) override
    {
        std::lock_guard lock(mutex_);
        test_ = std::string(info.test_suite_name()) + "." + info.name();
        ++generation_;
        running_ = true;
        wake_.notify_all();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        std::lock_guard lock(mutex_);
        running_ = false;
        wake_.notify_all();
    }

private:
    void Watch()
    {
        std::unique_lock lock(mutex_);
        while (!quit_) {
            if (!running_) {
                wake_.wait(lock);
                continue;
            }
            const int generation = generation_;
            if (!wake_.wait_for(lock, kTestLimit, [&] { return quit_ || !running_ || generation_ != generation; })) {
                std::fprintf(stderr, "FAILED: %s blocked for more than %lld s\n", test_.c_str(),
                             static_cast<long long>(kTestLimit.count()));
                std::fflush(stderr);
                std::_Exit(1);
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::string test_;
    int generation_ = 0;
    bool running_ = false;
    bool quit_ = false;
    std::thread thread_;
};

}  // namespace

int main(int argc, char** argv)
{
    DefaultToOffscreenPlatform();
    char homeTemplate[] = "/tmp/qvc-app-home-XXXXXX";
    const char* home = mkdtemp(homeTemplate);
    if (!home) {
        std::perror("mkdtemp");
        return 1;
    }
    setenv("HOME", home, 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DOCUMENTS_DIR");

    int result = 0;
    {
        QApplication app(argc, argv);
        UseCNumericLocale();
        // The player panels of the windows under test play silently, with or without a sound device.
        PlaybackGraph::SetDefaultAudioOutput("null");
        QCoreApplication::setApplicationName(QStringLiteral("QuorvanVideoConverter"));
        ::testing::InitGoogleTest(&argc, argv);
        ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
        result = RUN_ALL_TESTS();
    }
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return result;
}
