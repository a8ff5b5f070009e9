#include "fake_notification_server.h"

#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>

#include <QDeadlineTimer>
#include <QThread>
#include <QUuid>

namespace testsupport {
namespace {

const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

}  // namespace

FakeNotificationServer::FakeNotificationServer(QStringList capabilities, QString serviceName)
    : connectionName_(QStringLiteral("fake-notification-server-") + QUuid::createUuid().toString(QUuid::Id128)),
      serviceName_(std::move(serviceName)),
      capabilities_(std::move(capabilities)) {}

FakeNotificationServer::~FakeNotificationServer() {
    stop();
    QDBusConnection::disconnectFromBus(connectionName_);
}

bool FakeNotificationServer::start(int waitMs) {
    if (started_) return true;
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_);
    if (!bus.isConnected()) return false;
    if (!bus.registerVirtualObject(kPath, this, QDBusConnection::SingleNode)) return false;
    QDBusConnectionInterface* names = bus.interface();
    const auto reply =
        names->registerService(serviceName_, QDBusConnectionInterface::QueueService,
                               QDBusConnectionInterface::DontAllowReplacement);
    bool owned = reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
    QDeadlineTimer deadline(waitMs);
    while (reply.isValid() && !owned && !deadline.hasExpired()) {
        QThread::msleep(5);
        owned = names->serviceOwner(serviceName_).value() == bus.baseService();
    }
    if (!owned) {
        names->unregisterService(serviceName_);
        bus.unregisterObject(kPath);
        return false;
    }
    started_ = true;
    return true;
}

void FakeNotificationServer::stop() {
    if (!started_) return;
    QDBusConnection bus(connectionName_);
    bus.interface()->unregisterService(serviceName_);
    bus.unregisterObject(kPath);
    started_ = false;
}

void FakeNotificationServer::emitSignal(const QString& name, const QList<QVariant>& arguments) {
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, name);
    signal.setArguments(arguments);
    QDBusConnection(connectionName_).send(signal);
}

void FakeNotificationServer::invokeAction(uint id, const QString& actionKey) {
    emitSignal(QStringLiteral("ActionInvoked"), {QVariant::fromValue(id), actionKey});
}

void FakeNotificationServer::closeNotification(uint id, uint reason) {
    emitSignal(QStringLiteral("NotificationClosed"), {QVariant::fromValue(id), QVariant::fromValue(reason)});
}

bool FakeNotificationServer::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.interface() != kInterface) return false;
    const QString member = message.member();
    const QList<QVariant> args = message.arguments();
    if (member == u"Notify" && message.signature() == u"susssasa{sv}i") {
        if (failNotify_) {
            connection.send(message.createErrorReply(QDBusError::Failed, QStringLiteral("refused by the test")));
            return true;
        }
        Notification n;
        n.appName = args[0].toString();
        n.replacesId = args[1].toUInt();
        n.appIcon = args[2].toString();
        n.summary = args[3].toString();
        n.body = args[4].toString();
        n.actions = args[5].toStringList();
        n.hints = qdbus_cast<QVariantMap>(args[6]);
        n.expireTimeout = args[7].toInt();
        bool replacing = false;
        for (const Notification& earlier : notifications_) replacing = replacing || earlier.id == n.replacesId;
        n.id = replacing ? n.replacesId : nextId_++;
        notifications_.append(n);
        connection.send(message.createReply(QVariant::fromValue(n.id)));
        return true;
    }
    if (member == u"GetCapabilities") {
        connection.send(message.createReply(QVariant::fromValue(capabilities_)));
        return true;
    }
    if (member == u"GetServerInformation") {
        connection.send(message.createReply(
            QList<QVariant>{QStringLiteral("fake"), QStringLiteral("tests"), QStringLiteral("1"), QStringLiteral("1.2")}));
        return true;
    }
    if (member == u"CloseNotification") {
        connection.send(message.createReply());
        closeNotification(args.value(0).toUInt(), 3);
        return true;
    }
    return false;
}

QString FakeNotificationServer::introspect(const QString&) const {
    return QStringLiteral(
        "<interface name=\"org.freedesktop.Notifications\">"
        "<method name=\"Notify\"><arg type=\"s\" direction=\"in\"/><arg type=\"u\" direction=\"in\"/>"
        "<arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
        "<arg type=\"as\" direction=\"in\"/><arg type=\"a{sv}\" direction=\"in\"/><arg type=\"i\" direction=\"in\"/>"
        "<arg type=\"u\" direction=\"out\"/></method>"
        "<method name=\"GetCapabilities\"><arg type=\"as\" direction=\"out\"/></method>"
        "<method name=\"GetServerInformation\"><arg type=\"s\" direction=\"out\"/><arg type=\"s\" direction=\"out\"/>"
        "<arg type=\"s\" direction=\"out\"/><arg type=\"s\" direction=\"out\"/></method>"
        "<method name=\"CloseNotification\"><arg type=\"u\" direction=\"in\"/></method>"
        "<signal name=\"ActionInvoked\"><arg type=\"u\"/><arg type=\"s\"/></signal>"
        "<signal name=\"NotificationClosed\"><arg type=\"u\"/><arg type=\"u\"/></signal>"
        "</interface>");
}

}  // namespace testsupport
