#pragma once
// What several benchmark programs need alike: the process's memory as the kernel and the allocator count it, and a
// transport for an app that is configured to reach no service.
#include <QByteArray>
#include <QFile>
#include <malloc.h>

#include "platform/net/transport.h"

namespace benchcommon {

// The resident memory, from /proc/self/status (0 where it cannot be read).
inline double residentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// What the program has allocated and not freed, whatever the resident memory the allocator keeps around it.
inline double heapMegabytes() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }

// Unconfigured, the app sends nothing; this only has to exist.
class NoNetwork final : public net::Transport {
public:
    rt::Task<net::TransportResult> send(net::HTTPRequest) override {
        co_return std::unexpected(net::TransportError{net::TransportError::Kind::unreachable, {}});
    }
};

}  // namespace benchcommon
