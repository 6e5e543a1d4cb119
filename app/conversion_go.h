#pragma once
// Go: the checked items of the main window's list, in row order, converted one after another in
// the progress dialog.

#include <functional>

class CListCtrlEx;
class IVideoTask;
class QWidget;

struct GoHooks {
    // Stops the player panel and disables its Play button; may be empty.
    std::function<void()> stopPlayer;
    // Shows an item's output in its row again: renamed before the run, as an item starts, or as its
    // result got its name; may be empty.
    std::function<void(IVideoTask*)> refreshRow;
};

// Collects the checked rows' tasks, renames outputs that exist, stops the player and runs the
// progress dialog over the queue as a modal child of parent. Returns once the dialog has closed;
// the rows keep their tasks and the tasks their end states.
void ConvertCheckedItems(const CListCtrlEx& list, QWidget* parent, const GoHooks& hooks);
