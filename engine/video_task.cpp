/*
 * Maps a task state code to the label the progress list shows for it.
 */
#include "engine/video_task.h"

#include <iterator>

const char* TaskStateText(int32_t state)
{
    static const char* const kTexts[] = {"Waitting", "Running", "Paused", "Stoped", "Finished", "Error!"};
    if (state < 0 || state >= static_cast<int32_t>(std::size(kTexts)))
        return "";
    return kTexts[state];
}
