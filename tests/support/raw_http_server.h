#pragma once
// A plain-HTTP server on 127.0.0.1 for one connection, on a thread of its own, that answers with bytes no
// library server would send: a start, then one piece repeated many times (a header that never ends, a body as
// large as asked), then an end. It writes in small pieces and stops as soon as the client goes away, so it never
// holds the answer in memory; sent() tells how far it got.
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "support/loopback_socket.h"

namespace testsupport {

class RawHttpServer {
public:
    RawHttpServer(std::string start, std::string piece, std::size_t repeats, std::string end)
        : start_(std::move(start)), piece_(std::move(piece)), repeats_(repeats), end_(std::move(end)) {
        const LoopbackSocket listening = listenOnLoopback(1);
        listener_ = listening.fd;
        port_ = listening.port;
        thread_ = std::thread([this] { serveOne(); });
    }
    ~RawHttpServer() {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    int port() const { return port_; }
    std::size_t sent() const { return sent_; }
    bool clientLeft() const { return clientLeft_; }

private:
    bool sendAll(const std::string& bytes) {
        for (std::size_t at = 0; at < bytes.size();) {
            const ssize_t n = ::send(client_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return false;
            at += static_cast<std::size_t>(n);
            sent_ += static_cast<std::size_t>(n);
        }
        return true;
    }

    void serveOne() {
        client_ = ::accept(listener_, nullptr, nullptr);
        if (client_ < 0) return;
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(client_, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        bool open = sendAll(start_);
        for (std::size_t i = 0; open && i < repeats_; ++i) open = sendAll(piece_);
        if (open) open = sendAll(end_);
        clientLeft_ = !open;
        ::close(client_);
    }

    std::string start_, piece_;
    std::size_t repeats_;
    std::string end_;
    int listener_ = -1;
    int client_ = -1;
    int port_ = 0;
    std::atomic<std::size_t> sent_ = 0;
    std::atomic<bool> clientLeft_ = false;
    std::thread thread_;
};

}  // namespace testsupport
