#pragma once
#include <curl/curl.h>

#include <QTimer>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/net/curl_exchange.h"

class QSocketNotifier;

namespace net {

// A curl multi handle driven by the Qt event loop of the thread that made it: curl names the sockets it wants
// watched and the time it next wants to be called, and Qt's socket notifiers and a timer call it back. No thread
// of our own; every callback runs on this thread. Connections stay open between exchanges and are shared by all
// of them (HTTP/2 streams included).
class CurlMulti {
public:
    CurlMulti();
    // Exchanges still running end with `unreachable` before the handle goes.
    ~CurlMulti();
    CurlMulti(const CurlMulti&) = delete;
    CurlMulti& operator=(const CurlMulti&) = delete;

    void start(std::shared_ptr<CurlExchange> exchange);
    // Ends a running exchange with `error` and drops it (its connection is closed, never reused).
    void stop(CurlExchange& exchange, TransportError error);

private:
    struct Watch;
    static int onSocket(CURL*, curl_socket_t socket, int what, void* self, void*);
    static int onTimer(CURLM*, long milliseconds, void* self);
    void watch(curl_socket_t socket, int what);
    void act(curl_socket_t socket, int events);
    void collectFinished();
    void remove(CURL* easy);

    CURLM* multi_;
    QTimer timer_;
    std::unordered_map<curl_socket_t, std::unique_ptr<Watch>> watches_;
    std::unordered_map<CURL*, std::shared_ptr<CurlExchange>> exchanges_;
    // Inside curl_multi_socket_action, handles may not be removed: they wait here until it returns.
    int insideCurl_ = 0;
    std::vector<CURL*> stopped_;
};

}  // namespace net
