#pragma once

#include <QByteArray>
#include <QVariantMap>

#include <functional>

namespace push {

// Remote-push registration. A provider reports the device token once registration succeeds (and again whenever
// the push service issues a new one), and hands over the payload of a remote notification the customer tapped.
// Callbacks run on the main thread, never from inside registerForRemote().
class PushProvider {
public:
    virtual ~PushProvider() = default;

    virtual void registerForRemote() = 0;
    virtual void unregisterForRemote() = 0;

    std::function<void(QByteArray token)> onToken;
    // Registration was refused; any token stored earlier is no longer good.
    std::function<void()> onRegistrationFailed;
    // The payload of a tapped remote notification, as the push service delivered it (JSON-like values).
    std::function<void(QVariantMap payload)> onTappedPayload;
};

}  // namespace push
