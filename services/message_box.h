#pragma once
// Message boxes. Every window shows its messages through ShowMessageBox; tests install a service
// that records the texts and gives scripted answers.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

enum class MessageIcon { None, Information, Warning, Question, Critical };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct MessageBoxRequest {
    QWidget* parent = nullptr;
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
};

class IMessageBoxService {
public:
    virtual ~IMessageBoxService() = default;
    // Shows the box and waits for the answer.
    virtual MessageAnswer Show(const MessageBoxRequest& request) = 0;
};

// A modal QMessageBox, centred on its owner's window.
class QtMessageBoxService : public IMessageBoxService {
public:
    MessageAnswer Show(const MessageBoxRequest& request) override;
};

// Top-left of a box's frame centred on the area (the owner's window frame, or the screen for a box
// without a shown owner), moved back onto the screen area where it would reach past it.
QPoint CentredBoxPosition(const QRect& area, const QSize& box, const QRect& screen);

// Installs a service (null restores QtMessageBoxService) and returns the one it replaces.
IMessageBoxService* SetMessageBoxService(IMessageBoxService* service);

// Shows a message; an empty caption stands for the application's name (the program file's base
// name).
MessageAnswer ShowMessageBox(QWidget* parent, const QString& text, MessageIcon icon = MessageIcon::None,
                             MessageButtons buttons = MessageButtons::Ok, const QString& caption = QString());
