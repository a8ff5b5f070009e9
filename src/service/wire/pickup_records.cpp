#include "service/wire/pickup_records.h"

#include "platform/json/reader.h"
#include "service/wire/wire_dates.h"

std::optional<APIClient::PickupSlotWire> APIClient::PickupSlotWire::decode(const json::Value& value) {
    PickupSlotWire slot;
    json::Reader r(value);
    decodeRequiredISODate(slot.startsAt, "starts_at", r);
    decodeRequiredISODate(slot.promisedAt, "promised_at", r);
    r.required("available", slot.available).required("remaining_units", slot.remainingUnits);
    r.required("estimate_minutes", slot.estimateMinutes).required("source", slot.source);
    if (r.ok() && (slot.remainingUnits < 0 || slot.estimateMinutes < 1 || slot.promisedAt < slot.startsAt))
        r.fail("slots", "invalid slot");
    if (!r.ok()) return std::nullopt;
    return slot;
}

PickupSlot APIClient::PickupSlotWire::pickupSlot() const {
    return PickupSlot{startsAt, promisedAt, available, remainingUnits, estimateMinutes, source};
}

std::optional<APIClient::PickupSlotsEnvelope> APIClient::PickupSlotsEnvelope::decode(const json::Value& value) {
    PickupSlotsEnvelope envelope;
    json::Reader r(value);
    r.required("mode", envelope.mode).required("timezone", envelope.timezone);
    r.required("external_workload_visible", envelope.externalWorkloadVisible);
    decodeISODate(envelope.recommendation, "recommendation", r);
    r.required("slots", envelope.slots, PickupSlotWire::decode);
    decodeRequiredISODate(envelope.generatedAt, "generated_at", r);
    if (r.ok() && envelope.mode != u"off" && envelope.mode != u"suggest" && envelope.mode != u"automatic")
        r.fail("mode", "unknown mode");
    if (r.ok() && envelope.timezone.isEmpty()) r.fail("timezone", "empty time zone");
    if (!r.ok()) return std::nullopt;
    return envelope;
}

PickupAvailability APIClient::PickupSlotsEnvelope::availability() const {
    PickupAvailability availability;
    availability.mode = mode;
    availability.timezone = timezone;
    availability.externalWorkloadVisible = externalWorkloadVisible;
    availability.recommendedAt = recommendation;
    availability.statusMessage = std::nullopt;
    for (const PickupSlotWire& slot : slots) availability.slots.append(slot.pickupSlot());
    availability.generatedAt = generatedAt;
    return availability;
}
