/*
 * Sets up what every edit page shares: the fixed grey background, the one-time run of
 * OnInitDialog, the modified flag with its message to the parent, and the keys kept from the
 * dialog.
 */
#include "edit/pages/preview_page_base.h"

#include <QKeyEvent>
#include <QPalette>

CPreviewPageBase::CPreviewPageBase(EditSettings* settings, QWidget* parent) : QWidget(parent), settings_(settings)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(kEditPageBackground));
    setPalette(palette);
    // Without auto-fill the Window colour set above would not be painted.
    setAutoFillBackground(true);
}

void CPreviewPageBase::InitDialog()
{
    if (initialised_)
        return;
    OnInitDialog();
    initialised_ = true;
}

void CPreviewPageBase::NotifyModified()
{
    modified_ = true;
    SendControlEvent(parentWidget(), WM_EDITPAGE_MODIFIED, 0, 0);
}

void CPreviewPageBase::keyPressEvent(QKeyEvent* event)
{
    // Taken here so that they never reach the dialog's OK and Cancel.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
