/*
 * Keeps one RGB32 image sized to the widget, has the MpvCore source render into it, and paints
 * that image, or black when there is none. Resize and show events render again, so the image keeps
 * following the widget's size.
 */
#include "playback/video_view.h"

#include <QPainter>

#include "playback/mpv_core.h"

VideoView::VideoView(QWidget* parent) : QWidget(parent)
{
    // Each paint covers every pixel with the frame or with black, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VideoView::SetFrameSource(MpvCore* source)
{
    source_ = source;
    frame_ = QImage();
    update();
}

void VideoView::RenderFrame()
{
    if (!source_)
        return;
    if (!isVisible() || width() <= 0 || height() <= 0) {
        QImage none;
        source_->Render(none);
        return;
    }
    if (frame_.size() != size())
        frame_ = QImage(size(), QImage::Format_RGB32);
    // A failed render drops the old frame, so paintEvent falls back to black.
    if (!source_->Render(frame_))
        frame_ = QImage();
    update();
}

void VideoView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (frame_.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(0, 0, frame_);
}

void VideoView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The same frame again at the new size (mpv draws the current one when nothing new waits).
    if (source_ && !frame_.isNull())
        RenderFrame();
}

void VideoView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (source_)
        RenderFrame();
}
