#include "ui/tree/accessibility_tree.h"

#include <QStringList>
#include <algorithm>
#include <functional>

#include "ui/node.h"
#include "ui/tree/element.h"
#include "ui/tree/node_family.h"
#include "ui/tree/view_tree.h"

namespace ui {

namespace {

template <class T>
const T& as(const Element* e) { return static_cast<const T&>(*e->node); }

// What accessibility modifiers above an element say about it. The innermost label, value and hint win.
struct Annotation {
    std::optional<QString> label, value, hint;
    int headingLevel = 0;
    bool combine = false;
    std::optional<ChoiceKind> choice;
    bool chosen = false;
    std::optional<Announcement> announcement;

    // One of several children: a label names one thing, so it stays behind; the traits go on.
    Annotation forOneOfSeveral() const {
        Annotation a = *this;
        a.label.reset();
        a.value.reset();
        a.hint.reset();
        a.combine = false;
        return a;
    }
};

bool isHidden(const Element* e) {
    if (!e->placed) return true;
    if (e->kind == NodeKind::accessibility && as<AccessibilityNode>(e).hidden.value_or(false)) return true;
    return e->kind == NodeKind::opacity && as<OpacityNode>(e).opacity <= 0;
}

// The children a person can see: only the shown one of tabs, navigation levels and alternatives.
std::vector<const Element*> shownChildren(const Element* e) {
    if (!traitsOf(e->kind).showsSelected) return {e->children.begin(), e->children.end()};
    if (e->selected >= 0 && std::size_t(e->selected) < e->children.size()) return {e->children[e->selected]};
    return {};
}

// The role of an element a person operates, if it is one.
std::optional<AccessibleRole> controlRole(const Element* e) {
    switch (e->kind) {
    case NodeKind::button:
        switch (e->role) {
        case Role::tabItem: return AccessibleRole::tab;
        case Role::disclosure: return AccessibleRole::disclosure;
        default: return AccessibleRole::button;
        }
    case NodeKind::link: return AccessibleRole::link;
    case NodeKind::toggle: return AccessibleRole::toggle;
    case NodeKind::textField: return AccessibleRole::textField;
    case NodeKind::slider: return AccessibleRole::slider;
    case NodeKind::menu: return AccessibleRole::popUpButton;
    case NodeKind::picker:
        return as<PickerNode>(e).style == PickerStyle::menu ? std::optional(AccessibleRole::popUpButton) : std::nullopt;
    case NodeKind::tapGesture: return AccessibleRole::button;
    default: return std::nullopt;
    }
}

// A text as read out: an arrow drawn at its end ("VIEW →") points the eye on, like an arrow symbol, and is
// not read as "rightwards arrow".
QString spoken(QString text) {
    const auto isArrow = [](QChar c) { return c.unicode() >= 0x2190 && c.unicode() <= 0x21FF; };
    while (!text.isEmpty() && (isArrow(text.back()) || text.back().isSpace())) text.chop(1);
    return text;
}

// The texts and labels inside an element, as a screen reader reads a thing that has no label of its own.
void read(const Element* e, QStringList& out) {
    if (isHidden(e)) return;
    if (e->kind == NodeKind::accessibility) {
        if (const auto& label = as<AccessibilityNode>(e).label) {
            if (!label->isEmpty()) out << *label;
            return;
        }
    }
    if (e->kind == NodeKind::text)
        if (const QString text = spoken(e->title); !text.isEmpty()) out << text;
    for (const Element* c : shownChildren(e)) read(c, out);
}

QString reading(const Element* e) {
    QStringList parts;
    read(e, parts);
    return parts.join(QLatin1Char(' '));
}

// Every control inside `e`, itself included, up to `limit`.
void controlsIn(const Element* e, std::vector<const Element*>& out, std::size_t limit) {
    if (out.size() >= limit || isHidden(e)) return;
    if (controlRole(e) || (e->kind == NodeKind::picker)) {
        out.push_back(e);
        return;
    }
    for (const Element* c : shownChildren(e)) controlsIn(c, out, limit);
}

bool containsText(const Element* e) {
    if (isHidden(e)) return false;
    if (e->kind == NodeKind::text && !e->title.isEmpty()) return true;
    const auto children = shownChildren(e);
    return std::any_of(children.begin(), children.end(), containsText);
}

// The button a menu or a menu picker draws: tapping it opens the list.
const Element* innerButton(const Element* e) {
    for (const Element* c : e->children) {
        if (c->kind == NodeKind::button) return c;
        if (const Element* found = innerButton(c)) return found;
    }
    return nullptr;
}

class Builder {
public:
    explicit Builder(Size window) : window_(window) {}

    void walk(const Element* e, const Annotation& above, std::vector<AccessibleElement>& out) {
        if (isHidden(e)) return;
        Annotation a = above;
        if (e->kind == NodeKind::accessibility) {
            const auto& n = as<AccessibilityNode>(e);
            if (n.label) a.label = n.label;
            if (n.value) a.value = n.value;
            if (n.hint) a.hint = n.hint;
            if (n.headingLevel > 0) a.headingLevel = n.headingLevel;
            a.combine = a.combine || n.combine;
            if (n.choice) {
                a.choice = n.choice;
                a.chosen = n.chosen;
            }
            if (n.announcement) a.announcement = n.announcement;
            std::vector<const Element*> controls;
            controlsIn(e, controls, 2);
            if (a.combine || (a.label && controls.empty())) {
                out.push_back(combined(e, a, controls.size() == 1 ? controls.front() : nullptr));
                return;
            }
        }
        if (auto role = controlRole(e)) {
            out.push_back(control(e, *role, a));
            return;
        }
        switch (e->kind) {
        case NodeKind::text:
            if (const QString text = spoken(e->title); !text.isEmpty() || a.label)
                out.push_back(item(e, AccessibleRole::text, a, text));
            return;
        case NodeKind::image:
        case NodeKind::symbol:
            // Pictures without a label are decoration: a file or symbol name means nothing to a listener.
            if (a.label) out.push_back(item(e, AccessibleRole::image, a, {}));
            return;
        case NodeKind::progress: {
            AccessibleElement p = item(e, AccessibleRole::progress, a, {});
            if (const auto& value = as<ProgressNode>(e).value; value && !a.value)
                p.value = QStringLiteral("%1%").arg(qRound(std::clamp(*value, 0.0, 1.0) * 100));
            out.push_back(std::move(p));
            return;
        }
        case NodeKind::picker:
            segments(e, a, out);
            return;
        case NodeKind::tabView: {
            // The tabs are read, and take the focus, where they stand: first when they switch views along the
            // top of a wide window, last when they are the bar along the foot.
            const bool barFirst = e->bar && e->bar->frame.midY() < e->frame.midY();
            if (barFirst) out.push_back(tabList(e));
            for (const Element* c : shownChildren(e)) walk(c, a, out);
            if (e->bar && !barFirst) out.push_back(tabList(e));
            return;
        }
        case NodeKind::navigationStack:
            if (e->bar) navigationBar(e->bar, out);
            for (const Element* c : shownChildren(e)) walk(c, a, out);
            return;
        case NodeKind::secondary:
        case NodeKind::safeAreaInset: {
            // The decoration or bar beside the content is not what the modifiers above it describe. A bar above
            // or before the content is read first.
            const bool barFirst = e->kind == NodeKind::safeAreaInset && e->children.size() > 1 &&
                                  (as<SafeAreaInsetNode>(e).edge == Edge::top || as<SafeAreaInsetNode>(e).edge == Edge::leading);
            if (barFirst) walk(e->children[1], {}, out);
            walk(e->children[0], a, out);
            if (e->children.size() > 1 && !barFirst) walk(e->children[1], {}, out);
            return;
        }
        default:
            break;
        }
        const auto children = shownChildren(e);
        const Annotation passed = children.size() > 1 ? a.forOneOfSeveral() : a;
        if (isTopAlignedRow(e)) {
            byRowsOfThePicture(children, passed, out);
            return;
        }
        for (const Element* c : children) walk(c, passed, out);
    }

    AccessibleElement item(const Element* e, AccessibleRole role, const Annotation& a, const QString& ownName) {
        AccessibleElement x;
        x.id = e->id;
        x.role = role;
        x.label = a.label ? *a.label : ownName;
        x.value = a.value.value_or(QString());
        x.hint = a.hint.value_or(QString());
        x.headingLevel = a.headingLevel;
        x.announcement = a.announcement;
        x.enabled = e->env->isEnabled;
        x.frame = e->frame;
        x.onScreen = e->visible && (!e->clip || e->frame.intersects(*e->clip)) &&
                     e->frame.intersects(Rect{0, 0, window_.width, window_.height});
        return x;
    }

private:
    static bool isTopAlignedRow(const Element* e) {
        if (e->kind != NodeKind::stack && e->kind != NodeKind::adaptiveStack) return false;
        const auto& n = as<StackNode>(e);
        return n.axis == StackAxis::horizontal && n.alignment.vertical == VAlign::top && e->children.size() > 1;
    }

    // A row whose parts hang from its top reads as the picture does, line by line: a button at the top of the
    // row comes with the first line beside it, not after the whole column next to it. Each part keeps its own
    // order; a part whose next element starts higher goes first, the earlier part on the same line.
    void byRowsOfThePicture(const std::vector<const Element*>& children, const Annotation& a,
                            std::vector<AccessibleElement>& out) {
        constexpr double kSameLine = 2;
        std::vector<std::vector<AccessibleElement>> parts;
        for (const Element* c : children) {
            parts.emplace_back();
            walk(c, a, parts.back());
        }
        std::vector<std::size_t> next(parts.size(), 0);
        for (;;) {
            std::optional<std::size_t> first;
            for (std::size_t p = 0; p < parts.size(); ++p) {
                if (next[p] >= parts[p].size()) continue;
                if (!first || parts[p][next[p]].frame.y < parts[*first][next[*first]].frame.y - kSameLine) first = p;
            }
            if (!first) return;
            out.push_back(std::move(parts[*first][next[*first]++]));
        }
    }

    AccessibleElement control(const Element* e, AccessibleRole role, const Annotation& a) {
        if (a.choice && (role == AccessibleRole::button || role == AccessibleRole::link))
            role = *a.choice == ChoiceKind::radio ? AccessibleRole::radioButton : AccessibleRole::checkBox;
        AccessibleElement x = item(e, role, a, e->title.isEmpty() ? reading(e) : e->title);
        if (a.choice) x.checked = a.chosen;
        switch (e->kind) {
        case NodeKind::toggle:
            x.checked = as<ToggleNode>(e).isOn.get();
            break;
        case NodeKind::textField: {
            const auto& n = as<TextFieldNode>(e);
            const QString text = n.text ? n.text.get() : QString();
            if (!a.value) x.value = n.secure ? QString(text.size(), QChar(0x2022)) : text;
            // A field named by the label beside it describes itself by its prompt.
            if (a.label && !a.hint && *a.label != n.placeholder) x.hint = n.placeholder;
            break;
        }
        case NodeKind::slider:
            if (a.value) x.spokenValue = true;
            else x.value = QString::number(as<SliderNode>(e).value.get());
            break;
        case NodeKind::picker: {
            const auto& n = as<PickerNode>(e);
            const int selected = n.selectedIndex.get();
            if (!a.value && selected >= 0 && std::size_t(selected) < n.options.size()) x.value = n.options[selected];
            if (const Element* button = innerButton(e)) x.id = button->id;
            break;
        }
        case NodeKind::menu:
            if (!a.label) x.label = reading(e);
            if (const Element* button = innerButton(e)) x.id = button->id;
            break;
        case NodeKind::button:
            if (role == AccessibleRole::disclosure) {
                for (const Element* p = e->parent; p; p = p->parent)
                    if (p->kind == NodeKind::disclosure) {
                        x.expanded = as<DisclosureNode>(p).isExpanded.get();
                        break;
                    }
            }
            break;
        default:
            break;
        }
        return x;
    }

    // One element for a whole group: a row read as one line, operated through its one control if it has one.
    AccessibleElement combined(const Element* e, const Annotation& a, const Element* onlyControl) {
        if (onlyControl) {
            Annotation named = a;
            if (!named.label) named.label = reading(e);
            AccessibleElement x = control(onlyControl, controlRole(onlyControl).value_or(AccessibleRole::button), named);
            x.frame = e->frame;
            return x;
        }
        const AccessibleRole role = containsText(e) || a.headingLevel > 0 ? AccessibleRole::text : AccessibleRole::image;
        return item(e, role, a, reading(e));
    }

    // A segmented picker: a group named by its title (which it does not show) of its segments, the chosen one
    // selected.
    void segments(const Element* picker, const Annotation& a, std::vector<AccessibleElement>& out) {
        const auto& n = as<PickerNode>(picker);
        AccessibleElement group = item(picker, AccessibleRole::group, a, picker->title);
        for (const Element* c : picker->children) walk(c, a.forOneOfSeveral(), group.children);
        const int selected = n.selectedIndex.get();
        int index = 0;
        for (AccessibleElement& s : group.children) {
            if (s.role != AccessibleRole::button) continue;
            s.role = AccessibleRole::radioButton;
            s.selected = index == selected;
            s.checked = s.selected;
            ++index;
        }
        out.push_back(std::move(group));
    }

    AccessibleElement tabList(const Element* tabView) {
        const Element* bar = tabView->bar;
        AccessibleElement list = item(bar, AccessibleRole::tabList, {}, {});
        walk(bar, {}, list.children);
        const auto& n = as<TabViewNode>(tabView);
        const int selection = n.selection.get();
        std::size_t index = 0;
        for (AccessibleElement& tab : list.children) {
            if (tab.role != AccessibleRole::tab) continue;
            tab.selected = index < n.tabs.size() && n.tabs[index].tag == selection;
            ++index;
        }
        return list;
    }

    // The bar is one line: read it left to right (back, title, then the screen's own buttons).
    void navigationBar(const Element* bar, std::vector<AccessibleElement>& out) {
        std::vector<AccessibleElement> found;
        walk(bar, {}, found);
        std::stable_sort(found.begin(), found.end(),
                         [](const AccessibleElement& a, const AccessibleElement& b) { return a.frame.x < b.frame.x; });
        for (AccessibleElement& x : found) out.push_back(std::move(x));
    }

    Size window_;
};

QString firstHeading(const std::vector<AccessibleElement>& elements) {
    for (const AccessibleElement& x : elements) {
        if (x.isHeading() && !x.label.isEmpty()) return x.label;
        const QString inside = firstHeading(x.children);
        if (!inside.isEmpty()) return inside;
    }
    return {};
}

void collectControls(const AccessibleElement& x, std::vector<const AccessibleElement*>& out) {
    if (x.isControl() && x.enabled) out.push_back(&x);
    for (const AccessibleElement& c : x.children) collectControls(c, out);
}

// Every element in reading order, containers before what they hold.
void collectAll(const AccessibleElement& x, std::vector<const AccessibleElement*>& out) {
    for (const AccessibleElement& c : x.children) {
        out.push_back(&c);
        collectAll(c, out);
    }
}

const AccessibleElement* firstMatching(const AccessibleElement& root, const std::function<bool(const AccessibleElement&)>& test) {
    std::vector<const AccessibleElement*> all;
    collectAll(root, all);
    const auto found = std::find_if(all.begin(), all.end(), [&](const AccessibleElement* x) { return test(*x); });
    return found == all.end() ? nullptr : *found;
}

// Whether element `inner` is `outer` or lies within it.
bool within(const Element* inner, const Element* outer) {
    for (const Element* e = inner; e; e = e->parent)
        if (e == outer) return true;
    return false;
}

// A menu goes by the name of the button it drops from ("Menu category"), as the list of that button's choices. The
// button is read as one element with what describes it, above it or within it.
QString openerName(const ViewTree& tree, const Element* menu) {
    const auto anchor = tree.layerAnchor(menu->id);
    const auto& layers = tree.layers();
    const Element* button = anchor ? tree.find(*anchor) : nullptr;
    if (!button || layers.size() < 2) return {};
    std::vector<AccessibleElement> below;
    Builder(tree.windowSize()).walk(layers[layers.size() - 2], {}, below);
    std::vector<const AccessibleElement*> all;
    for (const AccessibleElement& x : below) {
        all.push_back(&x);
        collectAll(x, all);
    }
    for (const AccessibleElement* x : all) {
        const Element* e = tree.find(x->id);
        if (e && x->isControl() && (within(e, button) || within(button, e))) return x->label;
    }
    return {};
}

}  // namespace

bool AccessibleElement::isControl() const {
    switch (role) {
    case AccessibleRole::tab:
    case AccessibleRole::button:
    case AccessibleRole::link:
    case AccessibleRole::toggle:
    case AccessibleRole::textField:
    case AccessibleRole::slider:
    case AccessibleRole::popUpButton:
    case AccessibleRole::radioButton:
    case AccessibleRole::checkBox:
    case AccessibleRole::disclosure:
        return true;
    default:
        return false;
    }
}

QString AccessibleElement::spokenName() const {
    // A field's value is its text, and a slider's own number is read as its value, not as part of its name.
    if (value.isEmpty() || role == AccessibleRole::textField || (role == AccessibleRole::slider && !spokenValue))
        return label;
    if (label.isEmpty()) return value;
    return label + QStringLiteral(", ") + value;
}

AccessibleElement accessibilityTree(const ViewTree& tree) {
    AccessibleElement root;
    root.role = AccessibleRole::window;
    root.frame = Rect{0, 0, tree.windowSize().width, tree.windowSize().height};
    const auto& layers = tree.layers();
    if (layers.empty()) return root;
    root.id = layers.front()->id;

    Builder builder(tree.windowSize());
    const Element* top = layers.back();
    if (layers.size() == 1) {
        builder.walk(top, {}, root.children);
        return root;
    }
    const AccessibleRole role = top->role == Role::alert || top->role == Role::dialog ? AccessibleRole::alert
                                : top->role == Role::sheet                           ? AccessibleRole::sheet
                                                                                     : AccessibleRole::menu;
    AccessibleElement layer = builder.item(top, role, {}, {});
    builder.walk(top, {}, layer.children);
    if (top->kind == NodeKind::accessibility && as<AccessibilityNode>(top).label)
        layer.label = *as<AccessibilityNode>(top).label;
    else if (role == AccessibleRole::menu)
        layer.label = openerName(tree, top);
    else
        layer.label = firstHeading(layer.children);
    root.children.push_back(std::move(layer));
    return root;
}

std::vector<const AccessibleElement*> focusOrder(const AccessibleElement& root) {
    std::vector<const AccessibleElement*> controls;
    collectControls(root, controls);
    return controls;
}

const AccessibleElement* nextInFocusOrder(const AccessibleElement& root, std::optional<std::uint64_t> from, bool forward) {
    std::vector<const AccessibleElement*> all;
    collectAll(root, all);
    const auto takesFocus = [](const AccessibleElement* x) { return x->isControl() && x->enabled; };
    const auto at = from ? std::find_if(all.begin(), all.end(), [&](const AccessibleElement* x) { return x->id == *from; })
                         : all.end();
    if (at != all.end()) {
        if (forward) {
            if (const auto next = std::find_if(at + 1, all.end(), takesFocus); next != all.end()) return *next;
        } else {
            const auto before = std::find_if(std::make_reverse_iterator(at), all.rend(), takesFocus);
            if (before != all.rend()) return *before;
        }
    }
    // Round the end, or from nowhere: the first or the last.
    if (forward) {
        const auto first = std::find_if(all.begin(), all.end(), takesFocus);
        return first == all.end() ? nullptr : *first;
    }
    const auto last = std::find_if(all.rbegin(), all.rend(), takesFocus);
    return last == all.rend() ? nullptr : *last;
}

const AccessibleElement* landingElement(const AccessibleElement& root) {
    if (const AccessibleElement* title =
            firstMatching(root, [](const AccessibleElement& x) { return x.headingLevel == 1; }))
        return title;
    if (const AccessibleElement* chosen = firstMatching(
            root, [](const AccessibleElement& x) { return x.isControl() && x.enabled && x.checked.value_or(false); });
        chosen && !root.children.empty() && root.children.front().role == AccessibleRole::menu)
        return chosen;
    return nextInFocusOrder(root, std::nullopt, true);
}

const AccessibleElement* findAccessible(const AccessibleElement& root, std::uint64_t id) {
    if (root.id == id) return &root;
    for (const AccessibleElement& c : root.children)
        if (const AccessibleElement* found = findAccessible(c, id)) return found;
    return nullptr;
}

}  // namespace ui
