#pragma once
// Mapping between a preview pane's display pixels and the source frame's pixels. The source view
// shows the whole frame stretched over the pane; the output view shows the crop area with the
// frame's per-axis stretch, scaled to fit and centred (FitDisplayRect), or, into an output frame
// kept at its set size, that frame stretched over the pane with the crop where the conversion puts
// it (OutputDisplayRect). Rectangles are QRects by position and size: their right and bottom lines
// (x() + width(), y() + height()) lie outside.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

#include "script/script_writer.h"

// The pane a page drags its object in.
enum class PreviewView { None = 0, Source = 1, Output = 2 };

// The source point shown at a display point: shown.x + trunc(shown.width * (pt.x - display.x) /
// display.width), the same for y. Nothing when either rectangle is empty (a source of unknown size
// or a pane without area).
std::optional<QPoint> MapDisplayToSource(const QRect& shown, const QRect& display, QPoint point);

// The inverse: the display point at which a source point is shown, truncated toward zero the same
// way. Nothing when either rectangle is empty.
std::optional<QPoint> MapSourceToDisplay(const QRect& shown, const QRect& display, QPoint point);

// A source rectangle's place on the display, both corners mapped; for drawing the crop frame and
// the drag feedback over the picture.
std::optional<QRect> MapSourceRectToDisplay(const QRect& shown, const QRect& display, const QRect& rect);

// The part of the client rectangle on which the output view shows the crop area `shown` of a
// frame of `source` size. Nothing when the client rectangle, the frame or the crop area is empty.
std::optional<QRect> FitDisplayRect(const QRect& client, const QRect& shown, QSize source);

// The part of the client rectangle on which the output view shows the crop area `shown` of a
// frame of `source` size. With an output frame the conversion keeps at its set size, the view
// stands for that frame stretched over the client rectangle (as the source view stretches the
// source), and the crop lies where the conversion puts it in the frame (FittedPictureArea), black
// bars around it; without one, or while its size is unknown, FitDisplayRect. Nothing when the
// client rectangle, the frame or the crop area is empty.
std::optional<QRect> OutputDisplayRect(const QRect& client, const QRect& shown, QSize source,
                                       const std::optional<OutputFrame>& frame);

// The shown source rectangle and the display rectangle a pane maps with: the whole frame over the
// client rectangle, or with fit-to-crop the crop area over its OutputDisplayRect. Nothing when
// either is empty, so such a pane starts no drag.
struct PaneMapping {
    QRect shown;
    QRect display;
};
std::optional<PaneMapping> PaneMappingFor(const QRect& client, QSize source, const QRect& cropArea, bool fitToCrop,
                                          const std::optional<OutputFrame>& frame = std::nullopt);
