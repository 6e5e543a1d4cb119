// One conversion through the task the main window makes for a source (the DVD task for a title set's
// information file, the media-file task otherwise), prepared as the main window prepares it (a shipped
// format applied to the source, an optional trim set in its edit settings) and started as the progress
// dialog starts it, for the benches (bench/trim_seek.sh, bench/dvd_title.sh).
//
//   bench_task_run <program folder> <output folder> <format name> <source> [edits]
//
// Edits, as the edit dialog stores them (sizes in source pixels, times in ms, watermark bitmaps and masks
// made beforehand): --trim START END, --crop LEFT TOP RIGHT BOTTOM (margins), --colour BRIGHTNESS CONTRAST
// SATURATION, --image BITMAP MASK X Y WIDTH HEIGHT OPACITY, --text BITMAP MASK X Y WIDTH HEIGHT.
//
// Prints "seconds <s>", the wall time from Start to the task's end, "cpu_seconds <s>", the CPU time
// this process and the encoder's processes used meanwhile, and "output <path>".

#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "common/app_path.h"
#include "engine/catalogue_xml.h"
#include "engine/format_catalogue.h"
#include "engine/task_factory.h"
#include "engine/video_task.h"
#include "script/dvd_title_set.h"

namespace {

double CpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class EndWatch : public IVideoTaskCallback {
public:
    void OnProgress(IVideoTask*, float) override {}
    void OnFinished(IVideoTask*, bool success) override
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
        success_ = success;
        changed_.notify_all();
    }
    // Whether the run ended well; false also when it did not end within the limit.
    bool Wait(std::chrono::seconds limit)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [this] { return finished_; }) && success_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool finished_ = false;
    bool success_ = false;
};

}  // namespace

// Applies the edit options from argv[first] on; false on an unknown option or a missing value.
bool ApplyEdits(int argc, char** argv, int first, EditSettings& edit)
{
    for (int i = first; i < argc;) {
        const std::string name = argv[i];
        const auto values = [&](int count) {
            if (i + count >= argc)
                return false;
            i += count + 1;
            return true;
        };
        const auto at = [&](int k) { return argv[i - k]; };
        if (name == "--trim" && values(2)) {
            edit.trim_start = std::atoll(at(2));
            edit.trim_end = std::atoll(at(1));
        } else if (name == "--crop" && values(4)) {
            edit.crop_left = std::atoi(at(4));
            edit.crop_top = std::atoi(at(3));
            edit.crop_right = std::atoi(at(2));
            edit.crop_bottom = std::atoi(at(1));
        } else if (name == "--colour" && values(3)) {
            edit.brightness = std::strtof(at(3), nullptr);
            edit.contrast = std::strtof(at(2), nullptr);
            edit.saturation = std::strtof(at(1), nullptr);
        } else if (name == "--image" && values(7)) {
            ImageWatermarkSettings& w = edit.image_watermark;
            w = {true,
                 at(7),
                 at(6),
                 at(7),
                 std::atoi(at(5)),
                 std::atoi(at(4)),
                 std::atoi(at(3)),
                 std::atoi(at(2)),
                 std::strtof(at(1), nullptr)};
        } else if (name == "--text" && values(6)) {
            TextWatermarkSettings& w = edit.text_watermark;
            w.enabled = true;
            w.text = "bench";
            w.image_path = at(6);
            w.mask_path = at(5);
            w.x = std::atoi(at(4));
            w.y = std::atoi(at(3));
            w.width = std::atoi(at(2));
            w.height = std::atoi(at(1));
        } else {
            std::fprintf(stderr, "unknown edit or missing values: %s\n", name.c_str());
            return false;
        }
    }
    return true;
}

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: bench_task_run <program folder> <output folder> <format name> <source> [edits]\n");
        return 2;
    }
    const std::string programFolder = argv[1];
    SetAppPathOverride(programFolder);
    FormatCatalogue catalogue;
    if (!LoadAudioParameters(catalogue, programFolder + "/" + kAudioParametersFile) ||
        !LoadVideoFrameRates(catalogue, programFolder + "/" + kVideoFrameRatesFile) ||
        !LoadVideoFormats(catalogue, programFolder + "/" + kVideoFormatsFile)) {
        std::fprintf(stderr, "cannot read the tables in %s\n", programFolder.c_str());
        return 1;
    }
    const FormatItem& item = catalogue.FindFormatItemByName(argv[3]);
    if (item.id == 0) {
        std::fprintf(stderr, "no format named %s\n", argv[3]);
        return 1;
    }

    EndWatch watch;
    std::unique_ptr<IVideoTask> task = CreateVideoTask(encoder::IsDvdTitleSetPath(argv[4]) ? kDvdFolderTask
                                                                                           : kMediaFileTask);
    if (!task->Init(argv[4], &watch)) {
        std::fprintf(stderr, "cannot open the source %s\n", argv[4]);
        return 1;
    }
    task->SetFormat(item.name, item.format, item.ext, item.vcodec, item.acodec);
    catalogue.ApplyFormatDefaults(task->GetFormatName(), task->GetProfile());
    task->ResolveOriginalSettings();
    task->MakeOutputFilePath(argv[2], {});
    if (argc > 5) {
        EditSettings* edit = task->GetEditSettings();
        if (!edit || edit->owner != task.get()) {
            std::fprintf(stderr, "the source %s has no video to edit\n", argv[4]);
            return 1;
        }
        if (!ApplyEdits(argc, argv, 5, *edit))
            return 2;
    }

    const double cpuStart = CpuSeconds(RUSAGE_SELF) + CpuSeconds(RUSAGE_CHILDREN);
    const auto start = std::chrono::steady_clock::now();
    if (!task->Start() || !watch.Wait(std::chrono::seconds(600))) {
        std::fprintf(stderr, "the conversion failed\n");
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string output = task->GetOutputPath();
    // Gone with its reader thread, the encoder has been waited for and its CPU time counted.
    task.reset();
    const double cpu = CpuSeconds(RUSAGE_SELF) + CpuSeconds(RUSAGE_CHILDREN) - cpuStart;
    std::printf("seconds %.4f\ncpu_seconds %.4f\noutput %s\n", seconds, cpu, output.c_str());
    return 0;
}
