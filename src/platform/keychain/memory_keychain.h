#pragma once

#include "platform/keychain/keychain.h"

#include <QString>

#include <map>
#include <optional>
#include <utility>

namespace keychain {

// An in-memory keychain for unit tests, with switches that reproduce the real one's failures.
class MemoryKeychain final : public Keychain {
public:
    enum class State {
        available,
        unreachable,  // no service: every read is unavailable, every write fails
        locked,       // existing items read as unavailable, missing ones as absent; every write fails
    };

    ReadResult read(const QString& service, const QString& account) override;
    WriteResult write(const QString& service, const QString& account, const QString& value) override;
    WriteResult remove(const QString& service, const QString& account) override;

    void setState(State state) { state_ = state; }
    State state() const { return state_; }
    // While set, writes and removals fail although reads still work (a refused save).
    void setFailWrites(bool fail) { failWrites_ = fail; }

    // Direct access for arranging and checking tests, bypassing the switches.
    void put(const QString& service, const QString& account, const QString& value);
    bool contains(const QString& service, const QString& account) const;
    std::size_t size() const { return items_.size(); }
    int writeCount() const { return writeCount_; }
    int removeCount() const { return removeCount_; }

private:
    std::optional<Failure> writeFailure() const;

    std::map<std::pair<QString, QString>, QString> items_;
    State state_ = State::available;
    bool failWrites_ = false;
    int writeCount_ = 0;
    int removeCount_ = 0;
};

}  // namespace keychain
