/*
 * Compares two accessibility readings by element id. The earlier one is indexed into a map, then
 * the later one is walked parent before child, and each element is checked against its namesake.
 * Elements found only in the earlier reading produce no change.
 */
#include "ui/tree/accessibility_changes.h"

#include <unordered_map>

namespace ui {

namespace {

// Leaves out the root itself. The map points into the reading, which must outlive it; for a
// repeated id the first element stays.
void index(const AccessibleElement& x, std::unordered_map<std::uint64_t, const AccessibleElement*>& out) {
    for (const AccessibleElement& c : x.children) {
        out.emplace(c.id, &c);
        index(c, out);
    }
}

// The layer a reading shows: a presented layer's container, else the window itself.
std::uint64_t shownLayer(const AccessibleElement& root) {
    if (root.children.size() == 1) {
        const AccessibleRole role = root.children.front().role;
        if (role == AccessibleRole::sheet || role == AccessibleRole::alert || role == AccessibleRole::menu)
            return root.children.front().id;
    }
    return root.id;
}

class Differ {
public:
    Differ(const AccessibleElement& before, const AccessibleElement& after) : sameLayer_(shownLayer(before) == shownLayer(after)) {
        index(before, before_);
    }

    void visit(const AccessibleElement& x, std::vector<AccessibleChange>& out) const {
        using Kind = AccessibleChange::Kind;
        const QString said = x.spokenName();
        const auto found = before_.find(x.id);
        if (found == before_.end()) {
            // A new element can only announce itself; it has no earlier state to compare.
            if (sameLayer_ && x.announcement == Announcement::arrivalAndChanges && !said.isEmpty())
                out.push_back({Kind::announcement, x.id, said});
        } else {
            const AccessibleElement& was = *found->second;
            if (was.spokenName() != said) out.push_back({Kind::name, x.id, {}});
            if (was.checked != x.checked) out.push_back({Kind::checked, x.id, {}});
            if (was.selected != x.selected) out.push_back({Kind::selected, x.id, {}});
            if (was.expanded != x.expanded) out.push_back({Kind::expanded, x.id, {}});
            // A slider's plain number is not part of its spoken name, so it needs its own check.
            // Text typed into a field is in neither, and yields no change.
            if (x.role == AccessibleRole::slider && was.value != x.value) out.push_back({Kind::value, x.id, {}});
            // A text going from "Total, 3" to "Total, 4" gives a name change, then the
            // announcement; one that falls empty is not announced.
            if (x.announcement && was.spokenName() != said && !said.isEmpty())
                out.push_back({Kind::announcement, x.id, said});
        }
        for (const AccessibleElement& c : x.children) visit(c, out);
    }

private:
    std::unordered_map<std::uint64_t, const AccessibleElement*> before_;
    bool sameLayer_;
};

}  // namespace

std::vector<AccessibleChange> accessibilityChanges(const AccessibleElement& before, const AccessibleElement& after) {
    std::vector<AccessibleChange> changes;
    const Differ differ(before, after);
    for (const AccessibleElement& c : after.children) differ.visit(c, changes);
    return changes;
}

}  // namespace ui
