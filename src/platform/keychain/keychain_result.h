#pragma once

#include <QString>

#include <expected>
#include <optional>
#include <utility>

namespace keychain {

// Why the keychain could not do what was asked. Callers mostly only need "it failed"; the kind and message are
// for logs and for tests.
struct Failure {
    enum class Kind {
        unreachable,  // no Secret Service on the session bus (or no session bus at all)
        locked,       // the item or the collection it would go into is locked; we never prompt to unlock
        failed,       // any other error reported by the service
    };
    Kind kind = Kind::failed;
    QString message;

    bool operator==(const Failure&) const = default;
};

// A read tells three outcomes apart. A store that rewrites what it read must not treat "unavailable" as
// "absent", or it would replace a real value it merely could not see.
class ReadResult {
public:
    enum class Status { found, absent, unavailable };

    static ReadResult found(QString value) { return ReadResult(Status::found, std::move(value), {}); }
    static ReadResult absent() { return ReadResult(Status::absent, {}, {}); }
    static ReadResult unavailable(Failure failure) { return ReadResult(Status::unavailable, {}, std::move(failure)); }

    Status status() const { return status_; }
    bool isFound() const { return status_ == Status::found; }
    bool isAbsent() const { return status_ == Status::absent; }
    bool isUnavailable() const { return status_ == Status::unavailable; }

    // The stored text; empty unless found.
    const QString& value() const { return value_; }
    // Why the read failed; only meaningful when unavailable.
    const Failure& failure() const { return failure_; }

    // For callers that only care whether a value is there: unavailable reads as absent.
    std::optional<QString> valueIfFound() const {
        if (!isFound()) return std::nullopt;
        return value_;
    }

    bool operator==(const ReadResult&) const = default;

private:
    ReadResult(Status status, QString value, Failure failure)
        : status_(status), value_(std::move(value)), failure_(std::move(failure)) {}

    Status status_;
    QString value_;
    Failure failure_;
};

using WriteResult = std::expected<void, Failure>;

}  // namespace keychain
