#pragma once
// The widget a player draws its video into: it keeps the last frame drawn at its own size and
// paints it; black when there is no video.

#include <QImage>
#include <QWidget>

class MpvCore;

class VideoView : public QWidget {
    Q_OBJECT
public:
    explicit VideoView(QWidget* parent = nullptr);

    // The player whose frames are drawn; nullptr when none (the view turns black).
    void SetFrameSource(MpvCore* source);
    // Draws the player's current frame at the view's size and repaints. A hidden or empty view
    // only takes the frame, so that playback goes on.
    void RenderFrame();
    // The last frame drawn; null when none.
    const QImage& frame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    MpvCore* source_ = nullptr;
    QImage frame_;
};
