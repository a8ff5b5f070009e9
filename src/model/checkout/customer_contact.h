#pragma once
#include <QString>
#include <optional>

#include "platform/json/value.h"
// The contact used for checkout.
struct CustomerContact {
    // The longest pickup name and phone the checkout form keeps, in characters as the customer sees them,
    // untrimmed. The e-mail has no limit of its own.
    static constexpr qsizetype pickupNameLimit = 100;
    static constexpr qsizetype phoneLimit = 32;

    QString pickupName;
    QString email;
    QString phone;

    // The contact with the pickup name and phone cut to their limits, whatever was typed or pasted.
    CustomerContact capped() const;

    bool operator==(const CustomerContact&) const = default;
};

json::Value encode(const CustomerContact& contact);
std::optional<CustomerContact> decodeCustomerContact(const json::Value& value);
