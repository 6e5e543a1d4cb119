#pragma once
// An off-screen buffer over one rectangle of a paint target: everything is drawn into the buffer
// and copied to the target in one step when the object goes out of scope.

#include <QImage>
#include <QPainter>
#include <QRect>

class CMemDCEx : public QPainter {
public:
    // Drawing coordinates are relative to the rectangle's top-left corner.
    CMemDCEx(const QRect& rect, QPainter* target);
    ~CMemDCEx();
    CMemDCEx(const CMemDCEx&) = delete;
    CMemDCEx& operator=(const CMemDCEx&) = delete;

    // False when the buffer could not be made (an empty rectangle); nothing reaches the target then.
    bool valid() const { return valid_; }
    const QImage& buffer() const { return buffer_; }

private:
    QImage buffer_;
    QPainter* target_;
    QRect rect_;
    bool valid_ = false;
};
