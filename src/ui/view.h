#pragma once

#include <QString>
#include <QtGlobal>
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/runtime/task.h"
#include "ui/binding.h"
#include "ui/graphics/color.h"
#include "ui/graphics/display_list.h"
#include "ui/graphics/font.h"
#include "ui/graphics/geometry.h"

namespace ui {

struct Node;
struct EnvironmentValues;
struct PopoverStyle;
struct ToolbarItem;
struct AlertAction;
enum class NodeKind : std::uint8_t;

enum class Transition { opacity, moveFromTop, moveFromBottom, moveFromTopAndFade, scale };

// A button that stands for a choice: one of a group that excludes the others (a radio button), or one that
// is taken or left on its own (a check box).
enum class ChoiceKind { radio, checkBox };
// When a screen reader is told what a view says without moving to it: whenever it changes (a count beside a
// stepper), or also when it arrives (a confirmation, a message).
enum class Announcement { changes, arrivalAndChanges };

// Keyboard settings of the phone's text fields. A desktop keyboard has no such modes: they are accepted so
// screens can state them, and change nothing.
enum class Capitalization { never, words, sentences, characters };
enum class SubmitLabel { standard, done, next, search, go, send };
enum class KeyboardKind { standard, emailAddress, phonePad, numberPad, url };
enum class TextContentType { none, name, emailAddress, telephoneNumber };

// Frame limits per axis; empty means "not given".
struct FrameLimits {
    std::optional<double> minWidth, idealWidth, maxWidth, minHeight, idealHeight, maxHeight;
    Alignment alignment;
};

// A view description: an immutable value, cheap to copy, rebuilt whenever state changes. Modifiers return
// a new view wrapping this one, so they apply in the order written.
class View {
public:
    View();  // nothing: takes no room and no spacing in a stack
    explicit View(std::shared_ptr<const Node> node) : node_(std::move(node)) {}

    const Node& node() const { return *node_; }
    const std::shared_ptr<const Node>& nodePtr() const { return node_; }
    NodeKind kind() const;
    bool isEmpty() const;

    // Layout
    View padding(double length = 16) const;
    View padding(Edges edges, double length = 16) const;
    View padding(EdgeInsets insets) const;
    View frame(std::optional<double> width, std::optional<double> height, Alignment alignment = {}) const;
    View frame(const FrameLimits& limits) const;
    View maxWidth(Alignment alignment = {}) const;   // frame(maxWidth: infinity)
    View maxHeight(Alignment alignment = {}) const;  // frame(maxHeight: infinity)
    View fixedSize() const { return fixedSize(true, true); }
    View fixedSize(bool horizontal, bool vertical) const;
    View aspectRatio(std::optional<double> ratio, ContentMode mode = ContentMode::fit) const;
    View scaledToFit() const { return aspectRatio(std::nullopt, ContentMode::fit); }
    View scaledToFill() const { return aspectRatio(std::nullopt, ContentMode::fill); }
    View layoutPriority(double priority) const;
    View offset(double x, double y) const;
    View ignoresSafeArea(Edges edges = Edges::all) const;
    View safeAreaInset(Edge edge, View bar, double spacing = 0, HAlign alignment = HAlign::center) const;

    // Drawing
    View clipped() const;
    View clipShape(double cornerRadius) const;  // a continuous rounded rectangle
    View background(View view, Alignment alignment = {}) const;
    View background(Color color) const;  // reaches into the safe area on the edges it touches
    View overlay(View view, Alignment alignment = {}) const;
    View overlay(Color color) const;  // likewise
    View opacity(double value) const;
    View hidden() const { return opacity(0).allowsHitTesting(false).accessibilityHidden(true); }
    // Shapes only (no effect on other views): fill, and a stroke drawn inside the bounds.
    View fill(Paint paint) const;
    View strokeBorder(Color color, double lineWidth = 1) const;
    View resizable() const;  // images only

    // Environment
    View font(Font font) const;
    View foreground(Color color) const;
    View tint(Color color) const;
    View lineLimit(std::optional<int> limit) const;
    View lineLimit(int minimum, int maximum) const;  // a range: text fields grow between the two
    View lineLimit(int lines, bool reservesSpace) const;
    View multilineTextAlignment(TextAlignment alignment) const;
    View truncationMode(TruncationMode mode) const;
    View lineSpacing(double spacing) const;
    View tracking(double points) const;
    View dynamicTypeSize(DynamicTypeSize size) const;
    View disabled(bool disabled = true) const;
    View buttonStyle(std::function<View(const struct ButtonConfiguration&)> style) const;
    View onSubmit(std::function<void()> action) const;
    // The colour of a text field's prompt (its placeholder); the platform's faint grey when not given.
    View promptColor(Color color) const;
    View textInputAutocapitalization(Capitalization) const { return *this; }
    View autocorrectionDisabled() const { return *this; }
    View submitLabel(SubmitLabel) const { return *this; }
    View keyboardType(KeyboardKind) const { return *this; }
    View textContentType(TextContentType) const { return *this; }
    View scrollDismissesKeyboardInteractively() const { return *this; }
    View tabBarBackground(Color color) const;
    // The tab views inside put their bar at the top of windows at least `width` wide (a view switcher).
    View tabBarOnTop(double fromWidth) const;
    // The colours of the menus and confirmation dialogs presented from inside (the app's theme).
    View popoverStyle(const PopoverStyle& style) const;
    // The readable column's width for the tab views and navigation stacks inside; empty: the full width.
    View readableWidth(std::optional<double> width) const;
    View environment(std::function<void(EnvironmentValues&)> change) const;
    View environmentObject(std::type_index type, std::shared_ptr<ObservableObject> object) const;
    template <class T>
    View environmentObject(std::shared_ptr<T> object) const {
        return environmentObject(std::type_index(typeid(T)), std::static_pointer_cast<ObservableObject>(object));
    }

    // Accessibility
    View accessibilityLabel(QString label) const;
    View accessibilityHint(QString hint) const;
    View accessibilityValue(QString value) const;
    View accessibilityHidden(bool hidden = true) const;
    View accessibilityCombine() const;  // one element whose label joins its texts
    // A heading: level 1 for a screen's title, 2 for a section's.
    View accessibilityHeader(int level = 2) const;
    // The button inside is a choice a screen reader reads with its state (chosen or not).
    View accessibilityChoice(ChoiceKind kind, bool chosen) const;
    View accessibilityAnnouncement(Announcement when = Announcement::changes) const;

    // Interaction
    View allowsHitTesting(bool enabled) const;
    View contentShape() const;  // the whole frame takes taps, not only what is drawn
    View onTapGesture(std::function<void()> action) const;
    View focused(Binding<bool> isFocused) const;  // text fields
    template <class T>
    View focused(Binding<std::optional<T>> field, T value) const { return focused(equals(field, value)); }

    // Identity and lifecycle
    View id(QString key) const;
    View id(qint64 key) const { return id(QString::number(key)); }
    View onAppear(std::function<void()> action) const;
    View onDisappear(std::function<void()> action) const;
    // Runs when `value` differs from the one seen at the previous rebuild; never for the first value.
    template <class T>
    View onChange(const T& value, std::type_identity_t<std::function<void(const T& old, const T& now)>> action) const {
        return onChangeAny(
            std::any(value), [](const std::any& a, const std::any& b) { return std::any_cast<const T&>(a) == std::any_cast<const T&>(b); },
            [action](const std::any& a, const std::any& b) { action(std::any_cast<const T&>(a), std::any_cast<const T&>(b)); });
    }
    template <class T>
    View onChange(const T& value, std::type_identity_t<std::function<void()>> action) const {
        return onChange<T>(value, [action](const T&, const T&) { action(); });
    }
    // A task started (on the current executor) when the view appears, cancelled when it disappears. `make`
    // may itself be a coroutine lambda: it is kept alive while its task runs.
    View task(std::function<rt::Task<void>()> make) const { return onTaskAny(std::any(), equalAlways(), std::move(make)); }
    // Like task(make), and restarted (the old one cancelled) whenever `key` changes.
    template <class K>
    View task(const K& key, std::function<rt::Task<void>()> make) const {
        return onTaskAny(
            std::any(key), [](const std::any& a, const std::any& b) { return std::any_cast<const K&>(a) == std::any_cast<const K&>(b); },
            std::move(make));
    }
    // How the view moves in when a change made inside withAnimation shows it (when the window shows motion).
    View transition(Transition transition) const;
    // The app always draws in light mode; the setting is accepted for screens that state it.
    View preferredColorSchemeLight() const { return *this; }

    // Presentation
    View sheet(Binding<bool> isPresented, std::function<View()> content) const;
    template <class Item, class KeyOf>
    View sheet(Binding<std::optional<Item>> item, KeyOf keyOf, std::function<View(const Item&)> content) const {
        return sheetWithIdentity(
            isPresent(item), [item, keyOf] { auto v = item.get(); return v ? QString(keyOf(*v)) : QString(); },
            [item, content] { auto v = item.get(); return v ? content(*v) : View(); });
    }
    View alert(QString title, Binding<bool> isPresented, std::vector<AlertAction> actions, QString message = {}) const;
    View alertWithField(QString title, Binding<bool> isPresented, QString placeholder, Binding<QString> text,
                        std::vector<AlertAction> actions, QString message = {}) const;
    View confirmationDialog(QString title, Binding<bool> isPresented, std::vector<AlertAction> actions,
                            QString message = {}) const;
    View navigationTitle(QString title) const;
    View navigationBarTitleInline() const;
    View toolbar(std::vector<ToolbarItem> items) const;
    View toolbarBackground(Color color) const;
    // The navigation bar at least this tall (44 otherwise), its items centred in it: one height for the bars of
    // several screens, whatever each holds. A bar also grows to hold items taller than it.
    View toolbarHeight(double minimum) const;
    View navigationBarHidden(bool hidden = true) const;
    template <class T>
    View navigationDestination(std::function<View(const T&)> make) const {
        return navigationDestinationAny(std::type_index(typeid(T)),
                                        [make](const std::any& v) { return make(std::any_cast<const T&>(v)); });
    }
    View navigationDestination(Binding<bool> isPresented, std::function<View()> make) const;

    // Internal helpers of the templates above.
    View onChangeAny(std::any value, std::function<bool(const std::any&, const std::any&)> equal,
                     std::function<void(const std::any&, const std::any&)> changed) const;
    View onTaskAny(std::any key, std::function<bool(const std::any&, const std::any&)> equal,
                   std::function<rt::Task<void>()> make) const;
    static std::function<bool(const std::any&, const std::any&)> equalAlways();
    View sheetWithIdentity(Binding<bool> isPresented, std::function<QString()> identity,
                           std::function<View()> content) const;
    View navigationDestinationAny(std::type_index type, std::function<View(const std::any&)> make) const;

private:
    std::shared_ptr<const Node> node_;
};

}  // namespace ui
