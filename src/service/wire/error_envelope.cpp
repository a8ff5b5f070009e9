#include "service/wire/error_envelope.h"

#include "platform/json/reader.h"

namespace {

std::optional<APIClient::ErrorEnvelope::ServiceError> decodeServiceError(const json::Value& value) {
    APIClient::ErrorEnvelope::ServiceError error;
    json::Reader r(value);
    r.required("code", error.code).required("message", error.message);
    if (!r.ok()) return std::nullopt;
    return error;
}

}  // namespace

std::optional<APIClient::ErrorEnvelope> APIClient::ErrorEnvelope::decode(const json::Value& value) {
    ErrorEnvelope envelope;
    json::Reader r(value);
    r.required("error", envelope.error, decodeServiceError);
    if (!r.ok()) return std::nullopt;
    return envelope;
}
