#include "model/pickup/pickup_slot.h"

#include "model/hashing.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"

size_t qHash(const PickupSlot& s, size_t seed) {
    return qHashMulti(seed, s.startsAt, s.promisedAt, s.available, s.remainingUnits, s.estimateMinutes, s.source);
}

json::Value encode(const PickupSlot& s) {
    json::Writer w;
    w.set("startsAt", s.startsAt).set("promisedAt", s.promisedAt).set("available", s.available);
    w.set("remainingUnits", s.remainingUnits).set("estimateMinutes", s.estimateMinutes).set("source", s.source);
    return std::move(w).take();
}

std::optional<PickupSlot> decodePickupSlot(const json::Value& value) {
    PickupSlot s;
    json::Reader r(value);
    r.required("startsAt", s.startsAt).required("promisedAt", s.promisedAt).required("available", s.available);
    r.required("remainingUnits", s.remainingUnits).required("estimateMinutes", s.estimateMinutes);
    r.required("source", s.source);
    if (!r.ok()) return std::nullopt;
    return s;
}
