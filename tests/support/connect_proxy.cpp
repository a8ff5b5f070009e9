/*
 * A small HTTP proxy on the loopback address for tests. The listener hands each client to serve,
 * which reads the request head, records its first line and then refuses, answers by itself or
 * opens a tunnel through connectTo and relay. The recorded lines are shared between serving and
 * the test's own calls, so a mutex guards them.
 */
#include "support/connect_proxy.h"
#include "support/loopback_socket.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {
namespace {

// One send may take just part of the bytes, so the loop goes on from where it stopped.
// MSG_NOSIGNAL turns a closed peer into a false result instead of a SIGPIPE that would end the
// test process.
bool sendAll(int socket, const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t n = ::send(socket, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

// Returns a connected socket that the caller must close, or -1.
int connectTo(const std::string& host, const std::string& port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    // Only numeric hosts and ports are accepted, so no name lookup ever leaves the machine; a host
    // name has to be mapped to an address beforehand.
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return -1;
    int socket = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket >= 0 && ::connect(socket, found->ai_addr, found->ai_addrlen) != 0) {
        ::close(socket);
        socket = -1;
    }
    ::freeaddrinfo(found);
    return socket;
}

}  // namespace

ConnectProxy::ConnectProxy(std::map<std::string, std::string> addresses, Mode mode)
    : addresses_(std::move(addresses)), mode_(mode) {
    // Starts listening last, when the addresses and the mode that serve reads are already in
    // place.
    listener_.start([this](int client, int) { serve(client); });
}

ConnectProxy::~ConnectProxy() = default;

std::string ConnectProxy::url() const { return "http://127.0.0.1:" + std::to_string(port()); }

std::string ConnectProxy::absentURL() {
    // A port just given up: nothing listens there any more.
    const LoopbackSocket probe = listenOnLoopback(1);
    ::close(probe.fd);
    return "http://127.0.0.1:" + std::to_string(probe.port);
}

std::vector<std::string> ConnectProxy::requestLines() const {
    // The lock is held while the copy is made, so a line being added at that moment cannot disturb
    // it.
    const std::lock_guard lock(mutex_);
    return lines_;
}

void ConnectProxy::serve(int client) {
    std::string head;
    char buffer[4096];
    // The head may arrive in pieces, so reading goes on until the blank line that ends it, or
    // until about 16 KB have come in.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16 * 1024) {
        if (!listener_.waitReadable(client)) return;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        head.append(buffer, static_cast<std::size_t>(n));
    }
    const std::string line = head.substr(0, head.find("\r\n"));
    {
        const std::lock_guard lock(mutex_);
        // Recorded before the mode is looked at, so refused requests are listed too.
        lines_.push_back(line);
    }
    if (mode_ == Mode::refuse) {
        sendAll(client, "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    // Anything but CONNECT gets a fixed answer from the proxy itself, whose body shows the client
    // that it went through here.
    if (line.rfind("CONNECT ", 0) != 0) {
        sendAll(client, "HTTP/1.1 200 OK\r\nContent-Length: 7\r\nConnection: close\r\n\r\nproxied");
        return;
    }
    // "CONNECT host:port HTTP/1.1"
    const std::string target = line.substr(8, line.find(' ', 8) - 8);
    // Splits at the last colon: "deli.test:8443" gives host "deli.test" and port "8443". The map
    // then replaces just the host, and the port stays as asked.
    const std::size_t colon = target.rfind(':');
    std::string host = target.substr(0, colon);
    if (const auto mapped = addresses_.find(host); mapped != addresses_.end()) host = mapped->second;
    const int upstream = connectTo(host, target.substr(colon + 1));
    if (upstream < 0) {
        sendAll(client, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    // The client must see this reply before any tunnelled byte, so relaying starts after it. The
    // upstream socket is closed whether or not the reply got through.
    if (sendAll(client, "HTTP/1.1 200 Connection established\r\n\r\n")) relay(client, upstream);
    ::close(upstream);
}

void ConnectProxy::relay(int client, int upstream) {
    char buffer[16 * 1024];
    for (;;) {
        // The third entry lets the listener end a tunnel that would otherwise wait without a time
        // limit.
        pollfd waits[3] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}, {listener_.stopFd(), POLLIN, 0}};
        if (::poll(waits, 3, -1) < 0 || (waits[2].revents & POLLIN)) return;
        for (int side = 0; side < 2; ++side) {
            // A hang-up or an error also leads to recv, which delivers any remaining bytes or
            // reports the end.
            if (!(waits[side].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = ::recv(waits[side].fd, buffer, sizeof buffer, 0);
            // When either side ends, the whole tunnel ends, in both directions.
            if (n <= 0) return;
            if (!sendAll(waits[1 - side].fd, std::string(buffer, static_cast<std::size_t>(n)))) return;
        }
    }
}

}  // namespace testsupport
