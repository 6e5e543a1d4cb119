#pragma once
// A preview pane of the edit dialog. It hands mouse input, mapped to source pixels, to the page
// bound to it when that page drags its object in this pane, and shows the cursor the page gives.
// The source view maps the whole frame over the pane; the output view maps the crop area, as
// the conversion keeps it, over its place in the pane (OutputDisplayRect) and ignores moves
// outside it. Only the left button drags; other buttons go on to the parent. The preview player
// hands it the pictures to show; without one it shows its background, RGB(56,56,56).

#include <QImage>
#include <QWidget>

#include "edit/geometry/preview_mapping.h"
#include "edit/preview/preview_player.h"

struct EditSettings;
class PreviewDragPage;

class CStaticPreview : public QWidget, public IPreviewTarget {
    Q_OBJECT
public:
    explicit CStaticPreview(PreviewView view, QWidget* parent = nullptr);

    // The page the edit dialog bound to the pane (borrowed; nullptr drops all input) and the edits
    // whose frame size and live crop the pane maps with (borrowed).
    void Bind(PreviewDragPage* page, const EditSettings* settings);
    // Set for the output view: it shows the crop area only.
    void SetFitToCrop(bool fit) { fitToCrop_ = fit; }
    // For the output view: the frame the output keeps at its set size, which the view stands for (none: the
    // output takes the crop's shape).
    void SetOutputFrame(const std::optional<OutputFrame>& frame) { outputFrame_ = frame; }

    PreviewView view() const { return view_; }
    bool fitToCrop() const { return fitToCrop_; }
    // The source rectangle shown and the display rectangle it is shown on; nothing while the frame
    // size is unknown or the pane has no area.
    std::optional<PaneMapping> Mapping() const;

    // Keeps the picture (a copy shares its data) and repaints; null shows the background.
    void SetPreviewFrame(const QImage& frame) override;
    const QImage& frame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool Accepts() const;

    PreviewView view_;
    bool fitToCrop_ = false;
    std::optional<OutputFrame> outputFrame_;
    PreviewDragPage* page_ = nullptr;
    const EditSettings* settings_ = nullptr;
    QImage frame_;
};
