#pragma once
// An HTTPS server on 127.0.0.1 for one connection, on a thread of its own, that answers with bytes no library
// server would send, the way a hostile one sends them: in TLS records of a chosen size (one byte each, if asked),
// ending with or without the TLS close alert, or speaking only old TLS versions. Like RawHttpServer, it writes
// a start, one piece repeated, then an end, and stops as soon as the client goes away.
#include <atomic>
#include <string>
#include <thread>

namespace testsupport {

class RawTlsServer {
public:
    struct Options {
        std::size_t recordBytes = 16 * 1024;  // at most this much per TLS record
        bool closeNotify = true;              // end with the TLS close alert, or cut the connection under it
        int maxTLSVersion = 0;                // e.g. TLS1_1_VERSION; 0 for the library's default
    };

    RawTlsServer(std::string start, std::string piece, std::size_t repeats, std::string end, Options options);
    ~RawTlsServer();
    RawTlsServer(const RawTlsServer&) = delete;
    RawTlsServer& operator=(const RawTlsServer&) = delete;

    int port() const { return port_; }
    std::size_t sent() const { return sent_; }
    bool clientLeft() const { return clientLeft_; }

private:
    void serveOne();

    std::string start_, piece_;
    std::size_t repeats_;
    std::string end_;
    Options options_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<std::size_t> sent_ = 0;
    std::atomic<bool> clientLeft_ = false;
    std::thread thread_;
};

}  // namespace testsupport
