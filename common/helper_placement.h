#pragma once
// Start-up work handed to other threads (the font configuration and list, the format tables, the skin
// pictures) should run beside the window's thread, not in its place. A kernel that packs threads onto
// few processors may start a helper on the window thread's own processor, where the two take turns for
// milliseconds while the other processors idle; the helper then steps off it.

// When the calling thread runs on the processor the main thread last ran on, keeps it off that one;
// does nothing on the main thread, with a single processor, or where the system refuses.
void StepOffTheMainThreadsProcessor();
