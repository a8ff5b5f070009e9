#pragma once
// A plain-HTTP server on 127.0.0.1, a thread per connection, whose every answer a test scripts: each request
// (head and a Content-Length body) is handed to the script, one at a time, which says what to write back and
// whether to close the connection then. For connection reuse and what happens when a kept connection dies.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "support/threaded_listener.h"

namespace testsupport {

class ScriptedHttpServer {
public:
    struct Request {
        int connection = 0;  // 0 for the first connection accepted, 1 for the next, ...
        std::string method;
        std::string head;
    };
    struct Reply {
        std::string bytes;  // written as they are; may be empty
        bool close = false;
    };
    using Script = std::function<Reply(const Request&)>;

    explicit ScriptedHttpServer(Script script);
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    int port() const { return listener_.port(); }
    std::vector<Request> requests() const;

private:
    void serveConnection(int client, int connection);

    Script script_;
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    ThreadedListener listener_;  // last: its threads stop before what they use goes
};

}  // namespace testsupport
