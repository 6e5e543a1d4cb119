/*
 * Builds and drives the format picker popup: four scroll buttons placed in dialog units, two skin
 * strips, and the category and format panes at fixed rectangles, painted by copying each pane's
 * buffer. Mouse moves, releases and wheel turns go to the pane under the point. The category
 * pane's WM_XMENU_SHOWCATEGORY event switches the format pane's category. Each path that can
 * change a pane's scroll ends with UpdateScrollButtons.
 */
#include "controls/format_picker/picker_popup.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <initializer_list>

#include "controls/alpha_button.h"
#include "controls/control_id.h"
#include "controls/control_messages.h"
#include "controls/program_file.h"
#include "controls/skin_failure.h"
#include "engine/format_catalogue.h"

namespace {

// The picker's layout was drawn in dialog units of its 8-point font: 1.5 pixels across and 1.625
// down, rounded half away from zero.
constexpr int DluToPixelsX(int units)
{
    // Example: 44 units give (132 + 1) / 2 = 66 pixels, and the 22-unit button width gives 33.
    return (units * 3 + 1) / 2;
}
constexpr int DluToPixelsY(int units)
{
    // Example: the buttons' top of 281 units gives 3657 / 8 = 457, and their height of 14 gives
    // 23, inside the strips at 452..482.
    return (units * 13 + 4) / 8;
}
constexpr QRect DialogRect(int x, int y, int width, int height)
{
    return {DluToPixelsX(x), DluToPixelsY(y), DluToPixelsX(width), DluToPixelsY(height)};
}

constexpr int kButtonTop = 281;
constexpr int kButtonWidth = 22;
constexpr int kButtonHeight = 14;

constexpr const char* kLeftStrip = "menu_ico/menu_background.bmp";
constexpr const char* kRightStrip = "menu_ico/menu_background_sub.bmp";
constexpr const char* kArrowDown = "menu_ico/img_arrow_down.png";
constexpr const char* kArrowUp = "menu_ico/img_arrow_up.png";

CAlphaButton* MakeButton(QWidget* parent, int id, const char* text, int x)
{
    auto* button = new CAlphaButton(QString::fromLatin1(text), parent);
    SetControlId(button, id);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(DialogRect(x, kButtonTop, kButtonWidth, kButtonHeight));
    return button;
}

bool LoadStrip(const char* relative, SkinBitmap& bitmap)
{
    QString path;
    // False when the file is not found in the program folder or does not load; the load is tried
    // only after the path is found.
    return ProgramFilePath(QString::fromLatin1(relative), path) && LoadBitmapFromFile(path, bitmap);
}

bool LoadArrows(CAlphaButton* button, const char* relative)
{
    QString path;
    return ProgramFilePath(QString::fromLatin1(relative), path) && button->LoadImage(path);
}

}  // namespace

CXMenuDlg::CXMenuDlg(QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint),
      categoryDown_(MakeButton(this, kCategoryDownId, "Down", 44)),
      categoryUp_(MakeButton(this, kCategoryUpId, "Up", 72)),
      formatDown_(MakeButton(this, kFormatDownId, "Down", 241)),
      formatUp_(MakeButton(this, kFormatUpId, "Up", 269))
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A click on a category button scrolls one 30-pixel row; the format buttons scroll 60 pixels.
    connect(categoryDown_, &QAbstractButton::clicked, this, [this] { ScrollPane(categoryPane_, kCategoryStep); });
    connect(categoryUp_, &QAbstractButton::clicked, this, [this] { ScrollPane(categoryPane_, -kCategoryStep); });
    connect(formatDown_, &QAbstractButton::clicked, this, [this] { ScrollPane(formatPane_, kFormatStep); });
    connect(formatUp_, &QAbstractButton::clicked, this, [this] { ScrollPane(formatPane_, -kFormatStep); });
}

CXMenuDlg::~CXMenuDlg() = default;

bool CXMenuDlg::Create()
{
    setGeometry(0, 0, kWidth, kHeight);
    setFixedSize(kWidth, kHeight);

    if (!LoadStrip(kLeftStrip, leftStrip_) || !LoadStrip(kRightStrip, rightStrip_))
        ReportSkinFailure(SkinFailure::LoadResources);
    if (!LoadArrows(categoryDown_, kArrowDown) || !LoadArrows(categoryUp_, kArrowUp) ||
        !LoadArrows(formatDown_, kArrowDown) || !LoadArrows(formatUp_, kArrowUp))
        ReportSkinFailure(SkinFailure::InitControls);
    for (CAlphaButton* button : {categoryDown_, categoryUp_, formatDown_, formatUp_})
        button->MoveTo(button->x(), button->y());

    // Icons are loaded before either pane is initialised, and the format pane receives the cache
    // and its first category before its Init measures its rows.
    categoryPane_.LoadIcons();
    categoryPane_.Init(this, CategoryPaneRect());
    std::deque<FormatCategory>* categories = categoryPane_.categoryList();
    // With no list, or an empty one, the format pane keeps whatever category it had.
    FormatCategory* first = categories && !categories->empty() ? &categories->front() : nullptr;
    formatPane_.SetIconCache(categoryPane_.iconCache());
    if (first)
        formatPane_.SetCategory(first);
    formatPane_.Init(this, FormatPaneRect());
    UpdateScrollButtons();
    return true;
}

QStringList CXMenuDlg::SkinPictures(const std::deque<FormatCategory>* categories)
{
    QStringList pictures = CPaintCategory::SkinPictures() + CPaintSubitem::SkinPictures();
    for (const char* file : {kLeftStrip, kRightStrip, kArrowDown, kArrowUp})
        pictures << QString::fromLatin1(file);
    if (categories)
        pictures << CPaintCategory::IconFiles(*categories);
    return pictures;
}

CAlphaButton* CXMenuDlg::button(int id) const
{
    switch (id) {
    case kCategoryDownId:
        return categoryDown_;
    case kCategoryUpId:
        return categoryUp_;
    case kFormatDownId:
        return formatDown_;
    case kFormatUpId:
        return formatUp_;
    default:
        return nullptr;
    }
}

CPaintBase* CXMenuDlg::PaneAt(const QPoint& point)
{
    if (CategoryPaneRect().contains(point))
        return &categoryPane_;
    if (FormatPaneRect().contains(point))
        return &formatPane_;
    return nullptr;
}

void CXMenuDlg::UpdateScrollButtons()
{
    auto canScrollDown = [](const CPaintBase& pane) {
        // Example: with content 900 and a pane of 450, scrolling down stays possible while the
        // scroll is below 450.
        return pane.verticalScroll() < pane.ContentHeight() - pane.paneRect().height();
    };
    categoryUp_->setEnabled(categoryPane_.verticalScroll() != 0);
    formatUp_->setEnabled(formatPane_.verticalScroll() != 0);
    categoryDown_->setEnabled(canScrollDown(categoryPane_));
    formatDown_->setEnabled(canScrollDown(formatPane_));
}

void CXMenuDlg::ScrollPane(CPaintBase& pane, int delta)
{
    pane.Scroll(delta);
    UpdateScrollButtons();
}

void CXMenuDlg::ShowCategory(intptr_t row)
{
    std::deque<FormatCategory>* categories = categoryPane_.categoryList();
    if (!categories || row < 0 || row >= static_cast<intptr_t>(categories->size()))
        return;
    formatPane_.SetCategory(&(*categories)[static_cast<size_t>(row)]);
    // The new category's formats start at the top and may or may not fill the pane.
    UpdateScrollButtons();
}

bool CXMenuDlg::event(QEvent* event)
{
    if (ControlMessage(event) == WM_XMENU_SHOWCATEGORY) {
        auto* control = static_cast<ControlEvent*>(event);
        // The second value TrackMouse sends, the newly hovered row, arrives as lparam.
        ShowCategory(control->lparam());
        control->setResult(0);
        return true;
    }
    if (event->type() == QEvent::WindowDeactivate) {
        const bool handled = QWidget::event(event);
        // The base class handles the deactivation first; the popup then hides.
        hide();
        return handled;
    }
    return QWidget::event(event);
}

void CXMenuDlg::paintEvent(QPaintEvent*)
{
    // Straight onto the widget: Qt's backing store already buffers it, and a hover repaints only
    // the pane, which the painter's clip keeps to.
    QPainter dc(this);
    dc.fillRect(rect(), Qt::white);
    dc.setPen(QPen(Qt::black, 1));
    dc.drawRect(0, 0, kWidth - 1, kHeight - 1);
    // Separators: x = 201 between the category pane (1..200) and the format pane (202..601), and y
    // = 451 above the button strips.
    dc.drawLine(201, 0, 201, kHeight - 1);
    dc.drawLine(0, 451, kWidth - 1, 451);
    StretchBitmapToRect(LeftStripRect(), dc, leftStrip_);
    StretchBitmapToRect(RightStripRect(), dc, rightStrip_);
    // A pane whose Init never made a buffer is left showing the white fill.
    for (const CPaintBase* pane : std::initializer_list<const CPaintBase*>{&categoryPane_, &formatPane_})
        if (!pane->backBuffer().isNull())
            dc.drawImage(pane->paneRect().topLeft(), pane->backBuffer());
}

void CXMenuDlg::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // Points on the frame lines or the strips belong to no pane and move no highlight.
    if (CPaintBase* pane = PaneAt(point))
        pane->TrackMouse(point.x(), point.y());
    QWidget::mouseMoveEvent(event);
}

void CXMenuDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint point = event->position().toPoint();
        if (CPaintBase* pane = PaneAt(point)) {
            const QPoint content = pane->ToContent(point);
            // HitTest may return -1 below the last row; OnClick receives it as it is.
            pane->OnClick(pane->HitTest(content.x(), content.y()));
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void CXMenuDlg::wheelEvent(QWheelEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (CPaintBase* pane = PaneAt(point)) {
        // One notch (120) moves 30 pixels; turning away from the user scrolls towards the top.
        pane->Scroll(-(event->angleDelta().y() / 4));
        // Tracking again after the scroll highlights whichever row now lies under the pointer.
        pane->TrackMouse(point.x(), point.y());
    }
    // Run for every wheel turn, even outside the panes.
    UpdateScrollButtons();
    event->accept();
}
