/*
 * Holds what both picker panes share: a pane-sized buffer with the visible slice of the content,
 * drawn on first use after Init and redrawn whole whenever the scroll changes. Painters are
 * translated by the scroll so that rows draw in content coordinates. Hovering redraws only the old
 * and new rows, records the highlighted row so that a full redraw keeps it, and asks the owner to
 * repaint the pane's rectangle.
 */
#include "controls/format_picker/picker_pane.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "controls/control_messages.h"
#include "controls/gui_font.h"
#include "controls/program_file.h"

void DrawMenuIcon(QPainter& painter, const MenuIconCache& icons, const std::string& name, int left, int top, int right,
                  int bottom)
{
    const auto found = icons.find(name);
    if (found == icons.end() || found->second.isNull())
        return;
    const QImage& icon = found->second;
    // Centres by halving the spare room: a 16-pixel icon in the band 0..30 lands at 0 + (30 - 16 -
    // 0) / 2 = 7.
    const int x = left + (right - icon.width() - left) / 2;
    const int y = top + (bottom - icon.height() - top) / 2;
    painter.drawImage(x, y, icon);
}

CPaintBase::CPaintBase() : nameFont_(FontFromLogFont({"Tahoma", -11, 400})) {}

CPaintBase::~CPaintBase() = default;

bool CPaintBase::Init(QWidget* owner, const QRect& paneRect)
{
    horizontalScroll_ = 0;
    verticalScroll_ = 0;
    owner_ = owner;
    paneRect_ = paneRect;
    if (!owner)
        return false;
    const QRect content = GetContentRect();
    QImage buffer(paneRect.size(), QImage::Format_ARGB32_Premultiplied);
    if (buffer.isNull())
        return false;
    backBuffer_ = buffer;
    contentHeight_ = content.height();
    // No row counts as highlighted in the new buffer, so its first full drawing shows every row in
    // the normal state.
    drawnHighlight_ = -1;
    undrawn_ = true;
    return true;
}

const QImage& CPaintBase::backBuffer() const
{
    // Drawing is what the pane shows, not a change of the pane.
    if (undrawn_)
        const_cast<CPaintBase*>(this)->RenderVisible();
    return backBuffer_;
}

void CPaintBase::RenderVisible()
{
    undrawn_ = false;
    if (backBuffer_.isNull())
        return;
    QPainter painter(&backBuffer_);
    PaintContent(painter, VisibleContent());
}

QImage CPaintBase::RenderContent(const QRect& area)
{
    QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (!picture.isNull()) {
        QPainter painter(&picture);
        PaintContent(painter, area);
    }
    return picture;
}

void CPaintBase::PaintContent(QPainter& painter, const QRect& area)
{
    // Shifts the area's top-left to the origin: for an area starting at content y 60, the row at y
    // 60 lands at picture y 0.
    painter.translate(-area.topLeft());
    FillBuffer(painter, area);
    DrawAll(painter, area);
    // Drawn after the normal rows, so a redraw caused by scrolling keeps the highlighted row on
    // top.
    if (drawnHighlight_ >= 0)
        DrawItem(painter, drawnHighlight_, kRowHighlighted);
}

int CPaintBase::Overhang(const MenuIconCache& icons, int otherHeight)
{
    // The result is the tallest picture, not its excess over the row, so callers widen the drawn
    // range by a whole picture height.
    int tallest = std::max(otherHeight, 0);
    for (const auto& [name, icon] : icons)
        tallest = std::max(tallest, icon.height());
    return tallest;
}

QRect CPaintBase::VisibleContent() const
{
    return {horizontalScroll_, verticalScroll_, paneRect_.width(), paneRect_.height()};
}

QPoint CPaintBase::ToContent(const QPoint& client) const
{
    // Example: point (210, 50) in the format pane at (202, 1), scrolled to 60, gives content point
    // (8, 109).
    return {client.x() + horizontalScroll_ - paneRect_.left(), client.y() + verticalScroll_ - paneRect_.top()};
}

int CPaintBase::HighlightedRow() const
{
    // Recomputed from the last pointer position, which is kept in content coordinates, so it names
    // the row under that content point.
    return lastPointer_ ? HitTest(lastPointer_->x(), lastPointer_->y()) : -1;
}

void CPaintBase::RedrawRow(int row, int state)
{
    if (backBuffer_.isNull())
        return;
    if (undrawn_)
        RenderVisible();
    {
        QPainter painter(&backBuffer_);
        painter.translate(-horizontalScroll_, -verticalScroll_);
        DrawItem(painter, row, state);
    }
    // A normal state clears the record only for the row it names, so returning some other row to
    // normal leaves the highlight standing.
    if (state != kRowNormal)
        drawnHighlight_ = row;
    else if (row == drawnHighlight_)
        drawnHighlight_ = -1;
    if (owner_)
        owner_->update(paneRect_);
}

void CPaintBase::TrackMouse(int x, int y)
{
    if (backBuffer_.isNull())
        return;
    const QPoint point = ToContent({x, y});
    const int row = HitTest(point.x(), point.y());
    if (row < 0)
        return;
    const int last = HighlightedRow();
    if (row != last) {
        if (last >= 0)
            RedrawRow(last, kRowNormal);
        RedrawRow(row, kRowHighlighted);
        // The category pane tells the popup, which shows the new category's formats at once.
        if (GetPaneKind() == 0)
            SendControlEvent(owner_, WM_XMENU_SHOWCATEGORY, last, row);
    }
    lastPointer_ = point;
}

void CPaintBase::Scroll(int delta)
{
    const int contentHeight = ContentHeight();
    // Content shorter than the pane, or not yet measured, does not scroll. Example: with content
    // 900 and pane 450, a scroll of 420 + 60 is clamped to 450.
    if (contentHeight == 0 || contentHeight < paneRect_.height())
        return;
    const int scroll = std::clamp(verticalScroll_ + delta, 0, contentHeight - paneRect_.height());
    if (scroll != verticalScroll_) {
        verticalScroll_ = scroll;
        RenderVisible();
    }
    if (owner_)
        owner_->update(paneRect_);
}

void CPaintBase::LoadRowBackground(const QString& file)
{
    QString path;
    if (ProgramFilePath(file, path))
        LoadBitmapFromFile(path, rowBackground_);
}

void CPaintBase::DrawRowBackground(QPainter& painter, const QRect& rect, int state,
                                   const QMargins& highlightInset) const
{
    StretchBitmapToRect(rect, painter, rowBackground_);
    if (state != kRowNormal)
        painter.fillRect(rect.marginsRemoved(highlightInset), kPaneHighlightColour);
}

void CPaintBase::FillBuffer(QPainter& painter, const QRect& rect) const
{
    if (rowBackground_.isNull()) {
        painter.fillRect(rect, Qt::white);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The source is the single pixel line at half the bitmap's height; without smoothing it is
    // repeated down the rectangle rather than blended.
    painter.drawImage(rect, rowBackground_.image(), QRect(0, rowBackground_.height() / 2, rowBackground_.width(), 1));
    painter.restore();
}
