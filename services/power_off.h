#pragma once
// Turning the computer off after a conversion queue. The program asks the login manager; tests
// install a service that records the request.

#include <QString>

class IPowerOffService {
public:
    virtual ~IPowerOffService() = default;
    // Asks the system to power off; false when the request was refused or could not be made,
    // with the reason given.
    virtual bool PowerOff(QString& reason) = 0;
};

// logind's Manager.PowerOff over the system bus, interactive (the desktop may ask for
// authorisation). The reason for a refusal is logind's (or the bus's) error message.
class LogindPowerOffService : public IPowerOffService {
public:
    bool PowerOff(QString& reason) override;
};

// Installs a service (null restores LogindPowerOffService) and returns the one it replaces.
IPowerOffService* SetPowerOffService(IPowerOffService* service);

bool RequestPowerOff(QString& reason);
