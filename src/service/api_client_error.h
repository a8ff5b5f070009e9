#pragma once
#include <QString>
#include <expected>

// The one error of every ordering-service call. Cancellation is not among the cases: it travels as
// rt::Cancelled, never as an error value.
struct APIClientError {
    enum class Kind { service, notConfigured, invalidResponse, networkUnavailable, requestTimedOut };

    Kind kind = Kind::invalidResponse;
    QString code;     // service only: the service's own code
    QString message;  // service only: the service's own sentence

    static APIClientError service(QString code, QString message) {
        return {Kind::service, std::move(code), std::move(message)};
    }
    static APIClientError notConfigured() { return {Kind::notConfigured, {}, {}}; }
    static APIClientError invalidResponse() { return {Kind::invalidResponse, {}, {}}; }
    static APIClientError networkUnavailable() { return {Kind::networkUnavailable, {}, {}}; }
    static APIClientError requestTimedOut() { return {Kind::requestTimedOut, {}, {}}; }

    // The sentence shown to the customer: the service's message verbatim, or a fixed sentence that says the
    // bag is kept.
    QString errorDescription() const;

    bool operator==(const APIClientError&) const = default;
};

template <class T>
using ServiceResult = std::expected<T, APIClientError>;
