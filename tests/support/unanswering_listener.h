#pragma once
// A listening socket that never completes a connection: its queue of accepted connections is kept full, so the
// kernel drops every further connection attempt unanswered, as a dead route would. For IPv6 loopback (::1) on a
// given port, beside an IPv4 server on the same port.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace testsupport {

class UnansweringListener {
public:
    explicit UnansweringListener(int port) {
        listener_ = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(listener_, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_loopback;
        address.sin6_port = htons(static_cast<uint16_t>(port));
        // A backlog of none: one connection fills the queue.
        listening_ = ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     ::listen(listener_, 0) == 0;
        for (int i = 0; listening_ && i < 2; ++i) {
            const int filler = ::socket(AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            (void)::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
            fillers_.push_back(filler);
        }
    }
    ~UnansweringListener() {
        for (const int filler : fillers_) ::close(filler);
        ::close(listener_);
    }
    UnansweringListener(const UnansweringListener&) = delete;
    UnansweringListener& operator=(const UnansweringListener&) = delete;

    // False where the machine has no IPv6 loopback or the port is taken there.
    bool isListening() const { return listening_; }

private:
    int listener_ = -1;
    bool listening_ = false;
    std::vector<int> fillers_;
};

}  // namespace testsupport
