/*
 * Builds QFonts from face, height and weight descriptions, falling back to the sans-serif family,
 * and measures widget texts in each widget's own font. WidgetText picks which text property to
 * read by the widget's type.
 */
#include "controls/gui_font.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

QFont SansSerif(const QString& face)
{
    QFont font(face);
    // Faces that are not installed fall back to the sans-serif family that fontconfig picks.
    font.setStyleHint(QFont::SansSerif, QFont::PreferAntialias);
    return font;
}

}  // namespace

QFont DefaultGuiFont()
{
    QFont font = SansSerif(QStringLiteral("MS Shell Dlg"));
    // 11 pixels, about 8 points at 96 dots per inch.
    font.setPixelSize(11);
    return font;
}

QFont FontFromLogFont(const LogFontSpec& spec)
{
    QFont font = SansSerif(QString::fromUtf8(spec.face ? spec.face : ""));
    // Negative heights are character heights, used as pixel sizes: -11 gives 11. A positive cell
    // height is scaled by 0.85: 13 gives 11, and 1 still gives 1 through the max.
    if (spec.height < 0) {
        font.setPixelSize(-spec.height);
    } else if (spec.height > 0) {
        // A cell height holds the internal leading too; the characters take about 85% of it.
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(spec.height * 0.85))));
    } else {
        // A height of 0 gets the default 11 pixels.
        font.setPixelSize(11);
    }
    // A weight of 0 or below means normal (400); the clamp keeps the value in the 1 to 1000 range
    // QFont accepts.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(spec.weight > 0 ? spec.weight : 400, 1, 1000)));
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStrikeOut(spec.strikeOut);
    return font;
}

QString WidgetText(const QWidget* widget)
{
    if (!widget)
        return {};
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    // Any other widget, including a null cast result for unknown types, falls back to the window
    // title.
    return widget->windowTitle();
}

QSize GetWindowTextExtent(const QWidget* widget, const QString* text)
{
    if (!widget)
        return {0, 0};
    const QString measured = text ? *text : WidgetText(widget);
    const QFontMetrics metrics(widget->font());
    // horizontalAdvance measures one line, so line breaks in the text are not split.
    return {metrics.horizontalAdvance(measured), metrics.height()};
}
