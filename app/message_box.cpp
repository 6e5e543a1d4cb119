/*
 * Message boxes go through a replaceable service. ShowMessageBox fills a request, giving an empty
 * caption the application name, and hands it to whatever service the slot holds: the Qt-backed one
 * unless SetMessageBoxService put another in. The Qt service turns the program's icon and button
 * sets into QMessageBox values and the clicked button back into a MessageAnswer.
 */
#include "message_box.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "service_slot.h"

namespace {

// The default service; g_service starts out holding it.
QtMessageBoxService g_qtService;
ServiceSlot<IMessageBoxService> g_service(g_qtService);

// MessageIcon::None and any value outside the listed cases fall through to no icon.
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

// MessageButtons::Ok and any unlisted value give a single Ok button.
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

}  // namespace

MessageAnswer QtMessageBoxService::Show(const MessageBoxRequest& request)
{
    QMessageBox box(ToQtIcon(request.icon), request.caption, request.text, ToQtButtons(request.buttons),
                    request.parent);
    // A Cancel click also lands in the default case and answers Cancel; only a Yes/No box turns a
    // dismissal into No.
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
