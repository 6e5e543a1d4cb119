#pragma once
// What the whole-conversion tests share: the shipped format tables of the built program folder, a program
// folder of each test's own (the built encoder program and presets linked in, the log file there, the app
// path pointing at it) and an output folder, and a task prepared as the main window prepares one.

#include <memory>
#include <string>

#include "engine/format_catalogue.h"
#include "engine/video_task.h"
#include "tests/support/temp_dir.h"

// The built program folder (QVC_PROGRAM_DIR), empty when the test runs outside ctest.
std::string BuiltProgramDir();

// The three shipped tables loaded in the program's order; null, with a test failure added, when one fails.
std::unique_ptr<FormatCatalogue> LoadShippedCatalogue();

class ShippedRunFolders {
public:
    // Links the built encoder program and presets into the program folder, points the app path at it and
    // sets up its log file; call from the fixture's SetUp (failures are added to the test).
    void SetUp();
    // Points the app path back at the real program folder and forgets any encoder override.
    void TearDown();

    // A task on the source with a shipped format applied as the main window applies it, its output named
    // in the output folder.
    std::unique_ptr<IVideoTask> Prepare(const FormatCatalogue& catalogue, const std::string& source,
                                        const std::string& format, IVideoTaskCallback* callback) const;

    const TempDir& program() const { return program_; }
    const TempDir& out() const { return out_; }
    const std::string& log_path() const { return log_path_; }
    std::string Log() const;

private:
    TempDir program_;
    TempDir out_;
    std::string log_path_ = program_.file("LogFile.log");
};
