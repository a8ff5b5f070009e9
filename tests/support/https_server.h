#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
class SSLServer;
}  // namespace httplib

namespace testsupport {

// A request as the server received it, for tests that check what the client sent.
struct ReceivedRequest {
    QByteArray method;
    QByteArray path;  // without the query
    QByteArray query;
    QList<QPair<QByteArray, QByteArray>> headers;  // as net::HeaderList
    QByteArray body;

    // The first header with the name (compared case-insensitively), or a null array.
    QByteArray header(const QByteArray& name) const;
};

// A real HTTPS peer on 127.0.0.1 with an ephemeral port, serving the test PKI's server certificate (valid for
// 127.0.0.1, localhost and testsupport::madeUpHost, signed by the test CA). Requests are handled on the server's
// own worker threads: handlers must guard whatever they share with the test.
class HttpsServer {
public:
    HttpsServer();
    ~HttpsServer();
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    // Routes are registered here (Get, Post, Put, Delete, ...) before start(). The post-routing handler is
    // taken: it records the requests.
    httplib::Server& routes();

    // Binds and starts serving; false when the certificate cannot be loaded or no port could be bound.
    bool start();
    // Stops serving and joins the server thread; also done by the destructor. Idempotent.
    void stop();

    int port() const { return port_; }
    // "https://127.0.0.1:<port>"
    QUrl baseURL() const;

    // For handlers that delay their answer: sleeps in short steps, returning false early once stop() began,
    // so a slow handler never holds up the end of a test.
    bool sleepUnlessStopped(std::chrono::milliseconds duration) const;
    bool isStopping() const { return stopping_; }

    // Every request answered so far (or being answered), in the order their answers began.
    QList<ReceivedRequest> receivedRequests() const;
    void clearReceivedRequests();

private:
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = -1;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    QList<ReceivedRequest> received_;
};

}  // namespace testsupport
