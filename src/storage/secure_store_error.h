#pragma once
#include <QString>
#include <cstdint>

// Why the keychain did not keep a text: it refused (its status kept), or the text could not be encoded. Kept
// apart from SecureStore so that code that only reports the failure needs no keychain headers.
struct SecureStoreError {
    enum class Kind { unavailable, invalidEncoding };
    Kind kind = Kind::unavailable;
    std::int32_t status = 0;  // the refusing call's status (unavailable only)
    // The refused text was written after the service had created the order (its lookup token, or the pending
    // checkout): the customer must not read that nothing was submitted.
    bool orderMayExist = false;

    static SecureStoreError unavailable(std::int32_t status) { return {Kind::unavailable, status}; }
    static SecureStoreError invalidEncoding() { return {Kind::invalidEncoding, 0}; }
    // One sentence for every case, so each failed secure save reads the same to the customer, except the one
    // after the order exists.
    QString errorDescription() const;
    bool operator==(const SecureStoreError&) const = default;
};
