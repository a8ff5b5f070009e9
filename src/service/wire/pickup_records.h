#pragma once
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

#include "model/pickup/pickup_availability.h"
#include "model/pickup/pickup_slot.h"
#include "platform/json/value.h"
#include "platform/runtime/date.h"
#include "service/api_client.h"

// One pickup slot on the wire; decoding checks the slot's own rules (units 0 or more, estimate at least one
// minute, promised not before the start).
struct APIClient::PickupSlotWire {
    Date startsAt;
    Date promisedAt;
    bool available = false;
    std::int64_t remainingUnits = 0;
    std::int64_t estimateMinutes = 0;
    QString source;

    static std::optional<PickupSlotWire> decode(const json::Value& value);
    PickupSlot pickupSlot() const;
};

// The answer of GET "pickup/slots"; decoding checks the mode and time zone and parses every date.
struct APIClient::PickupSlotsEnvelope {
    QString mode;  // "off", "suggest" or "automatic"
    QString timezone;
    bool externalWorkloadVisible = false;
    std::optional<Date> recommendation;
    QList<PickupSlotWire> slots;
    Date generatedAt;

    static std::optional<PickupSlotsEnvelope> decode(const json::Value& value);
    PickupAvailability availability() const;
};
