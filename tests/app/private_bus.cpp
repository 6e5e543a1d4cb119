/*
 * Runs a private dbus-daemon for tests. Start writes a bus configuration into the object's
 * temporary folder, which listens on a Unix socket there and allows every user, name and message,
 * then starts the daemon in the foreground and takes the first line it prints as the address.
 * address() stays empty until Start succeeds. The destructor ends the daemon, terminating it first
 * and killing it when it does not end in time.
 */
#include "tests/app/private_bus.h"

#include <QStandardPaths>
#include <fstream>

namespace {

constexpr int kStartLimitMs = 30000;  // a loaded machine may be slow to start a process

}  // namespace

QString PrivateBus::DaemonProgram()
{
    // Searches PATH; empty when not found, which the tests use to skip.
    return QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
}

PrivateBus::PrivateBus() = default;

PrivateBus::~PrivateBus()
{
    if (daemon_.state() == QProcess::NotRunning)
        return;
    daemon_.terminate();
    if (!daemon_.waitForFinished(kStartLimitMs)) {
        daemon_.kill();
        daemon_.waitForFinished(kStartLimitMs);
    }
}

bool PrivateBus::Start(QString& reason)
{
    const std::string config = dir_.file("bus.conf");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the daemon reads the file.
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig>\n"
                             "  <listen>unix:dir="
                          << dir_.path()
                          << "</listen>\n"
                             "  <auth>EXTERNAL</auth>\n"
                             "  <policy context=\"default\">\n"
                             "    <allow user=\"*\"/>\n"
                             "    <allow own=\"*\"/>\n"
                             "    <allow send_destination=\"*\"/>\n"
                             "    <allow receive_sender=\"*\"/>\n"
                             "  </policy>\n"
                             "</busconfig>\n";
    daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // --nofork keeps the daemon as this QProcess's child so the destructor can end it;
    // --print-address=1 writes the address to stdout, which readLine reads below.
    daemon_.start(DaemonProgram(),
                  {QStringLiteral("--config-file=") + QString::fromStdString(config), QStringLiteral("--nofork"),
                   QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(kStartLimitMs)) {
        reason = QStringLiteral("dbus-daemon did not start: ") + daemon_.errorString();
        return false;
    }
    // Waits until a whole line has arrived, since the address may come in pieces.
    while (!daemon_.canReadLine()) {
        if (!daemon_.waitForReadyRead(kStartLimitMs)) {
            reason = QStringLiteral("dbus-daemon gave no address");
            return false;
        }
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    if (address_.isEmpty())
        reason = QStringLiteral("dbus-daemon gave an empty address");
    return !address_.isEmpty();
}
