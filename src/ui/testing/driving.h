#pragma once

// What the test drivers share: finding views as a person does and the element an action on one reaches. The
// window-less driver (test_host.h) and the window driver (window_test_host.h) differ only in how they show
// the tree and deliver input.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/testing/query.h"
#include "ui/tree/view_tree.h"

namespace ui::driving {

std::string describe(const Query& q);

// The elements `q` finds among the views that exist for a person (everything laid out, except lazy rows not yet
// scrolled near and views hidden from accessibility), in tree order.
std::vector<std::uint64_t> findAll(const ViewTree& tree, const Query& q);

// The one element of `found` (what `q` found). Reports a test failure when there are several, or when there
// is none and one is `required`.
std::optional<std::uint64_t> single(const std::vector<std::uint64_t>& found, const Query& q, bool required);

// The element an action on `found` (what `q` found) reaches: a control of `kind`, or with none given whatever
// a tap reaches. Reports a test failure and gives null when there is none, it is disabled or it is covered by
// a presentation.
const Element* target(const ViewTree& tree, const Element* found, const Query& q, std::optional<NodeKind> kind);

}  // namespace ui::driving
