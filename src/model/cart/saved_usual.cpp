#include "model/cart/saved_usual.h"

#include "model/hashing.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"

size_t qHash(const SavedUsual& u, size_t seed) {
    return qHashMulti(seed, u.id, u.name, u.line, u.createdAt, u.updatedAt);
}

json::Value encode(const SavedUsual& u) {
    json::Writer w;
    w.set("id", u.id).set("name", u.name).set("line", u.line).set("createdAt", u.createdAt);
    w.set("updatedAt", u.updatedAt);
    return std::move(w).take();
}

std::optional<SavedUsual> decodeSavedUsual(const json::Value& value) {
    SavedUsual u;
    json::Reader r(value);
    r.required("id", u.id).required("name", u.name);
    r.required("line", u.line, decodeCartLine);
    r.required("createdAt", u.createdAt).required("updatedAt", u.updatedAt);
    if (!r.ok()) return std::nullopt;
    return u;
}
