/*
 * Paints the last picture the preview player hands over, and turns left-button presses, moves and
 * releases into calls on the bound page. Before each call, pane points are mapped to source pixels
 * through Mapping. Accepts lets input through only when a page and settings are bound and the
 * page's edit view matches this pane's view. The cursor each page call returns is set on the
 * widget.
 */
#include "edit/preview/static_preview.h"

#include <QMouseEvent>
#include <QPainter>

#include "edit/geometry/preview_drag_page.h"
#include "edit/preview/live_crop.h"

CStaticPreview::CStaticPreview(PreviewView view, QWidget* parent) : QWidget(parent), view_(view)
{
    // Hovering sets the cursor, so moves without a button are wanted too.
    setMouseTracking(true);
}

void CStaticPreview::Bind(PreviewDragPage* page, const EditSettings* settings)
{
    page_ = page;
    settings_ = settings;
}

std::optional<PaneMapping> CStaticPreview::Mapping() const
{
    if (!settings_)
        return std::nullopt;
    return PaneMappingFor(rect(), SourceFrameSize(*settings_), ShownCropArea(*settings_), fitToCrop_, outputFrame_);
}

void CStaticPreview::SetPreviewFrame(const QImage& frame)
{
    frame_ = frame;
    update();
}

void CStaticPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The background fills the pane whenever the picture is missing or has another size. A picture
    // is drawn from the top left, clipped to the pane and never scaled.
    if (frame_.isNull() || frame_.size() != size())
        painter.fillRect(rect(), QColor(56, 56, 56));
    if (!frame_.isNull())
        painter.drawImage(QRect(QPoint(0, 0), frame_.size().boundedTo(size())), frame_,
                          QRect(QPoint(0, 0), frame_.size().boundedTo(size())));
}

bool CStaticPreview::Accepts() const
{
    // A page that drags in the other view gets no input from this pane.
    return page_ && settings_ && page_->GetEditView() == view_;
}

void CStaticPreview::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Input for a page that drags elsewhere is dropped here rather than passed to the dialog.
    event->accept();
    if (!Accepts())
        return;
    const auto mapping = Mapping();
    if (!mapping)
        return;
    // A press at a point that maps to no source pixel starts nothing.
    const auto point = MapDisplayToSource(mapping->shown, mapping->display, event->position().toPoint());
    if (point)
        setCursor(page_->OnPreviewButtonDown(mapping->display, *point));
}

void CStaticPreview::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (!Accepts())
        return;
    const auto mapping = Mapping();
    const auto point = mapping ? MapDisplayToSource(mapping->shown, mapping->display, event->position().toPoint())
                               : std::nullopt;
    if (!point) {
        // The drag ends even when the pane lost its geometry meanwhile.
        page_->CancelDrag();
        unsetCursor();
        return;
    }
    setCursor(page_->OnPreviewButtonUp(mapping->display, *point));
}

void CStaticPreview::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!Accepts())
        return;
    const auto mapping = Mapping();
    const QPoint at = event->position().toPoint();
    // Outside the picture nothing moves; a drag resumes from the last point inside.
    if (!mapping || !mapping->display.contains(at))
        return;
    const auto point = MapDisplayToSource(mapping->shown, mapping->display, at);
    if (!point)
        return;
    // Shift or Control held, or any button besides the left one, counts as no plain left drag; the
    // page gets the flag and decides what to do.
    const bool leftButtonOnly = event->buttons() == Qt::LeftButton &&
                                !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    // A move that returns no cursor leaves the current one in place.
    if (const auto cursor = page_->OnPreviewMouseMove(leftButtonOnly, *point, mapping->display))
        setCursor(*cursor);
}
