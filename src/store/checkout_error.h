#pragma once
#include <QString>
#include <expected>
#include <variant>

#include "service/api_client_error.h"
#include "storage/secure_store_error.h"

// Why a checkout step failed: the ordering service's error, or the keychain refusing to keep the attempt, the
// lookup token or the pending checkout. Cancellation is not a case: it travels as rt::Cancelled.
struct CheckoutError {
    std::variant<APIClientError, SecureStoreError> error;

    CheckoutError(APIClientError e) : error(std::move(e)) {}                 // NOLINT: implicit on purpose
    CheckoutError(SecureStoreError e) : error(std::move(e)) {}  // NOLINT: implicit on purpose

    const APIClientError* serviceError() const { return std::get_if<APIClientError>(&error); }
    const SecureStoreError* secureStoreError() const {
        return std::get_if<SecureStoreError>(&error);
    }
    // True for the service's own error with exactly this code.
    bool hasServiceCode(const QString& code) const {
        const APIClientError* e = serviceError();
        return e && e->kind == APIClientError::Kind::service && e->code == code;
    }
    // The sentence shown to the customer.
    QString errorDescription() const {
        if (const APIClientError* e = serviceError()) return e->errorDescription();
        return std::get<SecureStoreError>(error).errorDescription();
    }

    bool operator==(const CheckoutError&) const = default;
};

template <class T>
using CheckoutResult = std::expected<T, CheckoutError>;
