#pragma once

#include "platform/notify/notifier.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

#include <optional>

namespace notify {

// Desktop notifications through org.freedesktop.Notifications on the session bus. There is no permission to
// ask for on the desktop: authorisation is granted when a notification server answers. Without a server
// everything answers false; nothing throws.
class DBusNotifier final : public QObject, public Notifier {
    Q_OBJECT
public:
    static constexpr auto kServerName = "org.freedesktop.Notifications";

    // The server's bus name can be changed for tests, which run side by side on one bus.
    explicit DBusNotifier(QDBusConnection bus = QDBusConnection::sessionBus(),
                          QString appName = QStringLiteral("Quenderhof's Deli"),
                          QString serverName = QString::fromLatin1(kServerName), QObject* parent = nullptr);
    ~DBusNotifier() override;

    rt::Task<bool> requestAuthorization() override;
    rt::Task<bool> post(NotificationRequest request) override;

private Q_SLOTS:
    void handleActionInvoked(uint id, const QString& actionKey);
    void handleNotificationClosed(uint id, uint reason);

private:
    // Asks the server what it supports; false when no server answers.
    rt::Task<bool> fetchCapabilities();
    void remember(const QString& identifier, uint id);

    QDBusConnection bus_;
    QString appName_;
    QString serverName_;
    std::optional<bool> bodyMarkup_;  // known once a server has answered
    // The server's ids for our identifiers, both ways: re-posting an identifier replaces its notification, and a
    // click on an id is reported by identifier.
    QHash<QString, uint> idByIdentifier_;
    QHash<uint, QString> identifierById_;
};

}  // namespace notify
