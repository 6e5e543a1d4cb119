#pragma once
// Start-up work handed to other threads (the fonts, the format tables, the skin pictures) runs as
// batch work: a batch thread never preempts another at a wake-up, so the window's thread is not left
// waiting behind its own helpers on one core while the others are idle. Under load it still gets its
// fair share of the machine.

// Makes the calling thread a batch thread; does nothing on the main thread or where the system refuses.
void RunAsBatchWork();
