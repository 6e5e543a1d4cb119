// The main of GUI test programs: one QApplication on the offscreen platform for all tests.

#include <gtest/gtest.h>

#include <QApplication>

#include "numeric_locale.h"

int main(int argc, char** argv)
{
    // Test discovery at build time runs without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UseCNumericLocale();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
