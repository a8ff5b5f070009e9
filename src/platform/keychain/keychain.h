#pragma once

#include "platform/keychain/keychain_result.h"

#include <QString>

namespace keychain {

// Generic-password items, one per (service, account). Nothing ever falls back to a plain file: when the
// keychain cannot be used, reads say so and writes fail.
class Keychain {
public:
    virtual ~Keychain() = default;

    virtual ReadResult read(const QString& service, const QString& account) = 0;
    // Stores the value, replacing any earlier one for the same service and account.
    virtual WriteResult write(const QString& service, const QString& account, const QString& value) = 0;
    // Removing an item that does not exist succeeds.
    virtual WriteResult remove(const QString& service, const QString& account) = 0;
};

}  // namespace keychain
