/*
 * Checks the rolling log file that InitLogFileAppender sets up and CLumLog writes to. Each test
 * attaches a file appender to the root logger inside a fresh temporary folder. It then writes
 * error entries and reads the file back line by line. The checks cover the entry's content, failed
 * set-up, replacement, rolling and concurrent writers.
 */
#include <gtest/gtest.h>

#include <log4cplus/logger.h>

#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

#include "common/log_file.h"
#include "common/lum_log.h"
#include "tests/support/temp_dir.h"

namespace {

class LogFileTest : public ::testing::Test {
protected:
    // The root logger is shared by every test in the process. Without removing its appenders here,
    // a later test would start with this test's file appender still attached and still writing.
    ~LogFileTest() override { log4cplus::Logger::getRoot().removeAllAppenders(); }
    TempDir dir;
};

// Splits on newlines with getline, so a trailing newline adds no empty line and an empty file
// yields zero lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(LogFileTest, ErrorEntryNamesLoggerLevelTextAndSource)
{
    const std::string path = dir.file("LogFile.log");
    ASSERT_TRUE(InitLogFileAppender(path, 10485760, 5, true));
    CLumLog log;
    log.WriteErrorLog("function: CGeneralTask::Start(), Running().");
    const auto lines = Lines(ReadWholeFile(path));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("ERROR"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("[CGeneralTask]"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("function: CGeneralTask::Start(), Running()."), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("..\\common\\Lumlog:90"), std::string::npos) << lines[0];
}

TEST_F(LogFileTest, LoggerBelowErrorWritesNothing)
{
    const std::string path = dir.file("LogFile.log");
    ASSERT_TRUE(InitLogFileAppender(path, 10485760, 5, true));
    CLumLog log;
    // Logger levels outlive a single test, so the level is raised to FATAL only around the one
    // write and set back to INFO before the check.
    log4cplus::Logger::getInstance("CGeneralTask").setLogLevel(log4cplus::FATAL_LOG_LEVEL);
    log.WriteErrorLog("hidden");
    log4cplus::Logger::getInstance("CGeneralTask").setLogLevel(log4cplus::INFO_LOG_LEVEL);
    EXPECT_EQ(ReadWholeFile(path), "");
}

TEST_F(LogFileTest, UnwritablePathFailsAndAttachesNothing)
{
    // A missing parent folder, a path naming a folder and an empty path must each fail, and none
    // may leave an appender on the root logger.
    EXPECT_FALSE(InitLogFileAppender(dir.file("no/such/folder/LogFile.log"), 10485760, 5, true));
    EXPECT_FALSE(InitLogFileAppender(dir.path(), 10485760, 5, true));  // a folder
    EXPECT_FALSE(InitLogFileAppender("", 10485760, 5, true));
    EXPECT_TRUE(log4cplus::Logger::getRoot().getAllAppenders().empty());
}

TEST_F(LogFileTest, SecondSetUpReplacesTheFirstFile)
{
    ASSERT_TRUE(InitLogFileAppender(dir.file("a.log"), 10485760, 5, true));
    ASSERT_TRUE(InitLogFileAppender(dir.file("b.log"), 10485760, 5, true));
    CLumLog().WriteErrorLog("entry");
    // The first file stays empty: the second call detached its appender instead of adding a second
    // one beside it.
    EXPECT_EQ(ReadWholeFile(dir.file("a.log")), "");
    EXPECT_EQ(Lines(ReadWholeFile(dir.file("b.log"))).size(), 1u);
}

TEST_F(LogFileTest, RollsAtTheSizeLimitAndKeepsTheBackupCount)
{
    // log4cplus does not roll below 200 KiB.
    const long limit = 200 * 1024;
    const std::string path = dir.file("LogFile.log");
    ASSERT_TRUE(InitLogFileAppender(path, limit, 2, true));
    CLumLog log;
    // 5000 entries of 200 characters plus their prefix come to roughly 1 MB, about five times the
    // 204800-byte limit. The file therefore rolls more often than two backups allow, and the
    // oldest must be dropped.
    const std::string text(200, 'x');
    for (int i = 0; i < 5000; ++i)
        log.WriteErrorLog(text);
    EXPECT_TRUE(std::filesystem::exists(path + ".1"));
    EXPECT_TRUE(std::filesystem::exists(path + ".2"));
    EXPECT_FALSE(std::filesystem::exists(path + ".3"));
    for (const std::string& file : {path, path + ".1", path + ".2"})
        EXPECT_LE(std::filesystem::file_size(file), static_cast<uintmax_t>(limit) + 1024) << file;
}

TEST_F(LogFileTest, EntriesFromManyThreadsStayWhole)
{
    const std::string path = dir.file("LogFile.log");
    ASSERT_TRUE(InitLogFileAppender(path, 10485760, 5, true));
    CLumLog log;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 100; ++i)
                log.WriteErrorLog("thread " + std::to_string(t) + " entry " + std::to_string(i) + " end");
        });
    for (auto& thread : threads)
        thread.join();
    const auto lines = Lines(ReadWholeFile(path));
    // Four threads times 100 entries gives 400 lines. Any other count, or a line lacking the
    // closing " end" with its source suffix, means two entries were interleaved.
    ASSERT_EQ(lines.size(), 400u);
    for (const auto& line : lines)
        EXPECT_NE(line.find(" end (..\\common\\Lumlog:90)"), std::string::npos) << line;
}

}  // namespace
