#pragma once
// Skin pictures made for one test: solid colours per frame or per slice, so that a pixel check
// shows which part of a picture landed where.

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <ostream>
#include <string>

class QWidget;

// A strip of equal frames side by side, frame i filled with colours[i].
QImage MakeStripImage(const QList<QColor>& colours, QSize frameSize);
// An image whose column bands have the given widths and colours, left to right.
QImage MakeColumnBands(const QList<std::pair<int, QColor>>& bands, int height);
// The same with row bands, top to bottom.
QImage MakeRowBands(const QList<std::pair<int, QColor>>& bands, int width);

// Writes a 24-bit BMP (no alpha) or a PNG with alpha; the full path of the file.
QString SaveBmp(const QImage& image, const QString& path);
QString SavePng(const QImage& image, const QString& path);

// A canvas filled with one colour, for painting tests.
QImage MakeCanvas(QSize size, QColor fill);
// The colour of a pixel without its alpha, as #rrggbb, so that failures print readably.
QString PixelName(const QImage& image, int x, int y);
// The same as a std::string, and a colour's name likewise, for comparing the two in checks.
std::string Pixel(const QImage& image, int x, int y);
std::string Name(const QColor& colour);

// Lets test failures print texts as text.
void PrintTo(const QString& text, std::ostream* out);

// What the widget and its children show, as the screen would (the widget must be shown).
QImage GrabWidget(QWidget* widget);
