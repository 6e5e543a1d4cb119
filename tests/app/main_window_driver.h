#pragma once
// Drives the main window's item list as a user would: files dropped on the window, rows selected.

#include <QList>
#include <QStringList>
#include <string>

class CListCtrlEx;
class CListCtrl_ToolTip;
class CLumMediaDlg;
class IVideoTask;

CListCtrl_ToolTip* FileList(CLumMediaDlg& window);
IVideoTask* RowTask(const CListCtrlEx& list, int row);
// The rows' texts of one column, top to bottom.
QStringList ColumnTexts(const CListCtrlEx& list, int column);

// Selects exactly these rows.
void SelectRows(CListCtrlEx& list, const QList<int>& rows);

// Drops the local files (or folders) on the window and lets it handle the drop.
void DropFiles(CLumMediaDlg& window, const QStringList& paths);
