#pragma once

// What changed between two readings of a window's accessibility tree, in the terms a screen reader is told of
// it: names, states, values and announcements. The host turns each into an event of the desktop's bridge.

#include <QString>
#include <cstdint>
#include <vector>

#include "ui/tree/accessibility_tree.h"

namespace ui {

struct AccessibleChange {
    enum class Kind { name, checked, selected, expanded, value, announcement };
    Kind kind = Kind::name;
    std::uint64_t id = 0;  // the element that changed, or that announces
    QString text;          // announcements: what is said

    bool operator==(const AccessibleChange&) const = default;
};

// The changes from `before` to `after`, in reading order. An element that announces its changes is announced
// when what it says changes; one that also announces its arrival, when it appears in a layer that was already
// shown (a layer that just opened is heard through the focus moving into it).
std::vector<AccessibleChange> accessibilityChanges(const AccessibleElement& before, const AccessibleElement& after);

}  // namespace ui
