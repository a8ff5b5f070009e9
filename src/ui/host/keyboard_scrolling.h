#pragma once

#include <cstdint>
#include <optional>

class QKeyEvent;

namespace ui {

class ViewTree;

// The keys a desktop list scrolls with: the arrows by a line, Page Up and Page Down by a page, Home and End to its
// ends. They move the scroll view holding the keyboard's focus (while its ring shows), else the one under the
// pointer, else the one holding the focus, else the screen's own list; an inner view already at its end hands the
// step on to the one around it. True when the key asked for a scroll (even one already at its end).
bool scrollWithKey(ViewTree& tree, const QKeyEvent& event, std::optional<std::uint64_t> focused, bool ringShown);

}  // namespace ui
