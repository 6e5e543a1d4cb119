#pragma once
// The frame every skinned, frameless window shares: a fixed size, a strip at the top that drags
// the window, a rounded outline, the skin painted through an off-screen buffer, and the set-up on
// the first showing with its skin-failure reports. A window supplies only its controls (in its
// constructor), its skin (LoadSkin, PaintSkin), their set-up (InitControls) and its layout
// (LayoutControls); this class runs the life cycle and calls them.
//
// Life cycle, all on the UI thread:
//  1. Construction: the frame is made (the given window flags, frameless; the default GUI font;
//     opaque painting; the fixed size; the caption strip), then the subclass creates its controls.
//  2. The first showing (setVisible(true)), once, before the window appears, OnInitDialog runs:
//       BeginInit()        set-up that the skin does not need (callbacks, icon)
//       SetUp()            by default LoadSkin(), then InitControls(); a false result is reported
//                          as SkinFailure::LoadResources or SkinFailure::InitControls
//       LayoutControls()   over the client rectangle
//       EndInit()          the window's own start (its data, timers, work)
//     A report tells the user and asks the application to quit; the set-up goes on all the same,
//     so the window still comes up and closes as soon as its event loop runs.
//  3. Every resize: the client rectangle is refreshed, LayoutControls(), then the outline.
//  4. Every paint: into a buffer over the part that needs painting, the frame's fill and then
//     PaintSkin(), in client coordinates, copied to the screen in one step. Child controls paint
//     themselves over it.
// A picture that is missing without ending the application (a window that goes on without it)
// is no failure of the set-up: its hook returns true.

#include <QColor>
#include <QDialog>
#include <QRect>
#include <QSize>

#include "controls/skin_bitmap.h"

class CaptionDrag;
class QPainter;

struct SkinnedFrame {
    // The window's fixed size; empty when the window sizes itself (from its pictures, say).
    QSize size;
    // Height of the strip at the top of the client area that drags the window; 0: none.
    int captionStrip = 0;
    // Width and height of the rounded outline's corner ellipses; 0: the window keeps its rectangle.
    int cornerEllipse = 0;
    // Painted under the skin: what shows where the pictures leave gaps or are missing.
    QColor fill;
    // The picture below the program folder ("images/...") that LoadSkin loads and PaintSkin
    // stretches over the client area by default; null when the window has none.
    const char* background = nullptr;
};

class CSkinnedDialog : public QDialog {
    Q_OBJECT
public:
    // The first showing sets the window up (OnInitDialog) before it appears.
    void setVisible(bool visible) override;

    // Whether the first showing has set the window up.
    bool initialised() const { return initialised_; }
    // The client area as of the last resize; layout and painting are relative to it.
    const QRect& clientRect() const { return clientRect_; }
    // Whether a client point lies in the caption strip (its bottom edge excluded); false without one.
    bool InCaptionStrip(const QPoint& clientPoint) const;

protected:
    CSkinnedDialog(const SkinnedFrame& frame, QWidget* parent, Qt::WindowFlags flags);

    // The hooks, in the order OnInitDialog calls them.
    virtual void BeginInit() {}
    // The skin and the controls' set-up with their failure reports. A window whose steps
    // interleave otherwise overrides it and reports through ReportSkinFailure itself.
    virtual void SetUp();
    // Loads the skin's pictures; false when one the window cannot do without is missing. By
    // default the frame's background picture.
    virtual bool LoadSkin();
    // Gives the controls their pictures and contents; false when one cannot be set up.
    virtual bool InitControls() { return true; }
    // Places the controls over clientRect(); called on every resize and once in the set-up, so it
    // must cope with being called again with nothing changed.
    virtual void LayoutControls() {}
    virtual void EndInit() {}

    // Draws the skin over the frame's fill, in client coordinates. By default the background
    // picture stretched over the client area.
    virtual void PaintSkin(QPainter& painter);

    const SkinBitmap& background() const { return background_; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool OnInitDialog();
    bool UpdateWindowRegion();

    SkinnedFrame frame_;
    CaptionDrag* captionDrag_ = nullptr;
    SkinBitmap background_;
    QRect clientRect_;
    bool initialised_ = false;
};
