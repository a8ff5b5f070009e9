#pragma once
#include <QString>
#include <cstdint>
#include <optional>

#include "platform/runtime/date.h"

// The service status shown to the customer. Never stored.
struct APIStatus {
    bool isConnected = false;
    QString message;
    bool acceptingOrders = false;
    bool checkoutEnabled = false;
    std::optional<Date> nextOpenAt;
    std::int64_t prepMinutes = 0;

    bool operator==(const APIStatus&) const = default;
};
