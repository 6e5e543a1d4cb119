/*
 * Asks logind over the system bus to power the computer off, through a replaceable service, and
 * fills reason with the bus's or logind's error text on failure.
 */
#include "services/power_off.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusInterface>
#include <QDBusMessage>

#include "services/service_slot.h"

namespace {

LogindPowerOffService g_logindService;
ServiceSlot<IPowerOffService> g_service(g_logindService);

}  // namespace

bool LogindPowerOffService::PowerOff(QString& reason)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    // An unconnected bus may carry no error text, so a fixed message keeps reason from being
    // empty.
    if (!bus.isConnected()) {
        reason = bus.lastError().message();
        if (reason.isEmpty())
            reason = QStringLiteral("The system bus cannot be reached.");
        return false;
    }
    QDBusInterface manager(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                           QStringLiteral("org.freedesktop.login1.Manager"), bus);
    if (!manager.isValid()) {
        reason = manager.lastError().message();
        return false;
    }
    // The true argument is PowerOff's interactive flag, which lets the system ask for
    // authorisation. Any reply other than a method return, including an error reply, counts as a
    // refusal.
    const QDBusMessage reply = manager.call(QStringLiteral("PowerOff"), true);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    reason = reply.errorMessage();
    return false;
}

IPowerOffService* SetPowerOffService(IPowerOffService* service)
{
    return g_service.set(service);
}

bool RequestPowerOff(QString& reason)
{
    // reason is cleared first, so a successful call leaves no stale text.
    reason.clear();
    return g_service.get().PowerOff(reason);
}
