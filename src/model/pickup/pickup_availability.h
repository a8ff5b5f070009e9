#pragma once
#include <QList>
#include <QString>
#include <optional>

#include "model/pickup/pickup_slot.h"
#include "platform/runtime/date.h"

// Today's pickup slots as the service reports them, or the store's fallback. Never stored.
struct PickupAvailability {
    QString mode;  // "off", "suggest" or "automatic"
    QString timezone;
    bool externalWorkloadVisible = false;
    std::optional<Date> recommendedAt;
    std::optional<QString> statusMessage;  // set only by the store's fallback
    QList<PickupSlot> slots;               // in the order received
    std::optional<Date> generatedAt;

    bool operator==(const PickupAvailability&) const = default;
};
