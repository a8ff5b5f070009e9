#include "platform/notify/memory_notifier.h"

#include <algorithm>

namespace notify {

rt::Task<bool> MemoryNotifier::requestAuthorization() {
    ++authorizationRequests;
    if (authorization == Authorization::fails) throw AuthorizationFailed("notification permission request failed");
    co_return authorization == Authorization::granted;
}

rt::Task<bool> MemoryNotifier::post(NotificationRequest request) {
    if (!acceptsPosts) co_return false;
    posted.append(std::move(request));
    co_return true;
}

bool MemoryNotifier::tap(const QString& identifier) {
    const bool known = std::any_of(posted.cbegin(), posted.cend(),
                                   [&](const NotificationRequest& request) { return request.identifier == identifier; });
    if (!known) return false;
    if (onTapped) onTapped(identifier);
    return true;
}

}  // namespace notify
