#include "platform/keychain/memory_keychain.h"

namespace keychain {

ReadResult MemoryKeychain::read(const QString& service, const QString& account) {
    if (state_ == State::unreachable) {
        return ReadResult::unavailable({Failure::Kind::unreachable, QStringLiteral("keychain switched off")});
    }
    const auto it = items_.find({service, account});
    if (it == items_.end()) return ReadResult::absent();
    if (state_ == State::locked) {
        return ReadResult::unavailable({Failure::Kind::locked, QStringLiteral("keychain locked")});
    }
    return ReadResult::found(it->second);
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

WriteResult MemoryKeychain::write(const QString& service, const QString& account, const QString& value) {
    if (auto failure = writeFailure()) return std::unexpected(*failure);
    items_[{service, account}] = value;
    ++writeCount_;
    return {};
}

WriteResult MemoryKeychain::remove(const QString& service, const QString& account) {
    if (auto failure = writeFailure()) return std::unexpected(*failure);
    items_.erase({service, account});
    ++removeCount_;
    return {};
}

void MemoryKeychain::put(const QString& service, const QString& account, const QString& value) {
    items_[{service, account}] = value;
}

bool MemoryKeychain::contains(const QString& service, const QString& account) const {
    return items_.contains({service, account});
}

}  // namespace keychain
