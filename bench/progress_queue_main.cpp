// The conversion queue through the progress dialog, offscreen, for bench/progress_queue.sh.
//
//   progress_queue_bench queue <program folder> <output folder> <format name> <clip>...
//       Converts the clips one after another in the progress dialog and prints "queue_seconds <s>",
//       from the dialog's opening to its end message. With QVC_RELAY_LOGS=<folder> set, it also
//       matches the status lines the relay logged (relay.<row>.log) to the progress cells' changes
//       and prints the latency median, mean and maximum in milliseconds.
//   progress_queue_bench relay <log file>
//       Passes standard input to standard output as it comes and logs every line with the
//       monotonic time it arrived ("<ns> <line>"); placed after the encoder's output.

#include <unistd.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/progress_dialog.h"
#include "app/progress_texts.h"
#include "common/app_path.h"
#include "common/encoder_console.h"
#include "controls/control_id.h"
#include "controls/offscreen_platform.h"
#include "controls/progress_list_ctrl.h"
#include "engine/catalogue_xml.h"
#include "engine/format_catalogue.h"
#include "engine/task_factory.h"
#include "engine/video_task.h"
#include "services/message_box.h"

namespace {

// Steady-clock nanoseconds. Both the relay process and the queue process stamp times with this, so
// their values are compared across processes, which relies on the clock being system-wide
// monotonic as CLOCK_MONOTONIC is on Linux.
int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Each chunk is forwarded to standard output before its lines are split, so whoever reads the
// encoder's output gets it without waiting on the log. Both '\r' and '\n' end a line, so progress
// rewritten in place with carriage returns counts line by line. Empty lines are skipped, and a
// last line with no terminator is never logged.
int Relay(const char* logPath)
{
    FILE* log = std::fopen(logPath, "w");
    if (!log)
        return 1;
    std::string line;
    char buffer[4096];
    for (;;) {
        // A return of 0 (end of input) or a negative value (error) ends the relay.
        const ssize_t n = read(0, buffer, sizeof buffer);
        if (n <= 0)
            break;
        // One time is taken per chunk, before forwarding. A line split across two reads is stamped
        // with the read that ends it.
        const int64_t arrived = NowNs();
        // This loop repeats partial writes. If a write fails, the rest of the chunk is not
        // forwarded but its lines are still logged.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = write(1, buffer + done, static_cast<size_t>(n - done));
            if (w <= 0)
                break;
            done += w;
        }
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (c == '\r' || c == '\n') {
                if (!line.empty())
                    std::fprintf(log, "%lld %s\n", static_cast<long long>(arrived), line.c_str());
                line.clear();
            } else {
                line += c;
            }
        }
    }
    std::fclose(log);
    return 0;
}

// The end message ends the wait.
class EndMessageWatch : public IMessageBoxService {
public:
    // Records every message and answers No to yes/no questions, Ok to anything else. The queue's
    // wait ends as soon as any text is recorded.
    MessageAnswer Show(const MessageBoxRequest& request) override
    {
        texts.push_back(request.text.toStdString());
        return request.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }
    std::vector<std::string> texts;
};

// One observed change of a row's column 2 text, stamped with NowNs when dataChanged arrived.
struct CellChange {
    int64_t ns;
    int row;
    QString text;
};

// Latencies in ms from each relayed status line that changes its row's progress text to the change.
std::vector<double> MatchLatencies(const std::string& folder, const std::vector<IVideoTask*>& queue,
                                   const std::vector<CellChange>& changes)
{
    std::vector<double> latencies;
    for (size_t row = 0; row < queue.size(); ++row) {
        IVideoTask* task = queue[row];
        // An untrimmed task has start equal to end, so the span falls back to the full duration.
        int64_t span = task->GetTrimEnd() - task->GetTrimStart();
        if (span == 0)
            span = task->GetDuration();
        std::ifstream log(folder + "/relay." + std::to_string(row) + ".log");
        // The comparison starts from the text for 0, so status lines that still give that text are
        // not matched.
        QString shown = ProgressCellText(0.0f);
        long long arrived;
        std::string line;
        while (log >> arrived && std::getline(log, line)) {
            const auto seconds = ParseStatusTime(line);
            if (!seconds || span <= 0)
                continue;
            // For example, a status time of 30 s in a span of 120000 gives 30 * 1000 / 120000 =
            // 0.25.
            const QString text = ProgressCellText(static_cast<float>(*seconds * 1000.0 / static_cast<double>(span)));
            // A status line that leaves the text as it was produces no cell change to match, so it
            // is skipped.
            if (text == shown)
                continue;
            shown = text;
            // The changes were appended in time order. The first one in this row with the same
            // text at or after the arrival time is therefore the earliest. For example, 2500000 ns
            // later gives 2.5 ms.
            for (const CellChange& change : changes) {
                if (change.row == static_cast<int>(row) && change.ns >= arrived && change.text == text) {
                    latencies.push_back((change.ns - arrived) / 1e6);
                    break;
                }
            }
        }
    }
    return latencies;
}

int Queue(int argc, char** argv)
{
    const std::string programFolder = argv[2];
    const std::string outputFolder = argv[3];
    const std::string formatName = argv[4];
    // Set before the tables load, so GetAppPath returns this folder instead of the executable's.
    SetAppPathOverride(programFolder);

    FormatCatalogue catalogue;
    if (!LoadAudioParameters(catalogue, programFolder + "/" + kAudioParametersFile) ||
        !LoadVideoFrameRates(catalogue, programFolder + "/" + kVideoFrameRatesFile) ||
        !LoadVideoFormats(catalogue, programFolder + "/" + kVideoFormatsFile)) {
        std::fprintf(stderr, "cannot read the tables in %s\n", programFolder.c_str());
        return 1;
    }
    const FormatItem& item = catalogue.FindFormatItemByName(formatName);
    if (item.id == 0) {
        std::fprintf(stderr, "no format named %s\n", formatName.c_str());
        return 1;
    }
    std::vector<std::unique_ptr<IVideoTask>> tasks;
    std::vector<IVideoTask*> queue;
    std::vector<std::string> names;
    for (int i = 5; i < argc; ++i) {
        tasks.push_back(CreateVideoTask(kMediaFileTask));
        IVideoTask* task = tasks.back().get();
        task->Init(argv[i], nullptr);
        task->SetFormat(item.name, item.format, item.ext, item.vcodec, item.acodec);
        catalogue.ApplyFormatDefaults(item.name, task->GetProfile());
        task->ResolveOriginalSettings();
        // Each task is given the output paths chosen for the tasks before it.
        task->MakeOutputFilePath(outputFolder, names);
        names.push_back(task->GetOutputPath());
        queue.push_back(task);
    }

    EndMessageWatch messages;
    SetMessageBoxService(&messages);
    std::vector<CellChange> changes;
    double seconds = 0;
    {
        CProgressDlg dialog(queue);
        auto* list = static_cast<CProgressListCtrlEx*>(FindControlById(&dialog, IDC_PROGRESS_LIST));
        // Only ranges that cover column 2 are recorded, and the cell text is read at that moment.
        // The lambda holds changes and list by reference, and both outlive the dialog.
        QObject::connect(list->model(), &QAbstractItemModel::dataChanged,
                         [&](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                             const int64_t now = NowNs();
                             for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
                                 if (topLeft.column() <= 2 && bottomRight.column() >= 2)
                                     changes.push_back({now, row, list->GetItemText(row, 2)});
                             }
                         });
        // Taken before show, so queue_seconds includes the opening of the dialog.
        const int64_t start = NowNs();
        dialog.show();
        // WaitForMoreEvents blocks between events instead of spinning. Any message box ends the
        // wait, not only the end message.
        while (messages.texts.empty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        seconds = (NowNs() - start) / 1e9;
        dialog.done(QDialog::Accepted);
    }
    SetMessageBoxService(nullptr);

    // The time is printed even when some items did not finish; the exit code is 1 then.
    int finished = 0;
    for (IVideoTask* task : queue)
        finished += task->GetState() == kTaskFinished;
    std::printf("queue_seconds %.3f\n", seconds);
    if (finished != static_cast<int>(queue.size())) {
        std::fprintf(stderr, "only %d of %zu items finished\n", finished, queue.size());
        return 1;
    }
    // The folder must hold relay.<row>.log files whose row numbers follow the clip order given on
    // the command line.
    if (const char* relayLogs = std::getenv("QVC_RELAY_LOGS")) {
        std::vector<double> latencies = MatchLatencies(relayLogs, queue, changes);
        if (latencies.empty()) {
            std::fprintf(stderr, "no status line matched a progress cell\n");
            return 1;
        }
        std::sort(latencies.begin(), latencies.end());
        double sum = 0;
        for (double l : latencies)
            sum += l;
        // For an even count this takes the upper middle value: with 4 latencies, index 2, the
        // third smallest.
        std::printf("latency_ms median %.3f ms, mean %.3f ms, max %.3f ms over %zu status lines\n",
                    latencies[latencies.size() / 2], sum / latencies.size(), latencies.back(), latencies.size());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Relay mode takes exactly one argument. Queue mode needs at least one clip, so argc must be
    // at least 6.
    if (argc == 3 && std::string(argv[1]) == "relay")
        return Relay(argv[2]);
    if (argc < 6 || std::string(argv[1]) != "queue") {
        std::fprintf(stderr,
                     "usage: progress_queue_bench queue <program folder> <output folder> <format> <clip>...\n"
                     "       progress_queue_bench relay <log file>\n");
        return 2;
    }
    // Must come before QApplication is constructed, because the platform is chosen at
    // construction.
    DefaultToOffscreenPlatform();
    QApplication app(argc, argv);
    return Queue(argc, argv);
}
