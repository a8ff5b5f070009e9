#pragma once

#include "platform/notify/notification_request.h"
#include "platform/runtime/task.h"

#include <QString>

#include <functional>
#include <stdexcept>

namespace notify {

// Asking for permission could not be completed at all (as opposed to being answered no).
struct AuthorizationFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Local notifications. Main thread only; callbacks run on the main thread.
class Notifier {
public:
    virtual ~Notifier() = default;

    // True when notifications can be shown. May throw AuthorizationFailed when the answer could not be had.
    virtual rt::Task<bool> requestAuthorization() = 0;
    // True when the notification was handed to the system for showing.
    virtual rt::Task<bool> post(NotificationRequest request) = 0;

    // The customer clicked a notification this notifier posted; gives its identifier.
    std::function<void(QString identifier)> onTapped;
};

}  // namespace notify
