#pragma once
// A D-Bus daemon of a test's own, listening in a temporary folder and allowing everything; ended
// with the object. Stands for the system bus when DBUS_SYSTEM_BUS_ADDRESS names its address.

#include <QProcess>
#include <QString>

#include "tests/support/temp_dir.h"

class PrivateBus {
public:
    // The daemon program; empty when it is not installed.
    static QString DaemonProgram();

    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Starts the daemon; false (with the reason) when it does not come up.
    bool Start(QString& reason);
    // The address clients connect to; empty until started.
    const QString& address() const { return address_; }

private:
    TempDir dir_;
    QProcess daemon_;
    QString address_;
};
