#pragma once

#include "platform/keychain/keychain.h"
#include "storage/secure_store_error.h"

#include <QString>
#include <cstdint>
#include <expected>
#include <optional>

// Short texts kept in the keychain, one item per account, all under one service name: per-order lookup
// tokens and the JSON text of the checkout attempt, pending checkout and customer contact. It knows nothing
// of what the texts mean and keeps no state of its own.
class SecureStore {
public:
    static inline const QString serviceName = QStringLiteral("com.quenderhofsdeli.order-lookups");

    using SecureStoreError = ::SecureStoreError;

    // Status codes in the keychain's numbering: only success, item-not-found and other failures matter.
    static constexpr std::int32_t statusItemNotFound = -25300;
    static constexpr std::int32_t statusNotAvailable = -25291;
    static constexpr std::int32_t statusInteractionNotAllowed = -25308;  // locked
    static constexpr std::int32_t statusFailed = -25293;

    explicit SecureStore(keychain::Keychain& keychain) : keychain_(keychain) {}

    // The stored text, or nothing: a missing item, a locked or unreachable keychain all read as absent.
    std::optional<QString> read(const QString& account) const;
    // The same read with the reason kept, for callers that must not overwrite a value they merely could not
    // see (a locked keychain is not "nothing stored").
    keychain::ReadResult readResult(const QString& account) const;
    // Stores the text, replacing an earlier one; fails with `unavailable` when the keychain refuses.
    std::expected<void, SecureStoreError> save(const QString& text, const QString& account);
    // Removes the account's item if there is one; never reports anything.
    void remove(const QString& account);

private:
    keychain::Keychain& keychain_;
};
