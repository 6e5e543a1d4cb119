/*
 * Draws a push button from frames of a picture strip instead of the style's face. Hover is tracked
 * here, pressed comes from QPushButton, and currentFrame turns both, with the enabled state, into
 * the frame paintEvent draws; once a strip is loaded, the size hints and the Move helpers take its
 * frame size.
 */
#include "controls/alpha_button.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

int ChooseButtonFrame(bool hover, bool pressed, bool disabled)
{
    // Pressed shows only while the pointer is over the button, so a press dragged outside shows
    // the normal frame; disabled wins over hover.
    if (hover && pressed)
        return kFramePressed;
    if (disabled)
        return kFrameDisabled;
    return hover ? kFrameHover : kFrameNormal;
}

CAlphaButton::CAlphaButton(QWidget* parent) : CAlphaButton(QString(), parent) {}

// No background of its own: the owner's skin shows through the strip's transparent pixels.
CAlphaButton::CAlphaButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

bool CAlphaButton::LoadImage(const QString& path)
{
    if (!strip_.Load(path, 4))
        return false;
    // A strip that loads but yields an empty frame leaves the button unloaded, so it keeps the
    // default size hints and paints nothing.
    loaded_ = !strip_.GetFrameSize().isEmpty();
    updateGeometry();
    update();
    return loaded_;
}

void CAlphaButton::MoveTo(int x, int y)
{
    if (!strip_.HasImage())
        return;
    setGeometry(QRect(QPoint(x, y), strip_.GetFrameSize()));
    update();
}

void CAlphaButton::MoveRightAligned(int right, int top)
{
    if (!strip_.HasImage())
        return;
    const QSize frame = strip_.GetFrameSize();
    setGeometry(QRect(QPoint(right - frame.width(), top), frame));
    update();
}

int CAlphaButton::currentFrame() const
{
    return ChooseButtonFrame(hover_, isDown(), !isEnabled());
}

void CAlphaButton::DrawState(QPainter& painter, int frame, const QRect& rect, bool ownPaint)
{
    if (!isVisible() || !loaded_)
        return;
    // The disabled frame is forced here too, for callers that pass their own frame.
    if (!isEnabled())
        frame = kFrameDisabled;
    if (!ownPaint)
        return;
    PaintFace(painter, frame, rect);
}

void CAlphaButton::PaintFace(QPainter& painter, int frame, const QRect& rect)
{
    strip_.DrawFrame(painter, rect.left(), rect.top(), frame);
}

QSize CAlphaButton::sizeHint() const
{
    return loaded_ ? strip_.GetFrameSize() : QPushButton::sizeHint();
}

QSize CAlphaButton::minimumSizeHint() const
{
    return loaded_ ? strip_.GetFrameSize() : QPushButton::minimumSizeHint();
}

void CAlphaButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawState(painter, currentFrame(), rect(), true);
}

void CAlphaButton::enterEvent(QEnterEvent* event)
{
    hover_ = true;
    update();
    QPushButton::enterEvent(event);
}

void CAlphaButton::leaveEvent(QEvent* event)
{
    hover_ = false;
    update();
    QPushButton::leaveEvent(event);
}

void CAlphaButton::mousePressEvent(QMouseEvent* event)
{
    // Setting hover on a press makes ChooseButtonFrame pick the pressed frame at once.
    hover_ = true;
    update();
    QPushButton::mousePressEvent(event);
}

void CAlphaButton::mouseReleaseEvent(QMouseEvent* event)
{
    hover_ = true;
    update();
    QPushButton::mouseReleaseEvent(event);
}
