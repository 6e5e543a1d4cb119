#pragma once
// The two panes of the format picker are painters, not windows: each draws all its rows once into
// an off-screen buffer as tall as its content, and the popup copies the visible part of that
// buffer into the pane's rectangle at the pane's scroll offset.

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

#include "skin_bitmap.h"

class QPainter;

// Icons of the picker by file name; the first picture loaded for a name wins.
using MenuIconCache = std::map<std::string, QImage>;

// Draws the cached icon at its natural size centred in the band [left, right) x [top, bottom);
// nothing when the name is not cached or its file did not load.
void DrawMenuIcon(QPainter& painter, const MenuIconCache& icons, const std::string& name, int left, int top,
                  int right, int bottom);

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
    virtual void DrawAll(QPainter& painter) = 0;
    virtual void DrawItem(QPainter& painter, int row, int state) = 0;

    // Remembers the popup and the pane's rectangle in it (popup client coordinates), scrolls back
    // to the top and draws the whole content into a new buffer. False, keeping the old buffer,
    // when there is no popup or no buffer of the content's size can be made.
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
    const QImage& backBuffer() const { return backBuffer_; }
    // The buffer's height; 0 before the first Init.
    int ContentHeight() const { return backBuffer_.isNull() ? 0 : backBuffer_.height(); }
    // The part of the buffer the pane shows.
    QRect VisibleContent() const;
    // A point of the popup's client area in content coordinates.
    QPoint ToContent(const QPoint& client) const;
    // The row drawn highlighted, or -1.
    int HighlightedRow() const;

protected:
    // Draws one row into the buffer in the state and asks the popup to repaint the pane.
    void RedrawRow(int row, int state);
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
    // Fills a new buffer before the rows are drawn, so that the pane goes on in its own look below
    // its last row: the middle line of the row background stretched down; white without one.
    void FillBuffer(QPainter& painter, const QRect& rect) const;

    QPointer<QWidget> owner_;
    QRect paneRect_;
    int horizontalScroll_ = 0;
    int verticalScroll_ = 0;
    std::optional<QPoint> lastPointer_;
    QImage backBuffer_;
};
