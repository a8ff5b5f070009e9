#pragma once

// Whether a node or an environment changed in a way that can change sizes: when not, an element updated in place
// keeps the sizes it measured.

#include "ui/environment.h"
#include "ui/node.h"

namespace ui::layout {

// Whether two nodes of one kind size and place their content alike (what they do on tap does not matter here).
bool sameLayout(const Node& a, const Node& b);
// Whether two environments size text and symbols alike.
bool sameLayoutEnvironment(const EnvironmentValues& a, const EnvironmentValues& b);

}  // namespace ui::layout
