/*
 * Maps a task kind to a new DVD-folder or media-file task; any other value gives null.
 */
#include "engine/task_factory.h"

#include "engine/dvd_task.h"
#include "engine/general_task.h"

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
