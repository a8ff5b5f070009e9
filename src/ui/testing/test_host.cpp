#include "ui/testing/test_host.h"

#include <gtest/gtest.h>

#include "ui/testing/driving.h"

namespace ui {

namespace {
constexpr int kMaxSettleRounds = 64;

const Element* findKind(const Element* e, NodeKind kind) {
    if (!e) return nullptr;
    for (const Element* p = e; p; p = p->parent)
        if (p->kind == kind) return p;
    std::vector<const Element*> queue{e};
    for (std::size_t i = 0; i < queue.size(); ++i) {
        if (queue[i]->kind == kind) return queue[i];
        for (const Element* k : queue[i]->children) queue.push_back(k);
    }
    return nullptr;
}

const Element* firstOfKinds(const Element* e, std::initializer_list<NodeKind> kinds) {
    std::vector<const Element*> queue{e};
    for (std::size_t i = 0; i < queue.size(); ++i) {
        for (NodeKind k : kinds)
            if (queue[i]->kind == k) return queue[i];
        const Element* c = queue[i];
        const bool onlySelected = c->kind == NodeKind::tabView || c->kind == NodeKind::navigationStack;
        for (std::size_t j = 0; j < c->children.size(); ++j)
            if (!onlySelected || int(j) == c->selected) queue.push_back(c->children[j]);
    }
    return nullptr;
}
}  // namespace

// ---- Found ----

const Element* Found::element() const { return tree_ ? tree_->find(id_) : nullptr; }
bool Found::exists() const { return element() != nullptr; }

QString Found::text() const {
    const Element* e = element();
    return e ? joinedText(*e) : QString();
}

QString Found::label() const {
    const Element* e = element();
    return e ? accessibleName(*e) : QString();
}

namespace {
// The accessibility node around an element or inside it, nearest first.
const AccessibilityNode* accessibilityOf(const Element* e) {
    for (const Element* p = e; p; p = p->parent)
        if (p->kind == NodeKind::accessibility) return &p->as<AccessibilityNode>();
    return nullptr;
}
}  // namespace

QString Found::hint() const {
    const AccessibilityNode* n = accessibilityOf(element());
    return n && n->hint ? *n->hint : QString();
}

QString Found::accessibilityValue() const {
    const AccessibilityNode* n = accessibilityOf(element());
    return n && n->value ? *n->value : QString();
}

Color Found::color() const {
    const Element* e = element();
    if (!e) return Color::clear();
    const Element* shown = firstOfKinds(e, {NodeKind::text, NodeKind::symbol, NodeKind::textField, NodeKind::shape});
    if (!shown) return e->env->resolvedForeground();
    if (shown->kind == NodeKind::shape) {
        const auto& n = shown->as<ShapeNode>();
        if (n.fill && std::holds_alternative<Color>(*n.fill)) return std::get<Color>(*n.fill);
        if (n.strokeColor && !n.fill) return *n.strokeColor;
    }
    return shown->env->resolvedForeground();
}

ResolvedFont Found::font() const {
    const Element* e = element();
    if (!e) return {};
    const Element* shown = firstOfKinds(e, {NodeKind::text, NodeKind::symbol, NodeKind::textField});
    return (shown ? shown : e)->env->resolvedFont();
}

Rect Found::frame() const {
    const Element* e = element();
    return e ? e->frame : Rect{};
}

bool Found::isEnabled() const {
    const Element* e = element();
    return e && e->env->isEnabled;
}

bool Found::isVisible() const {
    const Element* e = element();
    return e && e->visible && e->opacity > 0 && (!e->clip || e->frame.intersects(*e->clip));
}

std::optional<int> Found::lineLimit() const {
    const Element* e = element();
    if (!e) return std::nullopt;
    const Element* t = firstOfKinds(e, {NodeKind::text});
    return (t ? t : e)->env->lineLimit;
}

int Found::lineCount() const {
    const Element* e = element();
    const Element* t = e ? firstOfKinds(e, {NodeKind::text}) : nullptr;
    return t ? t->text.lineCount : 0;
}

Role Found::role() const {
    const Element* e = element();
    return e ? e->role : Role::none;
}

bool Found::isOn() const {
    const Element* t = findKind(element(), NodeKind::toggle);
    return t && t->as<ToggleNode>().isOn.get();
}

double Found::value() const {
    const Element* s = findKind(element(), NodeKind::slider);
    if (s) return s->as<SliderNode>().value.get();
    const Element* p = findKind(element(), NodeKind::progress);
    return p ? p->as<ProgressNode>().value.value_or(0) : 0;
}

QString Found::selectedOption() const {
    const Element* p = findKind(element(), NodeKind::picker);
    if (!p) return {};
    const auto& n = p->as<PickerNode>();
    const int i = n.selectedIndex.get();
    return i >= 0 && std::size_t(i) < n.options.size() ? n.options[i] : QString();
}

// ---- TestHost ----

TestHost::TestHost(std::function<View()> root, Size window)
    : ownExecutor_(std::make_unique<rt::ManualExecutor>()),
      executor_(ownExecutor_.get()),
      scope_(*executor_),
      tree_(metrics_),
      window_(window) {
    tree_.rootEnvironment().openURL = [this](const QUrl& url) {
        opened_.push_back(url);
        return acceptsURLs_;
    };
    tree_.setRoot(std::move(root));
    settle();
}

TestHost::TestHost(rt::ManualExecutor& executor, std::function<View()> root, Size window)
    : executor_(&executor), scope_(executor), tree_(metrics_), window_(window) {
    tree_.rootEnvironment().openURL = [this](const QUrl& url) {
        opened_.push_back(url);
        return acceptsURLs_;
    };
    tree_.setRoot(std::move(root));
    settle();
}

TestHost::TestHost(View root, Size window) : TestHost(std::function<View()>([root] { return root; }), window) {}

TestHost::~TestHost() = default;

EnvironmentValues& TestHost::environment() { return tree_.rootEnvironment(); }

void TestHost::settle() {
    for (int round = 0; round < kMaxSettleRounds; ++round) {
        executor_->runUntilIdle();
        if (!tree_.needsUpdate()) return;
        tree_.update(window_);
    }
    ADD_FAILURE() << "the view tree keeps changing: some state is written on every rebuild";
}

void TestHost::advance(rt::Duration d) {
    executor_->advance(d);
    settle();
}

void TestHost::resize(Size window) {
    window_ = window;
    tree_.update(window_);
    settle();
}

std::vector<Found> TestHost::findAll(const Query& q) {
    settle();
    std::vector<Found> found;
    for (std::uint64_t id : driving::findAll(tree_, q)) found.emplace_back(&tree_, id);
    return found;
}

std::optional<Found> TestHost::query(const Query& q) {
    settle();
    const auto id = driving::single(driving::findAll(tree_, q), q, false);
    if (!id) return std::nullopt;
    return Found(&tree_, *id);
}

Found TestHost::find(const Query& q) {
    settle();
    const auto id = driving::single(driving::findAll(tree_, q), q, true);
    return id ? Found(&tree_, *id) : Found();
}

const Element* TestHost::target(const Query& q, std::optional<NodeKind> kind) {
    Found f = find(q);
    return driving::target(tree_, f.element(), q, kind);
}

void TestHost::tap(const Query& q) {
    if (const Element* t = target(q, std::nullopt)) {
        tree_.activate(t->id);
        settle();
    }
}

void TestHost::focus(const Query& field) {
    if (const Element* t = target(field, NodeKind::textField)) {
        tree_.setFocus(t->id);
        settle();
    }
}

void TestHost::type(const Query& field, const QString& text) {
    if (const Element* t = target(field, NodeKind::textField)) {
        const std::uint64_t id = t->id;
        tree_.setFocus(id);
        settle();
        tree_.setText(id, text);
        settle();
    }
}

void TestHost::submit(const Query& field) {
    if (const Element* t = target(field, NodeKind::textField)) {
        tree_.submit(t->id);
        settle();
    }
}

void TestHost::toggle(const Query& q) {
    if (const Element* t = target(q, NodeKind::toggle)) {
        tree_.activate(t->id);
        settle();
    }
}

void TestHost::slide(const Query& slider, double value) {
    if (const Element* t = target(slider, NodeKind::slider)) {
        tree_.setSliderValue(t->id, value);
        settle();
    }
}

void TestHost::select(const Query& picker, const QString& option) {
    const Element* t = target(picker, NodeKind::picker);
    if (!t) return;
    const auto& n = t->as<PickerNode>();
    for (std::size_t i = 0; i < n.options.size(); ++i) {
        if (n.options[i] == option) {
            tree_.selectOption(t->id, int(i));
            settle();
            return;
        }
    }
    ADD_FAILURE() << "the picker has no option \"" << option.toStdString() << "\"";
}

void TestHost::scroll(const Query& scrollView, double dy) {
    const Element* t = target(scrollView, NodeKind::scrollView);
    if (!t) return;
    const Point offset = tree_.scrollOffset(t->id);
    tree_.setScrollOffset(t->id, {offset.x, offset.y + dy});
    settle();
}

void TestHost::scrollToTop(const Query& scrollView) {
    const Element* t = target(scrollView, NodeKind::scrollView);
    if (!t) return;
    tree_.setScrollOffset(t->id, {});
    settle();
}

void TestHost::dismiss() {
    settle();
    if (!tree_.dismissTopLayer()) {
        ADD_FAILURE() << "nothing to dismiss";
        return;
    }
    settle();
}

void TestHost::back() { tap(byRole(Role::backButton)); }

int TestHost::presentationCount() const { return int(tree_.layers().size()) - 1; }

}  // namespace ui
