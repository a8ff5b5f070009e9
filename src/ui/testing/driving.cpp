#include "ui/testing/driving.h"

#include <gtest/gtest.h>

namespace ui::driving {

namespace {

bool hiddenFromPeople(const Element& e) {
    for (const Element* p = &e; p; p = p->parent)
        if (p->kind == NodeKind::accessibility && p->as<AccessibilityNode>().hidden.value_or(false)) return true;
    return false;
}

const Element* layerOf(const Element* e) {
    while (e->parent) e = e->parent;
    return e;
}

bool acts(const Element* e) {
    switch (e->kind) {
    case NodeKind::button:
    case NodeKind::link:
    case NodeKind::toggle:
    case NodeKind::textField:
    case NodeKind::tapGesture:
        return true;  // disabled ones too, so that tapping one is reported as tapping something disabled
    default:
        return bool(e->activate);
    }
}

// The element a tap on `e` reaches: itself or the outermost control inside it (a labelled heart inside a row
// is the heart, not the row), else the nearest control around it (a text inside a button is the button).
const Element* actingElement(const Element* e) {
    std::vector<const Element*> queue{e};
    for (std::size_t i = 0; i < queue.size(); ++i) {
        if (acts(queue[i])) return queue[i];
        for (const Element* k : queue[i]->children) queue.push_back(k);
    }
    for (const Element* p = e->parent; p; p = p->parent)
        if (acts(p)) return p;
    return nullptr;
}

}  // namespace

std::string describe(const Query& q) { return q.description.toStdString(); }

std::vector<std::uint64_t> findAll(const ViewTree& tree, const Query& q) {
    std::vector<std::uint64_t> found;
    tree.forEachElement([&](const Element& e) {
        if (e.visible && q.matches(e) && !hiddenFromPeople(e)) found.push_back(e.id);
    });
    return found;
}

std::optional<std::uint64_t> single(const std::vector<std::uint64_t>& found, const Query& q, bool required) {
    if (found.size() > 1) {
        ADD_FAILURE() << found.size() << " views match " << describe(q);
        return required ? std::nullopt : std::optional(found.front());
    }
    if (found.empty()) {
        if (required) ADD_FAILURE() << "no view matches " << describe(q);
        return std::nullopt;
    }
    return found.front();
}

const Element* target(const ViewTree& tree, const Element* e, const Query& q, std::optional<NodeKind> kind) {
    if (!e) return nullptr;
    const Element* t = nullptr;
    if (!kind) {
        t = actingElement(e);
    } else {
        // The control of that kind the found view is, sits in, or holds.
        for (const Element* p = e; p && !t; p = p->parent)
            if (p->kind == *kind) t = p;
        std::vector<const Element*> queue{e};
        for (std::size_t i = 0; i < queue.size() && !t; ++i) {
            if (queue[i]->kind == *kind) t = queue[i];
            for (const Element* k : queue[i]->children) queue.push_back(k);
        }
    }
    if (!t) {
        ADD_FAILURE() << describe(q) << " is not something one can " << (kind ? "use that way" : "tap");
        return nullptr;
    }
    const auto& layers = tree.layers();
    if (layers.empty() || layerOf(t) != layers.back()) {
        ADD_FAILURE() << describe(q) << " is covered by a presentation";
        return nullptr;
    }
    if (!t->env->isEnabled) {
        ADD_FAILURE() << describe(q) << " is disabled";
        return nullptr;
    }
    return t;
}

}  // namespace ui::driving
