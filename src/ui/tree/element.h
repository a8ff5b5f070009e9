#pragma once

#include <QString>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "ui/environment.h"
#include "ui/graphics/geometry.h"
#include "ui/node.h"
#include "ui/text/text_metrics.h"

namespace ui {

struct ElementState;

// One node of the built tree: the node it came from, its environment, and, after layout, its frame in window
// points. Elements live across updates: an update re-evaluates only the components whose observed state
// changed, reconciles what they return with the elements already there (by identity), and lays out again only
// where a size can have changed. What a stateful kind keeps (component instances, scroll offsets, focus, tasks)
// lives in its state.
struct Element {
    Element() = default;
    ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    std::shared_ptr<const Node> node;
    NodeKind kind{};
    std::uint64_t id = 0;  // identity: parent's identity, node kind, and key or position
    Element* parent = nullptr;
    std::vector<Element*> children;
    std::shared_ptr<const EnvironmentValues> env;
    ElementState* state = nullptr;  // persistent state of stateful kinds (owned)
    Role role = Role::none;
    QString key;          // explicit identity key (.id), empty when none
    QString title;        // text of a text node; placeholder of a text field; title of a tab or alert action
    std::function<void()> activate;  // what a tap does (buttons, links, toggles, tab items, disclosure labels)
    int selected = -1;               // tab views: the shown tab; navigation stacks: the top screen;
                                     // views that fit: the chosen child
    Element* bar = nullptr;          // tab views: the tab bar; navigation stacks: the navigation bar
    // Environment modifiers: the environment handed to the content, kept while neither it nor the setting changes.
    std::shared_ptr<const EnvironmentValues> madeEnv;

    // Layout results.
    Rect frame;                    // window points, scroll offsets applied
    bool placed = false;           // laid out and on screen (false under an unselected tab, for example)
    bool visible = false;          // placed and inside every enclosing viewport
    bool hitTestable = true;
    double opacity = 1;            // product of enclosing opacities
    std::optional<Rect> clip;      // intersection of enclosing clips and viewports
    TextMeasurement text;          // text nodes: the measurement at the final size
    // Text nodes: the last measurement, which placing usually asks for again.
    Proposal lastTextProposal;
    TextMeasurement lastText;
    bool hasLastText = false;

    // Sizes for proposals seen since the element (or anything inside it) last changed. A proposal is kept as
    // two numbers, NaN standing for "unspecified".
    struct CacheEntry {
        double width = 0, height = 0;
        Size size;
        static double pack(const std::optional<double>& v) { return v ? *v : std::numeric_limits<double>::quiet_NaN(); }
        bool matches(const Proposal& p) const {
            const auto same = [](double kept, const std::optional<double>& asked) {
                return asked ? kept == *asked : std::isnan(kept);
            };
            return same(width, p.width) && same(height, p.height);
        }
    };
    CacheEntry cache[3];
    std::uint8_t cacheCount = 0;
    std::uint8_t cacheNext = 0;

    // Update bookkeeping (see the flags below).
    std::uint16_t flags = 0;
    // What the element was last placed with: the same again, with nothing inside changed, leaves it as it is.
    Rect placedIn;
    Proposal placedWith;
    std::uint64_t placedContext = 0;

    enum Flag : std::uint16_t {
        needsRebuild = 1 << 0,     // rebuild from its own node (a pressed button, an opened menu, a pushed screen)
        scopeDirty = 1 << 1,       // components: something the body read changed
        dirtyBelow = 1 << 2,       // something inside needs rebuilding
        layoutDirty = 1 << 3,      // its own size or placement may have changed
        layoutDirtyBelow = 1 << 4, // something inside may have changed size
        pressed = 1 << 5,          // buttons: held down now
    };

    template <class T>
    const T& as() const { return static_cast<const T&>(*node); }
    bool isEnabled() const { return env->isEnabled; }
};

}  // namespace ui
