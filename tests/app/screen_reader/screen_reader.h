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

// One event the application sent a screen reader, with its source as read when it arrived.
struct Event {
    std::string type;  // "focus:", "object:state-changed:checked", "object:state-changed:showing", ...
    int detail1 = 0;   // a state change: 1 when the state was set, 0 when it was cleared
    std::string role;  // of its source
    std::string name;
};

// A reading as text, one object a line indented by its depth, with its states of interest: for failure messages.
std::string shown(const std::vector<Object>& objects);
// Events as text, one a line.
std::string shown(const std::vector<Event>& events);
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

    // Starts listening for what a screen reader hears of a change: the focus, checked, selected and showing
    // states, names and values. Events arrive while the reader reads or waits.
    bool listen();
    // Waits (up to `timeoutMs`) until `holds` is true of the events that arrived since the last call, and gives
    // them either way: the next call starts after them.
    std::vector<Event> eventsUntil(const std::function<bool(const std::vector<Event>&)>& holds, int timeoutMs);

    // What went wrong last, for failure messages.
    const std::string& lastError() const { return error_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    std::string error_;
};

}  // namespace screenreader
