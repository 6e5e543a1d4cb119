#pragma once
// Programs that only draw into files (screenshots, benchmarks, tests) need no display: unless the
// caller chose a platform, Qt draws off screen. Call before the QApplication is made.

#include <QtGlobal>

inline void DefaultToOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
