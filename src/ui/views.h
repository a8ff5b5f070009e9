#pragma once

#include <QImage>
#include <QString>
#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "ui/node.h"
#include "ui/view.h"

// The plain views and containers.
namespace ui {

View Empty();
View Text(QString text);
// A bitmap from a file at its natural size; .resizable() lets it take the offered size.
View Image(QString filePath);
View Image(QImage image);
// A named system symbol ("heart.fill"), sized by the font like text.
View SystemImage(QString name);
// Text with a symbol before it.
View Label(QString title, QString symbol);

View ColorView(Color color);
View Rectangle();
View RoundedRectangle(double cornerRadius);
View Capsule();
View Circle();
View Ellipse();
View Gradient(LinearGradient gradient);

// A widget the platform draws itself (a web page), over all the room offered. The window host shows it on top of
// the painted views while this view is on screen in the topmost layer, and hides it otherwise; the widget stays its
// owner's, who frees it. The window-less test driver lays it out like any other view.
View PlatformView(std::function<QWidget*()> widget);

// Flexible space along a stack's axis, at least `minLength` (8 when not given).
View Spacer(std::optional<double> minLength = std::nullopt);

View VStack(HAlign alignment, std::optional<double> spacing, std::vector<View> children);
View VStack(HAlign alignment, std::vector<View> children);
View VStack(std::vector<View> children);
View HStack(VAlign alignment, std::optional<double> spacing, std::vector<View> children);
View HStack(VAlign alignment, std::vector<View> children);
View HStack(std::vector<View> children);
// A row whose children are all as wide: each gets an equal share of the offer, and its ideal width is the widest
// child's ideal width for every child, so a view that fits tells when the parts no longer fit side by side.
View EqualWidthHStack(VAlign alignment, std::optional<double> spacing, std::vector<View> children);
View ZStack(Alignment alignment, std::vector<View> children);
View ZStack(std::vector<View> children);
// Stacks children vertically; in a scroll view they appear and disappear as they enter and leave the viewport.
View LazyVStack(HAlign alignment, std::optional<double> spacing, std::vector<View> children);
// Rows of flexible columns, filled left to right.
View LazyVGrid(std::vector<GridItem> columns, HAlign alignment, std::optional<double> spacing,
               std::vector<View> children);
// The first child whose ideal size fits the offer on the given axes; the last when none does.
View ViewThatFits(std::vector<View> children, bool horizontal = true, bool vertical = true);
// A row or a column by a flag; children keep their identity when it switches.
View AdaptiveStack(bool horizontal, Alignment alignment, std::optional<double> spacing, std::vector<View> children);
// Content made from the environment it lands in (text size, objects), afresh at every rebuild.
View EnvironmentReader(std::function<View(const EnvironmentValues&)> content);
// Children spliced into the enclosing container.
View Group(std::vector<View> children);

// The rows of `rows`, spliced into the enclosing container as ForEach's are, made as a container needs them.
View RowsOnDemand(std::shared_ptr<const RowSource> rows);

// One keyed child per element, spliced into the enclosing container; keys keep identity across reorders.
// The rows together take one slot of the container, however many there are.
template <class Range, class KeyOf, class Make>
View ForEach(Range&& range, KeyOf keyOf, Make make) {
    // The range is kept (copied, or moved when handed over) and `make` runs for a row only when a container
    // needs its view: in a lazy stack, when the row comes near the viewport. Whatever a row's elements point
    // to must stay valid while the view is shown, as for any view kept by the tree.
    using Items = std::decay_t<Range>;
    using Reference = decltype(*std::begin(std::declval<const Items&>()));
    static_assert(std::is_lvalue_reference_v<Reference>, "ForEach keeps pointers to the range's elements");
    using Item = std::remove_cvref_t<Reference>;
    struct Source final : RowSource {
        Items items;
        std::vector<const Item*> at;  // each row's element, found in constant time
        std::vector<QString> keys;
        Make maker;
        Source(Range&& r, Make m) : items(std::forward<Range>(r)), maker(std::move(m)) {}
        std::size_t size() const override { return keys.size(); }
        QString key(std::size_t index) const override { return keys[index]; }
        bool sameKeys(const RowSource& other) const override {
            if (const auto* same = dynamic_cast<const Source*>(&other)) return same->keys == keys;
            return RowSource::sameKeys(other);
        }
        View make(std::size_t index) const override { return maker(*at[index]); }
    };
    auto source = std::make_shared<Source>(std::forward<Range>(range), std::move(make));
    if constexpr (requires { std::size(source->items); }) {
        source->at.reserve(std::size(source->items));
        source->keys.reserve(std::size(source->items));
    }
    for (const Item& element : std::as_const(source->items)) {
        source->at.push_back(&element);
        source->keys.push_back(QString(keyOf(element)));
    }
    return RowsOnDemand(std::move(source));
}

// Conditional children. A container's children are slots: an unkeyed child's identity (and with it the state
// kept for it: a text field's editor and focus, a scroll offset, a screen, a running task) is its slot. Write
// every child that may be absent in place with these (or as `condition ? view : View()`), never by pushing it
// into a vector only when present: a child appearing there would shift every later sibling into another slot.

// `make()` while `condition` holds, else nothing; the slot stays either way. `make` runs only when needed.
template <class Make>
    requires std::is_invocable_r_v<View, Make>
View If(bool condition, Make&& make) {
    return condition ? View(std::forward<Make>(make)()) : View();
}
inline View If(bool condition, View content) { return condition ? std::move(content) : View(); }

// `make(value)` while the optional holds a value, else nothing; the slot stays either way.
template <class T, class Make>
View IfLet(const std::optional<T>& value, Make&& make) {
    return value ? View(std::forward<Make>(make)(*value)) : View();
}

// One of two alternatives in one slot. They have identities of their own: switching shows the other afresh
// (as a different view), even when both are of one kind.
View IfElse(bool condition, View then, View otherwise);

}  // namespace ui
