#pragma once
// Drawing pieces the skin's pictures share: label fonts, button faces in their four states, title
// bands, group boxes, frames and the product emblem.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

class QPainter;
class QPainterPath;

enum class FaceState { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };

enum class FaceStyle {
    Light,    // light face, dark content
    Primary,  // accent face, white content
    Round,    // light pill, accent when pressed
    Caption,  // no face on the title band until hovered
    Close,    // caption button that warns under the pointer
    Menu,     // no face until hovered, on the light tool band
    Plain,    // no face at all, only the content changes colour
};

// The skin's sans-serif family at a pixel size.
QFont SkinFont(int pixelSize, bool bold = false);

// Draws the face of a button frame into rect and returns the colour its content takes.
QColor DrawButtonFace(QPainter& painter, const QRect& rect, FaceStyle style, FaceState state);
// How far the content moves while the button is pressed.
int PressOffset(FaceState state);

// Text centred in rect (or aligned as asked), in one line.
void DrawLabel(QPainter& painter, const QRect& rect, const QString& text, const QColor& colour, const QFont& font,
               int alignment = Qt::AlignCenter);

// The slate band at the top of a window, with the emblem and the title in light text.
void DrawTitleBand(QPainter& painter, const QRect& rect, const QString& title);
// A 1-pixel frame on the outermost pixels of a window.
void DrawWindowBorder(QPainter& painter, const QRect& rect);
// A rounded frame with its title cut into the top line.
void DrawGroupBox(QPainter& painter, const QRect& rect, const QString& title);
// A frame around an area that a control fills (a list, a preview), with a soft shadow outside.
void DrawWellFrame(QPainter& painter, const QRect& inner);
// A raised card with rounded corners.
void DrawCard(QPainter& painter, const QRect& rect, const QColor& fill);
// The product emblem: an accent tile with a film frame and an arrow.
void DrawEmblem(QPainter& painter, const QRectF& rect);

// Sets every pixel outside the shape (not even touched by its antialiased edge) to the key colour,
// so that a control that keys on that colour shows the shape and nothing around it.
void KeyOutside(QImage& image, const QPainterPath& shape, const QColor& key);
