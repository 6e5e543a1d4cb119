#pragma once
// A PNG of equal frames laid side by side; each frame is drawn with the picture's own alpha.

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

class ImageStrip {
public:
    // Replaces the picture. Only a strip that cannot hold a picture at all fails; a missing or
    // unreadable file loads as a 0 x 0 picture, which draws nothing.
    bool Load(const QString& path, int frameCount);
    void Release();

    // Frame width = picture width / frame count (whole pixels), frame height = picture height.
    // 0 x 0 before a load, after Release and with a frame count below 1.
    QSize GetFrameSize() const;
    // True between a successful Load of a readable picture and Release.
    bool HasImage() const { return !image_.isNull(); }
    int frameCount() const { return frameCount_; }
    const QImage& image() const { return image_; }

    // Frame index at its natural size with its top-left at (x, y); an index that is not below the
    // frame count draws nothing.
    void DrawFrame(QPainter& painter, int x, int y, int index) const;
    // Frame index across the rectangle's width at the frame's height: the left 8 and right 20
    // columns unscaled, the middle stretched. The rectangle's height is not used.
    void DrawFrame3Slice(QPainter& painter, int index, QRect rect) const;

private:
    QImage image_;
    int frameCount_ = 0;
};
