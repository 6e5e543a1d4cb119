#pragma once
// What the whole-conversion tests share: the shipped format tables of the built program folder, a program
// folder of each test's own (the built encoder program and presets linked in, the log file there, the app
// path pointing at it) and an output folder, and a task prepared as the main window prepares one.

#include <gtest/gtest.h>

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

// A whole-conversion suite: the shipped catalogue and a folder for sources, shared by the suite's tests
// (made before the first, gone after the last), and each test's own run folders. A suite with more to
// share extends SetUpTestSuite, calling this one first.
template <typename Base = ::testing::Test>
class ShippedConversionSuite : public Base {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_FALSE(BuiltProgramDir().empty()) << "QVC_PROGRAM_DIR is not set";
        sources_ = std::make_unique<TempDir>();
        catalogue_ = LoadShippedCatalogue();
        ASSERT_NE(catalogue_, nullptr);
    }
    static void TearDownTestSuite()
    {
        sources_.reset();
        catalogue_.reset();
    }

    void SetUp() override { run_.SetUp(); }
    void TearDown() override { run_.TearDown(); }

    std::unique_ptr<IVideoTask> Prepare(const std::string& source, const std::string& format,
                                        IVideoTaskCallback* callback) const
    {
        return run_.Prepare(*catalogue_, source, format, callback);
    }

    static inline std::unique_ptr<TempDir> sources_;
    static inline std::unique_ptr<FormatCatalogue> catalogue_;
    ShippedRunFolders run_;
};
