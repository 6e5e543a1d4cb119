/*
 * A list that shows a cell's full text as a tooltip when the pointer rests over the text part of
 * the cell. Qt's own ToolTip events serve the active window. For an inactive window, mouse moves
 * restart a timer, and its expiry sends a synthetic ToolTip event to the viewport. Both paths go
 * through TipTextAt, which also decides whether there is a tip. TrackCell hides a shown tip as
 * soon as the pointer changes cell, and WrapTipText splits long texts into lines no wider than
 * kTipMaxWidth.
 */
#include "controls/list_ctrl_tooltip.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextLayout>
#include <QTimerEvent>
#include <QToolTip>

CListCtrl_ToolTip::CListCtrl_ToolTip(QWidget* parent) : CListCtrlEx(parent)
{
    // Columns can be reordered by dragging their headings.
    GetHeaderCtrl()->setSectionsMovable(true);
    setShowGrid(true);
    EnableExplorerTheme(this);
    // Moves without a pressed button reach viewportEvent only with tracking on.
    viewport()->setMouseTracking(true);
}

QString CListCtrl_ToolTip::TipTextAt(const QPoint& viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    if (!index.isValid())
        return {};
    // Only the text area counts: the check box of the first cell has no tip.
    QStyleOptionViewItem option;
    // The option is built as the view paints the cell, so the text rectangle leaves out the check
    // indicator and margins.
    initViewItemOption(&option);
    option.rect = visualRect(index);
    option.index = index;
    option.text = index.data(Qt::DisplayRole).toString();
    option.features |= QStyleOptionViewItem::HasDisplay;
    if (index.data(Qt::CheckStateRole).isValid())
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect label = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    // Over the check box or the padding there is no tip.
    if (!label.contains(viewportPos))
        return {};
    return option.text;
}

void CListCtrl_ToolTip::TrackCell(const QPoint& viewportPos)
{
    const QModelIndex index = indexAt(viewportPos);
    // Empty space counts as cell (-1, -1), so leaving every cell is a change too.
    const int item = index.isValid() ? index.row() : -1;
    const int subItem = index.isValid() ? index.column() : -1;
    if (item == lastItem_ && subItem == lastSubItem_)
        return;
    lastItem_ = item;
    lastSubItem_ = subItem;
    // A new cell: the tip of the old one goes, and the next one waits its full delay.
    QToolTip::hideText();
}

bool CListCtrl_ToolTip::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto* move = static_cast<QMouseEvent*>(event);
        TrackCell(move->position().toPoint());
        // With a button held there is no tip.
        if (!isActiveWindow() && move->buttons() == Qt::NoButton) {
            inactiveTipPos_ = move->position().toPoint();
            // Each move restarts the timer, so it fires only after the pointer has rested for the
            // wake-up delay.
            inactiveTip_.start(style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, this), this);
        }
        break;
    }
    case QEvent::Leave:
    case QEvent::Hide:
    case QEvent::MouseButtonPress:
        inactiveTip_.stop();
        break;
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = TipTextAt(help->pos());
        // No text: any shown tip goes and the event is ignored, but it is still not passed to the
        // base class.
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // The cell's rectangle makes the tip close when the pointer leaves that cell.
            QToolTip::showText(help->globalPos(), WrapTipText(text, QToolTip::font(), kTipMaxWidth), viewport(),
                               visualRect(indexAt(help->pos())));
        }
        return true;
    }
    default:
        break;
    }
    return CListCtrlEx::viewportEvent(event);
}

void CListCtrl_ToolTip::timerEvent(QTimerEvent* event)
{
    // Other timers belong to the base class.
    if (event->timerId() != inactiveTip_.timerId()) {
        CListCtrlEx::timerEvent(event);
        return;
    }
    // Stopped at once, so the timer fires only once per rest.
    inactiveTip_.stop();
    // Once the window is active again Qt asks on its own.
    if (isActiveWindow() || !isVisible())
        return;
    // Sent to the viewport, so it reaches the ToolTip case of viewportEvent like one of Qt's own.
    QHelpEvent help(QEvent::ToolTip, inactiveTipPos_, viewport()->mapToGlobal(inactiveTipPos_));
    QCoreApplication::sendEvent(viewport(), &help);
}

QString WrapTipText(const QString& text, const QFont& font, int maxWidth)
{
    QStringList lines;
    // Each line of the text is wrapped on its own, so existing line breaks stay.
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        // Breaks between words where it can, else inside a word too long for the width.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(maxWidth);
            // trimmed drops the spaces left at each break.
            lines.append(paragraph.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        if (paragraph.isEmpty())
            lines.append(QString());
    }
    return lines.join(QLatin1Char('\n'));
}
