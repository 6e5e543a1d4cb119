/*
 * Runs the skinned frame's life cycle. The constructor fixes the frame, the first showing calls
 * the hooks once, and resize and paint keep the layout, outline and skin matched to clientRect_.
 * Both the set-up and every resize refresh clientRect_ before LayoutControls. background_ is
 * filled by LoadSkin and read by PaintSkin.
 */
#include "frame/skinned_dialog.h"

#include <QPaintEvent>
#include <QPainter>

#include "controls/gui_font.h"
#include "controls/mem_dc.h"
#include "controls/program_file.h"
#include "controls/skin_failure.h"
#include "frame/caption_drag.h"
#include "frame/window_region.h"

CSkinnedDialog::CSkinnedDialog(const SkinnedFrame& frame, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags | Qt::FramelessWindowHint), frame_(frame)
{
    setFont(DefaultGuiFont());
    // The skin is painted in full on every pass; nothing shows through.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // An empty size leaves the window free to size itself.
    if (!frame_.size.isEmpty())
        setFixedSize(frame_.size);
    if (frame_.captionStrip > 0)
        captionDrag_ = new CaptionDrag(this, frame_.captionStrip);
}

void CSkinnedDialog::setVisible(bool visible)
{
    // Set up on the first showing, as a dialog is before it appears.
    if (visible && !initialised_) {
        // The flag is set before OnInitDialog, so a showing from inside the hooks does not run the
        // set-up again.
        initialised_ = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

bool CSkinnedDialog::InCaptionStrip(const QPoint& clientPoint) const
{
    return captionDrag_ && captionDrag_->InStrip(clientPoint);
}

bool CSkinnedDialog::OnInitDialog()
{
    BeginInit();
    SetUp();
    // The rectangle is read here because no resize event may have reached the window before its
    // first showing.
    clientRect_ = rect();
    LayoutControls();
    EndInit();
    return true;
}

void CSkinnedDialog::SetUp()
{
    if (!LoadSkin())
        ReportSkinFailure(SkinFailure::LoadResources);
    if (!InitControls())
        ReportSkinFailure(SkinFailure::InitControls);
}

bool CSkinnedDialog::LoadSkin()
{
    // A window without a background picture loads nothing and succeeds.
    if (!frame_.background)
        return true;
    QString path;
    return ProgramFilePath(QString::fromUtf8(frame_.background), path) && LoadBitmapFromFile(path, background_);
}

void CSkinnedDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    clientRect_ = rect();
    LayoutControls();
    UpdateWindowRegion();
}

bool CSkinnedDialog::UpdateWindowRegion()
{
    // Zero or a negative ellipse never calls setMask, so the window keeps whatever mask it has,
    // and this counts as success.
    if (frame_.cornerEllipse <= 0)
        return true;
    return SetRoundedWindowRegion(this, frame_.cornerEllipse);
}

void CSkinnedDialog::paintEvent(QPaintEvent* event)
{
    // Only the part that needs it is drawn: a control's change repaints its own area, not the
    // whole window.
    QPainter painter(this);
    const QRect area = event->rect().intersected(clientRect_);
    CMemDCEx memory(area, &painter);
    if (!memory.valid())
        return;
    // With an area at (40, 10), client point (40, 10) lands at the buffer's origin, so the fill
    // and PaintSkin can work in client coordinates.
    memory.translate(-area.topLeft());
    memory.fillRect(QRect(QPoint(0, 0), clientRect_.size()), frame_.fill);
    PaintSkin(memory);
}

void CSkinnedDialog::PaintSkin(QPainter& painter)
{
    StretchBitmapToRect(QRect(QPoint(0, 0), clientRect_.size()), painter, background_);
}
