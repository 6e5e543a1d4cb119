#pragma once
// The queue of a run: the checked rows' tasks in row order, and the rule that a run never
// overwrites an earlier result. The Go command and the progress dialog both apply it.

#include <string>
#include <vector>

class CListCtrlEx;
class IVideoTask;

// The tasks of the checked rows, in row order; rows without a task are skipped.
std::vector<IVideoTask*> CollectCheckedTasks(const CListCtrlEx& list);
// The output paths of all rows' tasks, in row order.
std::vector<std::string> CollectOutputNames(const CListCtrlEx& list);

// A run never overwrites an earlier result: each queued item whose encoder is idle and whose output
// file exists gets a fresh name in the same folder, unique against names_in_use (every row's
// output) and existing files. Returns the renamed items in queue order.
std::vector<IVideoTask*> RenameExistingOutputs(const std::vector<IVideoTask*>& queue,
                                               std::vector<std::string> names_in_use);
