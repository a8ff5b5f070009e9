/*
 * Turns libatspi's calls into plain values a test can compare. Every reading and action starts
 * from the one application object that findApplication stores in the shared state; until it
 * succeeds, read gives an empty list and perform returns false. Both go through the same
 * depth-first walk, which hands each object to a callback that can end it. Events take another
 * path: listen registers a callback that queues them, the queue fills only while the GLib main
 * loop is run here, and eventsUntil empties it. Calls that can fail store their reason for
 * lastError.
 */
#include "screen_reader.h"

#include <atspi/atspi.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <sstream>
#include <thread>
#include <utility>

namespace screenreader {

namespace {

// A reference to one of the bus's objects, released when it goes.
struct Ref {
    AtspiAccessible* p = nullptr;
    Ref() = default;
    explicit Ref(AtspiAccessible* a) : p(a) {}
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    // Leaves the source null, so exactly one of the two releases the object.
    Ref(Ref&& o) noexcept : p(std::exchange(o.p, nullptr)) {}
    // Swapping hands the old object to the source, whose destructor then releases it. Storing a
    // new application over an earlier one therefore leaks nothing.
    Ref& operator=(Ref&& o) noexcept {
        std::swap(p, o.p);
        return *this;
    }
    ~Ref() {
        if (p) g_object_unref(p);
    }
};

// Takes ownership of a string that libatspi allocated: copies it, then frees it. A null, as from a
// failed call, becomes an empty string, so callers need no check of their own.
std::string take(gchar* text) {
    std::string out = text ? text : "";
    g_free(text);
    return out;
}

// Gives the error's text and resets the pointer to null. GLib expects a null error on entry to a
// call, so callers run this between calls that share one variable, even where they drop the text.
std::string message(GError*& error) {
    std::string out = error ? error->message : "";
    if (error) g_clear_error(&error);
    return out;
}

// Deep enough for any screen, small enough that a loop in the tree cannot hang a test.
constexpr int kMaxDepth = 40;
constexpr std::size_t kMaxObjects = 5000;

// The order here is the order of the names in Object::states, whatever order the application set
// them in.
const std::pair<AtspiStateType, const char*> kStates[] = {
    {ATSPI_STATE_FOCUSABLE, "focusable"}, {ATSPI_STATE_FOCUSED, "focused"},   {ATSPI_STATE_SELECTED, "selected"},
    {ATSPI_STATE_CHECKED, "checked"},     {ATSPI_STATE_ENABLED, "enabled"},   {ATSPI_STATE_SHOWING, "showing"},
    {ATSPI_STATE_MODAL, "modal"},         {ATSPI_STATE_EXPANDED, "expanded"},
};

}  // namespace

bool Object::has(const std::string& state) const {
    return std::find(states.begin(), states.end(), state) != states.end();
}

std::string shown(const std::vector<Event>& events) {
    std::ostringstream out;
    for (const Event& e : events) out << e.type << ' ' << e.detail1 << ": " << e.role << " \"" << e.name << "\"\n";
    return out.str();
}

// A focused button "Back" at depth 1 becomes two spaces, then: push button "Back" focusable
// focused. The states "enabled" and "showing" are left out of the text but stay in the object, so
// has() still finds them.
std::string shown(const std::vector<Object>& objects) {
    std::ostringstream out;
    for (const Object& o : objects) {
        out << std::string(std::size_t(o.depth) * 2, ' ') << o.role << " \"" << o.name << "\"";
        for (const std::string& s : o.states)
            if (s != "enabled" && s != "showing") out << ' ' << s;
        out << '\n';
    }
    return out.str();
}

// The pointer leads into the given vector: it dangles once that vector is reassigned, as when a
// test reads again into the same variable.
const Object* named(const std::vector<Object>& objects, const std::string& role, const std::string& name) {
    for (const Object& o : objects)
        if (o.role == role && o.name == name) return &o;
    return nullptr;
}

struct Reader::State {
    Ref application;
    AtspiEventListener* listener = nullptr;
    std::vector<Event> events;  // arrived since they were last given out

    ~State() {
        if (listener) g_object_unref(listener);
    }

    // Lets the bus deliver what has arrived: events reach their listener only from the main loop.
    static void deliver() {
        // FALSE means do not block: the loop ends as soon as nothing is ready to dispatch.
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }

    // Runs inside deliver(), on the thread that called it. The event belongs to this callback, so
    // it is freed at the end, after the source's role and name have been copied out.
    static void received(AtspiEvent* event, void* self) {
        Event e;
        e.type = event->type ? event->type : "";
        e.detail1 = event->detail1;
        if (event->source) {
            GError* error = nullptr;
            e.role = take(atspi_accessible_get_role_name(event->source, &error));
            message(error);
            e.name = take(atspi_accessible_get_name(event->source, &error));
            message(error);
        }
        static_cast<State*>(self)->events.push_back(std::move(e));
        g_boxed_free(atspi_event_get_type(), event);
    }

    // Visits the application's objects depth first until `visit` answers false.
    void walk(const std::function<bool(AtspiAccessible*, int)>& visit) {
        // One count for the whole walk, shared by every level of the recursion. The application
        // itself takes the first place, so visit sees at most 5000 objects.
        std::size_t seen = 0;
        std::function<bool(AtspiAccessible*, int)> go = [&](AtspiAccessible* object, int depth) {
            // False here passes up through every level, so reaching either limit ends the whole
            // walk and not just this branch.
            if (depth > kMaxDepth || ++seen > kMaxObjects) return false;
            GError* error = nullptr;
            const int count = atspi_accessible_get_child_count(object, &error);
            message(error);
            for (int i = 0; i < count; ++i) {
                // Held only for this turn of the loop, while its own subtree is walked: a visitor
                // that wants the object for longer must take its own reference.
                Ref child(atspi_accessible_get_child_at_index(object, i, &error));
                message(error);
                if (!child.p) continue;
                // A parent is visited before its children, which gives readings their order. The
                // application is never visited; its children have depth 0.
                if (!visit(child.p, depth)) return false;
                if (!go(child.p, depth + 1)) return false;
            }
            return true;
        };
        if (application.p) go(application.p, 0);
    }
};

Reader::Reader() : state_(std::make_unique<State>()) {
    atspi_init();
    // Generous: the application may share a loaded machine with a whole test suite.
    atspi_set_timeout(20000, 60000);
}

// Must be defined where State is complete, since the header only declares it and unique_ptr has to
// delete it.
Reader::~Reader() { state_.reset(); }

// The body runs before the deadline is checked, so even a timeout of 0 looks once. Each pass
// fetches the desktop's list again, so an application that registers later is found.
bool Reader::findApplication(const std::string& name, int timeoutMs, long long pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        Ref desktop(atspi_get_desktop(0));
        GError* error = nullptr;
        const int count = desktop.p ? atspi_accessible_get_child_count(desktop.p, &error) : 0;
        // Overwritten on each pass, so a bus failure that has since passed is forgotten. If the
        // last pass had none, the message below is used instead.
        error_ = message(error);
        for (int i = 0; i < count; ++i) {
            Ref app(atspi_accessible_get_child_at_index(desktop.p, i, &error));
            message(error);
            if (!app.p) continue;
            const bool sameName = take(atspi_accessible_get_name(app.p, &error)) == name;
            message(error);
            if (!sameName) continue;
            if (pid != 0) {
                const guint owner = atspi_accessible_get_process_id(app.p, &error);
                message(error);
                if (owner != guint(pid)) continue;
            }
            // Ask the application every time: what it shows changes under the test.
            atspi_accessible_set_cache_mask(app.p, ATSPI_CACHE_NONE);
            state_->application = std::move(app);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < deadline);
    if (error_.empty()) error_ = "no application named " + name + " on the accessibility bus";
    return false;
}

std::vector<Object> Reader::read() {
    std::vector<Object> objects;
    if (!state_->application.p) return objects;
    atspi_accessible_clear_cache(state_->application.p);
    state_->walk([&](AtspiAccessible* a, int depth) {
        GError* error = nullptr;
        Object o;
        o.depth = depth;
        o.role = take(atspi_accessible_get_role_name(a, &error));
        message(error);
        o.name = take(atspi_accessible_get_name(a, &error));
        message(error);
        o.description = take(atspi_accessible_get_description(a, &error));
        message(error);
        if (AtspiStateSet* set = atspi_accessible_get_state_set(a)) {
            for (const auto& [state, text] : kStates)
                if (atspi_state_set_contains(set, state)) o.states.emplace_back(text);
            g_object_unref(set);
        }
        // Null for an object that has no actions; its list then stays empty.
        if (AtspiAction* action = atspi_accessible_get_action_iface(a)) {
            const int n = atspi_action_get_n_actions(action, &error);
            message(error);
            for (int i = 0; i < n; ++i) {
                o.actions.push_back(take(atspi_action_get_action_name(action, i, &error)));
                message(error);
            }
            g_object_unref(action);
        }
        objects.push_back(std::move(o));
        return true;
    });
    return objects;
}

// The deadline is checked only between readings, so a slow reading can run past it. The result may
// not satisfy holds, so callers test it again.
std::vector<Object> Reader::readUntil(const std::function<bool(const std::vector<Object>&)>& holds, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    State::deliver();
    std::vector<Object> objects = read();
    while (!holds(objects) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        State::deliver();
        objects = read();
    }
    return objects;
}

bool Reader::listen() {
    if (state_->listener) return true;
    // The listener keeps a bare pointer to the State, which stays at one heap address for the
    // Reader's life.
    state_->listener = atspi_event_listener_new(&State::received, state_.get(), nullptr);
    for (const char* type : {"focus:", "object:state-changed:focused", "object:state-changed:checked",
                             "object:state-changed:selected", "object:state-changed:showing",
                             "object:property-change:accessible-name", "object:property-change:accessible-value"}) {
        GError* error = nullptr;
        if (!atspi_event_listener_register(state_->listener, type, &error)) {
            error_ = "cannot listen for " + std::string(type) + ": " + message(error);
            return false;
        }
    }
    // The application asks the registry which events are listened for when a listener registers: give it a
    // moment to hear of these.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < until) {
        State::deliver();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Drops what arrived while registering, so the first eventsUntil sees only later changes.
    state_->events.clear();
    return true;
}

// The condition is given all events queued so far, not just the newest, so it can wait for several
// together.
std::vector<Event> Reader::eventsUntil(const std::function<bool(const std::vector<Event>&)>& holds, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    State::deliver();
    while (!holds(state_->events) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        State::deliver();
    }
    return std::exchange(state_->events, {});
}

bool Reader::perform(const std::string& namePrefix, const std::string& action) {
    bool done = false;
    // Set beforehand, so it stands when no object matches; a successful action empties it and a
    // refused one replaces it.
    error_ = "nothing named \"" + namePrefix + "\" offers " + action;
    if (state_->application.p) atspi_accessible_clear_cache(state_->application.p);
    state_->walk([&](AtspiAccessible* a, int) {
        GError* error = nullptr;
        const std::string name = take(atspi_accessible_get_name(a, &error));
        message(error);
        // True keeps the walk going. With the prefix "Add to bag", a button named "Add to bag
        // $11.95" matches, since rfind from position 0 can only match at the start.
        if (name.rfind(namePrefix, 0) != 0) return true;
        AtspiAction* actions = atspi_accessible_get_action_iface(a);
        if (!actions) return true;
        const int n = atspi_action_get_n_actions(actions, &error);
        message(error);
        for (int i = 0; i < n && !done; ++i) {
            if (take(atspi_action_get_action_name(actions, i, &error)) != action) continue;
            message(error);
            done = atspi_action_do_action(actions, i, &error);
            error_ = done ? std::string() : message(error);
        }
        g_object_unref(actions);
        // Ends the walk once an action succeeded. After a refusal it goes on to later objects that
        // match.
        return !done;
    });
    return done;
}

}  // namespace screenreader
