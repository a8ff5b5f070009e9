#pragma once

#include <QString>
#include <QUrl>
#include <Qt>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/runtime/manual_executor.h"
#include "ui/component.h"
#include "ui/host/host_window.h"
#include "ui/presentation.h"
#include "ui/testing/query.h"
#include "ui/testing/test_host.h"

class QWidget;

namespace ui {

// Drives the app's real window as a person at a keyboard does: a HostWindow on the offscreen platform (no one
// sees it) with its native editors and Qt's text metrics, mouse clicks delivered through the window, and one
// key event at a time, each followed by the rebuild it causes. Use it where what matters is what the window does
// between keystrokes (a field that keeps its editor and focus while the screen changes around it); the
// window-less TestHost stays the driver for everything else. Failures are reported through GoogleTest.
class WindowTestHost {
public:
    explicit WindowTestHost(std::function<View()> root, Size window = {390, 844});
    // With the test's own executor (when what the screen reads also runs tasks on it).
    WindowTestHost(rt::ManualExecutor& executor, std::function<View()> root, Size window = {390, 844});
    ~WindowTestHost();
    WindowTestHost(const WindowTestHost&) = delete;
    WindowTestHost& operator=(const WindowTestHost&) = delete;

    // A screen of type T (made from `args`) in a navigation stack, with `object` handed down the tree.
    template <class T, class Object, class... Args>
    static std::unique_ptr<WindowTestHost> present(std::shared_ptr<Object> object, Args... args) {
        return std::make_unique<WindowTestHost>(
            [object, args...] { return NavigationStack(Screen<T>(args...)).environmentObject(object); });
    }

    HostWindow& window() { return *window_; }
    ViewTree& tree() { return window_->tree(); }
    EnvironmentValues& environment();  // changes apply at the next settle()
    rt::ManualExecutor& executor() { return *executor_; }
    const std::vector<QUrl>& openedURLs() const { return opened_; }

    // Runs posted work and the window's pending rebuilds until nothing changes.
    void settle();
    // Moves virtual time on, firing timers, then settles.
    void advance(rt::Duration d);

    // As TestHost's.
    Found find(const Query& q);
    std::optional<Found> query(const Query& q);
    std::vector<Found> findAll(const Query& q);
    bool exists(const Query& q) { return query(q).has_value(); }

    // A mouse click at the middle of what a person sees of the view, delivered to whatever is there (a native
    // editor takes it itself), after scrolling it into sight with the wheel when it is not. Fails the test when
    // the view is missing, disabled or covered.
    void tap(const Query& q);
    // Clicks the field, moves its cursor to the end and types `text` one key event at a time, letting the window
    // rebuild after each. Fails the test, naming the character, as soon as one does not arrive in the field's
    // editor and in the value the field is bound to, the editor is replaced, or the field loses the keyboard
    // focus. A newline is the Return key (a line field submits, a multi-line field starts a new line).
    void typeKeys(const Query& field, const QString& text);
    // One key press and release, sent to the window (and so to whatever holds the keyboard focus).
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // The field that has the focus in the view tree.
    std::optional<std::uint64_t> focusedField() const { return window_->tree().focusedField(); }
    // The native editor over a field, and the text it shows.
    QWidget* editor(const Query& field);
    QString editorText(const Query& field);

private:
    void open(std::function<View()> root, Size window);
    const Element* field(const Query& q);
    bool reveal(std::uint64_t id);
    void click(std::uint64_t id);

    std::unique_ptr<rt::ManualExecutor> ownExecutor_;
    rt::ManualExecutor* executor_;
    rt::ExecutorScope scope_;
    std::unique_ptr<HostWindow> window_;
    std::vector<QUrl> opened_;
};

}  // namespace ui
