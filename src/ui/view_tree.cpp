#include "ui/view_tree.h"

namespace ui {

struct ViewTree::Impl {
    explicit Impl(const TextMetrics& m) : metrics(m) {}
    const TextMetrics& metrics;
    std::function<View()> root;
    EnvironmentValues env;
    EdgeInsets safeArea;
    std::function<void()> needsUpdateHandler;
    bool dirty = true;
    Size window{390, 844};
    std::uint64_t builds = 0;
    DisplayList list;
    std::vector<Element*> layers;
};

ViewTree::ViewTree(const TextMetrics& metrics) : impl_(std::make_unique<Impl>(metrics)) {}
ViewTree::~ViewTree() = default;
void ViewTree::setRoot(std::function<View()> root) { impl_->root = std::move(root); setNeedsRebuild(); }
void ViewTree::setRoot(View root) { setRoot([root] { return root; }); }
EnvironmentValues& ViewTree::rootEnvironment() { return impl_->env; }
void ViewTree::setSafeAreaInsets(EdgeInsets insets) { impl_->safeArea = insets; setNeedsRebuild(); }
void ViewTree::setNeedsUpdateHandler(std::function<void()> handler) { impl_->needsUpdateHandler = std::move(handler); }
bool ViewTree::needsUpdate() const { return impl_->dirty; }
void ViewTree::setNeedsRebuild() {
    if (!impl_->dirty && impl_->needsUpdateHandler) impl_->needsUpdateHandler();
    impl_->dirty = true;
}
void ViewTree::update(Size windowSize) { impl_->window = windowSize; impl_->dirty = false; ++impl_->builds; }
Size ViewTree::windowSize() const { return impl_->window; }
std::uint64_t ViewTree::buildCount() const { return impl_->builds; }
const DisplayList& ViewTree::displayList() const { return impl_->list; }
const std::vector<Element*>& ViewTree::layers() const { return impl_->layers; }
const Element* ViewTree::root() const { return impl_->layers.empty() ? nullptr : impl_->layers.front(); }
void ViewTree::forEachElement(const std::function<void(const Element&)>&) const {}
const Element* ViewTree::find(std::uint64_t) const { return nullptr; }
const Element* ViewTree::hitTest(Point) const { return nullptr; }
bool ViewTree::pointer(PointerPhase, Point) { return false; }
bool ViewTree::scroll(Point, double, double) { return false; }
bool ViewTree::activate(std::uint64_t) { return false; }
std::vector<TextFieldInfo> ViewTree::textFields() const { return {}; }
void ViewTree::setText(std::uint64_t, const QString&) {}
void ViewTree::submit(std::uint64_t) {}
void ViewTree::setFocus(std::optional<std::uint64_t>) {}
std::optional<std::uint64_t> ViewTree::focusedField() const { return std::nullopt; }
Point ViewTree::scrollOffset(std::uint64_t) const { return {}; }
void ViewTree::setScrollOffset(std::uint64_t, Point) {}
Size ViewTree::scrollContentSize(std::uint64_t) const { return {}; }
void ViewTree::scrollTo(std::uint64_t, const QString&, std::optional<UnitPoint>) {}
void ViewTree::setSliderValue(std::uint64_t, double) {}
void ViewTree::selectOption(std::uint64_t, int) {}
void ViewTree::dismissTopLayer() {}

}  // namespace ui
