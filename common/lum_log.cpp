/*
 * Sends task failures to the named logger, one entry at a time per object under its mutex; each
 * construction sets that shared logger's level to INFO, so ERROR entries pass.
 */
#include "common/lum_log.h"

#include <log4cplus/logger.h>
#include <log4cplus/loglevel.h>

#include <mutex>

namespace {

constexpr const char* kLoggerName = "CGeneralTask";
// Where an entry says it comes from.
constexpr const char* kSourceName = "..\\common\\Lumlog";
constexpr int kSourceLine = 90;

}  // namespace

struct CLumLog::Impl {
    std::mutex lock;
    log4cplus::Logger logger = log4cplus::Logger::getInstance(kLoggerName);
};

CLumLog::CLumLog() : impl_(std::make_unique<Impl>())
{
    impl_->logger.setLogLevel(log4cplus::INFO_LOG_LEVEL);
}

CLumLog::~CLumLog() = default;

void CLumLog::WriteErrorLog(const std::string& text)
{
    std::lock_guard lock(impl_->lock);
    // forcedLog skips the level check, so it is made here first.
    if (impl_->logger.isEnabledFor(log4cplus::ERROR_LOG_LEVEL))
        impl_->logger.forcedLog(log4cplus::ERROR_LOG_LEVEL, text, kSourceName, kSourceLine);
}
