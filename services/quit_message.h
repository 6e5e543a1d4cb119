#pragma once
// The request to end the application: queued, so it also ends an event loop that only starts
// after the request (a window that fails while it is being set up closes as soon as it runs).
// It ends every running event loop, modal ones included.

void PostQuitMessage(int exitCode);
