// A stand-in for logind on a private system bus: it owns org.freedesktop.login1, describes the
// Manager's PowerOff as logind does, and writes one line to standard output for every call it
// gets ("<interface>.<member>(<signature>) <arguments>") before it answers. With
// "--refuse <error name> <error message>" it answers every call with that error.
// It writes "ready" once it owns the name, and runs until it is ended.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>
#include <cstdio>

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/login1");

class FakeManager : public QDBusVirtualObject {
public:
    FakeManager(QString errorName, QString errorMessage)
        : errorName_(std::move(errorName)), errorMessage_(std::move(errorMessage))
    {}

    QString introspect(const QString&) const override
    {
        return QStringLiteral(
            "<interface name=\"org.freedesktop.login1.Manager\">"
            "<method name=\"PowerOff\"><arg name=\"interactive\" type=\"b\" direction=\"in\"/></method>"
            "</interface>");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage || message.interface() == kIntrospectable)
            return false;
        QStringList arguments;
        for (const QVariant& argument : message.arguments())
            arguments << (argument.typeId() == QMetaType::Bool ? (argument.toBool() ? "true" : "false")
                                                               : argument.toString());
        std::printf("%s.%s(%s) %s\n", qPrintable(message.interface()), qPrintable(message.member()),
                    qPrintable(message.signature()), qPrintable(arguments.join(QLatin1Char(' '))));
        std::fflush(stdout);
        connection.send(errorName_.isEmpty() ? message.createReply()
                                             : message.createErrorReply(errorName_, errorMessage_));
        return true;
    }

private:
    static inline const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");
    QString errorName_;
    QString errorMessage_;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString errorName, errorMessage;
    if (args.size() == 4 && args[1] == QLatin1String("--refuse")) {
        errorName = args[2];
        errorMessage = args[3];
    } else if (args.size() != 1) {
        std::fprintf(stderr, "usage: fake_logind [--refuse <error name> <error message>]\n");
        return 2;
    }
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "fake_logind: no system bus: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    FakeManager manager(errorName, errorMessage);
    if (!bus.registerVirtualObject(kPath, &manager, QDBusConnection::SingleNode) ||
        !bus.registerService(QStringLiteral("org.freedesktop.login1"))) {
        std::fprintf(stderr, "fake_logind: cannot stand for logind: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
