#include "services/message_box.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>

#include "services/service_slot.h"

namespace {

QtMessageBoxService g_qtService;
ServiceSlot<IMessageBoxService> g_service(g_qtService);

QMessageBox::Icon ToQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQtButtons(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

// Qt's own placement takes the owner's frame for a guess at the title bar and places the box off
// centre over the skinned, frameless windows; a box whose owner is not shown yet (a message during
// set-up) would open over the owner's unplaced corner.
class CentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        // The box takes its final size here.
        QMessageBox::showEvent(event);
        QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        if (owner && !owner->isVisible())
            owner = nullptr;
        QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        move(CentredBoxPosition(owner ? owner->frameGeometry() : area, frameGeometry().size(), area));
    }
};

}  // namespace

QPoint CentredBoxPosition(const QRect& area, const QSize& box, const QRect& screen)
{
    QPoint position(area.x() + (area.width() - box.width()) / 2, area.y() + (area.height() - box.height()) / 2);
    // The top-left stays on the screen even for a box larger than it.
    position.setX(std::max(std::min(position.x(), screen.x() + screen.width() - box.width()), screen.x()));
    position.setY(std::max(std::min(position.y(), screen.y() + screen.height() - box.height()), screen.y()));
    return position;
}

MessageAnswer QtMessageBoxService::Show(const MessageBoxRequest& request)
{
    CentredMessageBox box(ToQtIcon(request.icon), request.caption, request.text, ToQtButtons(request.buttons),
                          request.parent);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    default:
        // Closing the box with Esc or its close button.
        return request.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
    }
}

IMessageBoxService* SetMessageBoxService(IMessageBoxService* service)
{
    return g_service.set(service);
}

MessageAnswer ShowMessageBox(QWidget* parent, const QString& text, MessageIcon icon, MessageButtons buttons,
                             const QString& caption)
{
    MessageBoxRequest request;
    request.parent = parent;
    request.caption = caption.isEmpty() ? QCoreApplication::applicationName() : caption;
    request.text = text;
    request.icon = icon;
    request.buttons = buttons;
    return g_service.get().Show(request);
}
