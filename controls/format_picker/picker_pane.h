#pragma once
// The two panes of the format picker are painters, not windows: each draws the rows it shows into
// an off-screen buffer of the pane's size, and the popup copies that buffer into the pane's
// rectangle. The buffer never grows with the content: a table of thousands of formats costs no
// more than a few, and scrolling draws the newly shown rows.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <map>
#include <optional>
#include <string>

#include "controls/skin_bitmap.h"

class QPainter;

// Icons of the picker by file name; the first picture loaded for a name wins.
using MenuIconCache = std::map<std::string, QImage>;

// Draws the cached icon at its natural size centred in the band [left, right) x [top, bottom);
// nothing when the name is not cached or its file did not load.
void DrawMenuIcon(QPainter& painter, const MenuIconCache& icons, const std::string& name, int left, int top, int right,
                  int bottom);

// Rows are drawn in one of these states; a pressed row looks like a highlighted one.
enum PaneRowState { kRowNormal = 0, kRowHighlighted = 1, kRowPressed = 2 };

// Fill of a highlighted row.
inline constexpr QColor kPaneHighlightColour{166, 171, 173};

class CPaintBase {
public:
    CPaintBase();
    virtual ~CPaintBase();
    CPaintBase(const CPaintBase&) = delete;
    CPaintBase& operator=(const CPaintBase&) = delete;

    // 0 for the category pane, 1 for the format pane.
    virtual int GetPaneKind() const = 0;
    virtual void OnClick(int row) = 0;
    // The row at a point of the content, or -1.
    virtual int HitTest(int x, int y) const = 0;
    // A row's rectangle in the content.
    virtual QRect GetItemRect(int row) const = 0;
    // The content's size; the format pane measures its rows here.
    virtual QRect GetContentRect() = 0;
    // Draws, in the normal state and in content coordinates, what lies in area: the rows meeting
    // it and whatever of theirs reaches into it.
    virtual void DrawAll(QPainter& painter, const QRect& area) = 0;
    virtual void DrawItem(QPainter& painter, int row, int state) = 0;

    // Remembers the popup and the pane's rectangle in it (popup client coordinates), measures the
    // content, scrolls back to the top and makes a new buffer, into which what the pane shows is
    // drawn when the buffer is first needed (the picker is made hidden at start-up). False, keeping
    // the old buffer, when there is no popup or no buffer of the pane's size can be made.
    bool Init(QWidget* owner, const QRect& paneRect);
    // Moves the highlight to the row under the pointer (popup client coordinates). Over no row
    // nothing changes.
    void TrackMouse(int x, int y);
    // Scrolls by delta pixels (positive: down), kept within the content.
    void Scroll(int delta);

    QWidget* owner() const { return owner_; }
    const QRect& paneRect() const { return paneRect_; }
    int horizontalScroll() const { return horizontalScroll_; }
    int verticalScroll() const { return verticalScroll_; }
    // What the pane shows: the part of the content at VisibleContent, pane-sized.
    const QImage& backBuffer() const;
    // The content's height; 0 before the first Init.
    int ContentHeight() const { return contentHeight_; }
    // The part of the content the pane shows.
    QRect VisibleContent() const;
    // A picture of any part of the content as the pane draws it, the highlight included.
    QImage RenderContent(const QRect& area);
    // A point of the popup's client area in content coordinates.
    QPoint ToContent(const QPoint& client) const;
    // The row drawn highlighted, or -1.
    int HighlightedRow() const;

protected:
    // Draws one row into the buffer in the state and asks the popup to repaint the pane.
    void RedrawRow(int row, int state);
    // How far a picture centred in a row may reach beyond the row: rows that near an area are
    // drawn with it.
    static int Overhang(const MenuIconCache& icons, int otherHeight = 0);
    // Forgets the last pointer position, so that the next row hovered is highlighted afresh.
    void ForgetPointer() { lastPointer_.reset(); }
    // Loads the row background from a file of the program folder; one that does not load leaves it
    // undrawn.
    void LoadRowBackground(const QString& file);
    // Stretches the row background over a row and, unless the row is in its normal state, fills the
    // row less the inset with the highlight.
    void DrawRowBackground(QPainter& painter, const QRect& rect, int state, const QMargins& highlightInset) const;

    QFont nameFont_;
    SkinBitmap rowBackground_;

private:
    // Draws what the pane shows at the current scroll into the buffer.
    void RenderVisible();
    // Draws the area of the content with its top-left at the painter's origin.
    void PaintContent(QPainter& painter, const QRect& area);
    // Fills the buffer before the rows are drawn, so that the pane goes on in its own look below
    // its last row: the middle line of the row background stretched down; white without one.
    void FillBuffer(QPainter& painter, const QRect& rect) const;

    QPointer<QWidget> owner_;
    QRect paneRect_;
    int horizontalScroll_ = 0;
    int verticalScroll_ = 0;
    std::optional<QPoint> lastPointer_;
    // The row drawn highlighted, which a new drawing of the buffer keeps; -1 for none.
    int drawnHighlight_ = -1;
    int contentHeight_ = 0;
    QImage backBuffer_;
    // The buffer has yet to be drawn since Init.
    bool undrawn_ = false;
};
