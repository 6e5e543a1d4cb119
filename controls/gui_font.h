#pragma once
// Fonts of the skinned windows and the measuring of texts in them. Face names such as "Tahoma",
// "Arial", "MS Shell Dlg" or "System" map to installed families through fontconfig.

#include <QFont>
#include <QSize>
#include <QString>

class QWidget;

// The font of labels, header texts, tab texts and the format button's caption: the sans-serif
// family at 8 points (11 pixels).
QFont DefaultGuiFont();

// A font described as the skinned windows describe theirs: face name, height in pixels (negative:
// the height of the characters; positive: the height of the whole cell, leading included), weight
// (400 normal, 700 bold) and the decorations.
struct LogFontSpec {
    const char* face = "MS Shell Dlg";
    int height = -11;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};
QFont FontFromLogFont(const LogFontSpec& spec);

// The text a widget shows: a label's or a button's text, a line edit's content, else the window
// title.
QString WidgetText(const QWidget* widget);

// Width and height of a text in the widget's own font; with a null text, of the widget's own text.
// A null widget measures 0 x 0.
QSize GetWindowTextExtent(const QWidget* widget, const QString* text = nullptr);
