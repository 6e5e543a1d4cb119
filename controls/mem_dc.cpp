#include "controls/mem_dc.h"

CMemDCEx::CMemDCEx(const QRect& rect, QPainter* target) : target_(target), rect_(rect)
{
    if (rect.isEmpty())
        return;
    buffer_ = QImage(rect.size(), QImage::Format_ARGB32_Premultiplied);
    if (buffer_.isNull())
        return;
    // Starts transparent: what the caller leaves unpainted keeps the target's pixels.
    buffer_.fill(Qt::transparent);
    valid_ = begin(&buffer_);
}

CMemDCEx::~CMemDCEx()
{
    if (isActive())
        end();
    if (valid_ && target_ && target_->isActive())
        target_->drawImage(rect_.topLeft(), buffer_);
}
