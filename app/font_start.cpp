#include "app/font_start.h"

#include <fontconfig/fontconfig.h>

#include <future>
#include <mutex>

#include "common/batch_work.h"

namespace {

std::mutex g_mutex;
std::shared_future<void> g_configured;

}  // namespace

void StartFontConfiguration()
{
    std::lock_guard lock(g_mutex);
    if (g_configured.valid())
        return;
    g_configured = std::async(std::launch::async, [] {
                       RunAsBatchWork();
                       FcInit();
                   }).share();
}

void AwaitFontConfiguration()
{
    std::shared_future<void> configured;
    {
        std::lock_guard lock(g_mutex);
        configured = g_configured;
    }
    if (configured.valid())
        configured.wait();
}
