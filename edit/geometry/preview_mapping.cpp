/*
 * Converts points and rectangles between source pixels and a preview pane's pixels, and works out
 * where in the pane the picture lies. ScaleAxis does every point conversion, truncating toward
 * zero. FitDisplayRect and OutputDisplayRect size the output view's picture. PaneMappingFor
 * chooses the pair of shown and display rectangles that the other functions are then called with.
 */
#include "edit/geometry/preview_mapping.h"

#include <cmath>
#include <cstdint>

namespace {

bool HasArea(const QRect& rect)
{
    return rect.width() > 0 && rect.height() > 0;
}

// Example: display x 100, width 400; shown x 0, width 1920. Point 300 maps to 1920 * 200 / 400 =
// 960. Points before the origin give negative offsets, which truncate toward zero, not down.
// fromSize must be positive, so callers check HasArea first.
int ScaleAxis(int from, int fromOrigin, int fromSize, int toOrigin, int toSize)
{
    return toOrigin + static_cast<int>(std::trunc(static_cast<double>(toSize) * (from - fromOrigin) / fromSize));
}

int TruncF(float value)
{
    return static_cast<int>(std::trunc(value));
}

}  // namespace

std::optional<QPoint> MapDisplayToSource(const QRect& shown, const QRect& display, QPoint point)
{
    if (!HasArea(shown) || !HasArea(display))
        return std::nullopt;
    return QPoint(ScaleAxis(point.x(), display.x(), display.width(), shown.x(), shown.width()),
                  ScaleAxis(point.y(), display.y(), display.height(), shown.y(), shown.height()));
}

std::optional<QPoint> MapSourceToDisplay(const QRect& shown, const QRect& display, QPoint point)
{
    if (!HasArea(shown) || !HasArea(display))
        return std::nullopt;
    return QPoint(ScaleAxis(point.x(), shown.x(), shown.width(), display.x(), display.width()),
                  ScaleAxis(point.y(), shown.y(), shown.height(), display.y(), display.height()));
}

std::optional<QRect> MapSourceRectToDisplay(const QRect& shown, const QRect& display, const QRect& rect)
{
    const auto topLeft = MapSourceToDisplay(shown, display, rect.topLeft());
    // The corner passed is the exclusive bottom-right line, so the width and height are the
    // difference of two mapped points rather than a mapped size.
    const auto bottomRight = MapSourceToDisplay(shown, display, {rect.x() + rect.width(), rect.y() + rect.height()});
    if (!topLeft || !bottomRight)
        return std::nullopt;
    return QRect(*topLeft, QSize(bottomRight->x() - topLeft->x(), bottomRight->y() - topLeft->y()));
}

std::optional<QRect> FitDisplayRect(const QRect& client, const QRect& shown, QSize source)
{
    if (!HasArea(client) || !HasArea(shown) || source.width() <= 0 || source.height() <= 0)
        return std::nullopt;
    // Single precision as the player sizes its picture, so the mouse and the picture agree.
    const float srcW = static_cast<float>(source.width());
    const float srcH = static_cast<float>(source.height());
    const float cropW = static_cast<float>(shown.width());
    const float cropH = static_cast<float>(shown.height());
    const int clientW = client.width();
    const int clientH = client.height();

    QRect fitted = client;
    // b is the crop's width at the frame's height ratio; above the frame width, the crop is wider
    // in proportion. Example, frame 1920x1080, client 800x600. Crop 1920x540 gives b 3840, so c =
    // 540/1080*600 = 300, h = 1920*300/1920 = 300, top 150. Crop 960x1080 gives b 960, so a =
    // 960/1920*800 = 400, w = 400*1080/1080 = 400, left 200.
    const int b = TruncF(cropW * srcH / cropH);
    if (b > source.width()) {
        // Wider in proportion than the frame: full width, centred vertically.
        const int c = TruncF(cropH / srcH * static_cast<float>(clientH));
        const int h = TruncF(srcW * static_cast<float>(c) / cropW);
        // setTop moves only the top edge and keeps the bottom, so setHeight must follow to give
        // height h. The same holds for setLeft and setWidth below.
        fitted.setTop(client.y() + (clientH - h) / 2);
        fitted.setHeight(h);
    } else {
        const int a = TruncF(cropW / srcW * static_cast<float>(clientW));
        const int w = TruncF(static_cast<float>(a) * srcH / cropH);
        fitted.setLeft(client.x() + (clientW - w) / 2);
        fitted.setWidth(w);
    }
    // Truncation can leave a tiny crop's picture zero pixels high or wide; that gives nothing
    // instead of an empty rectangle.
    if (!HasArea(fitted))
        return std::nullopt;
    return fitted;
}

std::optional<QRect> OutputDisplayRect(const QRect& client, const QRect& shown, QSize source,
                                       const std::optional<OutputFrame>& frame)
{
    if (!HasArea(client) || !HasArea(shown) || source.width() <= 0 || source.height() <= 0)
        return std::nullopt;
    // FittedPictureArea receives the crop as a plain position and size. When there is no output
    // frame, or it gives nothing, the view falls back to FitDisplayRect.
    const auto picture = frame ? FittedPictureArea({shown.x(), shown.y(), shown.width(), shown.height()},
                                                   source.width(), source.height(), *frame)
                               : std::nullopt;
    if (!picture)
        return FitDisplayRect(client, shown, source);
    // Both edges scaled, so that the picture and the bars beside it meet where they meet in the frame.
    const auto scale = [](int64_t at, int64_t whole, int span) {
        return static_cast<int>(std::llround(static_cast<double>(at) * span / static_cast<double>(whole)));
    };
    // Example: frame 1920 wide, picture x 240, width 1440, client width 800. left = 240 * 800 /
    // 1920 = 100, right = 1680 * 800 / 1920 = 700, width 600. The result is placed from the
    // client's corner with no centring, since the bars are part of the stretched frame.
    const int left = scale(picture->x, frame->width, client.width());
    const int right = scale(picture->x + picture->width, frame->width, client.width());
    const int top = scale(picture->y, frame->height, client.height());
    const int bottom = scale(picture->y + picture->height, frame->height, client.height());
    const QRect fitted(client.x() + left, client.y() + top, right - left, bottom - top);
    if (!HasArea(fitted))
        return std::nullopt;
    return fitted;
}

std::optional<PaneMapping> PaneMappingFor(const QRect& client, QSize source, const QRect& cropArea, bool fitToCrop,
                                          const std::optional<OutputFrame>& frame)
{
    // The default is the source view: the whole frame over the whole client rectangle.
    PaneMapping mapping{QRect(QPoint(0, 0), source), client};
    if (fitToCrop) {
        const auto fitted = OutputDisplayRect(client, cropArea, source, frame);
        if (!fitted)
            return std::nullopt;
        mapping = {cropArea, *fitted};
    }
    // This check also rejects the source view when the frame size is unknown or the client has no
    // area.
    if (!HasArea(mapping.shown) || !HasArea(mapping.display))
        return std::nullopt;
    return mapping;
}
