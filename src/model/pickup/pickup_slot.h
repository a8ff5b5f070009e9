#pragma once
#include <QString>
#include <cstdint>

#include "platform/json/value.h"
#include "platform/runtime/date.h"

// One pickup time offered by the service; identified by startsAt.
struct PickupSlot {
    Date startsAt;
    Date promisedAt;  // not before startsAt
    bool available = false;
    std::int64_t remainingUnits = 0;
    std::int64_t estimateMinutes = 0;
    QString source;

    bool operator==(const PickupSlot&) const = default;
};

size_t qHash(const PickupSlot& slot, size_t seed = 0);

json::Value encode(const PickupSlot& slot);
std::optional<PickupSlot> decodePickupSlot(const json::Value& value);
