/*
 * Drives the app's keyboard from outside through a connection to the X server. open() finds the
 * process's window and gives it the input focus; press() then sends fake key events to the server,
 * which delivers them to whichever window holds that focus. So open() has to succeed before the
 * first press(), and type() is a run of press() calls. A call that fails returns false and leaves
 * its reason in error_.
 */
#include "keys_on_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace screenreader {

namespace {

// Time for the app to take one key before the next: a person's typing is slower still.
constexpr auto kBetweenKeys = std::chrono::milliseconds(60);

// The largest shown top-level window of the process (Qt also makes a few tiny helper windows).
Window windowOf(Display* display, long long pid) {
    // With True the atom is looked up, not created: it is None until some client has made it, and
    // the caller's loop simply tries again.
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) return None;
    Window root = DefaultRootWindow(display), parent = None, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return None;
    Window best = None;
    long bestArea = 0;
    for (unsigned int i = 0; i < count; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) != Success)
            continue;
        // Xlib hands out format 32 items as longs, 8 bytes each on 64-bit Linux, so the value is
        // read as unsigned long and not as a 32-bit integer.
        const bool ours = data && items == 1 && format == 32 && (long long)(*reinterpret_cast<unsigned long*>(data)) == pid;
        if (data) XFree(data);
        XWindowAttributes attributes;
        if (!ours || !XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        const long area = long(attributes.width) * attributes.height;
        // A 1x1 helper (area 1) loses to a 400x800 window (area 320000); on a tie the first one
        // found stays.
        if (area > bestArea) {
            best = children[i];
            bestArea = area;
        }
    }
    if (children) XFree(children);
    return best;
}

}  // namespace

struct KeysOnDisplay::State {
    Display* display = nullptr;
    Window window = None;
    ~State() {
        if (display) XCloseDisplay(display);
    }
};

KeysOnDisplay::KeysOnDisplay() : state_(std::make_unique<State>()) {}
// Defaulted here, where State is complete, because unique_ptr needs the full type to delete it.
KeysOnDisplay::~KeysOnDisplay() = default;

bool KeysOnDisplay::open(const std::string& display, long long pid, int timeoutMs) {
    state_->display = XOpenDisplay(display.c_str());
    if (!state_->display) {
        error_ = "cannot open display " + display;
        return false;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(state_->display, &event, &error, &major, &minor)) {
        error_ = "the display has no XTest extension";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The window is looked up before the clock, so even a timeout of 0 gets one try.
    while ((state_->window = windowOf(state_->display, pid)) == None && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (state_->window == None) {
        error_ = "no shown window of the app on " + display;
        return false;
    }
    // No window manager hands out the keyboard here: the window takes it, as a click on it would give it.
    XRaiseWindow(state_->display, state_->window);
    XSetInputFocus(state_->display, state_->window, RevertToParent, CurrentTime);
    // Waits until the server has handled the focus request; the pause after it leaves the app time
    // to notice before the first key.
    XSync(state_->display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return true;
}

bool KeysOnDisplay::press(const std::string& key) {
    if (!state_->display) {
        error_ = "no display";
        return false;
    }
    std::vector<KeyCode> held;
    std::string rest = key;
    const std::pair<const char*, const char*> modifiers[] = {{"shift+", "Shift_L"}, {"alt+", "Alt_L"}, {"ctrl+", "Control_L"}};
    // Strips prefixes in whatever order they come: "ctrl+shift+Tab" gives up "ctrl+" in the first
    // pass, "shift+" in the second, and the third finds none and ends with "Tab". A prefix with
    // nothing after it stays as the key name.
    for (bool found = true; found;) {
        found = false;
        for (const auto& [prefix, name] : modifiers) {
            const std::string p = prefix;
            if (rest.rfind(p, 0) != 0 || rest.size() == p.size()) continue;
            held.push_back(XKeysymToKeycode(state_->display, XStringToKeysym(name)));
            rest = rest.substr(p.size());
            found = true;
        }
    }
    const KeySym symbol = XStringToKeysym(rest.c_str());
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(state_->display, symbol);
    // Zero is no valid keycode. Returning before any event is sent means no modifier is left held
    // down.
    if (code == 0) {
        error_ = "no key named " + rest;
        return false;
    }
    // A capital letter is typed with Shift, as on a keyboard.
    if (rest.size() == 1 && rest[0] >= 'A' && rest[0] <= 'Z')
        held.push_back(XKeysymToKeycode(state_->display, XStringToKeysym("Shift_L")));
    for (KeyCode m : held) XTestFakeKeyEvent(state_->display, m, True, CurrentTime);
    XTestFakeKeyEvent(state_->display, code, True, CurrentTime);
    XTestFakeKeyEvent(state_->display, code, False, CurrentTime);
    // Modifiers come up in reverse order, after the key, so they enclose it as a hand would.
    for (auto it = held.rbegin(); it != held.rend(); ++it) XTestFakeKeyEvent(state_->display, *it, False, CurrentTime);
    XSync(state_->display, False);
    ++count_;
    std::this_thread::sleep_for(kBetweenKeys);
    return true;
}

bool KeysOnDisplay::type(const std::string& text) {
    for (char c : text) {
        // Keys go by name, and a blank's name is "space"; letters and digits are their own names.
        // A refused character ends the typing with the earlier ones already sent.
        const std::string key = c == ' ' ? std::string("space") : std::string(1, c);
        if (!press(key)) return false;
    }
    return true;
}

}  // namespace screenreader
