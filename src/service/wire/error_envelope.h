#pragma once
#include <QString>
#include <optional>

#include "platform/json/value.h"
#include "service/api_client.h"

// The body of a refused request: {"error": {"code": ..., "message": ...}}, all members required.
struct APIClient::ErrorEnvelope {
    struct ServiceError {
        QString code;
        QString message;
        bool operator==(const ServiceError&) const = default;
    };
    ServiceError error;

    static std::optional<ErrorEnvelope> decode(const json::Value& value);
    bool operator==(const ErrorEnvelope&) const = default;
};
