// A Qt plug-in that the start-up bench loads into both programs it compares (QT_QPA_GENERIC_PLUGINS):
// at the first exposed top-level window it notes the monotonic clock, then when the program has done
// what it queued by then (work it put off until after its first paint: a low-priority event posted at
// the showing comes after it), lets the program idle for a while, then notes its resident memory,
// writes them with the CPU time the process had used when the window was shown to the file
// STARTUP_PROBE_OUT names and ends the process. It changes nothing in the program it measures.

#include <unistd.h>

#include <QEvent>
#include <QGenericPlugin>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

namespace {

long long MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// CPU time of every thread of the process so far.
long long ProcessCpuNs()
{
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return used.tv_sec * 1000000000LL + used.tv_nsec;
}

long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

class ShownWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWindow*>(watched);
        if (shownNs_ == 0 && event->type() == QEvent::Expose && window && window->isTopLevel() && window->isExposed()) {
            shownNs_ = MonotonicNs();
            shownCpuNs_ = ProcessCpuNs();
            QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
        }
        return false;
    }

    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        readyNs_ = MonotonicNs();
        const int idleMs = qEnvironmentVariableIntValue("STARTUP_PROBE_IDLE_MS");
        QTimer::singleShot(idleMs, this, [this] { Report(); });
        return true;
    }

private:
    void Report() const
    {
        const long rss = ResidentKb();
        if (FILE* out = std::fopen(qgetenv("STARTUP_PROBE_OUT").constData(), "w")) {
            std::fprintf(out, "%lld %ld %lld %lld\n", shownNs_, rss, shownCpuNs_, readyNs_);
            std::fclose(out);
        }
        _exit(0);  // what the program does at exit is not part of its start
    }

    long long shownNs_ = 0;
    long long shownCpuNs_ = 0;
    long long readyNs_ = 0;
};

}  // namespace

class StartupProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "startup_probe_plugin.json")
public:
    QObject* create(const QString&, const QString&) override
    {
        auto* watcher = new ShownWatcher;
        qGuiApp->installEventFilter(watcher);
        return watcher;
    }
};

#include "startup_probe_plugin.moc"
