#pragma once

#include "platform/keychain/keychain_result.h"
#include "platform/runtime/task.h"

#include <QString>

namespace keychain {

// Generic-password items, one per (service, account). Nothing ever falls back to a plain file: when the
// keychain cannot be used, reads say so and writes fail. Every operation is a wait on the main thread's loop,
// never a blocked thread: a keyring that answers slowly (or shows an unlock prompt) leaves the window running.
// Operations asked one after another may finish in any order; callers that need an order keep it themselves.
class Keychain {
public:
    virtual ~Keychain() = default;

    virtual rt::Task<ReadResult> read(QString service, QString account) = 0;
    // Stores the value, replacing any earlier one for the same service and account.
    virtual rt::Task<WriteResult> write(QString service, QString account, QString value) = 0;
    // Removing an item that does not exist succeeds.
    virtual rt::Task<WriteResult> remove(QString service, QString account) = 0;
};

}  // namespace keychain
