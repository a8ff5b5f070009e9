/*
 * Turns chained view modifiers into a tree of immutable nodes. A typical modifier allocates a node
 * around the receiver, fills in its fields while the pointer is still mutable, then hands it to a
 * new View, which exposes it only as const. Accessibility, navigation bar, shape and image
 * settings instead copy the receiver's own node when its kind matches, so several settings can
 * share one node. Environment modifiers store a change to apply to EnvironmentValues rather than
 * applying it here. Callbacks and content builders are likewise only stored, so building a view
 * runs none of them.
 */
#include "ui/view.h"

#include <algorithm>
#include <tuple>

#include "ui/component.h"
#include "ui/node.h"

namespace ui {

namespace {

// One node shared by every default-constructed View. The function-local static is created on first
// use, so it is ready even for views built during static initialisation elsewhere, and later empty
// views allocate nothing.
const std::shared_ptr<const Node>& emptyNode() {
    static const std::shared_ptr<const Node> node = std::make_shared<Node>(NodeKind::empty);
    return node;
}

// N must convert to a const Node pointer. Once the View holds it the node can no longer be changed
// through the View, so settings that are not constructor arguments have to be written before
// wrapping, as the longer modifiers below do by hand.
template <class N, class... Args>
View make(Args&&... args) {
    return View(std::make_shared<N>(std::forward<Args>(args)...));
}

// For changes that carry a callable or a binding, or that the caller supplies whole. The closure
// is opaque; setting() further down keeps the setter and its value apart instead.
View withEnvironment(const View& v, std::function<void(EnvironmentValues&)> f) {
    return make<EnvironmentNode>(v, std::move(f));
}

// A modifier that gathers several settings: a copy of it when the view already is one, else a new one
// wrapping the view.
template <class N, class F>
View gathered(const View& v, NodeKind kind, F&& set) {
    // Only the outermost node is looked at: a title followed directly by a toolbar ends in one
    // node, but title, padding, toolbar gives two, because the toolbar call sees the padding. The
    // copy matters because other views may still hold the old node. The cast relies on kind and N
    // naming the same node type, so callers must pass a matching pair.
    std::shared_ptr<N> node;
    if (v.kind() == kind) node = std::make_shared<N>(static_cast<const N&>(v.node()));
    else node = std::make_shared<N>(v);
    set(*node);
    return View(node);
}

// Fixes the node type and its kind together, so the pair that gathered() relies on is written in
// one place.
template <class F>
View accessibility(const View& v, F&& set) {
    return gathered<AccessibilityNode>(v, NodeKind::accessibility, std::forward<F>(set));
}

template <class F>
View navigationBar(const View& v, F&& set) {
    return gathered<NavigationBarNode>(v, NodeKind::navigationBar, std::forward<F>(set));
}

// Shape modifiers change a copy of the shape itself.
template <class F>
View shape(const View& v, F&& set) {
    // Any wrapper hides the shape: a fill applied after padding finds a padding node and returns
    // the view unchanged. Shape modifiers therefore have to come first in the chain.
    if (v.kind() != NodeKind::shape) return v;
    auto node = std::make_shared<ShapeNode>(static_cast<const ShapeNode&>(v.node()));
    set(*node);
    return View(node);
}

}  // namespace

// Never leaves node_ null. kind(), isEmpty() and node() dereference it unchecked, so a pointer
// given to the other constructor must not be null either.
View::View() : node_(emptyNode()) {}

// Defined here rather than in the header, where Node is only declared and its members cannot be
// read.
NodeKind View::kind() const { return node_->kind; }
bool View::isEmpty() const { return node_->kind == NodeKind::empty; }

View View::padding(double length) const { return padding(EdgeInsets{length, length, length, length}); }

View View::padding(Edges edges, double length) const {
    // Edges not named keep the value EdgeInsets starts with. Successive calls are not merged:
    // padding the top by 8 and then the leading edge by 4 makes two nested padding nodes.
    EdgeInsets i;
    if (has(edges, Edges::top)) i.top = length;
    if (has(edges, Edges::leading)) i.leading = length;
    if (has(edges, Edges::bottom)) i.bottom = length;
    if (has(edges, Edges::trailing)) i.trailing = length;
    return padding(i);
}

View View::padding(EdgeInsets insets) const { return make<PaddingNode>(*this, insets); }

// An empty width or height is stored as empty, not replaced by a number, so the node still knows
// which axis was left open.
View View::frame(std::optional<double> width, std::optional<double> height, Alignment alignment) const {
    auto node = std::make_shared<FrameNode>(*this);
    node->width = width;
    node->height = height;
    node->alignment = alignment;
    return View(node);
}

// Uses a different node type from the fixed frame above. The limits are copied as given, with no
// check that minimum, ideal and maximum are in ascending order.
View View::frame(const FrameLimits& l) const {
    auto node = std::make_shared<FlexFrameNode>(*this);
    node->minWidth = l.minWidth;
    node->idealWidth = l.idealWidth;
    node->maxWidth = l.maxWidth;
    node->minHeight = l.minHeight;
    node->idealHeight = l.idealHeight;
    node->maxHeight = l.maxHeight;
    node->alignment = l.alignment;
    return View(node);
}

View View::maxWidth(Alignment alignment) const {
    // The other five limits stay empty. Designated initialisers must follow the declaration order
    // of FrameLimits, so moving its fields can break this line and the one in maxHeight.
    return frame(FrameLimits{.maxWidth = infinity, .alignment = alignment});
}
View View::maxHeight(Alignment alignment) const {
    return frame(FrameLimits{.maxHeight = infinity, .alignment = alignment});
}

View View::fixedSize(bool horizontal, bool vertical) const { return make<FixedSizeNode>(*this, horizontal, vertical); }

// scaledToFit() and scaledToFill() arrive here with an empty ratio, which is passed on as empty
// for the node to carry.
View View::aspectRatio(std::optional<double> ratio, ContentMode mode) const {
    auto node = std::make_shared<AspectRatioNode>(*this);
    node->ratio = ratio;
    node->mode = mode;
    return View(node);
}

View View::layoutPriority(double priority) const { return make<LayoutPriorityNode>(*this, priority); }
View View::offset(double x, double y) const { return make<OffsetNode>(*this, x, y); }
View View::ignoresSafeArea(Edges edges) const { return make<IgnoresSafeAreaNode>(*this, edges); }

View View::safeAreaInset(Edge edge, View bar, double spacing, HAlign alignment) const {
    auto node = std::make_shared<SafeAreaInsetNode>(*this, edge, std::move(bar));
    node->spacing = spacing;
    node->alignment = alignment;
    return View(node);
}

// Plain clipping is the rounded clip with a radius of 0, so both share one node type.
View View::clipped() const { return make<ClipNode>(*this, 0.0); }
View View::clipShape(double cornerRadius) const { return make<ClipNode>(*this, cornerRadius); }
// Background and overlay build the same node; only the flag differs, false for behind and true for
// over.
View View::background(View view, Alignment alignment) const {
    return make<SecondaryNode>(*this, std::move(view), false, alignment);
}
View View::overlay(View view, Alignment alignment) const {
    return make<SecondaryNode>(*this, std::move(view), true, alignment);
}

namespace {
// The fill is set on the shape before any wrapper goes round it, since fill has no effect on a
// wrapped shape.
View colourFill(Color c) {
    auto node = std::make_shared<ShapeNode>();
    node->fill = Paint(c);
    return View(node);
}
}  // namespace

// A colour behind or over a view reaches into the safe area on every edge the view touches, as a page's bands
// do past the readable column.
View View::background(Color color) const { return background(colourFill(color).ignoresSafeArea()); }
// Only the colour is wrapped to ignore the safe area, not the receiver. The wrapped fill is a
// View, so this picks the View overload and does not call itself.
View View::overlay(Color color) const { return overlay(colourFill(color).ignoresSafeArea()); }
View View::opacity(double value) const { return make<OpacityNode>(*this, value); }

View View::fill(Paint paint) const {
    // Capturing by reference is enough because shape() runs the lambda before it returns. When the
    // receiver is not a shape the lambda never runs and the paint is dropped.
    return shape(*this, [&](ShapeNode& s) { s.fill = std::move(paint); });
}

View View::strokeBorder(Color color, double lineWidth) const {
    // The result is still of kind shape, so fill and strokeBorder can follow each other in either
    // order and end in one node with both settings.
    return shape(*this, [&](ShapeNode& s) {
        s.strokeColor = color;
        s.strokeWidth = lineWidth;
    });
}

// As with shapes, this must come before any wrapping modifier: on a padded image the kind is no
// longer image and the view comes back unchanged.
View View::resizable() const {
    if (kind() != NodeKind::image) return *this;
    // The explicit this-> is needed: the local variable being declared already hides the member
    // function node() inside its own initialiser.
    auto node = std::make_shared<ImageNode>(static_cast<const ImageNode&>(this->node()));
    node->resizable = true;
    return View(node);
}

namespace {
// The setter is a plain function pointer, so the lambdas passed here cannot capture and the value
// must travel beside them. Callers spell out T because a lambda is converted to the pointer type
// only once T is known.
template <class T>
View setting(const View& v, void (*set)(EnvironmentValues&, const T&), T value) {
    return View(std::make_shared<EnvironmentSettingNode<T>>(v, set, std::move(value)));
}
using LineLimits = std::tuple<std::optional<int>, std::optional<int>, bool>;  // maximum, minimum, reserves space
}  // namespace

View View::font(Font font) const {
    return setting<Font>(*this, [](EnvironmentValues& e, const Font& f) { e.font = f; }, font);
}
View View::foreground(Color color) const {
    return setting<Color>(*this, [](EnvironmentValues& e, const Color& c) { e.foreground = c; }, color);
}
View View::tint(Color color) const {
    return setting<Color>(*this,
                          [](EnvironmentValues& e, const Color& c) {
                              // The flag is set with the colour because the colour alone cannot
                              // show whether a tint was given or merely left at its starting
                              // value.
                              e.tint = c;
                              e.tintChosen = true;
                          },
                          color);
}
namespace {
// Writes the three fields together so that nothing remains of an earlier limit. If a range of 2 to
// 5 was in force, applying a plain limit of 3 also clears the minimum of 2 and the reserved space.
void setLineLimits(EnvironmentValues& e, const LineLimits& l) {
    e.lineLimit = std::get<0>(l);
    e.lineLimitMin = std::get<1>(l);
    e.reservesSpace = std::get<2>(l);
}
}  // namespace
// An empty limit is still written, so it lifts a limit set further out instead of leaving it in
// place.
View View::lineLimit(std::optional<int> limit) const {
    return setting<LineLimits>(*this, setLineLimits, {limit, std::nullopt, false});
}
View View::lineLimit(int minimum, int maximum) const {
    // The tuple holds the maximum first, the reverse of the parameters: lineLimit(2, 5) stores 5,
    // 2, false.
    return setting<LineLimits>(*this, setLineLimits, {maximum, minimum, false});
}
// The type of the second argument picks the overload: lineLimit(3, true) reserves space for three
// lines, while lineLimit(3, 1) would be a range with minimum 3 and maximum 1.
View View::lineLimit(int lines, bool reservesSpace) const {
    return setting<LineLimits>(*this, setLineLimits, {lines, std::nullopt, reservesSpace});
}
View View::multilineTextAlignment(TextAlignment alignment) const {
    return setting<TextAlignment>(*this, [](EnvironmentValues& e, const TextAlignment& a) { e.multilineAlignment = a; },
                                  alignment);
}
View View::truncationMode(TruncationMode mode) const {
    return setting<TruncationMode>(*this, [](EnvironmentValues& e, const TruncationMode& m) { e.truncation = m; }, mode);
}
View View::lineSpacing(double spacing) const {
    return setting<double>(*this, [](EnvironmentValues& e, const double& s) { e.lineSpacing = s; }, spacing);
}
View View::tracking(double points) const {
    return setting<double>(*this, [](EnvironmentValues& e, const double& p) { e.tracking = p; }, points);
}
View View::dynamicTypeSize(DynamicTypeSize size) const {
    return setting<DynamicTypeSize>(*this, [](EnvironmentValues& e, const DynamicTypeSize& s) { e.dynamicTypeSize = s; },
                                    size);
}
View View::disabled(bool disabled) const {
    // Passing false adds no node, so it cannot re-enable a view inside a disabled one. It only
    // leaves the state as inherited.
    if (!disabled) return *this;
    // The setter ignores its argument and writes false; the value true is there only to fill the
    // signature.
    return setting<bool>(*this, [](EnvironmentValues& e, const bool&) { e.isEnabled = false; }, true);
}
View View::buttonStyle(std::function<View(const ButtonConfiguration&)> style) const {
    // The closure copies the style into the environment instead of moving it out, so the change
    // can be applied more than once.
    return withEnvironment(*this, [style = std::move(style)](EnvironmentValues& e) { e.buttonStyle = style; });
}
View View::onSubmit(std::function<void()> action) const {
    return withEnvironment(*this, [action = std::move(action)](EnvironmentValues& e) { e.submit = action; });
}
View View::promptColor(Color color) const {
    return setting<Color>(*this, [](EnvironmentValues& e, const Color& c) { e.promptColor = c; }, color);
}
View View::tabBarBackground(Color color) const {
    return setting<Color>(*this, [](EnvironmentValues& e, const Color& c) { e.tabBarBackground = c; }, color);
}
View View::transition(Transition transition) const { return make<TransitionNode>(*this, transition); }
View View::tabBarOnTop(double fromWidth) const {
    return setting<std::optional<double>>(
        *this, [](EnvironmentValues& e, const std::optional<double>& w) { e.tabBarOnTopFrom = w; }, fromWidth);
}

View View::popoverStyle(const PopoverStyle& style) const {
    return setting<PopoverStyle>(*this, [](EnvironmentValues& e, const PopoverStyle& s) { e.popoverStyle = s; }, style);
}

// An empty width is written like any other, so it replaces a width set further out, giving the
// full width inside.
View View::readableWidth(std::optional<double> width) const {
    return setting<std::optional<double>>(
        *this, [](EnvironmentValues& e, const std::optional<double>& w) { e.readableWidth = w; }, width);
}
View View::environment(std::function<void(EnvironmentValues&)> change) const {
    return withEnvironment(*this, std::move(change));
}
View View::environmentObject(std::type_index type, std::shared_ptr<ObservableObject> object) const {
    using Handed = std::pair<std::type_index, std::shared_ptr<ObservableObject>>;
    // setting() carries one value, so type and object travel as a pair. The type is the key the
    // caller chose: the header's template passes the static type T, even when the object is of a
    // class derived from it.
    return setting<Handed>(*this, [](EnvironmentValues& e, const Handed& h) { e.addObject(h.first, h.second); },
                           Handed(type, std::move(object)));
}

View View::accessibilityLabel(QString label) const {
    // Consecutive accessibility modifiers add to one node, and repeating the same one replaces its
    // earlier value.
    return accessibility(*this, [&](AccessibilityNode& n) { n.label = std::move(label); });
}
View View::accessibilityHint(QString hint) const {
    return accessibility(*this, [&](AccessibilityNode& n) { n.hint = std::move(hint); });
}
View View::accessibilityValue(QString value) const {
    return accessibility(*this, [&](AccessibilityNode& n) { n.value = std::move(value); });
}
View View::accessibilityHidden(bool hidden) const {
    return accessibility(*this, [&](AccessibilityNode& n) { n.hidden = hidden; });
}
View View::accessibilityCombine() const {
    return accessibility(*this, [&](AccessibilityNode& n) { n.combine = true; });
}
View View::accessibilityHeader(int level) const {
    // Levels below 1 are raised to 1, so 0 and -3 both become 1, while 2 stays 2. There is no
    // upper limit here.
    return accessibility(*this, [&](AccessibilityNode& n) { n.headingLevel = std::max(1, level); });
}
View View::accessibilityChoice(ChoiceKind kind, bool chosen) const {
    return accessibility(*this, [&](AccessibilityNode& n) {
        n.choice = kind;
        n.chosen = chosen;
    });
}
View View::accessibilityAnnouncement(Announcement when) const {
    return accessibility(*this, [&](AccessibilityNode& n) { n.announcement = when; });
}

View View::allowsHitTesting(bool enabled) const { return make<HitTestingNode>(*this, enabled); }
// Has nothing to store, so it uses the plain modifier node and is told apart by its kind alone.
View View::contentShape() const { return View(std::make_shared<ModifierNode>(NodeKind::contentShape, *this)); }
View View::onTapGesture(std::function<void()> action) const { return make<TapGestureNode>(*this, std::move(action)); }

View View::focused(Binding<bool> isFocused) const {
    // Taken by the text field inside, so a wrapped field can be focused too.
    return withEnvironment(*this, [isFocused](EnvironmentValues& e) { e.focusBinding = isFocused; });
}

// Numeric keys reach this as decimal text, so id(5) and id("5") give the same key.
View View::id(QString key) const { return make<IdentityNode>(*this, std::move(key)); }

// One node type serves appear, disappear, change and task, and the kind tells which fields were
// filled: the first two use action, the others value and equal with their own callback. These
// nodes nest rather than merge, so several handlers can sit on one view.
View View::onAppear(std::function<void()> action) const {
    auto node = std::make_shared<LifecycleNode>(*this, LifecycleKind::appear);
    node->action = std::move(action);
    return View(node);
}
View View::onDisappear(std::function<void()> action) const {
    auto node = std::make_shared<LifecycleNode>(*this, LifecycleKind::disappear);
    node->action = std::move(action);
    return View(node);
}
View View::onChangeAny(std::any value, std::function<bool(const std::any&, const std::any&)> equal,
                       std::function<void(const std::any&, const std::any&)> changed) const {
    // The value is type-erased, and the functions made by onChange() cast it back to T. Both
    // values compared must hold that exact type, or the cast throws std::bad_any_cast.
    auto node = std::make_shared<LifecycleNode>(*this, LifecycleKind::change);
    node->value = std::move(value);
    node->equal = std::move(equal);
    node->changed = std::move(changed);
    return View(node);
}
View View::onTaskAny(std::any key, std::function<bool(const std::any&, const std::any&)> equal,
                     std::function<rt::Task<void>()> make) const {
    auto node = std::make_shared<LifecycleNode>(*this, LifecycleKind::task);
    // The key shares the value field with change nodes. A task without a key passes an empty
    // std::any, paired with equalAlways().
    node->value = std::move(key);
    node->equal = std::move(equal);
    node->makeTask = std::move(make);
    return View(node);
}

// std::any has no comparison of its own, and an empty one has no type to cast to. Answering true
// without looking inside means a task without a key never appears to have a new one.
std::function<bool(const std::any&, const std::any&)> View::equalAlways() {
    return [](const std::any&, const std::any&) { return true; };
}

View View::sheet(Binding<bool> isPresented, std::function<View()> content) const {
    // A sheet driven by a flag has no item to tell apart, so its identity function is left empty;
    // test it before calling, since calling an empty std::function throws.
    return sheetWithIdentity(std::move(isPresented), {}, std::move(content));
}
// The item form of sheet() comes here with closures that read the binding when called, not now. If
// the item is gone by then they give an empty string and an empty view instead of dereferencing
// nothing.
View View::sheetWithIdentity(Binding<bool> isPresented, std::function<QString()> identity,
                             std::function<View()> content) const {
    auto node = std::make_shared<SheetNode>(*this);
    node->isPresented = std::move(isPresented);
    node->identity = std::move(identity);
    node->make = std::move(content);
    return View(node);
}

namespace {
// Shared by alerts and confirmation dialogs, which differ only in the dialog flag.
View alertNode(const View& v, bool dialog, QString title, Binding<bool> isPresented, std::vector<AlertAction> actions,
               QString message) {
    auto node = std::make_shared<AlertNode>(v);
    node->dialog = dialog;
    node->title = std::move(title);
    node->isPresented = std::move(isPresented);
    node->actions = std::move(actions);
    node->message = std::move(message);
    return View(node);
}
}  // namespace

View View::alert(QString title, Binding<bool> isPresented, std::vector<AlertAction> actions, QString message) const {
    return alertNode(*this, false, std::move(title), std::move(isPresented), std::move(actions), std::move(message));
}
View View::alertWithField(QString title, Binding<bool> isPresented, QString placeholder, Binding<QString> text,
                          std::vector<AlertAction> actions, QString message) const {
    // Built by hand because alertNode() returns a finished View, whose node is const, and the
    // field's placeholder and text could not be added afterwards. The dialog flag keeps its
    // starting value.
    auto node = std::make_shared<AlertNode>(*this);
    node->title = std::move(title);
    node->isPresented = std::move(isPresented);
    node->actions = std::move(actions);
    node->message = std::move(message);
    node->fieldPlaceholder = std::move(placeholder);
    node->fieldText = std::move(text);
    return View(node);
}
View View::confirmationDialog(QString title, Binding<bool> isPresented, std::vector<AlertAction> actions,
                              QString message) const {
    return alertNode(*this, true, std::move(title), std::move(isPresented), std::move(actions), std::move(message));
}

View View::navigationTitle(QString title) const {
    return navigationBar(*this, [&](NavigationBarNode& n) { n.title = std::move(title); });
}
View View::navigationBarTitleInline() const {
    return navigationBar(*this, [&](NavigationBarNode& n) { n.inlineTitle = true; });
}
View View::toolbar(std::vector<ToolbarItem> items) const {
    return navigationBar(*this, [&](NavigationBarNode& n) {
        // Items are appended while the other bar settings replace: a toolbar of A followed
        // directly by a toolbar of B holds A, then B. The items are moved from this call's own
        // parameter into a copied node, so the receiver keeps its list.
        for (auto& i : items) n.items.push_back(std::move(i));
    });
}
View View::toolbarBackground(Color color) const {
    return navigationBar(*this, [&](NavigationBarNode& n) { n.background = color; });
}
View View::toolbarHeight(double minimum) const {
    return navigationBar(*this, [&](NavigationBarNode& n) { n.minHeight = minimum; });
}
View View::navigationBarHidden(bool hidden) const {
    return navigationBar(*this, [&](NavigationBarNode& n) { n.hidden = hidden; });
}
View View::navigationDestination(Binding<bool> isPresented, std::function<View()> make) const {
    // The node has two forms: this one fills isPresented and makePresented, the typed one below
    // fills type and make. Each call adds its own node, so destinations for several types can be
    // stacked on one view.
    auto node = std::make_shared<NavigationDestinationNode>(*this);
    node->isPresented = std::move(isPresented);
    node->makePresented = std::move(make);
    return View(node);
}
View View::navigationDestinationAny(std::type_index type, std::function<View(const std::any&)> make) const {
    auto node = std::make_shared<NavigationDestinationNode>(*this);
    node->type = type;
    // The header's template casts the value to T inside this function, so it must be called only
    // with a value of the type stored beside it.
    node->make = std::move(make);
    return View(node);
}

// Describes a component without creating it: make and refresh are only stored. The arguments are
// type-erased, and argumentsEqual gets bare pointers, so it must be written for the very type that
// arguments points to. The shared pointer keeps them alive as long as the node and still destroys
// them as their original type.
View componentView(std::type_index type, std::function<std::shared_ptr<Component>()> make,
                   std::function<void(Component&)> refresh, QString key, std::shared_ptr<const void> arguments,
                   bool (*argumentsEqual)(const void*, const void*)) {
    auto node = std::make_shared<ComponentNode>(type, std::move(make));
    node->refresh = std::move(refresh);
    node->key = std::move(key);
    node->arguments = std::move(arguments);
    node->argumentsEqual = argumentsEqual;
    return View(node);
}

}  // namespace ui
