#include "service/api_client_error.h"

QString APIClientError::errorDescription() const {
    switch (kind) {
    case Kind::service:
        return message;
    case Kind::notConfigured:
        return QStringLiteral("Online checkout is not connected yet. Your bag is saved.");
    case Kind::invalidResponse:
        return QStringLiteral("The ordering service returned an unreadable response. Your bag is saved.");
    case Kind::networkUnavailable:
        return QStringLiteral(
            "The ordering service cannot be reached right now. Your bag and last known order status are saved.");
    case Kind::requestTimedOut:
        return QStringLiteral(
            "The ordering service did not respond in time. Your bag is saved; retrying checkout will use the same "
            "order key.");
    }
    return {};
}
