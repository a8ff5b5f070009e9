#pragma once

#include <QString>
#include <cstdint>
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
// points. Elements are rebuilt on every rebuild; what must survive (component instances, scroll offsets,
// focus, tasks) lives in state kept by identity.
struct Element {
    std::shared_ptr<const Node> node;
    NodeKind kind{};
    std::uint64_t id = 0;  // identity: parent's identity, node kind, and key or position
    Element* parent = nullptr;
    std::vector<Element*> children;
    std::shared_ptr<const EnvironmentValues> env;
    ElementState* state = nullptr;  // persistent state of stateful kinds
    Role role = Role::none;
    QString key;          // explicit identity key (.id), empty when none
    QString title;        // text of a text node; placeholder of a text field; title of a tab or alert action
    std::function<void()> activate;  // what a tap does (buttons, links, toggles, tab items, disclosure labels)
    int selected = -1;               // tab views: the shown tab; navigation stacks: the top screen;
                                     // views that fit: the chosen child
    Element* bar = nullptr;          // tab views: the tab bar; navigation stacks: the navigation bar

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

    // Cached sizes for proposals seen in this layout pass.
    struct CacheEntry {
        Proposal proposal;
        Size size;
    };
    CacheEntry cache[4];
    int cacheCount = 0;
    int cacheNext = 0;

    template <class T>
    const T& as() const { return static_cast<const T&>(*node); }
    bool isEnabled() const { return env->isEnabled; }
};

}  // namespace ui
