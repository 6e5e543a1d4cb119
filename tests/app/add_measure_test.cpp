// Adding an MPEG transport stream, whose length is measured by reading it whole: the window goes on
// serving its events and the loading window tells how far the read has come; closing the window
// abandons the read. The read is slowed down and held at one packet through the probe's step hook.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>

#include "app/app_ids.h"
#include "app/item_columns.h"
#include "app/load_dialog.h"
#include "controls/alpha_button.h"
#include "engine/media_probe.h"
#include "tests/app/item_list_fixture.h"
#include "tests/support/event_wait.h"

namespace {

// 4 s of MPEG-2 video and MP2 sound in a transport stream: a few hundred packets.
constexpr const char* kTransportStream =
    "-f lavfi -i testsrc=size=320x240:rate=25:duration=4 -f lavfi -i sine=frequency=440:sample_rate=44100:duration=4 "
    "-c:v mpeg2video -b:v 800k -c:a mp2 -b:a 128k -f mpegts";

// The measurement's packets as the hook sees them; at the held step it waits (at most a few seconds)
// until released, then every step takes stepMs.
std::atomic<int> g_steps{0};
std::atomic<int> g_holdAt{-1};
std::atomic<bool> g_released{false};
std::atomic<int> g_stepMs{0};

void PacedStep()
{
    const int step = ++g_steps;
    if (step == g_holdAt) {
        QElapsedTimer held;
        held.start();
        while (!g_released && held.elapsed() < 5000)
            QThread::msleep(1);
    }
    if (g_stepMs > 0)
        QThread::msleep(static_cast<unsigned long>(g_stepMs.load()));
}

class AddMeasureTest : public ItemListFixture {
protected:
    static void SetUpTestSuite()
    {
        ItemListFixture::SetUpTestSuite();
        stream = MakeMediaFixture(*clips, "recording.ts", kTransportStream);
    }

    AddMeasureTest()
    {
        g_steps = 0;
        g_holdAt = -1;
        g_released = false;
        g_stepMs = 0;
        SetMeasureStepHook(PacedStep);
    }
    ~AddMeasureTest() override { SetMeasureStepHook(nullptr); }

    void SetUp() override
    {
        ItemListFixture::SetUp();
        ASSERT_FALSE(stream.empty());
    }

    // Every 10 ms while the add runs: what the window's event loop does meanwhile.
    void WhileAdding(const std::function<void()>& tick, const std::string& path)
    {
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, tick);
        timer.start(10);
        AddByDialog(path);
    }

    static inline std::string stream;
};

TEST_F(AddMeasureTest, WindowServesItsEventsAndShowsProgressWhileALengthIsMeasured)
{
    // Unslowed, the packets the whole read takes and the length the row shows.
    AddByDialog(stream);
    ASSERT_EQ(list->GetItemCount(), 1);
    const QString length = list->GetItemText(0, kItemDurationColumn);
    const int packets = g_steps;
    ASSERT_GT(packets, 100);
    EXPECT_EQ(length, QStringLiteral("00:00:04"));

    g_steps = 0;
    g_holdAt = packets / 2;
    int ticksWhileHeld = 0;
    QStringList progressShown;
    bool commandsHeld = false;
    WhileAdding(
        [&] {
            if (g_steps < g_holdAt || g_released)
                return;
            ++ticksWhileHeld;
            progressShown << window->loadWindow()->progressText();
            commandsHeld = !Enabled(IDC_ADD) && !Enabled(IDC_REMOVE) && !list->isEnabled();
            // The loading window takes the progress a few times a second.
            if (ticksWhileHeld >= 5 && !progressShown.last().isEmpty())
                g_released = true;
        },
        stream);
    EXPECT_GE(ticksWhileHeld, 5) << "the window's event loop waited for the measurement";
    ASSERT_FALSE(progressShown.isEmpty());
    // Half the packets read: about half the file.
    const int percent = progressShown.last().chopped(1).toInt();
    EXPECT_TRUE(progressShown.last().endsWith(QLatin1Char('%'))) << progressShown.last().toStdString();
    EXPECT_GT(percent, 25);
    EXPECT_LT(percent, 75);
    EXPECT_TRUE(commandsHeld);
    EXPECT_TRUE(Enabled(IDC_ADD));
    EXPECT_EQ(g_steps, packets);
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(1, kItemDurationColumn), length);
    EXPECT_FALSE(window->loadWindow()->isVisible());
    EXPECT_TRUE(messages.requests.empty());
}

TEST_F(AddMeasureTest, ClosingTheWindowAbandonsTheMeasurement)
{
    struct Case {
        const char* name;
        std::function<void(CLumMediaDlg&)> close;
    };
    const Case cases[] = {
        {"system menu Close", [](CLumMediaDlg& w) { w.OnCommand(SC_CLOSE); }},
        {"close button", [](CLumMediaDlg& w) { qobject_cast<CAlphaButton*>(FindControlById(&w, IDC_CLOSE))->click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenWindow();
        messages.requests.clear();
        g_steps = 0;
        g_holdAt = 20;
        g_released = false;
        g_stepMs = 10;  // released, the read would take seconds more
        bool closed = false;
        WhileAdding(
            [&] {
                if (closed || g_steps < g_holdAt)
                    return;
                closed = true;
                c.close(*window);
                g_released = true;
            },
            stream);
        EXPECT_TRUE(closed);
        const int read = g_steps;
        EXPECT_LT(read, g_holdAt + 20) << "the read went on";
        EXPECT_EQ(list->GetItemCount(), 0);
        EXPECT_TRUE(messages.requests.empty()) << messages.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(window->loadWindow()->isVisible());
        // The read has ended: nothing more is read afterwards.
        ServeEventsFor(100);
        EXPECT_EQ(g_steps, read);
        ClearQuitRequest();
    }
    window->DestroyWindow();
}

}  // namespace
