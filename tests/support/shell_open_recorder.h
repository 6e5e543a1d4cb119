#pragma once
// Records what the program asks the shell to open instead of opening it; installed for its
// lifetime.

#include <QString>
#include <vector>

#include "controls/shell_open.h"

class ShellOpenRecorder : public ShellOpener {
public:
    ShellOpenRecorder();
    ~ShellOpenRecorder() override;
    ShellOpenRecorder(const ShellOpenRecorder&) = delete;
    ShellOpenRecorder& operator=(const ShellOpenRecorder&) = delete;

    bool Open(const QString& target) override
    {
        targets.push_back(target);
        return answer;
    }

    std::vector<QString> targets;
    // What each open reports.
    bool answer = true;

private:
    ShellOpener* previous_;
};
