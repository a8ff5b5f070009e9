#pragma once

// No moc and QtDBus reached through its module folder: the shared test library that compiles this file does not
// link QtDBus, and only the programs that use this server (and link QtDBus themselves) pull it in.
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusVirtualObject>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace testsupport {

// A notification server for tests: owns org.freedesktop.Notifications on the session bus through a connection
// of its own (so it is a peer like a real server), records Notify calls and emits the signals a click or a close
// would.
class FakeNotificationServer final : public QDBusVirtualObject {
public:
    struct Notification {
        uint id = 0;
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
    };

    explicit FakeNotificationServer(QStringList capabilities = {"actions", "body", "sound"},
                                    QString serviceName = QStringLiteral("org.freedesktop.Notifications"));
    ~FakeNotificationServer() override;

    // Claims the service name. Test programs run side by side on one bus, so when another one holds the name this
    // waits in line for it (up to waitMs); false if the bus is unreachable or the wait runs out.
    bool start(int waitMs = 60000);
    void stop();
    const QString& serviceName() const { return serviceName_; }

    const QList<Notification>& notifications() const { return notifications_; }
    // While set, Notify answers with an error.
    void setFailNotify(bool fail) { failNotify_ = fail; }

    void invokeAction(uint id, const QString& actionKey);  // the customer clicked
    void closeNotification(uint id, uint reason = 2);      // 2: dismissed by the customer

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    void emitSignal(const QString& name, const QList<QVariant>& arguments);

    QString connectionName_;
    QString serviceName_;
    QStringList capabilities_;
    QList<Notification> notifications_;
    uint nextId_ = 1;
    bool failNotify_ = false;
    bool started_ = false;
};

}  // namespace testsupport
