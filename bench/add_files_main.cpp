// Adds media files to the main window through its Add command, one file per dialog as a user does,
// and runs ffprobe on each same file, side by side: the two alternate which goes first. Prints the
// time of each and their ratio per file, then the medians and the totals.
// bench_add_files <program folder> <media file>...

#include <sys/resource.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "app/app_ids.h"
#include "app/main_window.h"
#include "common/app_path.h"
#include "controls/offscreen_platform.h"
#include "services/file_dialog.h"
#include "services/message_box.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Answers each Open dialog with the next file.
class ScriptedFiles : public IFileDialogService {
public:
    QStringList GetOpenFileNames(const FileDialogRequest&) override
    {
        if (next.empty())
            return {};
        QStringList answer{next.front()};
        next.pop_front();
        return answer;
    }
    QString GetSaveFileName(const FileDialogRequest&) override { return {}; }
    std::deque<QString> next;
};

// Counts the messages instead of waiting for a click.
class CountedMessages : public IMessageBoxService {
public:
    MessageAnswer Show(const MessageBoxRequest& request) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(request.text));
        ++count;
        return MessageAnswer::Ok;
    }
    int count = 0;
};

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Wall time of an ffprobe run with these arguments after "ffprobe"; -1 when it failed.
double TimeFfprobe(std::vector<std::string> args)
{
    args.insert(args.begin(), "ffprobe");
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "ffprobe", &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = Seconds(Clock::now() - start);
    posix_spawn_file_actions_destroy(&actions);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    DefaultToOffscreenPlatform();
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_add_files <program folder> <media file>...\n");
        return 2;
    }
    SetAppPathOverride(argv[1]);
    ScriptedFiles files;
    CountedMessages messages;
    SetFileDialogService(&files);
    SetMessageBoxService(&messages);

    int result = 0;
    {
        CLumMediaDlg window;
        window.show();
        QCoreApplication::processEvents();

        std::vector<double> adds, probes, ratios, starts, readings;
        std::printf("%-44s %9s %9s %7s\n", "file", "add ms", "ffprobe", "ratio");
        for (int i = 2; i < argc; ++i) {
            const std::string path = argv[i];
            auto add = [&] {
                files.next.push_back(QString::fromStdString(path));
                const Clock::time_point start = Clock::now();
                window.OnCommand(ID_FILES_ADD);
                return Seconds(Clock::now() - start);
            };
            double added = 0, probed = 0;
            // Alternate which goes first, so that the page cache and a drifting load favour neither.
            if (i % 2 == 0) {
                added = add();
                probed = TimeFfprobe({"-v", "error", "-show_format", "-show_streams", path});
            } else {
                probed = TimeFfprobe({"-v", "error", "-show_format", "-show_streams", path});
                added = add();
            }
            // ffprobe's reading of the file is its run less its start-up. Each is the least of three runs: a
            // single pair differs by more than the reading on a busy machine.
            double started = -1, leastProbe = probed;
            for (int run = 0; run < 3; ++run) {
                const double start = TimeFfprobe({"-version"});
                const double probe = TimeFfprobe({"-v", "error", "-show_format", "-show_streams", path});
                if (start >= 0 && (started < 0 || start < started))
                    started = start;
                if (probe >= 0 && probe < leastProbe)
                    leastProbe = probe;
            }
            if (probed < 0 || started < 0) {
                std::fprintf(stderr, "ffprobe failed on %s\n", path.c_str());
                result = 1;
                continue;
            }
            adds.push_back(added);
            probes.push_back(probed);
            ratios.push_back(added / probed);
            starts.push_back(started);
            readings.push_back(leastProbe - started);
            const std::string name = path.substr(path.rfind('/') + 1);
            std::printf("%-44s %9.1f %9.1f %7.2f\n", name.c_str(), added * 1000, probed * 1000, added / probed);
        }
        double addTotal = 0, probeTotal = 0;
        for (double t : adds)
            addTotal += t;
        for (double t : probes)
            probeTotal += t;
        std::printf("\n%zu files: add median %.1f ms, ffprobe median %.1f ms, median per-file ratio %.2f\n",
                    adds.size(), Median(adds) * 1000, Median(probes) * 1000, Median(ratios));
        const double totalRatio = probeTotal > 0 ? addTotal / probeTotal : 0.0;
        std::printf("totals: add %.2f s, ffprobe %.2f s, ratio %.2f (target <= 2): %s\n", addTotal, probeTotal,
                    totalRatio, totalRatio <= 2 ? "met" : "MISSED");
        if (totalRatio > 2)
            result = 1;
        rusage self{}, children{};
        getrusage(RUSAGE_SELF, &self);
        getrusage(RUSAGE_CHILDREN, &children);
        const auto seconds = [](const rusage& u) {
            return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
        };
        std::printf("CPU: the program adding (this process) %.2f s, ffprobe (its processes) %.2f s\n", seconds(self),
                    seconds(children));
        // Most of an ffprobe run is starting the program: what is left is its reading of the file.
        const double reading = Median(readings);
        if (reading > 0)
            std::printf(
                "ffprobe start-up (ffprobe -version) median %.1f ms; its reading alone %.1f ms, add/that %.2f\n",
                Median(starts) * 1000, reading * 1000, Median(adds) / reading);
        else
            std::printf(
                "ffprobe start-up (ffprobe -version) median %.1f ms; its reading alone is below the start-up's "
                "spread on this machine now (%.1f ms), so add/that is not given\n",
                Median(starts) * 1000, reading * 1000);
        if (messages.count != 0) {
            std::fprintf(stderr, "%d files were refused\n", messages.count);
            result = 1;
        }
        window.catalogue().profile_path.clear();  // leave the program folder's remembered format alone
    }
    SetFileDialogService(nullptr);
    SetMessageBoxService(nullptr);
    return result;
}
