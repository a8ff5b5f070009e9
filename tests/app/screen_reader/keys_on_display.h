#pragma once

// Keys pressed on the app's display the way a person presses them: through the display server's test extension
// (XTest), into the app's window, which gets the keyboard first. Counts every key pressed, modifiers with a key
// counting as one. Plain C++ here, so that the X headers stay out of Qt's way.

#include <memory>
#include <string>

namespace screenreader {

class KeysOnDisplay {
public:
    KeysOnDisplay();
    ~KeysOnDisplay();
    KeysOnDisplay(const KeysOnDisplay&) = delete;
    KeysOnDisplay& operator=(const KeysOnDisplay&) = delete;

    // Connects to `display` and gives the keyboard to the top-level window of process `pid` once it is shown
    // (waits up to `timeoutMs`). False (see lastError) when there is none.
    bool open(const std::string& display, long long pid, int timeoutMs);
    // Presses and releases one key: a key name of the display server ("Tab", "Return", "space", "Escape", "Left",
    // "Down", a letter), optionally after "shift+", "alt+" or "ctrl+". False when the name is unknown.
    bool press(const std::string& key);
    // Types each character of `text` as a key of its own.
    bool type(const std::string& text);

    int count() const { return count_; }
    const std::string& lastError() const { return error_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    int count_ = 0;
    std::string error_;
};

}  // namespace screenreader
