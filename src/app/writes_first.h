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

    rt::Task<keychain::ReadResult> read(QString service, QString account) override {
        return inner_.read(std::move(service), std::move(account));
    }
    // Written just as the keychain's write starts, when its turn among the account's operations has come.
    rt::Task<keychain::WriteResult> write(QString service, QString account, QString value) override {
        writePending_();
        return inner_.write(std::move(service), std::move(account), std::move(value));
    }
    rt::Task<keychain::WriteResult> remove(QString service, QString account) override {
        writePending_();
        return inner_.remove(std::move(service), std::move(account));
    }

private:
    keychain::Keychain& inner_;
    std::function<void()> writePending_;
};
