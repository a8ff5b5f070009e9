/*
 * Turns a key press into a step along one axis, then offers it to candidate scroll views in order
 * until one takes it. The candidates come from the first source that yields any; later sources are
 * consulted only while the list is empty.
 */
#include "ui/host/keyboard_scrolling.h"

#include <QKeyEvent>
#include <vector>

#include "ui/tree/view_tree.h"

namespace ui {

namespace {

struct KeyStep {
    ScrollStep step;
    Axis axis;
};

std::optional<KeyStep> stepFor(const QKeyEvent& event) {
    // The keypad flag is masked out so that keypad arrows still count; Shift, Ctrl or Alt held
    // with the same key gives no step.
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return std::nullopt;
    switch (event.key()) {
    case Qt::Key_Up: return KeyStep{ScrollStep::lineBack, Axis::vertical};
    case Qt::Key_Down: return KeyStep{ScrollStep::lineForward, Axis::vertical};
    case Qt::Key_Left: return KeyStep{ScrollStep::lineBack, Axis::horizontal};
    case Qt::Key_Right: return KeyStep{ScrollStep::lineForward, Axis::horizontal};
    case Qt::Key_PageUp: return KeyStep{ScrollStep::pageBack, Axis::vertical};
    case Qt::Key_PageDown: return KeyStep{ScrollStep::pageForward, Axis::vertical};
    case Qt::Key_Home: return KeyStep{ScrollStep::start, Axis::vertical};
    case Qt::Key_End: return KeyStep{ScrollStep::end, Axis::vertical};
    default: return std::nullopt;
    }
}

}  // namespace

bool scrollWithKey(ViewTree& tree, const QKeyEvent& event, std::optional<std::uint64_t> focused, bool ringShown) {
    const std::optional<KeyStep> key = stepFor(event);
    // A field being typed in keeps its keys, even those its editor leaves unused.
    if (!key || tree.focusedField()) return false;
    std::vector<std::uint64_t> views;
    if (focused && ringShown) views = tree.scrollViewsAround(*focused);
    if (views.empty() && tree.pointerPosition())
        if (const Element* under = tree.hitTest(*tree.pointerPosition())) views = tree.scrollViewsAround(under->id);
    if (views.empty() && focused) views = tree.scrollViewsAround(*focused);
    if (views.empty())
        if (const auto main = tree.mainScrollView(key->axis)) views.push_back(*main);
    bool asked = false;
    for (const std::uint64_t view : views) {
        // Views of the other axis are skipped without setting `asked`: Left with only vertical
        // views around returns false, and the main view is not tried, since the list was not
        // empty.
        if (tree.scrollAxis(view) != key->axis) continue;
        asked = true;
        if (tree.scrollStep(view, key->step)) return true;
    }
    return asked;
}

}  // namespace ui
