#pragma once
// A temporary program folder for one test: the generated skin ("images", "menu_ico") and the
// shipped tables, with GetAppPath pointing at it while the object lives.

#include <string>

#include "tests/support/temp_dir.h"

class TestProgramFolder {
public:
    TestProgramFolder();
    ~TestProgramFolder();
    TestProgramFolder(const TestProgramFolder&) = delete;
    TestProgramFolder& operator=(const TestProgramFolder&) = delete;

    const std::string& path() const { return dir_.path(); }
    std::string file(const std::string& relative) const { return dir_.file(relative); }
    // Removes a file of the folder (to make a start-up fail).
    void Remove(const std::string& relative) const;
    // Replaces a file's content.
    void Write(const std::string& relative, const std::string& text) const;

private:
    TempDir dir_;
};

// Ends a quit request that has been carried out, so that later event loops of the test program
// run again (a quit makes every event loop started afterwards return at once).
void ClearQuitRequest();
