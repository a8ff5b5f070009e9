#pragma once

#include <functional>

#include "platform/keychain/keychain.h"
#include "platform/net/transport.h"

// The settings file writes the changes of one event-loop turn together, later. These wrappers keep the order
// in which the store made its changes visible to the world: whatever is pending is written before a request
// leaves and before the keychain changes, so a crash never finds a keychain or a service ahead of the file.
class WritesFirstTransport final : public net::Transport {
public:
    WritesFirstTransport(net::Transport& inner, std::function<void()> writePending)
        : inner_(inner), writePending_(std::move(writePending)) {}

    rt::Task<net::TransportResult> send(net::HTTPRequest request) override;

private:
    net::Transport& inner_;
    std::function<void()> writePending_;
};

class WritesFirstKeychain final : public keychain::Keychain {
public:
    WritesFirstKeychain(keychain::Keychain& inner, std::function<void()> writePending)
        : inner_(inner), writePending_(std::move(writePending)) {}

    keychain::ReadResult read(const QString& service, const QString& account) override {
        return inner_.read(service, account);
    }
    keychain::WriteResult write(const QString& service, const QString& account, const QString& value) override {
        writePending_();
        return inner_.write(service, account, value);
    }
    keychain::WriteResult remove(const QString& service, const QString& account) override {
        writePending_();
        return inner_.remove(service, account);
    }

private:
    keychain::Keychain& inner_;
    std::function<void()> writePending_;
};
