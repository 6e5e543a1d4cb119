/*
 * Helpers that find the main window's file list by its control id and act on it. They read each
 * row's task pointer and column texts, replace the current selection, and deliver a drag-enter
 * followed by a drop of local-file URLs. After the drop, pending events are processed so the
 * window has handled it before the caller checks anything.
 */
#include "tests/app/main_window_driver.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "app/app_ids.h"
#include "app/main_window.h"
#include "controls/control_id.h"
#include "controls/list_ctrl_tooltip.h"

CListCtrl_ToolTip* FileList(CLumMediaDlg& window)
{
    // qobject_cast yields null when no control has that id or it is of another class, so callers
    // that dereference the result rely on both.
    return qobject_cast<CListCtrl_ToolTip*>(FindControlById(&window, IDC_FILE_LIST));
}

IVideoTask* RowTask(const CListCtrlEx& list, int row)
{
    return static_cast<IVideoTask*>(list.GetItemData(row));
}

QStringList ColumnTexts(const CListCtrlEx& list, int column)
{
    QStringList texts;
    for (int row = 0; row < list.GetItemCount(); ++row)
        texts.append(list.GetItemText(row, column));
    return texts;
}

void SelectRows(CListCtrlEx& list, const QList<int>& rows)
{
    list.clearSelection();
    for (int row : rows)
        list.selectionModel()->select(list.model()->index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void DropFiles(CLumMediaDlg& window, const QStringList& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    const QPointF where(300, 300);
    // The drag-enter goes first and the drop follows at the same point, both sharing one MIME
    // payload that lives until this function returns.
    QDragEnterEvent enter(where.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
    QCoreApplication::processEvents();
}
