#pragma once
// An HTTP proxy on 127.0.0.1, on threads of its own, for tests of the way out through a proxy. It speaks
// CONNECT (a tunnel to the named host and port, made-up names mapped to real addresses first) and answers any
// other request itself with the body "proxied"; or, when told to refuse, answers everything with 403. It records
// the first line of every request it is sent.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "support/threaded_listener.h"

namespace testsupport {

class ConnectProxy {
public:
    enum class Mode { tunnel, refuse };

    // `addresses`: host name -> the numeric address the tunnel connects to instead.
    explicit ConnectProxy(std::map<std::string, std::string> addresses = {}, Mode mode = Mode::tunnel);
    ~ConnectProxy();
    ConnectProxy(const ConnectProxy&) = delete;
    ConnectProxy& operator=(const ConnectProxy&) = delete;

    int port() const { return listener_.port(); }
    // "http://127.0.0.1:<port>"
    std::string url() const;
    // "CONNECT order.quenderhof.test:443 HTTP/1.1", "GET http://... HTTP/1.1", in arrival order.
    std::vector<std::string> requestLines() const;

    // The address of a proxy that is not there: a loopback port nothing listens on.
    static std::string absentURL();

private:
    void serve(int client);
    void relay(int client, int upstream);

    std::map<std::string, std::string> addresses_;
    Mode mode_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    ThreadedListener listener_;  // last: its threads stop before what they use goes
};

}  // namespace testsupport
