#pragma once
// The one installed implementation of a replaceable service (message boxes, dialogs, power-off),
// with the program's own implementation as the fallback.

template <typename Service>
class ServiceSlot {
public:
    explicit ServiceSlot(Service& fallback) : fallback_(fallback), current_(&fallback) {}
    ServiceSlot(const ServiceSlot&) = delete;
    ServiceSlot& operator=(const ServiceSlot&) = delete;

    Service& get() const { return *current_; }
    // Installs a service (null restores the fallback) and returns the one it replaces.
    Service* set(Service* service)
    {
        Service* previous = current_;
        current_ = service ? service : &fallback_;
        return previous;
    }

private:
    Service& fallback_;
    Service* current_;
};
