#pragma once

// What the parts that build each family of node kinds share: the slots of the parts a node builds itself, and
// the matching of the children an element builds now with those it had (view_tree_build.cpp).

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ui/tree/view_tree_impl.h"

namespace ui::build {

using EnvPtr = std::shared_ptr<const EnvironmentValues>;

// Slots for the parts a node builds itself, apart from child positions.
enum : std::uint64_t {
    slotContent = 0x1000001,
    slotSecondary,
    slotLabel,
    slotBar,
    slotLevel,
    slotSheet,
    slotAlert,
    slotMenu,
};

template <class T>
const T& as(const Element* e) { return static_cast<const T&>(*e->node); }

// A child's identity: its key when it has one, else its position.
std::uint64_t childIdentity(const View& v, std::uint64_t parent, std::uint64_t position);

// Matches the children an element builds now with those it had, by identity: a kept child is updated, a new one
// made, and whatever is left over destroyed when done (also when a body throws half way).
class Children {
public:
    Children(ViewTree::Impl& impl, Element* parent);
    ~Children() { finish(); }
    Children(const Children&) = delete;
    Children& operator=(const Children&) = delete;

    Element* add(const View& view, std::uint64_t id, const EnvPtr& env);
    // A part the element builds itself, in one of the slots above.
    Element* inSlot(const View& view, std::uint64_t slot, const EnvPtr& env);
    // A modifier's content.
    Element* content(const EnvPtr& env);
    // A container's children: groups spliced in, each in the container's environment.
    void all(const std::vector<View>& views);

    // Keeps every child as it is (a component that need not evaluate again).
    void keepAll();
    // Keeps a child as it is, without building it (a tab not shown); false when there is none.
    bool keep(std::uint64_t id);
    void finish();

private:
    Element* take(std::uint64_t id);

    ViewTree::Impl& impl_;
    Element* parent_;
    std::vector<Element*> old_;
    std::size_t next_ = 0;
    bool indexed_ = false;
    bool finished_ = false;
    bool changed_ = false;
    std::unordered_map<std::uint64_t, std::size_t> index_;
};

// The navigation stack around an element, if any.
Element* navigationStackAround(const Element* e);

}  // namespace ui::build
