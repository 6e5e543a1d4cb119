#pragma once
// Turning the computer off after a conversion queue. The program asks the login manager; tests
// install a service that records the request.

class IPowerOffService {
public:
    virtual ~IPowerOffService() = default;
    // Asks the system to power off; false when the request was refused or could not be made.
    virtual bool PowerOff() = 0;
};

// logind's Manager.PowerOff over the system bus, interactive (the desktop may ask for
// authorisation).
class LogindPowerOffService : public IPowerOffService {
public:
    bool PowerOff() override;
};

// Installs a service (null restores LogindPowerOffService) and returns the one it replaces.
IPowerOffService* SetPowerOffService(IPowerOffService* service);

bool RequestPowerOff();
