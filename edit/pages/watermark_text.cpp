/*
 * Builds QFonts from a stored WatermarkFont, converts its size to and from the font dialog's
 * points at 96/72, and measures and draws watermark text. Metrics come from a 1x1 image device
 * rather than a screen. Drawing puts white text on a transparent premultiplied image, then copies
 * its alpha under the chosen colour into straight ARGB.
 */
#include "edit/pages/watermark_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "edit/pages/watermark_bitmaps.h"

namespace {

constexpr int kDefaultPixelHeight = 16;
// 12 points make 16 pixels.
constexpr double kPixelsPerPoint = 96.0 / 72.0;
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs;

QFont BaseFont(const WatermarkFont& font)
{
    QFont out(QString::fromStdString(font.face));
    // A weight of 0 or less means 400; other weights are clamped to 1..1000.
    const int weight = font.weight <= 0 ? 400 : std::clamp(font.weight, 1, 1000);
    out.setWeight(static_cast<QFont::Weight>(weight));
    out.setItalic(font.italic);
    out.setUnderline(font.underline);
    out.setStrikeOut(font.strike_out);
    out.setStyleStrategy(QFont::PreferAntialias);
    return out;
}

// Metrics of an image rather than the screen: the same at every DPI.
QFontMetricsF Metrics(const QFont& font)
{
    // Created once and shared by every call.
    static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    return QFontMetricsF(font, &device);
}

// Uses the height's magnitude: -20 and 20 both give 20 pixels, kept within 1..4 * kMaxPictureSide;
// 0 gives 16.
int PixelHeight(int32_t height)
{
    if (height == 0)
        return kDefaultPixelHeight;
    // Far beyond any picture the watermark can have.
    return std::clamp<int64_t>(std::llabs(int64_t{height}), 1, 4 * kMaxPictureSide);
}

}  // namespace

QFont MakeWatermarkFont(const WatermarkFont& font)
{
    QFont out = BaseFont(font);
    const int pixels = PixelHeight(font.height);
    out.setPixelSize(pixels);
    // With height 20, if ascent plus descent measures 23, the size becomes lround(400 / 23) = 17.
    if (font.height > 0) {
        // A cell height: shrink the characters so that ascent and descent fill it.
        const QFontMetricsF metrics = Metrics(out);
        const double cell = metrics.ascent() + metrics.descent();
        if (cell > 0)
            out.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels * pixels / cell))));
    }
    return out;
}

QFont WatermarkDialogFont(const WatermarkFont& font, int pointSize)
{
    QFont out = BaseFont(font);
    int points = pointSize;
    // With no point size given, the stored pixel height sets it: -20 gives lround(20 / 1.333) = 15
    // points.
    if (points <= 0)
        points = static_cast<int>(std::lround(PixelHeight(font.height) / kPixelsPerPoint));
    out.setPointSize(std::max(1, points));
    return out;
}

int WatermarkPointSize(const QFont& chosen)
{
    // A font sized in pixels reports a negative point size, so the pixel size is tried next; 1
    // when neither is set.
    if (chosen.pointSizeF() > 0)
        return std::max(1, static_cast<int>(std::lround(chosen.pointSizeF())));
    if (chosen.pixelSize() > 0)
        return std::max(1, static_cast<int>(std::lround(chosen.pixelSize() / kPixelsPerPoint)));
    return 1;
}

WatermarkFont WatermarkFontFromDialog(const QFont& chosen)
{
    WatermarkFont font;
    font.face = chosen.family().toStdString();
    const double pixels = chosen.pointSizeF() > 0 ? chosen.pointSizeF() * kPixelsPerPoint
                                                  : static_cast<double>(chosen.pixelSize());
    // Stored negative, as a character height: 12 points give 16 pixels and height -16.
    font.height = -std::max(1, static_cast<int>(std::lround(pixels)));
    font.weight = chosen.weight();
    font.italic = chosen.italic();
    font.underline = chosen.underline();
    font.strike_out = chosen.strikeOut();
    return font;
}

QSize MeasureWatermarkText(const WatermarkFont& font, const QString& text)
{
    if (text.isEmpty())
        return QSize(0, 0);
    const QFontMetricsF metrics = Metrics(MakeWatermarkFont(font));
    const QSizeF size = metrics.size(kTextFlags, text);
    // Each side is rounded up, then capped: 100.2 becomes 101.
    const auto side = [](qreal value) { return static_cast<int>(std::min<qreal>(std::ceil(value), kMaxPictureSide)); };
    return QSize(side(size.width()), side(size.height()));
}

QImage RenderWatermarkText(const WatermarkFont& font, const QString& text, RgbColor color, QSize size)
{
    if (text.isEmpty() || size.isEmpty())
        return {};
    // Each side is capped at kMaxPictureSide.
    size = size.boundedTo(QSize(kMaxPictureSide, kMaxPictureSide));
    QImage coverage(size, QImage::Format_ARGB32_Premultiplied);
    if (coverage.isNull())
        return {};
    // Untouched pixels must have alpha 0.
    coverage.fill(Qt::transparent);
    {
        QPainter painter(&coverage);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.setFont(MakeWatermarkFont(font));
        // White pen: only the coverage is used; the colour is applied below.
        painter.setPen(QColor(255, 255, 255));
        painter.drawText(QRect(QPoint(0, 0), size), kTextFlags, text);
    }
    // Straight colours: the colour everywhere, so that scaled edges never darken.
    QImage out(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = qRgba(color.red, color.green, color.blue, qAlpha(in[x]));
    }
    return out;
}
