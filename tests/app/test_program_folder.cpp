/*
 * Builds a temporary program folder for one test by copying the built skin folders and the shipped
 * XML tables into it, then points the app-path override at it until the object is destroyed.
 * Remove and Write change files inside it so a test can force a start-up failure. ClearQuitRequest
 * runs a one-shot event loop that exits at once.
 */
#include "tests/app/test_program_folder.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/app_path.h"

namespace fs = std::filesystem;

namespace {

// Turns an unset variable into an empty string, so a missing QVC_PROGRAM_DIR makes the skin copies
// come from folders relative to the working directory.
std::string EnvOrEmpty(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

TestProgramFolder::TestProgramFolder()
{
    const fs::path built = EnvOrEmpty("QVC_PROGRAM_DIR");
    const fs::path data = QVC_DATA_DIR;
    for (const char* folder : {"images", "menu_ico"})
        fs::copy(built / folder, fs::path(path()) / folder, fs::copy_options::recursive);
    for (const char* table :
         {"audio_paramters.xml", "vcdoec_frame_rate.xml", "video_formats.xml", "current_format.xml"})
        fs::copy_file(data / table, fs::path(path()) / table);
    SetAppPathOverride(path());
}

TestProgramFolder::~TestProgramFolder()
{
    SetAppPathOverride("");
}

void TestProgramFolder::Remove(const std::string& relative) const
{
    fs::remove(file(relative));
}

void TestProgramFolder::Write(const std::string& relative, const std::string& text) const
{
    std::ofstream(file(relative), std::ios::binary | std::ios::trunc) << text;
}

void ClearQuitRequest()
{
    // The application's own loop starts afresh and ends at once, which resets the quit state.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}
