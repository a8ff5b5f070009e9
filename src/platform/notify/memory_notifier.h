#pragma once

#include "platform/notify/notifier.h"

#include <QList>

namespace notify {

// For unit tests: records what was posted, answers authorisation as told, and simulates clicks. Answers come
// at once (no suspension), so tests need no event loop.
class MemoryNotifier final : public Notifier {
public:
    enum class Authorization { granted, denied, fails };

    rt::Task<bool> requestAuthorization() override;
    rt::Task<bool> post(NotificationRequest request) override;

    // Clicks the notification with this identifier; false (and no callback) if none was posted under it.
    bool tap(const QString& identifier);

    Authorization authorization = Authorization::granted;
    // While false, posts are refused (no server); they are not recorded.
    bool acceptsPosts = true;
    int authorizationRequests = 0;
    // Every accepted post, in order, replacements included.
    QList<NotificationRequest> posted;
};

}  // namespace notify
