// The default skin-failure report ends the application's event loops, so it runs in a program of
// its own.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

#include "controls/skin_failure.h"

namespace {

TEST(SkinFailureDefault, MessageBoxCaptionedWithTheAppNameThenQuit)
{
    QCoreApplication::setApplicationName(QStringLiteral("QuorvanVideoConverter"));
    QString caption, text;
    bool quitBeforeBoxClosed = false;
    // Answers the box as soon as it is up.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            caption = box->windowTitle();
            text = box->text();
            box->accept();
        }
    });
    closer.start(10);

    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        ReportSkinFailure(SkinFailure::LoadResources);
        // The quit is queued: the loop is still running right after the report.
        quitBeforeBoxClosed = !loop.isRunning();
    });
    QTimer::singleShot(10000, &loop, [&] { loop.exit(99); });

    EXPECT_EQ(loop.exec(), 0);
    EXPECT_FALSE(quitBeforeBoxClosed);
    EXPECT_EQ(caption, QStringLiteral("QuorvanVideoConverter"));
    EXPECT_EQ(text, QStringLiteral("Fail to load necessary resources,Application will be exit."));
}

}  // namespace
