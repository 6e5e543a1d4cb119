#pragma once
// Makes the conversion task of a source's kind.

#include <cstdint>
#include <memory>

#include "engine/video_task.h"

enum TaskKind : int32_t {
    kDvdFolderTask = 0,
    kMediaFileTask = 1,
};

// A new task of the kind; null for an unknown kind. Destroying a
// task stops its encoder, waits for its end and deletes the task's temporary files; its callback
// hears nothing more. A task must not be destroyed from its own callback.
std::unique_ptr<IVideoTask> CreateVideoTask(int32_t kind);
