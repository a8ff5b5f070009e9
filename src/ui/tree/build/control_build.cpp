// What controls build: what a tap on them does, the value they show as built (layout and painting read it), and
// their label; pop-up menus and menu pickers ask for their list as a layer while open.

#include "ui/controls.h"
#include "ui/tree/build/build_support.h"
#include "ui/tree/chrome.h"
#include "ui/views.h"

namespace ui {

using namespace build;

// Fills in the role, title and tap action of one control, then builds its parts through Children.
// The tap and close closures made here for fields, pickers and menus capture the element's id, not
// its pointer, because they run later, when the element may be gone.
void ViewTree::Impl::buildControl(Element* e) {
    const std::uint64_t id = e->id;
    const EnvPtr env = e->env;
    // Its destructor runs on leaving the function and destroys the old children that no case below
    // took again, so a case that adds none drops them all.
    Children children(*this, e);
    switch (e->kind) {
    case NodeKind::button: {
        const auto& n = as<ButtonNode>(e);
        const bool enabled = env->isEnabled;
        View label = n.label;
        // A styled button shows what the style makes of its label. The pressed flag is read here,
        // so a change of it shows only once the button is built again.
        if (n.styled) {
            ButtonConfiguration config{n.label, bool(e->flags & Element::pressed), enabled, n.role};
            label = env->buttonStyle ? env->buttonStyle(config) : defaultButtonStyle(config, *env);
        }
        e->role = n.elementRole;
        e->title = n.title;
        if (enabled && n.action) e->activate = n.action;
        children.inSlot(label, slotLabel, env);
        break;
    }
    case NodeKind::link: {
        const auto& n = as<LinkNode>(e);
        e->role = Role::link;
        // The address and the opener are copied into the action, so a later tap needs neither the
        // node nor the environment.
        if (env->isEnabled)
            e->activate = [url = n.url, open = env->openURL] {
                if (open) open(url);
            };
        children.inSlot(n.label.foreground(env->tint), slotLabel, env);
        break;
    }
    case NodeKind::textField: {
        const auto& n = as<TextFieldNode>(e);
        ElementState& s = stateFor(e);
        e->role = Role::textField;
        e->title = n.placeholder;
        // Layout and painting read the bound text as built: reading it here makes its owner follow it.
        QString text = n.text ? n.text.get() : QString();
        // Layout is marked only for a real change: going from "ab" to "abc" marks it, building
        // again with "abc" does not.
        if (text != s.fieldText) {
            s.fieldText = std::move(text);
            markLayoutChanged(e);
        }
        // Three states: no value when no focus binding surrounds the field, else the true or false
        // it holds now.
        s.focusRequested = env->focusBinding ? std::optional<bool>(env->focusBinding->get()) : std::nullopt;
        if (env->isEnabled) e->activate = [this, id] { tree.setFocus(id); };
        break;
    }
    case NodeKind::toggle: {
        const auto& n = as<ToggleNode>(e);
        ElementState& s = stateFor(e);
        e->role = Role::toggle;
        // A toggle without a binding shows as off.
        s.isOn = n.isOn && n.isOn.get();
        // The tap flips what the binding holds at that moment, not the isOn stored by the last
        // build.
        if (env->isEnabled) e->activate = [b = n.isOn] { b.set(!b.get()); };
        children.inSlot(n.label, slotLabel, env);
        break;
    }
    case NodeKind::slider: {
        const auto& n = as<SliderNode>(e);
        e->role = Role::slider;
        stateFor(e).sliderValue = n.value ? n.value.get() : 0;
        break;
    }
    case NodeKind::progress:
        e->role = Role::progress;
        break;
    case NodeKind::picker: {
        const auto& n = as<PickerNode>(e);
        ElementState& s = stateFor(e);
        e->role = Role::picker;
        // Only a label that is itself a text node gives a title; text wrapped in a modifier is of
        // another kind and gives none here.
        if (n.label.kind() == NodeKind::text) e->title = static_cast<const TextNode&>(n.label.node()).text;
        if (n.style == PickerStyle::segmented) {
            children.inSlot(segmentedControl(n, *env), slotContent, env);
            // A picker that turns segmented while its list is up must take the list down.
            if (s.layer) withdrawLayer(e);
        } else {
            children.inSlot(menuPickerButton(n, [this, id] { openMenu(id); }), slotContent, env);
            if (s.menuOpen) {
                auto actions = menuPickerActions(n);
                // Closing only clears the flag and asks for a rebuild; that next build finds
                // menuOpen false and withdraws the layer.
                auto close = [this, id] {
                    if (Element* p = lookup(id); p && p->state) {
                        p->state->menuOpen = false;
                        markForRebuild(p);
                    }
                };
                // The layer's identity comes from the picker's id and a fixed slot, so it is the
                // same at each rebuild while open. The content closure owns its actions and
                // environment.
                requestLayer(e, LayerKind::menu, mixIdentity(id, slotMenu, 0), env,
                             [actions = std::move(actions), close, env] { return menuList(actions, close, *env); }, close,
                             close);
            } else if (s.layer) {
                withdrawLayer(e);
            }
        }
        break;
    }
    case NodeKind::menu: {
        const auto& n = as<MenuNode>(e);
        ElementState& s = stateFor(e);
        e->role = Role::menu;
        children.inSlot(plainButton(n.label, [this, id] { openMenu(id); }, Role::button, {}), slotContent, env);
        if (s.menuOpen) {
            auto close = [this, id] {
                if (Element* m = lookup(id); m && m->state) {
                    m->state->menuOpen = false;
                    markForRebuild(m);
                }
            };
            // The actions are copied from the node, so the list does not depend on the node
            // staying alive.
            requestLayer(e, LayerKind::menu, mixIdentity(id, slotMenu, 0), env,
                         [actions = n.actions, close, env] { return menuList(actions, close, *env); }, close, close);
        } else if (s.layer) {
            withdrawLayer(e);
        }
        break;
    }
    case NodeKind::disclosure: {
        const auto& n = as<DisclosureNode>(e);
        e->role = Role::disclosure;
        children.inSlot(disclosureGroup(n, *env), slotContent, env);
        break;
    }
    default:
        break;
    }
}

}  // namespace ui
