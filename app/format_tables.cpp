#include "app/format_tables.h"

#include <future>
#include <mutex>

#include "common/app_path.h"
#include "common/batch_work.h"

namespace {

std::mutex g_mutex;
std::future<FormatTables> g_started;

}  // namespace

FormatTables ReadFormatTables(const std::string& folder)
{
    FormatTables tables;
    tables.folder = folder;
    if (LoadAudioParameters(tables.catalogue, folder + kAudioParametersFile) &&
        LoadVideoFrameRates(tables.catalogue, folder + kVideoFrameRatesFile) &&
        LoadVideoFormats(tables.catalogue, folder + kVideoFormatsFile))
        tables.current_format = LoadCurrentFormat(tables.catalogue, folder + kCurrentFormatFile);
    return tables;
}

void StartReadingFormatTables()
{
    std::string folder;
    if (!GetAppPathWithSeparator(folder))
        return;
    std::lock_guard lock(g_mutex);
    if (!g_started.valid())
        g_started = std::async(std::launch::async, [folder] {
            RunAsBatchWork();
            return ReadFormatTables(folder);
        });
}

std::optional<FormatTables> TakeStartedFormatTables(const std::string& folder)
{
    std::future<FormatTables> started;
    {
        std::lock_guard lock(g_mutex);
        started = std::move(g_started);
    }
    if (!started.valid())
        return std::nullopt;
    FormatTables tables = started.get();
    if (tables.folder != folder)
        return std::nullopt;
    return tables;
}
