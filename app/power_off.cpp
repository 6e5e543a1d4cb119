/*
 * Powers the computer off through whichever service the slot holds, by default one that calls
 * logind's Manager.PowerOff on the system bus; SetPowerOffService swaps the service and
 * RequestPowerOff asks the current one.
 */
#include "power_off.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>

#include "service_slot.h"

namespace {

LogindPowerOffService g_logindService;
ServiceSlot<IPowerOffService> g_service(g_logindService);

}  // namespace

bool LogindPowerOffService::PowerOff()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    QDBusInterface manager(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                           QStringLiteral("org.freedesktop.login1.Manager"), bus);
    if (!manager.isValid())
        return false;
    // The true argument is PowerOff's interactive flag; an error reply counts as a refusal.
    const QDBusMessage reply = manager.call(QStringLiteral("PowerOff"), true);
    return reply.type() == QDBusMessage::ReplyMessage;
}

IPowerOffService* SetPowerOffService(IPowerOffService* service)
{
    return g_service.set(service);
}

bool RequestPowerOff()
{
    return g_service.get().PowerOff();
}
