#include "support/raw_tls_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <memory>

#include "support/loopback_socket.h"
#include "support/test_data.h"

namespace testsupport {

RawTlsServer::RawTlsServer(std::string start, std::string piece, std::size_t repeats, std::string end,
                           Options options)
    : start_(std::move(start)), piece_(std::move(piece)), repeats_(repeats), end_(std::move(end)), options_(options) {
    std::signal(SIGPIPE, SIG_IGN);
    const LoopbackSocket listening = listenOnLoopback(1);
    listener_ = listening.fd;
    port_ = listening.port;
    thread_ = std::thread([this] { serveOne(); });
}

RawTlsServer::~RawTlsServer() {
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    thread_.join();
}

void RawTlsServer::serveOne() {
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    const int on = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
    if (options_.maxTLSVersion != 0) {
        // Old versions need the lowest security level to be offered at all.
        SSL_CTX_set_security_level(context.get(), 0);
        SSL_CTX_set_min_proto_version(context.get(), 0);
        SSL_CTX_set_max_proto_version(context.get(), options_.maxTLSVersion);
    }
    SSL_CTX_use_certificate_chain_file(context.get(), pkiFile("server.pem").toLocal8Bit().constData());
    SSL_CTX_use_PrivateKey_file(context.get(), pkiFile("server.key").toLocal8Bit().constData(), SSL_FILETYPE_PEM);
    const std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(context.get()), SSL_free);
    SSL_set_fd(ssl.get(), client);
    bool open = SSL_accept(ssl.get()) == 1;
    std::string request;
    char buffer[4096];
    while (open && request.find("\r\n\r\n") == std::string::npos) {
        const int n = SSL_read(ssl.get(), buffer, sizeof buffer);
        if (n <= 0) open = false;
        else request.append(buffer, static_cast<std::size_t>(n));
    }
    const auto sendAll = [&](const std::string& bytes) {
        for (std::size_t at = 0; open && at < bytes.size();) {
            const int n = SSL_write(ssl.get(), bytes.data() + at,
                                    static_cast<int>(std::min(options_.recordBytes, bytes.size() - at)));
            if (n <= 0) {
                open = false;
                clientLeft_ = true;
                break;
            }
            at += static_cast<std::size_t>(n);
            sent_ += static_cast<std::size_t>(n);
        }
    };
    sendAll(start_);
    for (std::size_t i = 0; open && i < repeats_; ++i) sendAll(piece_);
    sendAll(end_);
    if (open && options_.closeNotify) SSL_shutdown(ssl.get());
    ERR_clear_error();
    ::close(client);
}

}  // namespace testsupport
