#include "support/slow_secret_service.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>

namespace testsupport {
namespace {

const QString realService = QStringLiteral("org.freedesktop.secrets");
const QString rootPath = QStringLiteral("/org/freedesktop/secrets");

bool readsOrChangesItems(const QDBusMessage& message) {
    const QString member = message.member();
    return member == u"SearchItems" || member == u"GetSecrets" || member == u"CreateItem" ||
           member == u"GetSecret" || member == u"Delete";
}

// The "account" attribute a CreateItem call writes: its first argument is the item's properties.
QString createdAccount(const QDBusMessage& message) {
    if (message.member() != u"CreateItem" || message.arguments().isEmpty()) return {};
    QVariantMap properties;
    message.arguments().first().value<QDBusArgument>() >> properties;
    QMap<QString, QString> attributes;
    properties.value(QStringLiteral("org.freedesktop.Secret.Item.Attributes")).value<QDBusArgument>() >> attributes;
    return attributes.value(QStringLiteral("account"));
}

}  // namespace

SlowSecretService::SlowSecretService(std::chrono::milliseconds delay)
    : delay_(delay),
      connection_(QDBusConnection::sessionBus()),
      busName_(QStringLiteral("org.quenderhof.SlowSecrets.p%1").arg(QCoreApplication::applicationPid())) {}

SlowSecretService::~SlowSecretService() {
    connection_.unregisterObject(rootPath, QDBusConnection::UnregisterTree);
    connection_.unregisterService(busName_);
}

bool SlowSecretService::start() {
    return connection_.registerVirtualObject(rootPath, this, QDBusConnection::SubPath) &&
           connection_.registerService(busName_);
}

QString SlowSecretService::introspect(const QString&) const { return {}; }

bool SlowSecretService::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
    if (message.type() != QDBusMessage::MethodCallMessage) return false;
    ++waiting_;
    const bool held = readsOrChangesItems(message);
    if (held) {
        QTimer::singleShot(delay_, this, [this, message] { forward(message, true); });
    } else {
        forward(message, false);
    }
    return true;
}

void SlowSecretService::forward(const QDBusMessage& message, bool held) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(realService, message.path(), message.interface(), message.member());
    call.setArguments(message.arguments());
    auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, message, held](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusMessage reply = done->reply();
        // Read only now: the call's arguments have gone on to the real service first.
        if (held && onAnswered) onAnswered(Answered{message.member(), createdAccount(message)});
        connection_.send(reply.type() == QDBusMessage::ErrorMessage
                             ? message.createErrorReply(reply.errorName(), reply.errorMessage())
                             : message.createReply(reply.arguments()));
        --waiting_;
    });
}

}  // namespace testsupport
