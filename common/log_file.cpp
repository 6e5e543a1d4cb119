/*
 * Attaches a rolling log file to the root logger, so entries of every logger reach it. A trial
 * open checks the path first; the appender is found by name, so a second call replaces the first
 * file instead of writing each entry twice.
 */
#include "common/log_file.h"

#include <log4cplus/fileappender.h>
#include <log4cplus/layout.h>
#include <log4cplus/logger.h>

#include <cstdio>
#include <memory>

namespace {

constexpr const char* kAppenderName = "LogFile";
constexpr const char* kPattern = "%D{%Y-%m-%d %H:%M:%S} %-5p [%c] %m (%F:%L)%n";

// The appender reports an unusable file only to log4cplus's own diagnostics: find out first.
bool CanAppend(const std::string& path)
{
    // Mode "a" creates a missing file and never empties an existing log.
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

}  // namespace

bool InitLogFileAppender(const std::string& path, long max_file_size, int backup_count, bool immediate_flush)
{
    if (path.empty() || !CanAppend(path))
        return false;
    log4cplus::SharedAppenderPtr appender(
        new log4cplus::RollingFileAppender(path, max_file_size, backup_count, immediate_flush));
    appender->setName(kAppenderName);
    appender->setLayout(std::make_unique<log4cplus::PatternLayout>(kPattern));
    log4cplus::Logger root = log4cplus::Logger::getRoot();
    if (root.getAppender(kAppenderName))
        root.removeAppender(kAppenderName);
    root.addAppender(appender);
    return true;
}
