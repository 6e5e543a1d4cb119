#pragma once
// Counts what the program asks of operator new. Linked only into a test program of its own, since it
// replaces the global operator new and delete.

#include <cstddef>

// Bytes requested from operator new since the program started.
size_t AllocatedBytes();

// The most bytes held at once since the last ResetPeakHeldBytes, above what was held then.
size_t PeakHeldBytes();
void ResetPeakHeldBytes();
