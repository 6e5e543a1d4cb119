// The edit preview on a clip, with crop, image watermark and colour on, shown in two 339x219 views:
//  - frame rate: pictures handed to the output view per second of playing, against the clip's own
//    frame rate, and the same without edits in the same run;
//  - change to frame while playing: from a brightness change, and from a crop change, to the first
//    output picture that shows it, against libmpv's own time for the same change of its filter graph
//    (the graph texts the preview gave mpv, set on a bare libmpv player drawn at once), measured in
//    turn round by round;
//  - change to frame while paused (300 ms after pausing, and at once after pausing, while the paused
//    picture is still being decoded), with how the change was shown (filtered here over the picture
//    on screen, or by mpv rebuilding its graph).
// Prints each round, then the medians and the ratios.
// bench_preview_fps <clip> <clip frame rate> [rounds] [play seconds]

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/mpv_vf_change.h"
#include "edit/preview/edit_filter_chain.h"
#include "edit/preview/preview_player.h"
#include "playback/numeric_locale.h"

namespace {

constexpr int kWidth = 339;
constexpr int kHeight = 219;

class CountingView : public IPreviewTarget {
public:
    void SetPreviewFrame(const QImage& frame) override
    {
        frame_ = frame;
        ++count_;
    }
    const QImage& frame() const { return frame_; }
    long count() const { return count_; }

private:
    QImage frame_;
    long count_ = 0;
};

bool Serve(const std::function<bool()>& done, int limitMs)
{
    const QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(500);
    }
    return true;
}

double MeanGrey(const QImage& image)
{
    if (image.isNull())
        return -1;
    double sum = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            sum += qGray(image.pixel(x, y));
    return sum / ((image.width() / 2.0) * (image.height() / 2.0));
}

// The brightness change shows: the output picture's mean grey moved its way. Any other change (such
// as a picture of an older graph drawn again) is not it.
bool Brightened(const QImage& picture, const QImage& before)
{
    return MeanGrey(picture) > MeanGrey(before) + 10;
}
bool Darkened(const QImage& picture, const QImage& before)
{
    return MeanGrey(picture) < MeanGrey(before) - 10;
}

// The crop to a tall area shows: the output picture has the background's bars at its sides.
bool PillarBoxed(const QImage& picture)
{
    if (picture.width() < 8 || picture.height() < 12)
        return false;
    for (int y = 5; y < picture.height() - 5; y += 7)
        for (int x = 1; x < 5; ++x)
            if ((picture.pixel(x, y) & 0xffffff) != 0x383838)
                return false;
    return true;
}

// The crop areas before and after the crop change: 16:9, then a tall strip.
const QRect kWideCrop(160, 90, 960, 540);
const QRect kTallCrop(480, 90, 320, 540);

// The output view's half of a picture drawn from the preview's graph.
QImage OutputHalf(const QImage& composite)
{
    return composite.copy(kWidth, 0, kWidth, kHeight);
}

// CPU time of every thread of this process so far (the preview, libmpv and the anchor players).
double ProcessCpuSeconds()
{
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return used.tv_sec + used.tv_nsec / 1e9;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Preview {
    IEditGraph* source = CreateGraph();
    IEditGraph* output = CreateGraph();
    IFilterBase* crop = CreateFilter(FILTER_CROP);
    IFilterBase* image = CreateFilter(FILTER_IMAGE_WATERMARK);
    IFilterBase* text = CreateFilter(FILTER_TEXT_WATERMARK);
    IFilterBase* effect = CreateFilter(FILTER_EFFECT);
    IFilterBase* cropFrame = CreateFilter(FILTER_CROP_FRAME);
    CountingView sourceView, outputView;
    std::unique_ptr<CPreviewPlayer> player = std::make_unique<CPreviewPlayer>("null");
    float brightness = 20;  // as Edit sets it

    ~Preview()
    {
        DestoryGraph(source);
        DestoryGraph(output);
        for (IFilterBase* filter : {text, image, crop, effect, cropFrame})
            DestoryFilter(filter);
    }

    void Edit(const std::string& picture)
    {
        crop->Enable(true);
        Crop(kWideCrop);
        image->Enable(true);
        image->SetCropArea(160, 90, 960, 540);
        image->SetImage(picture);
        image->SetRect(600, 40, 300, 120);
        effect->Enable(true);
        effect->SetBrightness(brightness);
        effect->SetContrast(1.1f);
        effect->SetSaturation(1.3f);
        cropFrame->Enable(true);
    }

    // As the crop page changes both.
    void Crop(const QRect& rect)
    {
        crop->SetRect(rect.x(), rect.y(), rect.width(), rect.height());
        cropFrame->SetRect(rect.x(), rect.y(), rect.width(), rect.height());
    }

    bool Start(const std::string& script)
    {
        source->AddFilter(cropFrame);
        for (IFilterBase* filter : {image, text, crop, effect})
            output->AddFilter(filter);
        player->PT_Init(100);
        player->PT_InitVideoOrg(&sourceView, QRect(0, 0, kWidth, kHeight), source);
        player->PT_InitVideoPreview(&outputView, QRect(0, 0, kWidth, kHeight), output);
        if (player->PT_Play(script, nullptr) < 0)
            return false;
        return Serve([&] { return !outputView.frame().isNull() && !player->EditsPending(); }, 30000);
    }

    // Pictures per second over some seconds of playing.
    double FrameRate(double seconds)
    {
        Serve([] { return false; }, 500);  // past the start
        const long first = outputView.count();
        QElapsedTimer clock;
        clock.start();
        Serve([&] { return clock.elapsed() >= seconds * 1000; }, static_cast<int>(seconds * 1000) + 5000);
        return (outputView.count() - first) / (clock.elapsed() / 1000.0);
    }

    // Milliseconds from a change of the edits to the first output picture showing it; whether mpv
    // rebuilt its graph for it.
    double ChangeToFrame(const std::function<void()>& change, const ShowsChange& shows, bool* rebuilt = nullptr)
    {
        const QImage before = outputView.frame();
        const int builds = player->GraphBuilds();
        QElapsedTimer clock;
        clock.start();
        change();
        if (!Serve([&] { return shows(outputView.frame(), before); }, 10000))
            return -1;
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (rebuilt)
            *rebuilt = player->GraphBuilds() != builds;
        return ms;
    }
    double BrightnessToFrame(float to, bool* rebuilt = nullptr)
    {
        const ShowsChange shows = to > brightness ? ShowsChange(Brightened) : ShowsChange(Darkened);
        brightness = to;
        return ChangeToFrame([&] { effect->SetBrightness(to); }, shows, rebuilt);
    }
    // The graph mpv was given once the last change has been shown.
    std::string SettledGraph()
    {
        Serve([&] { return !player->EditsPending(); }, 10000);
        return player->AppliedGraph();
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    UseCNumericLocale();
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_preview_fps <clip> <clip frame rate> [rounds] [play seconds]\n");
        return 2;
    }
    const std::string clip = argv[1];
    const double clipRate = std::atof(argv[2]);
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    const double play = argc > 4 ? std::atof(argv[4]) : 5.0;

    QTemporaryDir work;
    const std::string script = work.filePath("preview.tas").toStdString();
    {
        std::ofstream out(script, std::ios::binary);
        const std::string line = "DirectShowSource(\"" + clip + "\")\r\r\n";
        out.write(line.c_str(), static_cast<std::streamsize>(line.size() + 1));
    }
    const std::string picture = work.filePath("mark.png").toStdString();
    {
        QImage mark(300, 120, QImage::Format_ARGB32);
        mark.fill(QColor(255, 255, 255, 160));
        QPainter(&mark).fillRect(20, 20, 260, 80, QColor(200, 30, 30, 255));
        mark.save(QString::fromStdString(picture), "PNG");
    }

    std::vector<double> edited, plain, paused, justPaused, bright, mpvBright, crop, mpvCrop;
    int pausedRebuilds = 0;
    std::printf("%-6s %11s %10s %13s %18s %11s %11s %9s %9s  %s\n", "round", "edited fps", "plain fps", "paused ms",
                "just paused ms", "bright ms", "mpv bright", "crop ms", "mpv crop", "paused changes shown by");
    for (int round = 0; round < rounds; ++round) {
        double e = 0, p = 0, cp = 0, cj = 0, cb = 0, cc = 0;
        std::vector<double> anchor;
        bool rebuilt = false;
        {
            Preview preview;
            if (!preview.Start(script)) {
                std::fprintf(stderr, "the preview did not start: %s\n", preview.player->LastError().c_str());
                return 1;
            }
            p = preview.FrameRate(play);
        }
        {
            Preview preview;
            preview.Edit(picture);
            if (!preview.Start(script)) {
                std::fprintf(stderr, "the preview did not start: %s\n", preview.player->LastError().c_str());
                return 1;
            }
            e = preview.FrameRate(play);
            // While playing: the colour, then the crop, each graph as mpv was given it.
            const std::string wide = preview.SettledGraph();
            cb = preview.BrightnessToFrame(90);
            const std::string brighter = preview.SettledGraph();
            Serve([] { return false; }, 1000);
            if (PillarBoxed(preview.outputView.frame())) {
                std::fprintf(stderr, "the output view shows bars before the crop change\n");
                return 1;
            }
            cc = preview.ChangeToFrame([&] { preview.Crop(kTallCrop); },
                                       [](const QImage& shown, const QImage&) { return PillarBoxed(shown); });
            const std::string tall = preview.SettledGraph();

            preview.player->PT_Pause();
            Serve([] { return false; }, 300);
            cp = preview.BrightnessToFrame(-40, &rebuilt);
            preview.player->PT_Pause();
            Serve([] { return false; }, 1000);
            preview.player->PT_Pause();
            bool rebuiltJustPaused = false;
            cj = preview.BrightnessToFrame(60, &rebuiltJustPaused);
            rebuilt = rebuilt || rebuiltJustPaused;
            preview.player->PT_Stop();

            // libmpv alone, the same changes of the same graphs (whose picture files the preview
            // still holds).
            anchor = MpvVfChangeToFrame(
                clip, QSize(2 * kWidth, kHeight), wide,
                {{brighter, [](const QImage& f, const QImage& b) { return Brightened(OutputHalf(f), OutputHalf(b)); }},
                 {tall, [](const QImage& f, const QImage&) { return PillarBoxed(OutputHalf(f)); }}},
                1.5);
            if (anchor.size() != 2)
                return 1;
        }
        edited.push_back(e);
        plain.push_back(p);
        paused.push_back(cp);
        justPaused.push_back(cj);
        bright.push_back(cb);
        crop.push_back(cc);
        mpvBright.push_back(anchor[0]);
        mpvCrop.push_back(anchor[1]);
        pausedRebuilds += rebuilt;
        std::printf("%-6d %11.2f %10.2f %13.0f %18.0f %11.0f %11.0f %9.0f %9.0f  %s\n", round + 1, e, p, cp, cj, cb,
                    anchor[0], cc, anchor[1], rebuilt ? "mpv rebuild" : "in-process filter");
    }
    const double e = Median(edited);
    // "Within measuring noise": a frame rate is counted over whole frames of a few seconds.
    const bool rateMet = e / clipRate >= 0.98;
    const double brightRatio = Median(bright) / Median(mpvBright), cropRatio = Median(crop) / Median(mpvCrop);
    const bool changeMet = brightRatio <= 1.3 && cropRatio <= 1.3;
    const bool pausedMet = Median(paused) < 600 && Median(justPaused) < 600;
    const auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
    std::printf("median: edited %.2f fps, plain %.2f fps, clip %.2f fps\n", e, Median(plain), clipRate);
    std::printf("ratio edited / clip frame rate: %.3f (target >= 1.0 within measuring noise, 0.98): %s\n", e / clipRate,
                verdict(rateMet));
    std::printf("ratio edited / plain: %.3f\n", e / Median(plain));
    std::printf(
        "change to frame while playing, preview against libmpv alone: brightness %.0f / %.0f ms, "
        "crop %.0f / %.0f ms\n",
        Median(bright), Median(mpvBright), Median(crop), Median(mpvCrop));
    std::printf("ratio preview / libmpv change to frame: brightness %.3f, crop %.3f (target <= 1.3): %s\n", brightRatio,
                cropRatio, verdict(changeMet));
    std::printf("change to frame while paused: %.0f ms, just paused %.0f ms (target < 600 ms): %s\n", Median(paused),
                Median(justPaused), verdict(pausedMet));
    std::printf("rounds whose paused changes mpv rebuilt for: %d of %d\n", pausedRebuilds, rounds);
    std::printf("CPU of the whole bench (preview, libmpv and the anchor players): %.2f s\n", ProcessCpuSeconds());
    return rateMet && changeMet && pausedMet ? 0 : 1;
}
