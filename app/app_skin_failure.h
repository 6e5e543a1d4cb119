#pragma once
// The program's answer to a skinned window that cannot load its pictures or set up its controls:
// the message through the message-box service, then the quit request.

#include "controls/skin_failure.h"

class AppSkinFailureReporter : public SkinFailureReporter {
public:
    void Report(SkinFailure failure) override;
};
