#pragma once
// The accepting half of a raw test server: listens on 127.0.0.1 and serves each connection on a thread of its
// own until it is destroyed, which wakes every wait on stopFd() and joins all the threads.
#include <functional>
#include <thread>
#include <vector>

namespace testsupport {

class ThreadedListener {
public:
    // Called on the connection's own thread with the socket (closed afterwards) and the connection's number,
    // counting from 0 in the order they were accepted.
    using Serve = std::function<void(int client, int connection)>;

    ThreadedListener();
    ~ThreadedListener();
    ThreadedListener(const ThreadedListener&) = delete;
    ThreadedListener& operator=(const ThreadedListener&) = delete;

    // Starts accepting; call once, after everything `serve` touches exists.
    void start(Serve serve);
    int port() const { return port_; }
    // Readable once the listener is stopping: every blocking wait of a serving thread polls it too.
    int stopFd() const { return stop_; }
    // Waits until `socket` is readable; false when stopping (or the wait fails).
    bool waitReadable(int socket) const;

private:
    int listener_ = -1;
    int stop_ = -1;
    int port_ = 0;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

}  // namespace testsupport
