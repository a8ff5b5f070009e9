#include "ui/presentation.h"

namespace ui {

View TabView(Binding<int> selection, std::vector<Tab> tabs) {
    auto node = std::make_shared<TabViewNode>();
    node->selection = std::move(selection);
    node->tabs = std::move(tabs);
    return View(node);
}

View NavigationStack(View root) {
    auto node = std::make_shared<NavigationStackNode>();
    node->root = std::move(root);
    return View(node);
}

View navigationLinkAny(View label, std::any value) {
    auto node = std::make_shared<NavigationLinkNode>();
    node->label = std::move(label);
    node->value = std::move(value);
    return View(node);
}

}  // namespace ui
