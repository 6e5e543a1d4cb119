#pragma once
// What a skinned window does when its pictures or controls cannot be set up: tell the user, then
// end the application. Tests install a reporter of their own.

#include <QString>

inline constexpr const char* kLoadResourcesFailedText = "Fail to load necessary resources,Application will be exit.";
inline constexpr const char* kInitControlsFailedText = "Fail at InitControls!";

enum class SkinFailure {
    LoadResources,  // a skin picture did not load
    InitControls,   // a control could not be set up
};

const char* SkinFailureText(SkinFailure failure);

class SkinFailureReporter {
public:
    virtual ~SkinFailureReporter() = default;
    virtual void Report(SkinFailure failure) = 0;
};

// Shows the message in a box captioned with the application name, then asks the application to
// quit. The quit is queued, so it also ends an event loop that only starts after the report (a
// window that fails while it is being set up closes as soon as it runs).
class MessageBoxSkinFailureReporter : public SkinFailureReporter {
public:
    void Report(SkinFailure failure) override;
};

// Installs a reporter (null restores the default) and returns the one it replaces.
SkinFailureReporter* SetSkinFailureReporter(SkinFailureReporter* reporter);
void ReportSkinFailure(SkinFailure failure);
