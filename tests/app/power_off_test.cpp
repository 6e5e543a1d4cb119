// Power-off over a real D-Bus connection: the program's logind client, asked by the progress
// dialog, against a stand-in logind on a private system bus. Its own program, because the system
// bus connection is made once per process, from DBUS_SYSTEM_BUS_ADDRESS as it is then.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QProcess>
#include <memory>

#include "app/progress_dialog.h"
#include "controls/control_id.h"
#include "tests/app/private_bus.h"
#include "tests/app/qt_printers.h"
#include "tests/app/test_program_folder.h"
#include "tests/support/skin_failure_recorder.h"
#include "tests/support/ui_recorders.h"

namespace {

// Bounds each wait on the fake logind process: its first line, its end after terminate and its end
// after kill may each take up to 30 s.
constexpr int kProcessLimitMs = 30000;
// The first line of the message the dialog shows when power-off does not happen; the bus or logind
// reason follows it.
const QString kRefusalPrefix = QStringLiteral("The computer could not be shut down.\n");

// The stand-in logind, running until Calls() ends it.
class FakeLogind {
public:
    // Stops the process even when an assertion returns early, so no fake logind outlives its case.
    ~FakeLogind() { Stop(); }

    // Forwards the child's stderr, so only stdout is read here; the first whole line must be
    // exactly "ready" after trimming, and any other line gives false with reason left as it was.
    bool Start(const QStringList& arguments, QString& reason)
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(FAKE_LOGIND_PROGRAM), arguments);
        // Data may come in pieces, so waiting goes on until a whole line is there, each wait
        // bounded by kProcessLimitMs.
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(kProcessLimitMs)) {
                reason = QStringLiteral("the stand-in logind did not come up: ") + process_.errorString();
                return false;
            }
        }
        // Reading the ready line takes it out of the buffer, so Calls sees only the lines that
        // follow it.
        return process_.readLine().trimmed() == "ready";
    }

    // Ends it and answers the calls it got, one line each.
    QStringList Calls()
    {
        // Stopping first means the process has written all it will, so the read below gets every
        // call line.
        Stop();
        QStringList calls;
        // Output ending in a newline splits into a last empty piece, which the check skips.
        for (const QByteArray& line : process_.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty())
                calls << QString::fromUtf8(line);
        }
        return calls;
    }

private:
    // Returns at once when the process is not running, so the destructor after Calls does nothing
    // more.
    void Stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(kProcessLimitMs)) {
            process_.kill();
            process_.waitForFinished(kProcessLimitMs);
        }
    }

    QProcess process_;
};

class PowerOffOverDBusTest : public ::testing::Test {
protected:
    // Runs once before the suite's tests; without dbus-daemon bus_ stays null and SetUp skips, and
    // when Start fails the variable is left unset and busFailure_ keeps the reason.
    static void SetUpTestSuite()
    {
        if (PrivateBus::DaemonProgram().isEmpty())
            return;
        bus_ = std::make_unique<PrivateBus>();
        if (bus_->Start(busFailure_))
            qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus_->address().toUtf8());
    }
    static void TearDownTestSuite()
    {
        // Unsets the address before resetting bus_, whose destructor ends the daemon.
        qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        bus_.reset();
    }

    void SetUp() override
    {
        // The skip comes before bus_ is used, because bus_ is null when the daemon program is
        // missing.
        if (PrivateBus::DaemonProgram().isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        // An empty address means Start failed; the message is the reason it gave.
        ASSERT_FALSE(bus_->address().isEmpty()) << busFailure_.toStdString();
    }

    // An empty queue with the shut-down box checked: Start turns into Finish and asks for power-off.
    void FinishWithShutDownChecked()
    {
        CProgressDlg dialog({});
        dialog.show();
        // Lets the work queued by construction and show run before the controls are touched.
        QCoreApplication::processEvents();
        qobject_cast<QCheckBox*>(FindControlById(&dialog, IDC_SHUTDOWN_CHECK))->setChecked(true);
        qobject_cast<QAbstractButton*>(FindControlById(&dialog, IDC_START_PAUSE))->click();
        QCoreApplication::processEvents();
    }

    // Static, so one bus serves every test of the suite.
    static inline std::unique_ptr<PrivateBus> bus_;
    static inline QString busFailure_;

    TestProgramFolder folder;
    SkinFailureRecorder failures;
    MessageBoxRecorder messages;
};

TEST_F(PowerOffOverDBusTest, AsksLogindInteractivelyAndSaysWhyWhenRefused)
{
    // The single line the fake logind prints per call it gets: the method, its signature and its
    // argument, true asking for interactive authorization.
    const QString call = QStringLiteral("org.freedesktop.login1.Manager.PowerOff(b) true");
    struct Case {
        const char* what;
        bool logindRuns;
        QStringList arguments;
        QStringList shown;
    };
    // The first logind accepts the call; the second is started with --refuse, an error name and a
    // message, and the dialog must show the prefix followed by that message.
    const Case cases[] = {
        {"logind powers off", true, {}, {}},
        {"logind refuses",
         true,
         {QStringLiteral("--refuse"), QStringLiteral("org.freedesktop.DBus.Error.InteractiveAuthorizationRequired"),
          QStringLiteral("Interactive authentication required.")},
         {kRefusalPrefix + QStringLiteral("Interactive authentication required.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case so each case checks only its own messages.
        messages.requests.clear();
        // A new process per case, ended when the iteration leaves the loop body.
        FakeLogind logind;
        QString reason;
        ASSERT_TRUE(logind.Start(c.arguments, reason)) << reason.toStdString();
        FinishWithShutDownChecked();
        // Exactly one call in both cases: the dialog asks once whether it is accepted or refused.
        EXPECT_EQ(logind.Calls(), QStringList{call});
        EXPECT_EQ(messages.texts(), c.shown);
    }
    EXPECT_TRUE(failures.failures.empty());
}

TEST_F(PowerOffOverDBusTest, NoLogindOnTheBusIsSaidWithTheBusReason)
{
    // No logind process is started, so the call finds no owner of its name on the private bus.
    FinishWithShutDownChecked();
    const QStringList shown = messages.texts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(kRefusalPrefix)) << shown[0].toStdString();
    EXPECT_GT(shown[0].size(), kRefusalPrefix.size()) << "a reason follows";
}

}  // namespace
