/*
 * Reads the format tables on a helper thread and hands the result once to the main window.
 * StartReadingFormatTables stores the pending task under the mutex. TakeStartedFormatTables moves
 * the task out under the same mutex, so only the first taker gets it, and then waits for it
 * outside the lock.
 */
#include "app/format_tables.h"

#include <future>
#include <memory>
#include <mutex>

#include "common/app_path.h"
#include "common/helper_start.h"

namespace {

std::mutex g_mutex;
// Held by pointer: the tables move out to the one taker.
std::shared_ptr<ClaimedTask<std::shared_ptr<FormatTables>>> g_started;
std::future<void> g_helper;

}  // namespace

FormatTables ReadFormatTables(const std::string& folder)
{
    FormatTables tables;
    tables.folder = folder;
    // When the frame rates fail to load, the video formats are not read and current_format stays
    // empty.
    if (LoadAudioParameters(tables.catalogue, folder + kAudioParametersFile) &&
        LoadVideoFrameRates(tables.catalogue, folder + kVideoFrameRatesFile) &&
        LoadVideoFormats(tables.catalogue, folder + kVideoFormatsFile))
        tables.current_format = LoadCurrentFormat(tables.catalogue, folder + kCurrentFormatFile);
    return tables;
}

void StartReadingFormatTables()
{
    std::string folder;
    // Without a program folder nothing starts, and a later take gets nothing.
    if (!GetAppPathWithSeparator(folder))
        return;
    std::lock_guard lock(g_mutex);
    if (g_started)
        return;
    g_started = std::make_shared<ClaimedTask<std::shared_ptr<FormatTables>>>(
        [folder] { return std::make_shared<FormatTables>(ReadFormatTables(folder)); });
    g_helper = StartOnHelper(g_started);
}

std::optional<FormatTables> TakeStartedFormatTables(const std::string& folder)
{
    std::shared_ptr<ClaimedTask<std::shared_ptr<FormatTables>>> started;
    {
        std::lock_guard lock(g_mutex);
        started = std::move(g_started);
    }
    if (!started)
        return std::nullopt;
    // The tables are moved out of the task's result; g_started was cleared first, so no second
    // caller reaches that emptied result.
    FormatTables tables = std::move(*started->Get());
    // Tables read for another folder are dropped, and since g_started is already empty they cannot
    // be taken later either.
    if (tables.folder != folder)
        return std::nullopt;
    return tables;
}
