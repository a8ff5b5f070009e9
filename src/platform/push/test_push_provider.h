#pragma once

#include "platform/push/push_provider.h"

#include <memory>

namespace rt {
class Executor;
}

namespace push {

// A push service for tests and the demo: registering issues a token on the executor's next turn, like a real
// service answering later; taps are delivered on demand.
class TestPushProvider final : public PushProvider {
public:
    // The default token is 32 bytes, the size the ordering service expects of a device token.
    explicit TestPushProvider(rt::Executor& executor, QByteArray token = defaultToken());
    ~TestPushProvider() override;

    static QByteArray defaultToken();

    void registerForRemote() override;
    void unregisterForRemote() override;

    bool isRegistered() const { return registered_; }
    int registerCount() const { return registerCount_; }
    int unregisterCount() const { return unregisterCount_; }

    // While set, registering reports a failure instead of a token.
    void setFailRegistration(bool fail) { failRegistration_ = fail; }
    // The service issues a new token: delivered on the next turn when registered, else kept for the next
    // registration.
    void changeToken(QByteArray token);
    // The customer taps a remote notification carrying this payload; delivered at once.
    void deliverTap(const QVariantMap& payload);

private:
    void deliverLater();

    rt::Executor& executor_;
    QByteArray token_;
    bool registered_ = false;
    bool failRegistration_ = false;
    int registerCount_ = 0;
    int unregisterCount_ = 0;
    // Bumped on every registration change, so a delivery queued before an unregister never arrives after it.
    int generation_ = 0;
    // Queued deliveries hold it weakly, so none runs after the provider is gone.
    std::shared_ptr<void> alive_ = std::make_shared<int>(0);
};

}  // namespace push
