#pragma once
// A push button drawn from one of four frames of a PNG strip: 0 normal, 1 hover, 2 pressed,
// 3 disabled. Its transparent pixels show the owner's skin, which Qt paints beneath child widgets.

#include <QPushButton>

#include "controls/image_strip.h"

enum ButtonFrame { kFrameNormal = 0, kFrameHover = 1, kFramePressed = 2, kFrameDisabled = 3 };

// The frame for the pointer state, the pressed state and the disabled state.
int ChooseButtonFrame(bool hover, bool pressed, bool disabled);

class CAlphaButton : public QPushButton {
    Q_OBJECT
public:
    explicit CAlphaButton(QWidget* parent = nullptr);
    CAlphaButton(const QString& text, QWidget* parent);

    // Loads the 4-frame strip. False when the file gives no picture (missing or unreadable).
    bool LoadImage(const QString& path);
    // Moves the button there at one frame's size; nothing before a strip is loaded.
    void MoveTo(int x, int y);
    // Moves the button so that its right edge is at right, at one frame's size; nothing before a
    // strip is loaded.
    void MoveRightAligned(int right, int top);

    // Draws the button with its top-left at rect's. Nothing when the button is hidden or has no
    // strip; a disabled button draws frame 3 whatever frame it is given. Only its own paint
    // (ownPaint true) draws: an owner painting its skin passes false, and the button then paints
    // over that skin by itself, so the frame is never drawn twice.
    virtual void DrawState(QPainter& painter, int frame, const QRect& rect, bool ownPaint);

    const ImageStrip& strip() const { return strip_; }
    bool isHovered() const { return hover_; }
    // The frame the next paint draws.
    int currentFrame() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // Draws the face for the chosen frame; the format button adds its stretch and caption.
    virtual void PaintFace(QPainter& painter, int frame, const QRect& rect);

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ImageStrip strip_;
    bool hover_ = false;
    bool loaded_ = false;
};
