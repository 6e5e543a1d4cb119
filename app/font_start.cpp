/*
 * Runs fontconfig's FcInit once on a helper thread, kept as a shared ClaimedTask that
 * AwaitFontConfiguration can wait on. The mutex only guards the pointer; the waiting happens
 * outside it, so a waiter never blocks StartFontConfiguration.
 */
#include "app/font_start.h"

#include <fontconfig/fontconfig.h>

#include <future>
#include <memory>
#include <mutex>

#include "common/helper_start.h"

namespace {

std::mutex g_mutex;
std::shared_ptr<ClaimedTask<void>> g_configured;
std::future<void> g_helper;

}  // namespace

void StartFontConfiguration()
{
    std::lock_guard lock(g_mutex);
    if (g_configured)
        return;
    g_configured = std::make_shared<ClaimedTask<void>>([] { FcInit(); });
    g_helper = StartOnHelper(g_configured);
}

void AwaitFontConfiguration()
{
    std::shared_ptr<ClaimedTask<void>> configured;
    {
        std::lock_guard lock(g_mutex);
        configured = g_configured;
    }
    if (configured)
        configured->Get();
}
