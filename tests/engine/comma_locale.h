#pragma once
// A locale whose decimal separator is a comma, made for the test at run time (the machine may have
// none installed), set for the whole process while the object lives.

#include <memory>
#include <string>

#include "tests/support/temp_dir.h"

class CommaDecimalLocale {
public:
    CommaDecimalLocale();
    ~CommaDecimalLocale();
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    // False when no such locale could be made; the test should then be skipped.
    bool active() const { return active_; }

private:
    std::unique_ptr<TempDir> dir_;
    bool active_ = false;
};
