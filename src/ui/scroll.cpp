#include "ui/scroll.h"

#include "ui/node.h"

namespace ui {

void ScrollProxy::scrollTo(const QString& key, std::optional<UnitPoint> anchor, bool animated) const {
    const std::optional<Animation> animation =
        animated ? std::optional(currentAnimation().value_or(Animation::standard())) : std::nullopt;
    if (auto sink = sink_.lock()) (*sink)(reader_, key, anchor, animation);
}

View ScrollView(View content, Axis axis, bool showsIndicators) {
    auto node = std::make_shared<ScrollViewNode>();
    node->content = std::move(content);
    node->axis = axis;
    node->showsIndicators = showsIndicators;
    return View(node);
}

View ScrollView(View content, Binding<std::optional<QString>> position, bool showsIndicators) {
    auto node = std::make_shared<ScrollViewNode>();
    node->content = std::move(content);
    node->showsIndicators = showsIndicators;
    node->position = std::move(position);
    return View(node);
}

View ScrollViewReader(std::function<View(const ScrollProxy&)> content) {
    auto node = std::make_shared<ScrollReaderNode>();
    node->content = std::move(content);
    return View(node);
}

}  // namespace ui
