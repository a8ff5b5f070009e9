#include "ui/host/host_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>
#include <deque>
#include <memory>
#include <unordered_map>

#include "ui/host/host_window.h"
#include "ui/node.h"
#include "ui/tree/accessibility_changes.h"
#include "ui/tree/accessibility_tree.h"
#include "ui/tree/element.h"

namespace ui {

namespace {

// The window's accessibility tree as last read, with each element's parent, shared by the window's interface
// and the interfaces of its elements (which outlive neither the window nor the tree they describe).
class Model {
public:
    explicit Model(HostWindow* window) : window_(window) {}

    HostWindow* window() const { return window_; }

    // Reads the tree again when the window has been updated since; true when it was. The reading before stays,
    // to tell what changed.
    bool refresh() {
        if (!window_) return false;
        if (read_ && seenUpdate_ == window_->updatesPerformed()) return false;
        hadReading_ = read_;
        read_ = true;
        seenUpdate_ = window_->updatesPerformed();
        previous_ = std::exchange(root_, accessibilityTree(window_->tree()));
        parents_.clear();
        index(root_);
        return true;
    }
    // What changed at the last reading (nothing at the first).
    std::vector<AccessibleChange> changes() const {
        return hadReading_ ? accessibilityChanges(previous_, root_) : std::vector<AccessibleChange>();
    }

    const AccessibleElement& root() {
        refresh();
        return root_;
    }
    const AccessibleElement* find(std::uint64_t id) {
        refresh();
        const auto it = parents_.find(id);
        return it == parents_.end() ? nullptr : it->second.self;
    }
    // The element holding `id`, or null for the window's own children.
    const AccessibleElement* parentOf(std::uint64_t id) {
        refresh();
        const auto it = parents_.find(id);
        return it == parents_.end() || it->second.parent == &root_ ? nullptr : it->second.parent;
    }
    QRect globalRect(const Rect& r) const {
        if (!window_) return {};
        const QRect local = QRectF(r.x, r.y, r.width, r.height).toAlignedRect();
        return QRect(window_->mapToGlobal(local.topLeft()), local.size());
    }

private:
    struct Entry {
        const AccessibleElement* self;
        const AccessibleElement* parent;
    };
    void index(const AccessibleElement& parent) {
        for (const AccessibleElement& c : parent.children) {
            parents_[c.id] = {&c, &parent};
            index(c);
        }
    }

    QPointer<HostWindow> window_;
    AccessibleElement root_, previous_;
    std::unordered_map<std::uint64_t, Entry> parents_;
    bool read_ = false;
    bool hadReading_ = false;
    std::uint64_t seenUpdate_ = 0;
};

QAccessible::Role qtRole(const AccessibleElement& x) {
    switch (x.role) {
    case AccessibleRole::window: return QAccessible::Window;
    case AccessibleRole::sheet: return QAccessible::Dialog;
    case AccessibleRole::menu: return QAccessible::PopupMenu;
    case AccessibleRole::alert: return QAccessible::AlertMessage;
    case AccessibleRole::tabList: return QAccessible::PageTabList;
    case AccessibleRole::group: return QAccessible::Grouping;
    case AccessibleRole::tab: return QAccessible::PageTab;
    case AccessibleRole::button: return QAccessible::Button;
    case AccessibleRole::link: return QAccessible::Link;
    case AccessibleRole::toggle: return QAccessible::CheckBox;
    case AccessibleRole::textField: return QAccessible::EditableText;
    case AccessibleRole::slider: return QAccessible::Slider;
    case AccessibleRole::popUpButton: return QAccessible::ButtonMenu;
    case AccessibleRole::radioButton: return QAccessible::RadioButton;
    case AccessibleRole::checkBox: return QAccessible::CheckBox;
    case AccessibleRole::disclosure: return QAccessible::Button;
    case AccessibleRole::text: return x.isHeading() ? QAccessible::Heading : QAccessible::StaticText;
    case AccessibleRole::image: return QAccessible::Graphic;
    case AccessibleRole::progress: return QAccessible::ProgressBar;
    }
    return QAccessible::NoRole;
}

QAccessibleInterface* interfaceFor(const std::shared_ptr<Model>& model, const AccessibleElement& x);

// One accessible element of a window: read from the model by identity at every question, so it answers for
// the element as it is now, and is invalid once the element is gone.
class ElementAccessible : public QAccessibleInterface,
                          public QAccessibleActionInterface,
                          public QAccessibleValueInterface {
public:
    ElementAccessible(std::weak_ptr<Model> model, std::uint64_t id) : model_(std::move(model)), id_(id) {}

    bool isValid() const override { return element() != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        const auto m = model_.lock();
        return m && m->window() ? m->window()->windowHandle() : nullptr;
    }

    QAccessibleInterface* parent() const override {
        const auto m = model_.lock();
        if (!m || !m->window()) return nullptr;
        if (const AccessibleElement* p = m->parentOf(id_)) return interfaceFor(m, *p);
        return QAccessible::queryAccessibleInterface(m->window());
    }
    QAccessibleInterface* child(int index) const override {
        const AccessibleElement* x = element();
        if (!x || index < 0 || std::size_t(index) >= x->children.size()) return nullptr;
        return interfaceFor(model_.lock(), x->children[index]);
    }
    int childCount() const override {
        const AccessibleElement* x = element();
        return x ? int(x->children.size()) : 0;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const AccessibleElement* x = element();
        const auto* c = dynamic_cast<const ElementAccessible*>(child);
        if (!x || !c) return -1;
        for (std::size_t i = 0; i < x->children.size(); ++i)
            if (x->children[i].id == c->id_) return int(i);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y)) return c;
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        const AccessibleElement* x = element();
        if (!x) return {};
        switch (t) {
        case QAccessible::Name: return x->spokenName();
        case QAccessible::Description: return x->hint;
        case QAccessible::Value: return x->value;
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const auto m = model_.lock();
        const AccessibleElement* x = element();
        return m && x ? m->globalRect(x->frame) : QRect();
    }
    QAccessible::Role role() const override {
        const AccessibleElement* x = element();
        return x ? qtRole(*x) : QAccessible::NoRole;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        const AccessibleElement* x = element();
        if (!x) {
            s.invalid = true;
            return s;
        }
        s.disabled = !x->enabled;
        s.offscreen = !x->onScreen;
        s.focusable = x->isControl() && x->enabled;
        // A screen's title takes the focus when the screen opens, though Tab passes it by.
        s.focused = focusedId() == id_;
        s.selectable = x->role == AccessibleRole::tab;
        s.selected = x->selected;
        s.checkable = x->checked.has_value();
        s.checked = x->checked.value_or(false);
        s.expandable = x->expanded.has_value();
        s.expanded = x->expanded.value_or(false);
        s.collapsed = x->expanded.has_value() && !*x->expanded;
        s.hasPopup = x->role == AccessibleRole::popUpButton;
        s.modal = x->role == AccessibleRole::sheet || x->role == AccessibleRole::alert;
        s.editable = x->role == AccessibleRole::textField;
        s.readOnly = x->role == AccessibleRole::text;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        const AccessibleElement* x = element();
        if (!x) return nullptr;
        switch (type) {
        case QAccessible::ActionInterface:
            return x->isControl() ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
        case QAccessible::ValueInterface:
            return x->role == AccessibleRole::slider ? static_cast<QAccessibleValueInterface*>(this) : nullptr;
        case QAccessible::TextInterface:
        case QAccessible::EditableTextInterface:
            // A text field on screen is a native editor: its own text interfaces read and edit the text.
            if (x->role != AccessibleRole::textField) return nullptr;
            if (QAccessibleInterface* editor = editorInterface()) return editor->interface_cast(type);
            return nullptr;
        default:
            return nullptr;
        }
    }

    // Actions.
    QStringList actionNames() const override {
        const AccessibleElement* x = element();
        if (!x || !x->enabled) return {};
        switch (x->role) {
        case AccessibleRole::toggle:
        case AccessibleRole::checkBox: return {toggleAction(), pressAction()};
        case AccessibleRole::textField: return {setFocusAction()};
        case AccessibleRole::slider: return {increaseAction(), decreaseAction()};
        case AccessibleRole::popUpButton: return {showMenuAction(), pressAction()};
        default: return x->isControl() ? QStringList{pressAction()} : QStringList{};
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override {
        const auto m = model_.lock();
        const AccessibleElement* x = element();
        if (!m || !m->window() || !x || !x->enabled || !actionNames().contains(name)) return;
        ViewTree& tree = m->window()->tree();
        if (name == increaseAction() || name == decreaseAction()) {
            stepSlider(name == increaseAction() ? 1 : -1);
            return;
        }
        tree.activate(id_);
    }

    // Sliders.
    QVariant currentValue() const override {
        const SliderNode* n = slider();
        return n ? QVariant(n->value.get()) : QVariant();
    }
    void setCurrentValue(const QVariant& value) override {
        const auto m = model_.lock();
        if (m && m->window() && slider()) m->window()->tree().setSliderValue(id_, value.toDouble());
    }
    QVariant maximumValue() const override {
        const SliderNode* n = slider();
        return n ? QVariant(n->maximum) : QVariant();
    }
    QVariant minimumValue() const override {
        const SliderNode* n = slider();
        return n ? QVariant(n->minimum) : QVariant();
    }
    QVariant minimumStepSize() const override {
        const SliderNode* n = slider();
        return n ? QVariant(n->step > 0 ? n->step : (n->maximum - n->minimum) / 20) : QVariant();
    }

    std::uint64_t id() const { return id_; }

private:
    const AccessibleElement* element() const {
        const auto m = model_.lock();
        return m ? m->find(id_) : nullptr;
    }
    std::optional<std::uint64_t> focusedId() const {
        const auto m = model_.lock();
        return m && m->window() ? m->window()->keyboardFocus() : std::nullopt;
    }
    QAccessibleInterface* editorInterface() const {
        const auto m = model_.lock();
        QWidget* editor = m && m->window() ? m->window()->editorFor(id_) : nullptr;
        return editor && editor->isVisible() ? QAccessible::queryAccessibleInterface(editor) : nullptr;
    }
    const SliderNode* slider() const {
        const auto m = model_.lock();
        const Element* e = m && m->window() ? m->window()->tree().find(id_) : nullptr;
        return e && e->kind == NodeKind::slider ? &e->as<SliderNode>() : nullptr;
    }
    void stepSlider(int direction) {
        const SliderNode* n = slider();
        if (!n) return;
        setCurrentValue(n->value.get() + direction * minimumStepSize().toDouble());
    }

    std::weak_ptr<Model> model_;
    std::uint64_t id_;
};

// Something said to a screen reader without moving the focus: a notification that shows. Each announcement is
// an object of its own, so a screen reader that reads it a moment later still finds its own words. It is not
// one of the window's children: nothing moves to it, and it leaves nothing behind to be read again.
class AnnouncementAccessible : public QAccessibleInterface {
public:
    AnnouncementAccessible(QWidget* window, QString text) : window_(window), text_(std::move(text)) {}

    bool isValid() const override { return !window_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return window_ ? window_->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return window_ ? QAccessible::queryAccessibleInterface(window_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? text_ : QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return window_ ? QRect(window_->mapToGlobal(QPoint()), window_->size()) : QRect(); }
    // A notification, not an alert: an alert that shows is not read out by the desktop's screen reader, a
    // notification is.
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        return s;
    }

private:
    QPointer<QWidget> window_;
    QString text_;
};

// The window: its children are the accessible elements of its topmost layer.
class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(HostWindow* window)
        : QAccessibleWidget(window, QAccessible::Window), model_(std::make_shared<Model>(window)) {}

    ~WindowAccessible() override {
        for (const auto& [id, interfaceId] : interfaces_) QAccessible::deleteAccessibleInterface(interfaceId);
        for (QAccessible::Id announcement : announcements_) QAccessible::deleteAccessibleInterface(announcement);
    }

    int childCount() const override { return int(model_->root().children.size()); }
    QAccessibleInterface* child(int index) const override {
        const auto& children = model_->root().children;
        if (index < 0 || std::size_t(index) >= children.size()) return nullptr;
        return interfaceFor(model_, children[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* c = dynamic_cast<const ElementAccessible*>(child);
        if (!c) return -1;
        const auto& children = model_->root().children;
        for (std::size_t i = 0; i < children.size(); ++i)
            if (children[i].id == c->id()) return int(i);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y)) return c;
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        const auto focused = model_->window() ? model_->window()->keyboardFocus() : std::nullopt;
        const AccessibleElement* x = focused ? model_->find(*focused) : nullptr;
        return x ? interfaceFor(model_, *x) : nullptr;
    }

    // The interface of an element, made once for its identity and kept while it is there.
    QAccessibleInterface* elementInterface(const AccessibleElement& x) {
        if (const auto it = interfaces_.find(x.id); it != interfaces_.end())
            if (QAccessibleInterface* known = QAccessible::accessibleInterface(it->second)) return known;
        auto* made = new ElementAccessible(model_, x.id);
        interfaces_[x.id] = QAccessible::registerAccessibleInterface(made);
        return made;
    }

    // After an update: lets the interfaces of elements that are gone go, and tells listeners what changed.
    void updated() {
        if (model_->refresh()) changed();
        focusChanged();
    }

private:
    // How many announcements stay readable after they are made: a screen reader reads one a moment after it
    // was told, while later ones may have come.
    static constexpr std::size_t kKeptAnnouncements = 8;

    void changed() {
        for (auto it = interfaces_.begin(); it != interfaces_.end();) {
            if (model_->find(it->first)) {
                ++it;
                continue;
            }
            QAccessible::deleteAccessibleInterface(it->second);
            it = interfaces_.erase(it);
        }
        nameEditors(model_->root());
        if (!QAccessible::isActive()) return;

        // Qt 6.4's bridge sends a changed list of children in a form the bus's clients refuse; the elements of a
        // new screen are heard through the focus moving into it instead (keyboard navigation).
        const auto focused = model_->window() ? model_->window()->keyboardFocus() : std::nullopt;
        QStringList said;
        for (const AccessibleChange& change : model_->changes()) {
            const AccessibleElement* x = model_->find(change.id);
            if (!x) continue;
            if (change.kind == AccessibleChange::Kind::announcement) {
                said << change.text;
                continue;
            }
            // What no screen reader has asked about cannot have changed for it; the focused element it is
            // told of anyway.
            if (!interfaces_.contains(change.id) && focused != change.id) continue;
            QAccessibleInterface* iface = elementInterface(*x);
            switch (change.kind) {
            case AccessibleChange::Kind::name: {
                QAccessibleEvent event(iface, QAccessible::NameChanged);
                QAccessible::updateAccessibility(&event);
                break;
            }
            case AccessibleChange::Kind::checked: {
                QAccessible::State states;
                states.checked = true;
                QAccessibleStateChangeEvent event(iface, states);
                QAccessible::updateAccessibility(&event);
                break;
            }
            case AccessibleChange::Kind::selected: {
                // The bridge carries a selection event as the element's selected state; a state change of it,
                // not at all.
                QAccessibleEvent event(iface, QAccessible::Selection);
                QAccessible::updateAccessibility(&event);
                break;
            }
            case AccessibleChange::Kind::expanded: {
                QAccessible::State states;
                states.expanded = true;
                states.collapsed = true;
                QAccessibleStateChangeEvent event(iface, states);
                QAccessible::updateAccessibility(&event);
                // Qt 6.4's bridge drops that state change: what the customer did is told in words as well.
                if (x->expanded && focused == change.id)
                    said << (*x->expanded ? QStringLiteral("expanded") : QStringLiteral("collapsed"));
                break;
            }
            case AccessibleChange::Kind::value: {
                QAccessibleValueChangeEvent event(iface, iface->valueInterface() ? iface->valueInterface()->currentValue()
                                                                                  : QVariant());
                QAccessible::updateAccessibility(&event);
                break;
            }
            case AccessibleChange::Kind::announcement:
                break;
            }
        }
        if (!said.isEmpty()) announce(said.join(QStringLiteral(". ")));
    }

    void announce(const QString& text) {
        if (!model_->window()) return;
        auto* made = new AnnouncementAccessible(model_->window(), text);
        announcements_.push_back(QAccessible::registerAccessibleInterface(made));
        QAccessibleEvent event(made, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&event);
        while (announcements_.size() > kKeptAnnouncements) {
            QAccessible::deleteAccessibleInterface(announcements_.front());
            announcements_.pop_front();
        }
    }

    void focusChanged() {
        if (!model_->window() || !QAccessible::isActive()) return;
        const auto focused = model_->window()->keyboardFocus();
        if (focused != lastFocus_) {
            lastFocus_ = focused;
            // A focused field's own editor reports its focus itself.
            const AccessibleElement* x = focused ? model_->find(*focused) : nullptr;
            if (x && x->role != AccessibleRole::textField) {
                QAccessibleEvent event(elementInterface(*x), QAccessible::Focus);
                QAccessible::updateAccessibility(&event);
            }
        }
    }

    // A field's native editor goes by the field's name and hint.
    void nameEditors(const AccessibleElement& x) {
        if (x.role == AccessibleRole::textField) {
            if (QWidget* editor = model_->window()->editorFor(x.id)) {
                if (editor->accessibleName() != x.label) editor->setAccessibleName(x.label);
                if (editor->accessibleDescription() != x.hint) editor->setAccessibleDescription(x.hint);
            }
        }
        for (const AccessibleElement& c : x.children) nameEditors(c);
    }

    std::shared_ptr<Model> model_;
    std::unordered_map<std::uint64_t, QAccessible::Id> interfaces_;
    std::deque<QAccessible::Id> announcements_;
    std::optional<std::uint64_t> lastFocus_;
};

QAccessibleInterface* interfaceFor(const std::shared_ptr<Model>& model, const AccessibleElement& x) {
    if (!model || !model->window()) return nullptr;
    auto* window = dynamic_cast<WindowAccessible*>(QAccessible::queryAccessibleInterface(model->window()));
    return window ? window->elementInterface(x) : nullptr;
}

QAccessibleInterface* hostFactory(const QString&, QObject* object) {
    if (auto* window = qobject_cast<HostWindow*>(object)) return new WindowAccessible(window);
    return nullptr;
}

}  // namespace

void installHostAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(hostFactory);
        return true;
    }();
    (void)installed;
}

void notifyHostAccessibility(HostWindow& window) {
    // Nothing to tell, and nothing to keep up to date, until something asks.
    if (!QAccessible::isActive()) return;
    if (auto* iface = dynamic_cast<WindowAccessible*>(QAccessible::queryAccessibleInterface(&window))) iface->updated();
}

}  // namespace ui
