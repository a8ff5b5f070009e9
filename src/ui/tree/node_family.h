#pragma once

// Every node kind's family and traits, stated once. Building, layout, painting and the accessibility tree go to a
// family's part first and look at single kinds only where a kind does something of its own. A new kind gets its
// row here (the compiler names a kind without one) and code only where it differs from its family.

#include "ui/node.h"

namespace ui {

enum class NodeFamily : std::uint8_t {
    content,       // leaves: text, images, symbols, shapes, spacers, platform views
    container,     // children side by side or one of them: groups, stacks, grids, views that fit
    modifier,      // one child (a background or a bar beside it) sized, placed, drawn or set up differently
    component,     // content evaluated from code: components and environment readers
    control,       // what a person operates: buttons, links, fields, toggles, sliders, pickers, menus
    scrolling,     // scroll views and their readers (lazy stacks are containers whose rows scrolling builds)
    navigation,    // tab views, navigation stacks, their links, destinations and bar settings
    presentation,  // sheets and alerts, laid over the window from where they are asked for
};

struct KindTraits {
    NodeFamily family = NodeFamily::modifier;
    // Neither lays out nor draws: its one child's size, and traits such as layout priority, are seen through it.
    bool transparent = false;
    // One child whose size and baselines are its own (every transparent kind, and a few that draw or act).
    bool passThrough = false;
    // Only its selected child is shown: the tab shown, the screen on top, the view that fits.
    bool showsSelected = false;
};

constexpr KindTraits traitsOf(NodeKind kind) {
    using F = NodeFamily;
    constexpr KindTraits transparent{F::modifier, true, true, false};
    constexpr KindTraits passThrough{F::modifier, false, true, false};
    const auto in = [](KindTraits t, F family) {
        t.family = family;
        return t;
    };
    // No default: a kind missing here fails the build.
    switch (kind) {
    case NodeKind::empty:
    case NodeKind::text:
    case NodeKind::image:
    case NodeKind::symbol:
    case NodeKind::shape:
    case NodeKind::spacer:
    case NodeKind::platformView:
        return {F::content};
    case NodeKind::group:
    case NodeKind::stack:
    case NodeKind::grid:
    case NodeKind::adaptiveStack:
        return {F::container};
    case NodeKind::viewThatFits:
        return {F::container, false, false, true};
    case NodeKind::padding:
    case NodeKind::frame:
    case NodeKind::flexFrame:
    case NodeKind::fixedSize:
    case NodeKind::aspectRatio:
    case NodeKind::secondary:
    case NodeKind::ignoresSafeArea:
    case NodeKind::safeAreaInset:
        return {F::modifier};
    case NodeKind::clip:
    case NodeKind::opacity:
    case NodeKind::offset:
    case NodeKind::hitTesting:
    case NodeKind::contentShape:
    case NodeKind::layoutPriority:
    case NodeKind::tapGesture:
        return passThrough;
    case NodeKind::environment:
    case NodeKind::accessibility:
    case NodeKind::identity:
    case NodeKind::lifecycle:
    case NodeKind::transition:
        return transparent;
    case NodeKind::component:
    case NodeKind::environmentReader:
        return in(transparent, F::component);
    case NodeKind::button:
    case NodeKind::link:
    case NodeKind::picker:
    case NodeKind::menu:
    case NodeKind::disclosure:
        return in(passThrough, F::control);
    case NodeKind::textField:
    case NodeKind::toggle:
    case NodeKind::slider:
    case NodeKind::progress:
        return {F::control};
    case NodeKind::scrollView:
        return {F::scrolling};
    case NodeKind::scrollReader:
        return in(passThrough, F::scrolling);
    case NodeKind::tabView:
    case NodeKind::navigationStack:
        return {F::navigation, false, false, true};
    case NodeKind::navigationLink:
        return in(passThrough, F::navigation);
    case NodeKind::navigationDestination:
    case NodeKind::navigationBar:
        return in(transparent, F::navigation);
    case NodeKind::sheet:
    case NodeKind::alert:
        return in(transparent, F::presentation);
    }
    return {};
}

constexpr NodeFamily familyOf(NodeKind kind) { return traitsOf(kind).family; }

}  // namespace ui
