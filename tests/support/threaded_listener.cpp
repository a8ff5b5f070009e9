#include "support/threaded_listener.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>

#include "support/loopback_socket.h"

namespace testsupport {

ThreadedListener::ThreadedListener() {
    // A client that hangs up mid-answer must fail the write, not end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    stop_ = ::eventfd(0, EFD_CLOEXEC);
    const LoopbackSocket listening = listenOnLoopback(16);
    listener_ = listening.fd;
    port_ = listening.port;
}

ThreadedListener::~ThreadedListener() {
    const std::uint64_t one = 1;
    (void)!::write(stop_, &one, sizeof one);
    if (acceptor_.joinable()) acceptor_.join();
    for (std::thread& connection : connections_) connection.join();
    ::close(listener_);
    ::close(stop_);
}

bool ThreadedListener::waitReadable(int socket) const {
    pollfd waits[2] = {{socket, POLLIN, 0}, {stop_, POLLIN, 0}};
    return ::poll(waits, 2, -1) >= 0 && !(waits[1].revents & POLLIN);
}

void ThreadedListener::start(Serve serve) {
    acceptor_ = std::thread([this, serve = std::move(serve)] {
        for (int connection = 0; waitReadable(listener_);) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            // Only this thread adds to the list, and the destructor joins it first.
            connections_.emplace_back([serve, client, number = connection++] {
                serve(client, number);
                ::close(client);
            });
        }
    });
}

}  // namespace testsupport
