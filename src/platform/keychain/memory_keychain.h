#pragma once

#include "platform/keychain/keychain.h"
#include "platform/runtime/clock.h"

#include <QString>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace keychain {

// An in-memory keychain for unit tests, with switches that reproduce the real one's failures and its slowness.
class MemoryKeychain final : public Keychain {
public:
    enum class State {
        available,
        unreachable,  // no service: every read is unavailable, every write fails
        locked,       // existing items read as unavailable, missing ones as absent; every write fails
    };

    // One change as it took effect, for tests that check the order of writes.
    struct Change {
        enum class Kind { write, remove };
        Kind kind;
        QString service;
        QString account;
        QString value;  // written; empty for a removal

        bool operator==(const Change&) const = default;
    };

    rt::Task<ReadResult> read(QString service, QString account) override;
    rt::Task<WriteResult> write(QString service, QString account, QString value) override;
    rt::Task<WriteResult> remove(QString service, QString account) override;

    void setState(State state) { state_ = state; }
    State state() const { return state_; }
    // While set, writes and removals fail although reads still work (a refused save).
    void setFailWrites(bool fail) { failWrites_ = fail; }
    // Every operation answers this long after it was asked, on the executor clock of the task that asks, and
    // takes effect then (a slow keyring). Zero: at once.
    void setDelay(rt::Duration delay) { delay_ = delay; }

    // Direct access for arranging and checking tests, bypassing the switches and the delay.
    void put(const QString& service, const QString& account, const QString& value);
    bool contains(const QString& service, const QString& account) const;
    std::optional<QString> value(const QString& service, const QString& account) const;
    std::size_t size() const { return items_.size(); }
    int writeCount() const { return writeCount_; }
    int removeCount() const { return removeCount_; }
    const std::vector<Change>& changes() const { return changes_; }

private:
    std::optional<Failure> writeFailure() const;
    rt::Task<void> answerLater() const;

    std::map<std::pair<QString, QString>, QString> items_;
    State state_ = State::available;
    bool failWrites_ = false;
    rt::Duration delay_{};
    int writeCount_ = 0;
    int removeCount_ = 0;
    std::vector<Change> changes_;
};

}  // namespace keychain
