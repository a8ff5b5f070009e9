#pragma once

// A screen reader's side of the desktop's accessibility bus (AT-SPI), for tests: finds an application
// registered there, reads its accessible objects as a screen reader's review does (depth first, with roles,
// names, descriptions and states), and performs their actions. Synchronous: the application under test must
// run in another process. Plain C++ here, so that the bus library's headers stay out of Qt's way.

#include <functional>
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

// A reading as text, one object a line indented by its depth, with its states of interest: for failure messages.
std::string shown(const std::vector<Object>& objects);
// The first object of that role and name in the reading; nothing when there is none.
const Object* named(const std::vector<Object>& objects, const std::string& role, const std::string& name);

class Reader {
public:
    Reader();
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Waits (up to `timeoutMs`) for an application of that name to register on the bus; with a `pid`, the one
    // that process runs (a process of the same name that ended may still be listed for a moment).
    bool findApplication(const std::string& name, int timeoutMs, long long pid = 0);
    // Reads the application's objects afresh (nothing comes from a cache).
    std::vector<Object> read();
    // Reads again and again until `holds` is true of the reading, or `timeoutMs` has passed; gives the last reading
    // either way (for the failure message).
    std::vector<Object> readUntil(const std::function<bool(const std::vector<Object>&)>& holds, int timeoutMs);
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
