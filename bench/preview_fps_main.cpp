// The edit preview on a clip, with crop, image watermark and colour on, shown in two 339x219 views:
//  - frame rate: pictures handed to the output view per second of playing, against the clip's own
//    frame rate, and the same without edits in the same run;
//  - change to frame: from a brightness change to the first output picture that shows it, while
//    paused (300 ms after pausing, and at once after pausing, while the paused picture is still
//    being decoded) and while playing; paused, also how the change was shown (filtered here over
//    the picture on screen, or by mpv rebuilding its graph).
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
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edit_graph.h"
#include "numeric_locale.h"
#include "preview_player.h"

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
        crop->SetRect(160, 90, 960, 540);
        image->Enable(true);
        image->SetCropArea(160, 90, 960, 540);
        image->SetImage(picture);
        image->SetRect(600, 40, 300, 120);
        effect->Enable(true);
        effect->SetBrightness(20);
        effect->SetContrast(1.1f);
        effect->SetSaturation(1.3f);
        cropFrame->Enable(true);
        cropFrame->SetRect(160, 90, 960, 540);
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

    // Milliseconds from a brightness change to the first output picture showing it; whether mpv
    // rebuilt its graph for it.
    double ChangeToFrame(float brightness, bool* rebuilt = nullptr)
    {
        const double before = MeanGrey(outputView.frame());
        const int builds = player->GraphBuilds();
        QElapsedTimer clock;
        clock.start();
        effect->SetBrightness(brightness);
        if (!Serve([&] { return std::abs(MeanGrey(outputView.frame()) - before) > 15; }, 10000))
            return -1;
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (rebuilt)
            *rebuilt = player->GraphBuilds() != builds;
        return ms;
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

    std::vector<double> edited, plain, paused, justPaused, playing;
    int pausedRebuilds = 0;
    std::printf("%-6s %12s %12s %16s %21s %17s  %s\n", "round", "edited fps", "plain fps", "paused change ms",
                "just paused change ms", "playing change ms", "paused changes shown by");
    for (int round = 0; round < rounds; ++round) {
        double e = 0, p = 0, cp = 0, cj = 0, cg = 0;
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
            cg = preview.ChangeToFrame(90);
            preview.player->PT_Pause();
            Serve([] { return false; }, 300);
            cp = preview.ChangeToFrame(-40, &rebuilt);
            preview.player->PT_Pause();
            Serve([] { return false; }, 1000);
            preview.player->PT_Pause();
            bool rebuiltJustPaused = false;
            cj = preview.ChangeToFrame(60, &rebuiltJustPaused);
            rebuilt = rebuilt || rebuiltJustPaused;
        }
        edited.push_back(e);
        plain.push_back(p);
        paused.push_back(cp);
        justPaused.push_back(cj);
        playing.push_back(cg);
        pausedRebuilds += rebuilt;
        std::printf("%-6d %12.2f %12.2f %16.0f %21.0f %17.0f  %s\n", round + 1, e, p, cp, cj, cg,
                    rebuilt ? "mpv rebuild" : "in-process filter");
    }
    const double e = Median(edited);
    std::printf("median: edited %.2f fps, plain %.2f fps, clip %.2f fps\n", e, Median(plain), clipRate);
    std::printf("ratio edited / clip frame rate: %.3f (target >= 1.0 within measuring noise)\n", e / clipRate);
    std::printf("ratio edited / plain: %.3f\n", e / Median(plain));
    std::printf("change to frame: paused %.0f ms, just paused %.0f ms, playing %.0f ms (target < 600 ms)\n",
                Median(paused), Median(justPaused), Median(playing));
    std::printf("rounds whose paused changes mpv rebuilt for: %d of %d\n", pausedRebuilds, rounds);
    return 0;
}
