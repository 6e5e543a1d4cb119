#include "engine/video_task.h"

#include "engine/dvd_task.h"
#include "engine/general_task.h"

const char* TaskStateText(int32_t state)
{
    static const char* const kTexts[] = {"Waitting", "Running", "Paused", "Stoped", "Finished", "Error!"};
    if (state < 0 || state >= static_cast<int32_t>(std::size(kTexts)))
        return "";
    return kTexts[state];
}

std::unique_ptr<IVideoTask> CreateVideoTask(int32_t kind)
{
    switch (kind) {
    case kDvdFolderTask:
        return std::make_unique<CDvdTask>();
    case kMediaFileTask:
        return std::make_unique<CGeneralTask>();
    default:
        return nullptr;
    }
}
