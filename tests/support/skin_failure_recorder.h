#pragma once
// Records skin failures instead of showing a message box and quitting; installed for its lifetime.

#include <vector>

#include "controls/skin_failure.h"

class SkinFailureRecorder : public SkinFailureReporter {
public:
    SkinFailureRecorder();
    ~SkinFailureRecorder() override;
    SkinFailureRecorder(const SkinFailureRecorder&) = delete;
    SkinFailureRecorder& operator=(const SkinFailureRecorder&) = delete;

    void Report(SkinFailure failure) override { failures.push_back(failure); }

    std::vector<SkinFailure> failures;

private:
    SkinFailureReporter* previous_;
};
