#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <functional>

#include "app/notification_center.h"

namespace defaults {
class UserDefaults;
}
namespace notify {
class Notifier;
struct NotificationRequest;
}  // namespace notify
namespace push {
class PushProvider;
}

// Names of the app's own notifications.
inline const QString apnsTokenChanged = QStringLiteral("quenderhofs.apns-token-changed");
inline const QString readyNotificationOpened = QStringLiteral("quenderhofs.ready-notification-opened");

// How a notification that arrives while the app is in front is shown.
struct NotificationPresentation {
    bool banner = false;
    bool list = false;
    bool sound = false;
    bool badge = false;
    bool operator==(const NotificationPresentation&) const = default;
};

// Each byte as two lower-case hexadecimal digits, in order, with no separator.
QString deviceTokenHex(const QByteArray& token);

// Takes the system's push and notification callbacks: keeps the device token in the user-defaults store and
// tells the app through the notification centre when it changed or when a ready push was tapped. It never
// touches the store itself. Main thread only.
class QuenderhofsAppDelegate {
public:
    QuenderhofsAppDelegate(defaults::UserDefaults& defaults, NotificationCenter& center);
    ~QuenderhofsAppDelegate();
    QuenderhofsAppDelegate(const QuenderhofsAppDelegate&) = delete;
    QuenderhofsAppDelegate& operator=(const QuenderhofsAppDelegate&) = delete;

    // Becomes the delegate of the notifier (taps) and of the push provider (token, failure, tapped payloads).
    // Registers for nothing: that waits until the customer switches ready alerts on.
    bool applicationDidFinishLaunching(notify::Notifier& notifier, push::PushProvider& push);

    void didRegisterForRemoteNotifications(const QByteArray& deviceToken);
    void didFailToRegisterForRemoteNotifications();
    // Every notification in front is shown as a banner, in the list and with sound, whatever it carries.
    NotificationPresentation willPresent(const notify::NotificationRequest& notification) const;
    // A tapped notification's payload: a valid ready event tells the app which order to open.
    void didReceive(const QVariantMap& userInfo);

    // Any tap on a notification brings the app to the front (the window's business, not the delegate's).
    std::function<void()> onBringToFront;

private:
    void detach();

    defaults::UserDefaults& defaults_;
    NotificationCenter& center_;
    notify::Notifier* notifier_ = nullptr;
    push::PushProvider* push_ = nullptr;
};
