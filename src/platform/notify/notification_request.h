#pragma once

#include <QString>

namespace notify {

// A local notification shown at once. Posting again with the same identifier replaces the earlier one.
struct NotificationRequest {
    QString identifier;
    QString title;
    QString body;
    bool defaultSound = false;

    bool operator==(const NotificationRequest&) const = default;
};

}  // namespace notify
