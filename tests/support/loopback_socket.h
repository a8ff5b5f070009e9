#pragma once
// The listening socket every raw test server starts from: TCP on 127.0.0.1, an ephemeral port.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace testsupport {

struct LoopbackSocket {
    int fd = -1;
    int port = 0;  // 0 when no port could be had
};

inline LoopbackSocket listenOnLoopback(int backlog) {
    LoopbackSocket listening{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0), 0};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listening.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(listening.fd, backlog) == 0 &&
        ::getsockname(listening.fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        listening.port = ntohs(address.sin_port);
    return listening;
}

}  // namespace testsupport
