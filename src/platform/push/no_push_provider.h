#pragma once

#include "platform/push/push_provider.h"

namespace push {

// Linux has no remote-push service: registering yields no token and nothing is ever delivered. The app then
// keeps raising its own local ready notifications, because the service never confirms push delivery.
class NoPushProvider final : public PushProvider {
public:
    void registerForRemote() override {}
    void unregisterForRemote() override {}
};

}  // namespace push
