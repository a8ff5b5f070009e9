#include "storage/secure_store.h"

#include <QHash>

#include "platform/runtime/task_handle.h"

QString SecureStoreError::errorDescription() const {
    if (orderMayExist) {
        return QStringLiteral(
            "Secure order lookup could not be saved on this device. Your order may already be placed; retrying "
            "checkout uses the same order key and will not place it twice.");
    }
    return QStringLiteral(
        "Secure checkout recovery could not be saved on this device. Your bag remains saved; no order was "
        "submitted.");
}

// The keychain, and per account the end of the operation asked last: the next one on that account starts then.
struct SecureStore::Turns {
    struct Last {
        std::uint64_t number = 0;
        rt::Completion<void> ended;
    };

    Turns(keychain::Keychain& chain, rt::Executor& on) : keychain(chain), executor(on) {}

    keychain::Keychain& keychain;
    rt::Executor& executor;
    QHash<QString, Last> last;
    std::uint64_t asked = 0;
};

namespace {

using Turns = SecureStore::Turns;

// Ends an operation's turn on every path, the executor going away included, so the next one on the account
// never waits for ever.
struct EndOfTurn {
    std::shared_ptr<Turns> turns;
    QString account;
    std::uint64_t number;
    rt::Completion<void> ended;

    ~EndOfTurn() {
        ended.resolve();
        if (const auto it = turns->last.find(account); it != turns->last.end() && it->number == number)
            turns->last.erase(it);
    }
};

template <class T, class Operation>
rt::Task<void> runInTurn(std::shared_ptr<Turns> turns, QString account, std::uint64_t number,
                         std::optional<rt::Completion<void>> before, rt::Completion<void> ended,
                         rt::Completion<T> result, Operation operation) {
    const EndOfTurn end{turns, account, number, ended};
    if (before) co_await *before;
    if constexpr (std::is_void_v<T>) {
        co_await operation(turns->keychain, account);
        result.resolve();
    } else {
        result.resolve(co_await operation(turns->keychain, account));
    }
}

// Starts `operation` on the account once the operations asked before it on that account have ended.
template <class T, class Operation>
rt::Completion<T> inTurn(const std::shared_ptr<Turns>& turns, const QString& account, Operation operation) {
    rt::Completion<T> result;
    std::optional<rt::Completion<void>> before;
    if (const auto it = turns->last.find(account); it != turns->last.end()) before = it->ended;
    const std::uint64_t number = ++turns->asked;
    rt::Completion<void> ended;
    turns->last.insert(account, Turns::Last{number, ended});
    rt::spawn(turns->executor,
              runInTurn<T>(turns, account, number, std::move(before), ended, result, std::move(operation)));
    return result;
}

SecureStoreError refusal(const keychain::Failure& failure) {
    switch (failure.kind) {
    case keychain::Failure::Kind::unreachable:
        return SecureStoreError::unavailable(SecureStore::statusNotAvailable);
    case keychain::Failure::Kind::locked:
        return SecureStoreError::unavailable(SecureStore::statusInteractionNotAllowed);
    case keychain::Failure::Kind::failed:
        break;
    }
    return SecureStoreError::unavailable(SecureStore::statusFailed);
}

rt::Task<std::optional<QString>> readText(keychain::Keychain& chain, QString account) {
    const keychain::ReadResult found = co_await chain.read(SecureStore::serviceName, std::move(account));
    co_return found.valueIfFound();
}

rt::Task<SecureStore::SaveResult> saveText(keychain::Keychain& chain, QString account, QString text) {
    const keychain::WriteResult written =
        co_await chain.write(SecureStore::serviceName, std::move(account), std::move(text));
    if (written) co_return SecureStore::SaveResult{};
    co_return std::unexpected(refusal(written.error()));
}

rt::Task<void> removeItem(keychain::Keychain& chain, QString account) {
    (void)co_await chain.remove(SecureStore::serviceName, std::move(account));
}

}  // namespace

SecureStore::SecureStore(keychain::Keychain& keychain, rt::Executor& executor)
    : turns_(std::make_shared<Turns>(keychain, executor)) {}

SecureStore::~SecureStore() = default;

rt::Completion<keychain::ReadResult> SecureStore::readResult(const QString& account) {
    return inTurn<keychain::ReadResult>(turns_, account, [](keychain::Keychain& chain, QString name) {
        return chain.read(serviceName, std::move(name));
    });
}

rt::Completion<std::optional<QString>> SecureStore::read(const QString& account) {
    return inTurn<std::optional<QString>>(turns_, account, &readText);
}

rt::Completion<SecureStore::SaveResult> SecureStore::save(const QString& text, const QString& account) {
    return inTurn<SaveResult>(turns_, account, [text](keychain::Keychain& chain, QString name) {
        return saveText(chain, std::move(name), text);
    });
}

rt::Completion<void> SecureStore::remove(const QString& account) {
    return inTurn<void>(turns_, account, &removeItem);
}
