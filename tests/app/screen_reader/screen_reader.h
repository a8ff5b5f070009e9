#pragma once

// A screen reader's side of the desktop's accessibility bus (AT-SPI), for tests: finds an application
// registered there, reads its accessible objects as a screen reader's review does (depth first, with roles,
// names, descriptions and states), and performs their actions. Synchronous: the application under test must
// run in another process. Plain C++ here, so that the bus library's headers stay out of Qt's way.

#include <memory>
#include <string>
#include <vector>

namespace screenreader {

// One accessible object as read from the bus.
struct Object {
    int depth = 0;             // 0: the application's windows
    std::string role;          // the bus's role name ("push button", "page tab", "heading", ...)
    std::string name;
    std::string description;
    std::vector<std::string> states;   // of interest: "focusable", "focused", "selected", "checked", "enabled",
                                       // "showing", "modal", "expanded"
    std::vector<std::string> actions;  // action names, in order

    bool has(const std::string& state) const;
};

class Reader {
public:
    Reader();
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Waits (up to `timeoutMs`) for an application of that name to register on the bus.
    bool findApplication(const std::string& name, int timeoutMs);
    // Reads the application's objects afresh (nothing comes from a cache).
    std::vector<Object> read();
    // Performs `action` on the first object (in reading order) whose name starts with `namePrefix` and that
    // offers the action. False when there is none or the bus refused.
    bool perform(const std::string& namePrefix, const std::string& action);

    // What went wrong last, for failure messages.
    const std::string& lastError() const { return error_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    std::string error_;
};

}  // namespace screenreader
