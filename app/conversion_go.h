#pragma once
// Go: the checked items of the main window's list, in row order, converted one after another in
// the progress dialog.

#include <functional>
#include <string>
#include <vector>

class CListCtrlEx;
class IVideoTask;
class QWidget;

// The tasks of the checked rows, in row order; rows without a task are skipped.
std::vector<IVideoTask*> CollectCheckedTasks(const CListCtrlEx& list);
// The output paths of all rows' tasks, in row order.
std::vector<std::string> CollectOutputNames(const CListCtrlEx& list);

// A run never overwrites an earlier result: each queued item whose encoder is idle and whose output
// file exists gets a fresh name in the same folder, unique against names_in_use (every row's
// output) and existing files. Returns the renamed items in queue order.
std::vector<IVideoTask*> RenameExistingOutputs(const std::vector<IVideoTask*>& queue,
                                               std::vector<std::string> names_in_use);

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
