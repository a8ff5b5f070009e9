#include "store/app_store.h"
#include "app/quenderhofs_app_delegate.h"

#include "model/identifiers.h"
#include "platform/defaults/user_defaults.h"
#include "platform/notify/notifier.h"
#include "platform/push/push_provider.h"

QString deviceTokenHex(const QByteArray& token) { return QString::fromLatin1(token.toHex()); }

QuenderhofsAppDelegate::QuenderhofsAppDelegate(defaults::UserDefaults& defaults, NotificationCenter& center)
    : defaults_(defaults), center_(center) {}

QuenderhofsAppDelegate::~QuenderhofsAppDelegate() { detach(); }

void QuenderhofsAppDelegate::detach() {
    if (notifier_) notifier_->onTapped = nullptr;
    if (push_) {
        push_->onToken = nullptr;
        push_->onRegistrationFailed = nullptr;
        push_->onTappedPayload = nullptr;
    }
    notifier_ = nullptr;
    push_ = nullptr;
}

bool QuenderhofsAppDelegate::applicationDidFinishLaunching(notify::Notifier& notifier, push::PushProvider& push) {
    detach();
    notifier_ = &notifier;
    push_ = &push;
    // The app's local notifications carry no payload: a tap on one only brings the app forward.
    notifier.onTapped = [this](const QString&) { didReceive({}); };
    push.onToken = [this](const QByteArray& token) { didRegisterForRemoteNotifications(token); };
    push.onRegistrationFailed = [this] { didFailToRegisterForRemoteNotifications(); };
    push.onTappedPayload = [this](const QVariantMap& payload) { didReceive(payload); };
    return true;
}

void QuenderhofsAppDelegate::didRegisterForRemoteNotifications(const QByteArray& deviceToken) {
    defaults_.set(AppStore::apnsTokenKey, deviceTokenHex(deviceToken));
    center_.post(apnsTokenChanged);
}

void QuenderhofsAppDelegate::didFailToRegisterForRemoteNotifications() {
    defaults_.remove(AppStore::apnsTokenKey);
    center_.post(apnsTokenChanged);
}

NotificationPresentation QuenderhofsAppDelegate::willPresent(const notify::NotificationRequest&) const {
    return NotificationPresentation{.banner = true, .list = true, .sound = true, .badge = false};
}

void QuenderhofsAppDelegate::didReceive(const QVariantMap& userInfo) {
    if (onBringToFront) onBringToFront();
    // Only text values count: a number or anything else under these keys is not a ready event.
    const QVariant event = userInfo.value(QStringLiteral("event"));
    if (event.typeId() != QMetaType::QString || event.toString() != u"order_ready") return;
    const QVariant orderID = userInfo.value(QStringLiteral("order_id"));
    if (orderID.typeId() != QMetaType::QString) return;
    const QString id = orderID.toString();
    if (!isValidOrderID(id)) return;
    center_.post(readyNotificationOpened, id);
}
