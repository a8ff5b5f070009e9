#include "platform/keychain/memory_keychain.h"

#include "platform/runtime/sleep.h"

namespace keychain {

rt::Task<void> MemoryKeychain::answerLater() const {
    if (delay_ > rt::Duration::zero()) co_await rt::sleep(delay_);
}

rt::Task<ReadResult> MemoryKeychain::read(QString service, QString account) {
    co_await answerLater();
    if (state_ == State::unreachable) {
        co_return ReadResult::unavailable({Failure::Kind::unreachable, QStringLiteral("keychain switched off")});
    }
    const auto it = items_.find({service, account});
    if (it == items_.end()) co_return ReadResult::absent();
    if (state_ == State::locked) {
        co_return ReadResult::unavailable({Failure::Kind::locked, QStringLiteral("keychain locked")});
    }
    co_return ReadResult::found(it->second);
}

std::optional<Failure> MemoryKeychain::writeFailure() const {
    switch (state_) {
    case State::unreachable:
        return Failure{Failure::Kind::unreachable, QStringLiteral("keychain switched off")};
    case State::locked:
        return Failure{Failure::Kind::locked, QStringLiteral("keychain locked")};
    case State::available:
        break;
    }
    if (failWrites_) return Failure{Failure::Kind::failed, QStringLiteral("write refused")};
    return std::nullopt;
}

rt::Task<WriteResult> MemoryKeychain::write(QString service, QString account, QString value) {
    co_await answerLater();
    if (auto failure = writeFailure()) co_return std::unexpected(*failure);
    items_[{service, account}] = value;
    ++writeCount_;
    changes_.push_back({Change::Kind::write, service, account, value});
    co_return WriteResult{};
}

rt::Task<WriteResult> MemoryKeychain::remove(QString service, QString account) {
    co_await answerLater();
    if (auto failure = writeFailure()) co_return std::unexpected(*failure);
    items_.erase({service, account});
    ++removeCount_;
    changes_.push_back({Change::Kind::remove, service, account, {}});
    co_return WriteResult{};
}

void MemoryKeychain::put(const QString& service, const QString& account, const QString& value) {
    items_[{service, account}] = value;
}

bool MemoryKeychain::contains(const QString& service, const QString& account) const {
    return items_.contains({service, account});
}

std::optional<QString> MemoryKeychain::value(const QString& service, const QString& account) const {
    const auto it = items_.find({service, account});
    if (it == items_.end()) return std::nullopt;
    return it->second;
}

}  // namespace keychain
