/*
 * Gives each whole-conversion test the shipped format tables from the built program folder
 * (QVC_PROGRAM_DIR) and a program folder of its own. That folder has the encoder and presets
 * linked in, a log appender writing into it, and the app path pointed at it. Prepare builds a
 * media-file task in four steps: it inits the task on the source, applies the named format and the
 * catalogue's defaults to the profile, replaces "original" values from the source, and names the
 * output in the output folder. SetUp must run before Prepare, and TearDown resets the app path and
 * the encoder override.
 */
#include "tests/engine/shipped_run_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "common/app_path.h"
#include "common/log_file.h"
#include "engine/catalogue_xml.h"
#include "engine/task_factory.h"

std::string BuiltProgramDir()
{
    const char* dir = std::getenv("QVC_PROGRAM_DIR");
    return dir ? dir : "";
}

std::unique_ptr<FormatCatalogue> LoadShippedCatalogue()
{
    const std::string dir = BuiltProgramDir() + "/";
    auto catalogue = std::make_unique<FormatCatalogue>();
    // The tables load in a fixed order: audio parameters, frame rates, then formats. The first
    // failure stops the rest, and an unset folder is caught before any path is built from it.
    if (BuiltProgramDir().empty() || !LoadAudioParameters(*catalogue, dir + kAudioParametersFile) ||
        !LoadVideoFrameRates(*catalogue, dir + kVideoFrameRatesFile) ||
        !LoadVideoFormats(*catalogue, dir + kVideoFormatsFile)) {
        ADD_FAILURE() << "the shipped tables in \"" << dir << "\" did not load (QVC_PROGRAM_DIR set?)";
        return nullptr;
    }
    return catalogue;
}

void ShippedRunFolders::SetUp()
{
    ASSERT_FALSE(BuiltProgramDir().empty()) << "QVC_PROGRAM_DIR is not set";
    // Links rather than copies, so each test's program folder uses the built encoder and presets
    // in place.
    for (const char* name : {"ffmpeg", "ffpresets"})
        std::filesystem::create_symlink(BuiltProgramDir() + "/" + name, program_.file(name));
    SetAppPathOverride(program_.path());
    // The log is written to log_path_ inside the program folder, which is the file Log() later
    // reads back whole.
    ASSERT_TRUE(InitLogFileAppender(log_path_, 10485760, 5, true));
}

void ShippedRunFolders::TearDown()
{
    unsetenv("QVC_FFMPEG");
    SetAppPathOverride("");
}

std::unique_ptr<IVideoTask> ShippedRunFolders::Prepare(const FormatCatalogue& catalogue, const std::string& source,
                                                       const std::string& format, IVideoTaskCallback* callback) const
{
    auto task = CreateVideoTask(kMediaFileTask);
    task->Init(source, callback);
    const FormatItem& item = catalogue.FindFormatItemByName(format);
    // An unknown format name is reported with that name, but the task is still set up with
    // whatever item the lookup returned.
    EXPECT_NE(item.id, 0) << format;
    task->SetFormat(item.name, item.format, item.ext, item.vcodec, item.acodec);
    // Defaults go into the task's profile before ResolveOriginalSettings, so any "original" value
    // they bring is then replaced by the source's.
    catalogue.ApplyFormatDefaults(task->GetFormatName(), task->GetProfile());
    task->ResolveOriginalSettings();
    task->MakeOutputFilePath(out_.path(), {});
    return task;
}

std::string ShippedRunFolders::Log() const
{
    return ReadWholeFile(log_path_);
}
