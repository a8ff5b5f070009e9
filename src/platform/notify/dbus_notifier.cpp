#include "platform/notify/dbus_notifier.h"

#include "platform/bundle/app_identity.h"
#include "platform/runtime/completion.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QPointer>

namespace notify {
namespace {

const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The action a server reports when the notification itself is clicked.
const QString kDefaultAction = QStringLiteral("default");
// A server that does not answer within this long is as good as none.
constexpr int kCallTimeoutMs = 5000;

// Sends the call and waits for its answer without blocking the loop. The watcher belongs to no one but itself,
// so the answer arrives even if the notifier is gone by then; callers check for that afterwards.
rt::Task<QDBusMessage> callAsync(QDBusConnection bus, QDBusMessage call) {
    rt::Completion<QDBusMessage> done;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [done](QDBusPendingCallWatcher* finished) mutable {
                         done.resolve(finished->reply());
                         finished->deleteLater();
                     });
    co_return co_await done;
}

}  // namespace

DBusNotifier::DBusNotifier(QDBusConnection bus, QString appName, QString serverName, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), appName_(std::move(appName)), serverName_(std::move(serverName)) {
    bus_.connect(serverName_, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                 SLOT(handleActionInvoked(uint, QString)));
    bus_.connect(serverName_, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                 SLOT(handleNotificationClosed(uint, uint)));
}

DBusNotifier::~DBusNotifier() {
    bus_.disconnect(serverName_, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                    SLOT(handleActionInvoked(uint, QString)));
    bus_.disconnect(serverName_, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                    SLOT(handleNotificationClosed(uint, uint)));
}

rt::Task<bool> DBusNotifier::requestAuthorization() {
    co_return co_await fetchCapabilities();
}

rt::Task<bool> DBusNotifier::fetchCapabilities() {
    QPointer<DBusNotifier> self(this);
    const QDBusMessage reply = co_await callAsync(
        bus_, QDBusMessage::createMethodCall(serverName_, kPath, kInterface, QStringLiteral("GetCapabilities")));
    if (reply.type() != QDBusMessage::ReplyMessage) co_return false;
    if (self && !reply.arguments().isEmpty()) {
        bodyMarkup_ = reply.arguments().constFirst().toStringList().contains(QStringLiteral("body-markup"));
    }
    co_return true;
}

rt::Task<bool> DBusNotifier::post(NotificationRequest request) {
    QPointer<DBusNotifier> self(this);
    if (!bodyMarkup_ && !co_await fetchCapabilities()) co_return false;
    if (!self) co_return false;
    // Our texts are plain; a server that reads markup in the body would take "&" or "<" for it.
    const QString body = bodyMarkup_.value_or(false) ? request.body.toHtmlEscaped() : request.body;

    QVariantMap hints;
    // Lets the server show our name and icon and find the app again from the notification.
    hints.insert(QStringLiteral("desktop-entry"), bundle::desktopID());
    if (request.defaultSound) {
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    } else {
        hints.insert(QStringLiteral("suppress-sound"), true);
    }

    QDBusMessage call = QDBusMessage::createMethodCall(serverName_, kPath, kInterface, QStringLiteral("Notify"));
    call << appName_                                           // app_name
         << idByIdentifier_.value(request.identifier, 0u)      // replaces_id: 0 means a new notification
         << QString()                                          // app_icon: the desktop entry's
         << request.title                                      // summary
         << body                                               // body
         << QStringList{kDefaultAction, QStringLiteral("Open")} // actions: clicking the notification itself
         << hints                                              // hints
         << -1;                                                // expire_timeout: the server's default
    const QDBusMessage reply = co_await callAsync(bus_, call);
    if (!self || reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) co_return false;
    bool isId = false;
    const uint id = reply.arguments().constFirst().toUInt(&isId);
    if (!isId || id == 0) co_return false;
    remember(request.identifier, id);
    co_return true;
}

void DBusNotifier::remember(const QString& identifier, uint id) {
    // A server may hand out a new id even when asked to replace; the old one then means nothing to us.
    if (const auto old = idByIdentifier_.constFind(identifier); old != idByIdentifier_.cend() && *old != id) {
        identifierById_.remove(*old);
    }
    idByIdentifier_.insert(identifier, id);
    identifierById_.insert(id, identifier);
}

void DBusNotifier::handleActionInvoked(uint id, const QString& actionKey) {
    // The signal reaches every client of the server: ids we did not hand out belong to other apps.
    if (actionKey != kDefaultAction) return;
    const auto it = identifierById_.constFind(id);
    if (it == identifierById_.cend()) return;
    const QString identifier = *it;
    if (onTapped) onTapped(identifier);
}

void DBusNotifier::handleNotificationClosed(uint id, uint /*reason*/) {
    const auto it = identifierById_.constFind(id);
    if (it == identifierById_.cend()) return;
    idByIdentifier_.remove(*it);
    identifierById_.erase(it);
}

}  // namespace notify
