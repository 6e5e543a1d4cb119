/*
 * Paints the label itself, a background fill and then one left-aligned line of text in its own
 * colours, and opens Target() through ShellOpen on a left-button release inside the label while it
 * is clickable.
 */
#include "controls/static_link.h"

#include <QMouseEvent>
#include <QPainter>

#include "controls/shell_open.h"

CStaticLink::CStaticLink(QWidget* parent) : CStaticLink(QString(), parent) {}

CStaticLink::CStaticLink(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
}

void CStaticLink::SetTextColour(const QColor& colour)
{
    textColour_ = colour;
    update();
}

void CStaticLink::SetBackgroundColour(const QColor& colour)
{
    backgroundColour_ = colour;
    update();
}

void CStaticLink::CopyFont(const QFont& font)
{
    setFont(font);
    update();
}

QString CStaticLink::Target() const
{
    // An empty link falls back to the text as it is now, so a later setText also changes what a
    // click opens.
    return link_.isEmpty() ? text() : link_;
}

void CStaticLink::showEvent(QShowEvent* event)
{
    // tipFixed_ lets this run on the first show only; later shows keep that tip even after the
    // link has changed.
    if (!tipFixed_) {
        setToolTip(Target());
        tipFixed_ = true;
    }
    QLabel::showEvent(event);
}

void CStaticLink::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColour_);
    painter.setFont(font());
    painter.setPen(textColour_);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

void CStaticLink::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the label before the release opens nothing.
    if (event->button() == Qt::LeftButton && clickable_ && rect().contains(event->position().toPoint()))
        ShellOpen(Target());
    QLabel::mouseReleaseEvent(event);
}
