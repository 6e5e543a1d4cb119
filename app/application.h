#pragma once
// The application: prepares the program folder's log and "temp" folder, runs the main window
// modally, and cleans up after it. A media library that cannot be loaded when first needed is
// told in a message box while it lives. What killed sessions left behind is swept at start-up and at
// exit whenever no other instance runs (see instance_lock.h).

class CLumMediaApp {
public:
    CLumMediaApp();
    ~CLumMediaApp();
    CLumMediaApp(const CLumMediaApp&) = delete;
    CLumMediaApp& operator=(const CLumMediaApp&) = delete;

    // Runs the program. True when it ended early (program folder unknown, "temp" not creatable),
    // false after the main window has run.
    bool InitInstance();
};

// The message shown when "temp" cannot be made beside the program.
inline constexpr const char* kReadOnlyDiskText =
    "This program is now running on a readonly disk, \nplease move it to a writable disk and run again.";
