#include "platform/push/test_push_provider.h"

#include "platform/runtime/executor.h"

namespace push {

TestPushProvider::TestPushProvider(rt::Executor& executor, QByteArray token)
    : executor_(executor), token_(std::move(token)) {}

TestPushProvider::~TestPushProvider() = default;

QByteArray TestPushProvider::defaultToken() {
    QByteArray token;
    for (int i = 0; i < 32; ++i) token.append(static_cast<char>(0xA0 + i));
    return token;
}

void TestPushProvider::registerForRemote() {
    registered_ = true;
    ++registerCount_;
    ++generation_;
    deliverLater();
}

void TestPushProvider::unregisterForRemote() {
    registered_ = false;
    ++unregisterCount_;
    ++generation_;
}

void TestPushProvider::changeToken(QByteArray token) {
    token_ = std::move(token);
    if (registered_) deliverLater();
}

void TestPushProvider::deliverTap(const QVariantMap& payload) {
    if (onTappedPayload) onTappedPayload(payload);
}

void TestPushProvider::deliverLater() {
    // The token as it is now: a later change sends its own delivery.
    executor_.post([this, alive = std::weak_ptr<void>(alive_), generation = generation_, token = token_] {
        if (alive.expired() || generation != generation_ || !registered_) return;
        if (failRegistration_) {
            registered_ = false;
            if (onRegistrationFailed) onRegistrationFailed();
        } else if (onToken) {
            onToken(token);
        }
    });
}

}  // namespace push
