#pragma once

#include "platform/keychain/keychain.h"
#include "platform/runtime/completion.h"
#include "storage/secure_store_error.h"

#include <QString>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>

namespace rt {
class Executor;
}

// Short texts kept in the keychain, one item per account, all under one service name: per-order lookup
// tokens and the JSON text of the checkout attempt, pending checkout and customer contact. It knows nothing
// of what the texts mean and keeps no state of its own beyond the order of its operations.
//
// Every operation starts when it is asked and gives a completion to await (or to leave). Operations on one
// account run one after another, in the order they were asked, each to its end even when its caller no longer
// waits; operations on different accounts overlap. The keychain may be slow: nothing here blocks the window.
class SecureStore {
public:
    static inline const QString serviceName = QStringLiteral("com.quenderhofsdeli.order-lookups");

    using SecureStoreError = ::SecureStoreError;
    using SaveResult = std::expected<void, SecureStoreError>;

    // Status codes in the keychain's numbering: only success, item-not-found and other failures matter.
    static constexpr std::int32_t statusItemNotFound = -25300;
    static constexpr std::int32_t statusNotAvailable = -25291;
    static constexpr std::int32_t statusInteractionNotAllowed = -25308;  // locked
    static constexpr std::int32_t statusFailed = -25293;

    // The operations run as tasks of `executor`.
    SecureStore(keychain::Keychain& keychain, rt::Executor& executor);
    ~SecureStore();
    SecureStore(const SecureStore&) = delete;
    SecureStore& operator=(const SecureStore&) = delete;

    // The stored text, or nothing: a missing item, a locked or unreachable keychain all read as absent.
    rt::Completion<std::optional<QString>> read(const QString& account);
    // The same read with the reason kept, for callers that must not overwrite a value they merely could not
    // see (a locked keychain is not "nothing stored").
    rt::Completion<keychain::ReadResult> readResult(const QString& account);
    // Stores the text, replacing an earlier one; fails with `unavailable` when the keychain refuses.
    rt::Completion<SaveResult> save(const QString& text, const QString& account);
    // Removes the account's item if there is one; never reports anything.
    rt::Completion<void> remove(const QString& account);

    struct Turns;

private:
    std::shared_ptr<Turns> turns_;
};
