#pragma once

#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
#include <vector>

#include "platform/runtime/manual_executor.h"
#include "ui/component.h"
#include "ui/presentation.h"
#include "ui/testing/query.h"
#include "ui/text/deterministic_text_metrics.h"
#include "ui/tree/view_tree.h"

namespace ui {

class TestHost;

// A found element, read the way a person sees it. An empty reference (from a failed find) reads as nothing.
class Found {
public:
    Found() = default;
    Found(const ViewTree* tree, std::uint64_t id) : tree_(tree), id_(id) {}

    bool exists() const;
    const Element* element() const;
    QString text() const;             // the texts inside, joined by spaces
    QString label() const;            // accessible name
    QString hint() const;             // accessibility hint
    QString accessibilityValue() const;
    Color color() const;              // text or symbol colour; a shape's fill
    ResolvedFont font() const;
    Rect frame() const;
    bool isEnabled() const;
    bool isVisible() const;           // on screen now: not scrolled away, clipped or transparent
    std::optional<int> lineLimit() const;
    int lineCount() const;            // text: lines laid out
    Role role() const;
    // For sliders, toggles, pickers: the bound value.
    bool isOn() const;
    double value() const;
    QString selectedOption() const;

private:
    const ViewTree* tree_ = nullptr;
    std::uint64_t id_ = 0;
};

// Builds a view tree with deterministic text metrics and a manual executor (virtual time), lays it out at a
// phone's size and drives it as a person would. Failures are reported through GoogleTest.
class TestHost {
public:
    explicit TestHost(std::function<View()> root, Size window = {390, 844});
    explicit TestHost(View root, Size window = {390, 844});
    // With the test's own executor (when what the screen reads also runs tasks on it).
    TestHost(rt::ManualExecutor& executor, std::function<View()> root, Size window = {390, 844});
    ~TestHost();

    // A screen of type T (made from `args`) in a navigation stack, with `object` handed down the tree, as the
    // app shows its screens.
    template <class T, class Object, class... Args>
    static std::unique_ptr<TestHost> present(std::shared_ptr<Object> object, Args... args) {
        return std::make_unique<TestHost>(
            [object, args...] { return NavigationStack(Screen<T>(args...)).environmentObject(object); });
    }

    EnvironmentValues& environment();  // changes apply at the next settle()
    ViewTree& tree() { return tree_; }
    rt::ManualExecutor& executor() { return *executor_; }
    const std::vector<QUrl>& openedURLs() const { return opened_; }
    // Whether the system takes the URLs handed to it (it does unless told otherwise); refused ones are still listed.
    void setAcceptsURLs(bool accepts) { acceptsURLs_ = accepts; }

    // Runs posted work and rebuilds until nothing changes.
    void settle();
    // Moves virtual time on, firing timers, then settles.
    void advance(rt::Duration d);
    void resize(Size window);

    // Exactly one match among the views that exist for a person (everything laid out, except lazy rows not
    // yet scrolled near and views hidden from accessibility), else a test failure and an empty reference.
    Found find(const Query& q);
    std::optional<Found> query(const Query& q);
    std::vector<Found> findAll(const Query& q);
    bool exists(const Query& q) { return query(q).has_value(); }

    // Person-like actions; each settles afterwards. They fail the test when the thing is missing, disabled
    // or covered by a presentation.
    void tap(const Query& q);
    void type(const Query& field, const QString& text);  // replaces the field's text, like typing it anew
    void submit(const Query& field);
    void focus(const Query& field);
    void toggle(const Query& q);
    void slide(const Query& slider, double value);
    void select(const Query& picker, const QString& option);
    void scroll(const Query& scrollView, double dy);
    void scrollToTop(const Query& scrollView);
    // Closes the top presentation as a person would: a swipe on a sheet, "Back" in a navigation stack,
    // a tap outside a menu.
    void dismiss();
    void back();

    // Presentations currently up (sheets, menus, dialogs, alerts), bottom first.
    int presentationCount() const;
    std::optional<std::uint64_t> focusedField() const { return tree_.focusedField(); }

    const DisplayList& displayList() const { return tree_.displayList(); }

private:
    // The element an action on `q` reaches: a control of `kind`, or with none given whatever a tap reaches.
    const Element* target(const Query& q, std::optional<NodeKind> kind);

    DeterministicTextMetrics metrics_;
    std::unique_ptr<rt::ManualExecutor> ownExecutor_;
    rt::ManualExecutor* executor_;
    rt::ExecutorScope scope_;
    ViewTree tree_;
    Size window_;
    std::vector<QUrl> opened_;
    bool acceptsURLs_ = true;
};

}  // namespace ui
