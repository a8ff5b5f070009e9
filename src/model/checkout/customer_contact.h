#pragma once
#include <QString>
#include <optional>

#include "platform/json/value.h"
// The contact used for checkout.
struct CustomerContact {
    QString pickupName;
    QString email;
    QString phone;

    bool operator==(const CustomerContact&) const = default;
};

json::Value encode(const CustomerContact& contact);
std::optional<CustomerContact> decodeCustomerContact(const json::Value& value);
