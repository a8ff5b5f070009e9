#pragma once

#include <QImage>
#include <QString>
#include <QUrl>
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <vector>

#include "ui/binding.h"
#include "ui/environment.h"
#include "ui/graphics/display_list.h"
#include "ui/graphics/geometry.h"
#include "ui/view.h"

class QWidget;

// The node values a view description is made of. Screens build them through the functions of views.h,
// controls.h, scroll.h and presentation.h; the view tree reads them.
namespace ui {

class Component;
class ScrollProxy;

enum class NodeKind : std::uint8_t {
    empty, group, text, image, symbol, shape, spacer, stack, grid, viewThatFits, adaptiveStack,
    padding, frame, flexFrame, fixedSize, aspectRatio, clip, secondary, opacity, offset, environment,
    accessibility, hitTesting, contentShape, ignoresSafeArea, safeAreaInset, layoutPriority, identity, lifecycle,
    tapGesture, button, link, textField, toggle, slider, picker, menu, progress, disclosure, scrollView,
    scrollReader, tabView, navigationStack, navigationLink, navigationDestination, navigationBar, sheet, alert,
    component, environmentReader, transition, platformView,
};

// What a person would call a thing on screen; how tests and accessibility find it.
enum class Role {
    none, text, image, symbol, shape, button, link, textField, toggle, slider, picker, menu, progress,
    disclosure, scrollView, tabItem, backButton, sheet, alert, dialog, header
};

struct Node {
    explicit Node(NodeKind k) : kind(k) {}
    virtual ~Node() = default;
    const NodeKind kind;
};

// A node wrapping one child: every modifier.
struct ModifierNode : Node {
    ModifierNode(NodeKind k, View c) : Node(k), content(std::move(c)) {}
    View content;
};

// Keyed rows whose views are made only when asked for (ForEach): a lazy stack makes those it builds.
// The slot a key gives a keyed child's identity.
std::uint64_t keySlot(const QString& key);

struct RowSource {
    virtual ~RowSource() = default;
    virtual std::size_t size() const = 0;
    virtual QString key(std::size_t index) const = 0;  // each row's, in order
    // keySlot of the row's key, for a source that keeps them: a long list's keys are then not hashed again
    // every time it changes.
    virtual std::optional<std::uint64_t> slot(std::size_t) const { return std::nullopt; }
    // Whether `other` makes the same keys in the same order.
    virtual bool sameKeys(const RowSource& other) const {
        if (other.size() != size()) return false;
        for (std::size_t i = 0; i < size(); ++i)
            if (other.key(i) != key(i)) return false;
        return true;
    }
    virtual View make(std::size_t index) const = 0;  // the row's view, without its key
};

struct GroupNode : Node {
    explicit GroupNode(std::vector<View> c) : Node(NodeKind::group), children(std::move(c)) {}
    explicit GroupNode(std::shared_ptr<const RowSource> s) : Node(NodeKind::group), rows(std::move(s)) {}
    std::vector<View> children;
    std::shared_ptr<const RowSource> rows;  // rows made on demand instead of children, or none
    // Every child made: the keyed rows made once, when a container needs them all.
    const std::vector<View>& allChildren() const;

private:
    mutable std::vector<View> made_;
    mutable bool madeAll_ = false;
};

struct TextNode : Node {
    explicit TextNode(QString t) : Node(NodeKind::text), text(std::move(t)) {}
    QString text;
};

struct ImageNode : Node {
    ImageNode() : Node(NodeKind::image) {}
    QString filePath;
    QImage image;
    Size naturalSize;
    bool resizable = false;
};

struct SymbolNode : Node {
    explicit SymbolNode(QString n) : Node(NodeKind::symbol), name(std::move(n)) {}
    QString name;
};

struct ShapeNode : Node {
    ShapeNode() : Node(NodeKind::shape) {}
    ShapeKind shape = ShapeKind::rectangle;
    double cornerRadius = 0;
    bool continuousCorners = true;
    std::optional<Paint> fill;          // empty with no stroke: the foreground colour
    std::optional<Color> strokeColor;   // stroke inside the bounds
    double strokeWidth = 0;
    bool fillsWithForeground() const { return !fill && !strokeColor; }
};

struct SpacerNode : Node {
    explicit SpacerNode(std::optional<double> m) : Node(NodeKind::spacer), minLength(m) {}
    std::optional<double> minLength;
};

enum class StackAxis { horizontal, vertical, depth };

// Also the adaptive stack (kind adaptiveStack), whose axis may change without changing its identity.
struct StackNode : Node {
    explicit StackNode(NodeKind k = NodeKind::stack) : Node(k) {}
    StackAxis axis = StackAxis::vertical;
    bool lazy = false;
    Alignment alignment;
    std::optional<double> spacing;
    // A row of three whose middle child is centred on the row when the ends leave room for it, else kept
    // between them (a navigation bar's title between its buttons).
    bool centresMiddle = false;
    // Every child as long as the longest one wants to be (and a fair share of the offer): a row of equal parts,
    // whose ideal length says honestly how much room its parts need side by side.
    bool equalLengths = false;
    std::vector<View> children;
};

// One flexible column of a grid.
struct GridItem {
    double minimum = 10;
    double maximum = infinity;
    std::optional<double> spacing;
};

struct GridNode : Node {
    GridNode() : Node(NodeKind::grid) {}
    std::vector<GridItem> columns;
    HAlign alignment = HAlign::center;
    std::optional<double> spacing;  // between rows
    std::vector<View> children;
};

struct ViewThatFitsNode : Node {
    ViewThatFitsNode() : Node(NodeKind::viewThatFits) {}
    bool horizontal = true, vertical = true;
    std::vector<View> children;
};

struct PaddingNode : ModifierNode {
    PaddingNode(View c, EdgeInsets i) : ModifierNode(NodeKind::padding, std::move(c)), insets(i) {}
    EdgeInsets insets;
};

struct FrameNode : ModifierNode {
    FrameNode(View c) : ModifierNode(NodeKind::frame, std::move(c)) {}
    std::optional<double> width, height;
    Alignment alignment;
};

struct FlexFrameNode : ModifierNode {
    FlexFrameNode(View c) : ModifierNode(NodeKind::flexFrame, std::move(c)) {}
    std::optional<double> minWidth, idealWidth, maxWidth, minHeight, idealHeight, maxHeight;
    Alignment alignment;
};

struct FixedSizeNode : ModifierNode {
    FixedSizeNode(View c, bool h, bool v) : ModifierNode(NodeKind::fixedSize, std::move(c)), horizontal(h), vertical(v) {}
    bool horizontal, vertical;
};

struct AspectRatioNode : ModifierNode {
    AspectRatioNode(View c) : ModifierNode(NodeKind::aspectRatio, std::move(c)) {}
    std::optional<double> ratio;
    ContentMode mode = ContentMode::fit;
};

struct ClipNode : ModifierNode {
    ClipNode(View c, double r) : ModifierNode(NodeKind::clip, std::move(c)), cornerRadius(r) {}
    double cornerRadius;
};

// background (behind) or overlay (in front): never changes the layout of its content.
struct SecondaryNode : ModifierNode {
    SecondaryNode(View c, View s, bool o, Alignment a)
        : ModifierNode(NodeKind::secondary, std::move(c)), secondary(std::move(s)), overlay(o), alignment(a) {}
    View secondary;
    bool overlay;
    Alignment alignment;
};

struct OpacityNode : ModifierNode {
    OpacityNode(View c, double o) : ModifierNode(NodeKind::opacity, std::move(c)), opacity(o) {}
    double opacity;
};

struct OffsetNode : ModifierNode {
    OffsetNode(View c, double x, double y) : ModifierNode(NodeKind::offset, std::move(c)), dx(x), dy(y) {}
    double dx, dy;
};

struct EnvironmentNode : ModifierNode {
    EnvironmentNode(View c, std::function<void(EnvironmentValues&)> f)
        : ModifierNode(NodeKind::environment, std::move(c)), apply(std::move(f)) {}
    std::function<void(EnvironmentValues&)> apply;
    virtual void applyTo(EnvironmentValues& values) const {
        if (apply) apply(values);
    }
    // Whether this node changes an environment exactly as `other` does; known only for plain settings, so that
    // the views under an unchanged setting keep their environment (and need not evaluate again).
    virtual bool sameChange(const EnvironmentNode&) const { return false; }
};

// One plain environment setting (a font, a colour, a line limit, an object handed down): a value and a setter.
template <class T>
struct EnvironmentSettingNode final : EnvironmentNode {
    using Setter = void (*)(EnvironmentValues&, const T&);
    EnvironmentSettingNode(View c, Setter s, T v) : EnvironmentNode(std::move(c), {}), setter(s), value(std::move(v)) {}
    Setter setter;
    T value;
    void applyTo(EnvironmentValues& values) const override { setter(values, value); }
    bool sameChange(const EnvironmentNode& other) const override {
        const auto* o = dynamic_cast<const EnvironmentSettingNode*>(&other);
        return o && o->setter == setter && o->value == value;
    }
};

struct AccessibilityNode : ModifierNode {
    AccessibilityNode(View c) : ModifierNode(NodeKind::accessibility, std::move(c)) {}
    std::optional<QString> label, hint, value;
    std::optional<bool> hidden;
    bool combine = false;
    int headingLevel = 0;  // a heading of that level; 0: none
    std::optional<ChoiceKind> choice;
    bool chosen = false;
    std::optional<Announcement> announcement;
};

struct HitTestingNode : ModifierNode {
    HitTestingNode(View c, bool e) : ModifierNode(NodeKind::hitTesting, std::move(c)), enabled(e) {}
    bool enabled;
};

struct IgnoresSafeAreaNode : ModifierNode {
    IgnoresSafeAreaNode(View c, Edges e) : ModifierNode(NodeKind::ignoresSafeArea, std::move(c)), edges(e) {}
    Edges edges;
};

struct SafeAreaInsetNode : ModifierNode {
    SafeAreaInsetNode(View c, Edge e, View b) : ModifierNode(NodeKind::safeAreaInset, std::move(c)), edge(e), bar(std::move(b)) {}
    Edge edge;
    View bar;
    HAlign alignment = HAlign::center;
    double spacing = 0;
};

// How a view moves in when a change made inside withAnimation shows it; it changes nothing else.
struct TransitionNode : ModifierNode {
    TransitionNode(View c, Transition t) : ModifierNode(NodeKind::transition, std::move(c)), transition(t) {}
    Transition transition;
};

struct LayoutPriorityNode : ModifierNode {
    LayoutPriorityNode(View c, double p) : ModifierNode(NodeKind::layoutPriority, std::move(c)), priority(p) {}
    double priority;
};

struct IdentityNode : ModifierNode {
    IdentityNode(View c, QString k) : ModifierNode(NodeKind::identity, std::move(c)), key(std::move(k)) {}
    QString key;
};

enum class LifecycleKind { appear, disappear, change, task };

struct LifecycleNode : ModifierNode {
    LifecycleNode(View c, LifecycleKind k) : ModifierNode(NodeKind::lifecycle, std::move(c)), lifecycle(k) {}
    LifecycleKind lifecycle;
    std::function<void()> action;                       // appear, disappear
    std::any value;                                     // change: the watched value; task: its key
    std::function<bool(const std::any&, const std::any&)> equal;
    std::function<void(const std::any& old, const std::any& now)> changed;
    std::function<rt::Task<void>()> makeTask;           // task
};

struct TapGestureNode : ModifierNode {
    TapGestureNode(View c, std::function<void()> a) : ModifierNode(NodeKind::tapGesture, std::move(c)), action(std::move(a)) {}
    std::function<void()> action;
};

struct ButtonNode : Node {
    ButtonNode() : Node(NodeKind::button) {}
    View label;
    std::function<void()> action;
    ButtonRole role = ButtonRole::none;
    Role elementRole = Role::button;  // tab items, back buttons and the like are buttons with another role
    QString title;                    // their title, for finding them
    bool styled = true;               // false: the label as it is, ignoring the environment's button style
};

struct LinkNode : Node {
    LinkNode() : Node(NodeKind::link) {}
    View label;
    QUrl url;
};

struct TextFieldNode : Node {
    TextFieldNode() : Node(NodeKind::textField) {}
    QString placeholder;
    Binding<QString> text;
    bool vertical = false;  // grows between its line-limit range
    bool secure = false;
};

struct ToggleNode : Node {
    ToggleNode() : Node(NodeKind::toggle) {}
    View label;
    Binding<bool> isOn;
};

struct SliderNode : Node {
    SliderNode() : Node(NodeKind::slider) {}
    Binding<double> value;
    double minimum = 0, maximum = 1, step = 0;
};

enum class PickerStyle { segmented, menu };

struct PickerNode : Node {
    PickerNode() : Node(NodeKind::picker) {}
    View label;
    PickerStyle style = PickerStyle::menu;
    std::vector<QString> options;  // option titles, in order
    Binding<int> selectedIndex;
};

struct MenuAction {
    QString title;
    std::function<void()> action;
    ButtonRole role = ButtonRole::none;
    bool disabled = false;
    QString symbol;
};

struct MenuNode : Node {
    MenuNode() : Node(NodeKind::menu) {}
    View label;
    std::vector<MenuAction> actions;
};

struct ProgressNode : Node {
    ProgressNode() : Node(NodeKind::progress) {}
    std::optional<double> value;  // empty: indeterminate spinner
};

struct DisclosureNode : Node {
    DisclosureNode() : Node(NodeKind::disclosure) {}
    Binding<bool> isExpanded;
    View label;
    View content;
};

struct ScrollViewNode : Node {
    ScrollViewNode() : Node(NodeKind::scrollView) {}
    Axis axis = Axis::vertical;
    bool showsIndicators = true;
    View content;
    std::optional<Binding<std::optional<QString>>> position;  // id of the top keyed child
};

struct ScrollReaderNode : Node {
    ScrollReaderNode() : Node(NodeKind::scrollReader) {}
    std::function<View(const ScrollProxy&)> content;
};

struct Tab {
    int tag = 0;
    QString title;
    QString symbol;
    View content;
};

struct TabViewNode : Node {
    TabViewNode() : Node(NodeKind::tabView) {}
    Binding<int> selection;
    std::vector<Tab> tabs;
};

struct NavigationStackNode : Node {
    NavigationStackNode() : Node(NodeKind::navigationStack) {}
    View root;
};

struct NavigationLinkNode : Node {
    NavigationLinkNode() : Node(NodeKind::navigationLink) {}
    View label;
    std::any value;  // pushed by value: a destination for its type builds the screen
};

struct NavigationDestinationNode : ModifierNode {
    NavigationDestinationNode(View c) : ModifierNode(NodeKind::navigationDestination, std::move(c)) {}
    std::optional<std::type_index> type;                    // push by value
    std::function<View(const std::any&)> make;
    std::optional<Binding<bool>> isPresented;               // push by flag
    std::function<View()> makePresented;
};

// Keyboard items have no keyboard to sit on here and are not shown.
enum class ToolbarPlacement { leading, trailing, principal, bottomBar, keyboard };

struct ToolbarItem {
    ToolbarPlacement placement = ToolbarPlacement::trailing;
    View content;
};

// What a screen tells the navigation bar around it.
struct NavigationBarNode : ModifierNode {
    NavigationBarNode(View c) : ModifierNode(NodeKind::navigationBar, std::move(c)) {}
    std::optional<QString> title;
    std::optional<bool> inlineTitle;
    std::vector<ToolbarItem> items;
    std::optional<Color> background;
    std::optional<bool> hidden;
    std::optional<double> minHeight;
};

struct SheetNode : ModifierNode {
    SheetNode(View c) : ModifierNode(NodeKind::sheet, std::move(c)) {}
    Binding<bool> isPresented;
    std::function<QString()> identity;  // item sheets: a new item is a new sheet
    std::function<View()> make;
};

struct AlertAction {
    QString title;
    ButtonRole role = ButtonRole::none;
    std::function<void()> action;
    bool disabled = false;  // shown dimmed and takes no taps (a Save that waits for a valid entry)
};

struct AlertNode : ModifierNode {
    AlertNode(View c) : ModifierNode(NodeKind::alert, std::move(c)) {}
    bool dialog = false;  // a confirmation dialog rising from the bottom rather than a centred alert
    QString title;
    QString message;
    Binding<bool> isPresented;
    std::vector<AlertAction> actions;
    std::optional<QString> fieldPlaceholder;
    std::optional<Binding<QString>> fieldText;
};

struct EnvironmentReaderNode : Node {
    explicit EnvironmentReaderNode(std::function<View(const EnvironmentValues&)> c)
        : Node(NodeKind::environmentReader), content(std::move(c)) {}
    std::function<View(const EnvironmentValues&)> content;
};

// A view the platform draws itself (a web page): a widget made and owned elsewhere, which the window host places
// over the frame laid out here. `widget` answers null once its owner is gone.
struct PlatformViewNode : Node {
    explicit PlatformViewNode(std::function<QWidget*()> w) : Node(NodeKind::platformView), widget(std::move(w)) {}
    std::function<QWidget*()> widget;
};

struct ComponentNode : Node {
    ComponentNode(std::type_index t, std::function<std::shared_ptr<Component>()> m)
        : Node(NodeKind::component), type(t), make(std::move(m)) {}
    std::type_index type;
    std::function<std::shared_ptr<Component>()> make;
    std::function<void(Component&)> refresh;  // hands a kept instance this rebuild's arguments
    QString key;  // a different key makes a new instance
    // The arguments, and how to tell them equal to another node's (null when they cannot be compared): a kept
    // instance given equal arguments in an unchanged environment need not evaluate its body again.
    std::shared_ptr<const void> arguments;
    bool (*argumentsEqual)(const void*, const void*) = nullptr;

    // The instance for this place, and this node's arguments for a kept one. Screen<T>(args...) keeps its
    // arguments in the node itself (one allocation per placed screen) and overrides these.
    virtual std::shared_ptr<Component> makeInstance() const { return make(); }
    virtual bool refreshes() const { return bool(refresh); }
    virtual void refreshInstance(Component& instance) const {
        if (refresh) refresh(instance);
    }
    // Whether `previous` (the node this place had before) carried equal arguments; false when unknown.
    virtual bool sameArguments(const ComponentNode& previous) const {
        return argumentsEqual && arguments && previous.arguments && argumentsEqual(arguments.get(), previous.arguments.get());
    }
};

}  // namespace ui
