#include "support/scripted_http_server.h"

#include <sys/socket.h>

#include <cctype>

namespace testsupport {
namespace {

std::size_t declaredLength(const std::string& head) {
    std::string lower(head);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t at = lower.find("\ncontent-length:");
    return at == std::string::npos ? 0 : std::stoul(lower.substr(at + 16));
}

}  // namespace

ScriptedHttpServer::ScriptedHttpServer(Script script) : script_(std::move(script)) {
    listener_.start([this](int client, int connection) { serveConnection(client, connection); });
}

ScriptedHttpServer::~ScriptedHttpServer() = default;

std::vector<ScriptedHttpServer::Request> ScriptedHttpServer::requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

void ScriptedHttpServer::serveConnection(int client, int connection) {
    std::string buffer;
    char chunk[4096];
    for (;;) {
        std::size_t end;
        while ((end = buffer.find("\r\n\r\n")) == std::string::npos ||
               buffer.size() < end + 4 + declaredLength(buffer.substr(0, end + 2))) {
            if (!listener_.waitReadable(client)) return;
            const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
            if (n <= 0) return;
            buffer.append(chunk, static_cast<std::size_t>(n));
        }
        const std::string head = buffer.substr(0, end + 2);
        buffer.erase(0, end + 4 + declaredLength(head));
        const Request request{connection, head.substr(0, head.find(' ')), head};
        Reply reply;
        {
            const std::lock_guard lock(mutex_);
            requests_.push_back(request);
            reply = script_(request);
        }
        for (std::size_t at = 0; at < reply.bytes.size();) {
            const ssize_t n = ::send(client, reply.bytes.data() + at, reply.bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return;
            at += static_cast<std::size_t>(n);
        }
        if (reply.close) return;
    }
}

}  // namespace testsupport
