#include "support/https_server.h"

#include "platform/net/transport.h"
#include "support/test_data.h"

#include <httplib.h>

#include <csignal>

namespace testsupport {

QByteArray ReceivedRequest::header(const QByteArray& name) const { return net::headerValue(headers, name); }

HttpsServer::HttpsServer() {
    // A client that hangs up mid-answer must fail the server's write, not kill the test program.
    std::signal(SIGPIPE, SIG_IGN);
    server_ = std::make_unique<httplib::SSLServer>(pkiFile("server.pem").toLocal8Bit().constData(),
                                                   pkiFile("server.key").toLocal8Bit().constData());
    // Without it every keep-alive request stalls for tens of milliseconds.
    server_->set_tcp_nodelay(true);
    // An idle kept-alive connection holds stop() until its keep-alive time-out ends, for as long as the client
    // lives: keep connections only for requests that follow at once.
    server_->set_keep_alive_timeout(0);
    // Recorded just before the answer is written, so a client that has its answer finds its request here.
    server_->set_post_routing_handler([this](const httplib::Request& request, httplib::Response&) {
        ReceivedRequest received;
        received.method = QByteArray::fromStdString(request.method);
        received.path = QByteArray::fromStdString(request.path);
        if (const auto q = request.target.find('?'); q != std::string::npos)
            received.query = QByteArray::fromStdString(request.target.substr(q + 1));
        for (const auto& [key, value] : request.headers)
            received.headers.append({QByteArray::fromStdString(key), QByteArray::fromStdString(value)});
        received.body = QByteArray::fromStdString(request.body);
        const std::lock_guard lock(mutex_);
        received_.append(received);
    });
}

HttpsServer::~HttpsServer() { stop(); }

httplib::Server& HttpsServer::routes() { return *server_; }

bool HttpsServer::start() {
    if (!server_->is_valid()) return false;
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // The socket already listens, but stop() must not race the accept loop's start.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server_->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server_->is_running();
}

void HttpsServer::stop() {
    stopping_ = true;
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

QUrl HttpsServer::baseURL() const { return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(port_)); }

bool HttpsServer::sleepUnlessStopped(std::chrono::milliseconds duration) const {
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        if (stopping_) return false;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            std::chrono::milliseconds(5), end - std::chrono::steady_clock::now()));
    }
    return !stopping_;
}

QList<ReceivedRequest> HttpsServer::receivedRequests() const {
    const std::lock_guard lock(mutex_);
    return received_;
}

void HttpsServer::clearReceivedRequests() {
    const std::lock_guard lock(mutex_);
    received_.clear();
}

}  // namespace testsupport
