#pragma once
// Start-up work handed to other threads (the fonts, the format tables, the skin pictures) runs as
// batch work: a batch thread never preempts another at a wake-up, so the window's thread is not left
// waiting behind its own helpers on one core while the others are idle. Under load it still gets its
// fair share of the machine. A kernel may also pack threads onto few processors; a helper placed on the
// window's own processor moves off it.

// Makes the calling thread a batch thread and, when it runs on the processor the main thread last ran
// on, moves it off that one; does nothing on the main thread or where the system refuses.
void RunAsBatchWork();
