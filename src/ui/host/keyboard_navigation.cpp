#include "ui/host/keyboard_navigation.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>

#include "ui/host/display_list_painter.h"
#include "ui/host/keyboard_scrolling.h"
#include "ui/node.h"
#include "ui/tree/accessibility_tree.h"
#include "ui/tree/element.h"
#include "ui/tree/view_tree.h"

namespace ui {

namespace {

// The ring stands this far outside the control and is this thick, in points.
constexpr double kRingGap = 3;
constexpr double kRingWidth = 2.5;
// A control scrolled to by the keyboard keeps this much room from the viewport's edge.
constexpr double kRevealMargin = 12;

const Element* layerOf(const Element* e) {
    while (e->parent) e = e->parent;
    return e;
}

// An open menu's list on top (the one kind of layer that is neither a sheet nor an alert or dialog).
bool isMenu(const ViewTree& tree) {
    const auto& layers = tree.layers();
    if (layers.size() < 2) return false;
    const Role role = layers.back()->role;
    return role != Role::sheet && role != Role::alert && role != Role::dialog;
}

bool isAlert(const ViewTree& tree) {
    const auto& layers = tree.layers();
    return layers.size() > 1 && (layers.back()->role == Role::alert || layers.back()->role == Role::dialog);
}

// The alert's buttons in order, with the part each plays.
std::vector<const Element*> alertButtons(const Element* e) {
    std::vector<const Element*> out;
    if (!e->placed) return out;
    if (e->kind == NodeKind::button) {
        out.push_back(e);
        return out;
    }
    for (const Element* c : e->children) {
        auto inner = alertButtons(c);
        out.insert(out.end(), inner.begin(), inner.end());
    }
    return out;
}

ButtonRole buttonRole(const Element* e) { return e->as<ButtonNode>().role; }

}  // namespace

KeyboardNavigation::KeyboardNavigation(QWidget& window, ViewTree& tree) : window_(window), tree_(tree) {}

std::uint64_t KeyboardNavigation::topLayerId() const {
    const auto& layers = tree_.layers();
    return layers.empty() ? 0 : layers.back()->id;
}

std::optional<std::uint64_t> KeyboardNavigation::focusedControl() const {
    const std::uint64_t top = topLayerId();
    if (const auto field = tree_.focusedField()) {
        const Element* e = tree_.find(*field);
        if (e && layerOf(e)->id == top) return field;
    }
    const auto it = focusedByLayer_.find(top);
    if (it == focusedByLayer_.end() || !tree_.find(it->second)) return std::nullopt;
    return it->second;
}

bool KeyboardNavigation::ringShown() const {
    const auto it = ringByLayer_.find(topLayerId());
    return it != ringByLayer_.end() && it->second;
}

void KeyboardNavigation::showRing(bool shown) { ringByLayer_[topLayerId()] = shown; }

std::optional<Rect> KeyboardNavigation::ringRect() const {
    if (!ringShown()) return std::nullopt;
    const auto id = focusedControl();
    const Element* e = id ? tree_.find(*id) : nullptr;
    // A title the focus landed on is read, not operated: it has no ring.
    if (!e || !e->visible || (landed_ == id && landedOnTitle_)) return std::nullopt;
    Rect r = e->frame.inset(-kRingGap, -kRingGap);
    if (e->clip) r = r.intersected(e->clip->inset(-kRingGap, -kRingGap));
    r = r.intersected(Rect{0, 0, tree_.windowSize().width, tree_.windowSize().height});
    if (r.width <= 0 || r.height <= 0) return std::nullopt;
    return r;
}

void KeyboardNavigation::repaintRing(const std::optional<Rect>& before) {
    const auto toQt = [](const Rect& r) {
        return QRectF(r.x, r.y, r.width, r.height).adjusted(-kRingWidth, -kRingWidth, kRingWidth, kRingWidth).toAlignedRect();
    };
    if (before) window_.update(toQt(*before));
    if (const auto now = ringRect()) window_.update(toQt(*now));
}

bool KeyboardNavigation::moveFocus(bool forward) {
    const std::optional<Rect> before = ringRect();
    const AccessibleElement root = accessibilityTree(tree_);
    const auto current = focusedControl();
    // The first key after a landing on a control shows the ring there before moving it, as an arrow does in a
    // menu opened with the mouse.
    if (current && current == landed_ && !ringShown()) {
        if (const AccessibleElement* x = findAccessible(root, *current); x && x->isControl() && x->enabled) {
            landed_.reset();
            showRing(true);
            repaintRing(before);
            return true;
        }
    }
    landed_.reset();
    // From a title the focus landed on, too: the control after it, or before it.
    const AccessibleElement* target = nextInFocusOrder(root, current, forward);
    if (!target) return false;

    focusedByLayer_[topLayerId()] = target->id;
    // Brought into sight below, so it is before the customer now, though no update has placed it yet.
    lastFocus_ = target->id;
    lastFocusVisible_ = true;
    showRing(true);
    if (target->role == AccessibleRole::textField) {
        tree_.setFocus(target->id);
    } else {
        if (tree_.focusedField()) tree_.setFocus(std::nullopt);
        window_.setFocus(Qt::TabFocusReason);
    }
    reveal(target->id);
    repaintRing(before);
    return true;
}

void KeyboardNavigation::reveal(std::uint64_t id) {
    const Element* e = tree_.find(id);
    if (!e) return;
    for (const Element* p = e->parent; p; p = p->parent) {
        if (p->kind != NodeKind::scrollView) continue;
        const Rect view = p->frame;
        const Point offset = tree_.scrollOffset(p->id);
        const bool vertical = p->as<ScrollViewNode>().axis == Axis::vertical;
        const double start = vertical ? e->frame.y - view.y : e->frame.x - view.x;
        const double length = vertical ? e->frame.height : e->frame.width;
        const double extent = vertical ? view.height : view.width;
        double delta = 0;
        if (start < kRevealMargin) delta = start - kRevealMargin;
        else if (start + length > extent - kRevealMargin)
            delta = std::min(start + length - (extent - kRevealMargin), start - kRevealMargin);
        if (std::abs(delta) < 0.5) continue;
        tree_.setScrollOffset(p->id, vertical ? Point{offset.x, offset.y + delta} : Point{offset.x + delta, offset.y});
    }
}

void KeyboardNavigation::pointerPressed(Point p) {
    const std::optional<Rect> before = ringRect();
    showRing(false);
    landed_.reset();
    // Tab goes on from a clicked control, as it does from a clicked field.
    if (const Element* hit = tree_.hitTest(p)) {
        const AccessibleElement root = accessibilityTree(tree_);
        for (const AccessibleElement* x : focusOrder(root)) {
            if (x->id != hit->id) continue;
            focusedByLayer_[topLayerId()] = x->id;
            lastFocus_ = x->id;
            lastFocusVisible_ = true;
        }
    }
    repaintRing(before);
}

void KeyboardNavigation::updated() {
    std::vector<std::uint64_t> layers;
    for (const Element* l : tree_.layers()) layers.push_back(l->id);
    // A menu just opened takes the focus on its chosen entry (else its first), with the ring when the keyboard
    // opened it; closing it gives the focus back to its button, which its layer below still holds.
    if (layers.size() > 1 && isMenu(tree_) && !ringByLayer_.count(layers.back())) {
        const AccessibleElement root = accessibilityTree(tree_);
        const std::vector<const AccessibleElement*> entries = focusOrder(root);
        const auto chosen = std::find_if(entries.begin(), entries.end(),
                                         [](const AccessibleElement* x) { return x->checked.value_or(false); });
        if (!entries.empty()) focusedByLayer_[layers.back()] = (chosen != entries.end() ? *chosen : entries.front())->id;
        const auto below = ringByLayer_.find(layers[layers.size() - 2]);
        ringByLayer_[layers.back()] = below != ringByLayer_.end() && below->second;
    }
    std::erase_if(focusedByLayer_, [&](const auto& entry) {
        return std::find(layers.begin(), layers.end(), entry.first) == layers.end() || !tree_.find(entry.second);
    });
    std::erase_if(ringByLayer_, [&](const auto& entry) {
        return std::find(layers.begin(), layers.end(), entry.first) == layers.end();
    });
    std::erase_if(focusByScreen_, [&](const auto& entry) {
        return std::find(layers.begin(), layers.end(), entry.first.front()) == layers.end();
    });
    followScreens();
}

std::vector<std::uint64_t> KeyboardNavigation::currentScreen() const {
    std::vector<std::uint64_t> screen;
    const auto& layers = tree_.layers();
    if (layers.empty()) return screen;
    screen.push_back(layers.back()->id);
    std::function<void(const Element*)> walk = [&](const Element* e) {
        if (!e->placed) return;
        if (e->kind == NodeKind::navigationStack || e->kind == NodeKind::tabView) {
            if (e->selected < 0 || std::size_t(e->selected) >= e->children.size()) return;
            const Element* shown = e->children[std::size_t(e->selected)];
            if (e->kind == NodeKind::navigationStack) screen.push_back(shown->id);
            walk(shown);
            return;
        }
        for (const Element* c : e->children) walk(c);
    };
    walk(layers.back());
    return screen;
}

void KeyboardNavigation::followScreens() {
    const std::vector<std::uint64_t> screen = currentScreen();
    if (screen.empty()) return;
    // A control under a screen pushed over it is kept, but no longer shown: the focus has left it.
    const Element* focused = nullptr;
    if (const auto focus = focusedControl()) focused = tree_.find(*focus);
    if (focused && !focused->placed) focused = nullptr;
    if (screen_ && screen != *screen_) {
        // A navigation bar's title stays one element while the screens beneath it change: standing on the old
        // screen's title is not standing on the new one.
        if (focused && landed_.value_or(0) == focused->id) focused = nullptr;
        // The screen left keeps where the focus was on it, for the way back: what its layer still holds (a key
        // may have moved it since the last update), else the last focus seen.
        std::optional<std::uint64_t> was = lastFocus_;
        if (const auto held = focusedByLayer_.find(screen_->front()); held != focusedByLayer_.end()) was = held->second;
        // A sheet or alert that closed is not come back to: it opens afresh.
        const auto& layers = tree_.layers();
        const bool stays = std::any_of(layers.begin(), layers.end(), [&](const Element* l) { return l->id == screen_->front(); });
        if (was && stays) focusByScreen_[*screen_] = *was;
        if (!focused) {
            const auto back = focusByScreen_.find(screen);
            const Element* kept = back != focusByScreen_.end() ? tree_.find(back->second) : nullptr;
            if (kept && kept->placed && layerOf(kept)->id == screen.front()) {
                focusedByLayer_[screen.front()] = kept->id;
                landed_.reset();
            } else {
                land();
            }
        }
    } else if (screen_ && lastFocus_ && !focused && lastFocusVisible_ && !tree_.find(*lastFocus_)) {
        // The control went away in front of the customer (a button a state change removed): the screen's title
        // takes the focus. One that scrolled far out of a list and was let go is not followed.
        land();
    }
    screen_ = screen;
    lastFocus_ = focusedControl();
    const Element* now = lastFocus_ ? tree_.find(*lastFocus_) : nullptr;
    lastFocusVisible_ = now && now->visible;
}

void KeyboardNavigation::land() {
    // A menu takes the focus on its chosen entry as it opens, above.
    if (isMenu(tree_)) return;
    const AccessibleElement root = accessibilityTree(tree_);
    const AccessibleElement* target = landingElement(root);
    if (!target) return;
    focusedByLayer_[topLayerId()] = target->id;
    landed_ = target->id;
    landedOnTitle_ = !target->isControl();
    if (target->role == AccessibleRole::textField) tree_.setFocus(target->id);
    reveal(target->id);
}

bool KeyboardNavigation::keyPress(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Escape:
        return modifiers == Qt::NoModifier && escape();
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers != Qt::NoModifier) return false;
        if (isAlert(tree_)) {
            const auto focused = focusedControl();
            const Element* e = focused ? tree_.find(*focused) : nullptr;
            if (ringShown() && e && e->kind == NodeKind::button) return tree_.activate(*focused);
            return answerAlert(false);
        }
        return activateFocused();
    case Qt::Key_Space:
        return modifiers == Qt::NoModifier && activateFocused();
    case Qt::Key_Left:
        if (modifiers == Qt::AltModifier) return goBack();
        return (modifiers == Qt::NoModifier && stepSlider(-1)) || scroll(event);
    case Qt::Key_Down:
        if (modifiers == Qt::NoModifier && isMenu(tree_)) return moveInMenu(true);
        return (modifiers == Qt::NoModifier && stepSlider(-1)) || scroll(event);
    case Qt::Key_Up:
        if (modifiers == Qt::NoModifier && isMenu(tree_)) return moveInMenu(false);
        return (modifiers == Qt::NoModifier && stepSlider(1)) || scroll(event);
    case Qt::Key_Right:
        return (modifiers == Qt::NoModifier && stepSlider(1)) || scroll(event);
    case Qt::Key_Back:
        return goBack();
    default:
        return scroll(event);
    }
}

bool KeyboardNavigation::activateFocused() {
    if (!ringShown()) return false;
    const auto id = focusedControl();
    if (!id) return false;
    const Element* e = tree_.find(*id);
    // A field being typed in keeps its keys (Return has already submitted it).
    if (!e || e->kind == NodeKind::slider || (e->kind == NodeKind::textField && tree_.focusedField() == id)) return false;
    return tree_.activate(*id);
}

bool KeyboardNavigation::escape() {
    // A field of the window or of the topmost sheet is left first, as the phone's Done key puts the keyboard
    // away, so a customer typing in a form does not lose the sheet; the next Escape closes it. Alerts and menus
    // close at once.
    const auto& layers = tree_.layers();
    const auto field = tree_.focusedField();
    const Element* fieldElement = field ? tree_.find(*field) : nullptr;
    if (fieldElement && !layers.empty() && layerOf(fieldElement) == layers.back() &&
        (layers.size() == 1 || layers.back()->role == Role::sheet)) {
        // Leaving the field keeps the keyboard's place on it, so Tab goes on from there; with nothing focused
        // there is no ring to show.
        focusedByLayer_[topLayerId()] = *field;
        showRing(false);
        tree_.setFocus(std::nullopt);
        window_.setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (layers.size() > 1) {
        if (isAlert(tree_) && answerAlert(true)) return true;
        return tree_.dismissTopLayer();
    }
    return false;
}

// Escape takes the cancel button (or the only button there is); Return the first ordinary one, else the
// cancel button. A destructive action never answers Return by itself.
bool KeyboardNavigation::answerAlert(bool cancel) {
    const std::vector<const Element*> buttons = alertButtons(tree_.layers().back());
    const Element* chosen = nullptr;
    for (const Element* b : buttons)
        if (buttonRole(b) == ButtonRole::cancel) chosen = b;
    if (!cancel) {
        for (const Element* b : buttons)
            if (buttonRole(b) == ButtonRole::none && b->isEnabled()) {
                chosen = b;
                break;
            }
    }
    if (!chosen && buttons.size() == 1) chosen = buttons.front();
    if (!chosen || !chosen->isEnabled()) return chosen != nullptr;  // a disabled default: the key is still taken
    return tree_.activate(chosen->id);
}

bool KeyboardNavigation::goBack() {
    const std::uint64_t top = topLayerId();
    const Element* back = nullptr;
    tree_.forEachElement([&](const Element& e) {
        if (e.role == Role::backButton && e.visible && layerOf(&e)->id == top) back = &e;
    });
    return back && tree_.activate(back->id);
}

// The arrows walk a menu's entries, from the focused one (the chosen one when it opened); the first arrow in a
// menu opened with the mouse shows where the focus is before moving it.
bool KeyboardNavigation::moveInMenu(bool down) {
    if (!ringShown() && focusedControl()) {
        const std::optional<Rect> before = ringRect();
        showRing(true);
        repaintRing(before);
        return true;
    }
    return moveFocus(down);
}

bool KeyboardNavigation::scroll(QKeyEvent* event) {
    const std::optional<Rect> before = ringRect();
    const bool used = scrollWithKey(tree_, *event, focusedControl(), ringShown());
    if (used) repaintRing(before);
    return used;
}

bool KeyboardNavigation::stepSlider(int direction) {
    if (!ringShown()) return false;
    const auto id = focusedControl();
    const Element* e = id ? tree_.find(*id) : nullptr;
    if (!e || e->kind != NodeKind::slider) return false;
    const auto& n = e->as<SliderNode>();
    const double step = n.step > 0 ? n.step : (n.maximum - n.minimum) / 20;
    tree_.setSliderValue(e->id, n.value.get() + direction * step);
    return true;
}

void KeyboardNavigation::paintRing(QPainter& painter) const {
    const auto ring = ringRect();
    if (!ring) return;
    // The app's tint, square like the controls it goes around; the desktop's highlight where no tint was chosen.
    const Element* focused = tree_.find(*focusedControl());
    const QColor colour = focused && focused->env->tintChosen
                              ? DisplayListPainter::qtColor(focused->env->tint)
                              : window_.palette().color(QPalette::Highlight);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const QRectF r(ring->x, ring->y, ring->width, ring->height);
    const QRectF inner = r.adjusted(kRingWidth, kRingWidth, -kRingWidth, -kRingWidth);
    QPainterPath frame;
    frame.addRect(r);
    frame.addRect(inner);
    painter.drawPath(frame);
    painter.restore();
}

}  // namespace ui
