#include "app/font_start.h"

#include <fontconfig/fontconfig.h>

#include <future>
#include <memory>
#include <mutex>

#include "common/claimed_task.h"
#include "common/helper_placement.h"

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
    g_helper = std::async(std::launch::async, [configured = g_configured] {
        StepOffTheMainThreadsProcessor();
        configured->TryRun();
    });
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
