/*
 * Lays tabs out left to right from x = 2, each as wide as the item size or its text, and paints
 * them from halves of the tab bitmap over the pane background. current_ is -1 until a tab is
 * selected; SelectTab sets it quietly, while clicks and arrow keys go through ChangeSelection,
 * which swaps the pages and emits selectionChanged. lastMouse_ lets only close boxes whose hover
 * state changes be repainted.
 */
#include "controls/xp_tab_ctrl.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "controls/control_messages.h"
#include "controls/gui_font.h"
#include "controls/three_slice.h"

namespace {

constexpr QRgb kTabEdgeKey = qRgb(255, 0, 255);
constexpr int kTabEdge = 3;        // edge columns of each bitmap half, keyed
constexpr int kPaneCap = 4;        // caps of the pane background
constexpr int kFirstItemLeft = 2;  // the first item's slot starts here
constexpr int kItemTop = 2;
constexpr int kTextDrop = 5;  // the text starts this far below the tab's top
// Text beyond this many characters is dropped both when sizing an item and when drawing it.
constexpr int kMaxTextLength = 127;
constexpr QColor kCloseBoxFrame(255, 26, 10);
constexpr QColor kCloseCrossHot(255, 100, 30);
constexpr QColor kCloseCross(88, 88, 88);

// A text wider than its tab loses its padding spaces first, then its end, rather than being cut
// off at the tab's edges.
QString FitTabText(const QString& text, int width)
{
    const QFontMetrics metrics(DefaultGuiFont());
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    return metrics.elidedText(text.trimmed(), Qt::ElideRight, width);
}

}  // namespace

CXPTabCtrl::CXPTabCtrl(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
    // Not opaque: the owner shows through the keyed corners of the pane and of the tabs.
    setMouseTracking(true);
}

bool CXPTabCtrl::SetTabBitmap(const QString& path)
{
    // On failure this returns before tabEdges_ is rebuilt, so the keyed copy still matches the
    // kept bitmap.
    if (!LoadBitmapFromFile(path, tabBitmap_))
        return false;
    tabEdges_ = MakeColourKeyedCopy(tabBitmap_.image(), kTabEdgeKey);
    update();
    return true;
}

bool CXPTabCtrl::SetBackgroundBitmap(const QString& path)
{
    const bool loaded = LoadBitmapFromFile(path, background_);
    update();
    return loaded;
}

void CXPTabCtrl::SetItemSize(QSize size)
{
    itemSize_ = size;
    update();
}

int CXPTabCtrl::InsertItem(int index, const QString& text, QWidget* page)
{
    index = std::clamp(index, 0, GetItemCount());
    // Example: with the selection at 2, inserting at 1 or at 2 moves it to 3; with no selection
    // (-1) it stays -1.
    items_.insert(index, Item{text, page, false});
    // The selected tab keeps its selection when a tab goes in before it.
    if (current_ >= index)
        ++current_;
    update();
    return index;
}

QString CXPTabCtrl::GetItemText(int index) const
{
    return index >= 0 && index < GetItemCount() ? items_[index].text : QString();
}

QWidget* CXPTabCtrl::GetItemPage(int index) const
{
    return index >= 0 && index < GetItemCount() ? items_[index].page.data() : nullptr;
}

void CXPTabCtrl::SetItemCloseBox(int index, bool closeBox)
{
    if (index < 0 || index >= GetItemCount())
        return;
    items_[index].closeBox = closeBox;
    update();
}

void CXPTabCtrl::ShowPage(int index, bool show)
{
    if (QWidget* page = GetItemPage(index))
        page->setVisible(show);
}

void CXPTabCtrl::SelectTab(int index)
{
    if (index < 0 || index >= GetItemCount())
        return;
    // The new page is shown before the old one is hidden; from no selection the hide finds no page
    // and does nothing.
    ShowPage(index, true);
    if (index != current_)
        ShowPage(current_, false);
    current_ = index;
    update();
}

void CXPTabCtrl::ChangeSelection(int index)
{
    // An index of -1, as from a miss in HitTest or Left on the first tab, is dropped here, so the
    // arrow keys do not wrap.
    if (index < 0 || index >= GetItemCount() || index == current_)
        return;
    ShowPage(current_, false);
    current_ = index;
    update();
    ShowPage(current_, true);
    // The signal goes out last, once the new page is visible and current_ holds the new index.
    emit selectionChanged(current_);
}

int CXPTabCtrl::ItemWidth(int index) const
{
    // An item is as wide as the set size, or wider where its text needs more room than that leaves
    // inside the tab (4 px inset, the two keyed edges), so that no text is cut short.
    const QFontMetrics metrics(DefaultGuiFont());
    const int text = metrics.horizontalAdvance(items_[index].text.left(kMaxTextLength));
    // Example: an item size 100 wide and a text of 120 px give max(100, 120 + 4 + 6) = 130.
    return std::max(itemSize_.width(), text + 4 + 2 * kTabEdge);
}

QRect CXPTabCtrl::GetItemRect(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return {};
    int left = kFirstItemLeft;
    // Each slot starts where the earlier ones end: with widths 100 and 130, item 2 starts at 2 +
    // 100 + 130 = 232.
    for (int i = 0; i < index; ++i)
        left += ItemWidth(i);
    return QRect(left, kItemTop, ItemWidth(index), itemSize_.height());
}

QRect CXPTabCtrl::TabRect(int index) const
{
    const QRect item = GetItemRect(index);
    if (item.isNull())
        return {};
    // Example: an item at 102, 130 wide gives a tab from 106 with width 126; the first tab starts
    // 2 px left of its slot and is 2 px wider.
    const int left = index == 0 ? item.left() - 2 : item.left() + 4;
    return QRect(left, 0, item.left() + item.width() - left, height());
}

QRect CXPTabCtrl::CloseBoxRect(int index) const
{
    const QRect item = GetItemRect(index);
    if (item.isNull())
        return {};
    const int right = item.left() + item.width();
    const int centre = item.top() + item.height() / 2;
    // A 12 px square whose right edge is 2 px inside the item's right and whose centre is 3 px
    // above the item's centre: item top 2, height 20 gives rows 3 to 14.
    return QRect(right - 14, centre - 9, 12, 12);
}

int CXPTabCtrl::HitTest(QPoint point) const
{
    // Only the client's vertical bounds are checked; across, the point must fall within an item's
    // slot.
    if (point.y() < 0 || point.y() >= height())
        return -1;
    for (int i = 0; i < GetItemCount(); ++i) {
        const QRect item = GetItemRect(i);
        if (point.x() >= item.left() && point.x() < item.left() + item.width())
            return i;
    }
    return -1;
}

void CXPTabCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    DrawBitmap3SliceH(background_, rect(), painter, kPaneCap, kPaneCap);
    for (int i = 0; i < GetItemCount(); ++i) {
        if (i != current_)
            DrawTab(painter, i);
    }
    if (current_ >= 0 && current_ < GetItemCount())
        DrawTab(painter, current_);
}

void CXPTabCtrl::DrawTab(QPainter& painter, int index)
{
    const QRect tab = TabRect(index);
    if (!tabBitmap_.isNull()) {
        const int half = tabBitmap_.width() / 2;
        // The left half serves the selected tab and the right half the rest: a 40 px bitmap gives
        // edges from columns 20-22 and 37-39 and a middle from 23-36, all stretched to the tab's
        // height.
        const int source = index == current_ ? 0 : half;
        const int height = tabBitmap_.height();
        const int right = tab.left() + tab.width();
        painter.drawImage(QRect(tab.left(), tab.top(), kTabEdge, tab.height()), tabEdges_,
                          QRect(source, 0, kTabEdge, height));
        painter.drawImage(QRect(tab.left() + kTabEdge, tab.top(), tab.width() - 2 * kTabEdge, tab.height()),
                          tabBitmap_.image(), QRect(source + kTabEdge, 0, half - 2 * kTabEdge, height));
        painter.drawImage(QRect(right - kTabEdge, tab.top(), kTabEdge, tab.height()), tabEdges_,
                          QRect(source + half - kTabEdge, 0, kTabEdge, height));
    }

    // The text must fit between the two edges and is placed 5 px below the tab's top, centred
    // across.
    const QString text = FitTabText(items_[index].text.left(kMaxTextLength), tab.width() - 2 * kTabEdge);
    if (!text.isEmpty()) {
        painter.setFont(DefaultGuiFont());
        painter.setPen(Qt::black);
        painter.drawText(tab.translated(0, kTextDrop), Qt::AlignHCenter | Qt::AlignTop, text);
    }

    if (!items_[index].closeBox)
        return;
    const QRect box = CloseBoxRect(index);
    const bool hot = box.contains(lastMouse_);
    if (hot) {
        painter.setPen(QPen(kCloseBoxFrame, 1));
        painter.setBrush(Qt::white);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setBrush(Qt::NoBrush);
    }
    painter.setPen(QPen(hot ? kCloseCrossHot : kCloseCross, 2));
    // The cross runs between points inset 3 px from the box's corners, drawn with a 2 px pen.
    const int left = box.left() + 3;
    const int top = box.top() + 3;
    const int right = box.left() + box.width() - 3;
    const int bottom = box.top() + box.height() - 3;
    painter.drawLine(left, top, right, bottom);
    painter.drawLine(left, bottom, right, top);
}

void CXPTabCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    // Because the close box lies inside the item, a click on it first selects that tab and then
    // asks the parent to close it, passing this control and the index.
    ChangeSelection(HitTest(point));
    if (current_ >= 0 && current_ < GetItemCount() && items_[current_].closeBox &&
        CloseBoxRect(current_).contains(point))
        SendControlEvent(parentWidget(), WM_XPTAB_CLOSETAB, reinterpret_cast<intptr_t>(this), current_);
}

void CXPTabCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    for (int i = 0; i < GetItemCount(); ++i) {
        const QRect box = CloseBoxRect(i);
        // Only boxes whose contains test differs between the new point and the old one are
        // repainted.
        if (items_[i].closeBox && box.contains(point) != box.contains(lastMouse_))
            update(box);
    }
    lastMouse_ = point;
}

void CXPTabCtrl::leaveEvent(QEvent* event)
{
    for (int i = 0; i < GetItemCount(); ++i) {
        if (items_[i].closeBox && CloseBoxRect(i).contains(lastMouse_))
            update(CloseBoxRect(i));
    }
    // update only schedules a paint, which runs after this reset, so the box is drawn in its plain
    // state.
    lastMouse_ = QPoint(-1, -1);
    QWidget::leaveEvent(event);
}

void CXPTabCtrl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Left)
        ChangeSelection(current_ - 1);
    else if (event->key() == Qt::Key_Right)
        ChangeSelection(current_ + 1);
    else
        QWidget::keyPressEvent(event);
}
