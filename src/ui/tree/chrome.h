#pragma once

// The views the tree draws around screens: button looks, tab and navigation bars, alerts, dialogs, menus,
// segmented controls and disclosure headers. Built from the same vocabulary as screens.

#include <functional>
#include <optional>
#include <vector>

#include "ui/environment.h"
#include "ui/node.h"
#include "ui/tree/element.h"
#include "ui/view.h"

namespace ui {

View defaultButtonStyle(const ButtonConfiguration& config, const EnvironmentValues& env);
// A button showing its label as it is, with a role and title to be found by, and the part it plays in an alert
// (the keyboard's Escape takes the cancel button).
View plainButton(View label, std::function<void()> action, Role role, QString title,
                 ButtonRole buttonRole = ButtonRole::none);

View segmentedControl(const PickerNode& picker, const EnvironmentValues& env);
View menuPickerButton(const PickerNode& picker, std::function<void()> open);
std::vector<MenuAction> menuPickerActions(const PickerNode& picker);
// An open menu's list, in the popover style: its rows, the chosen one marked (and read as chosen).
View menuList(const std::vector<MenuAction>& actions, std::function<void()> close, const EnvironmentValues& env);
View disclosureGroup(const DisclosureNode& node, const EnvironmentValues& env);

View tabBar(const TabViewNode& tabs, int selection, const EnvironmentValues& env);
// The same tabs as a view switcher along the top of a wide window: each symbol beside its title, in the same
// order, colours and background, the chosen one marked by a rule in the tint.
View viewSwitcher(const TabViewNode& tabs, int selection, const EnvironmentValues& env);

struct NavigationBarPreferences {
    QString title;
    std::vector<ToolbarItem> items;
    std::optional<Color> background;
    bool hidden = false;
    double minHeight = 44;
};
// What the screen on top of a navigation stack asks of the bar, from its bar settings outermost first (the
// outermost setting wins).
NavigationBarPreferences navigationBarPreferences(const std::vector<Element*>& settings);
View navigationBar(const NavigationBarPreferences& prefs, std::function<void()> back, const EnvironmentValues& env);

View sheetContainer(View content);
// An alert in the middle of the window; its buttons wear the tint.
View alertBox(const AlertNode& alert, const EnvironmentValues& env);
// A confirmation dialog in the popover style: its title, its actions and a cancel button, one panel.
View dialogBox(const AlertNode& dialog, const EnvironmentValues& env);

}  // namespace ui
