/*
 * When a gtest assertion on a QString, QPoint, QSize or QRect fails, gtest calls the matching
 * PrintTo overload for that value.
 */
#pragma once
// Readable failure output for Qt values in gtest assertions.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QPoint& point, std::ostream* os)
{
    *os << '(' << point.x() << ", " << point.y() << ')';
}
inline void PrintTo(const QSize& size, std::ostream* os)
{
    *os << size.width() << " x " << size.height();
}
// A rect prints its corner and then its size, e.g. "(10, 20) 30 x 40".
inline void PrintTo(const QRect& rect, std::ostream* os)
{
    *os << '(' << rect.x() << ", " << rect.y() << ") " << rect.width() << " x " << rect.height();
}
