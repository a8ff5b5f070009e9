/*
 * Composes buttons, pickers, menus, bars, sheets, alerts and dialogs out of ordinary views. The
 * functions keep no state of their own: they read the node, its bindings and the environment once,
 * when called, and return a view of that moment, so a changed value shows only after the view is
 * composed again. Most of what can be pressed goes through plainButton, whose action either writes
 * to a binding or calls back to the caller. Pickers shown as menus take two steps:
 * menuPickerActions marks the chosen option with the symbol "checkmark", and menuList recognises a
 * choice by that same string, so the two must agree on it.
 */
#include "ui/tree/chrome.h"

#include <algorithm>

#include "ui/controls.h"
#include "ui/views.h"

namespace ui {

namespace {
// Translucent, so a rule darkens whatever lies behind it and does not need a colour for each
// background.
constexpr Color kSeparator = Color::rgb(60, 60, 67, 0.29);
constexpr Color kPanel = Color::rgb(242, 242, 247);
// Shared by disabled buttons and by tabs that are not selected; changing it alters both.
constexpr Color kInactive = Color::rgb(153, 153, 153);

// The axis is the direction the line runs in: a horizontal rule fixes its height at 0.5 and leaves
// its width to the layout, a vertical one the reverse.
View separator(Axis axis) {
    return axis == Axis::horizontal ? ColorView(kSeparator).frame(std::nullopt, 0.5)
                                    : ColorView(kSeparator).frame(0.5, std::nullopt);
}
}  // namespace

// The order of the tests is the precedence: a disabled destructive button is grey, not red, and
// the tint is left for enabled buttons of any other role. Pressing halves the opacity whatever
// colour was chosen.
View defaultButtonStyle(const ButtonConfiguration& config, const EnvironmentValues& env) {
    const Color colour = !config.isEnabled ? kInactive
                         : config.role == ButtonRole::destructive ? Color::red()
                                                                  : env.tint;
    return config.label.foreground(colour).opacity(config.isPressed ? 0.5 : 1);
}

// Takes two different roles that are easy to swap: `role` becomes the node's elementRole, while
// `buttonRole` becomes its `role`. The node is marked as not styled, and callers here give the
// label its colours themselves before passing it in.
View plainButton(View label, std::function<void()> action, Role role, QString title, ButtonRole buttonRole) {
    auto node = std::make_shared<ButtonNode>();
    node->label = std::move(label);
    node->action = std::move(action);
    node->role = buttonRole;
    node->elementRole = role;
    node->title = std::move(title);
    node->styled = false;
    return View(node);
}

// Builds one segment per option, each asking for all the width it can get. The selected index is
// compared, never used to look up an option, so an index outside the list (such as -1) just leaves
// no segment highlighted.
View segmentedControl(const PickerNode& picker, const EnvironmentValues&) {
    const int selected = picker.selectedIndex.get();
    std::vector<View> segments;
    for (std::size_t i = 0; i < picker.options.size(); ++i) {
        const bool on = int(i) == selected;
        View label = Text(picker.options[i])
                         .font(on ? Font::footnote().weight(FontWeight::semibold) : Font::footnote())
                         .foreground(Color::primary())
                         .lineLimit(1)
                         .padding(Edges::horizontal, 6)
                         .frame(FrameLimits{.maxWidth = infinity, .minHeight = 28})
                         .background(on ? RoundedRectangle(7).fill(Color::white()).padding(2) : Empty());
        // The action runs long after this call, when the picker reference may be gone, so it holds
        // its own copy of the binding and of the index.
        segments.push_back(plainButton(label, [b = picker.selectedIndex, i] { b.set(int(i)); }, Role::button,
                                       picker.options[i]));
    }
    return HStack(VAlign::center, 0, std::move(segments)).background(RoundedRectangle(9).fill(Color::rgb(118, 118, 128, 0.12)));
}

// Shows the current option beside the chevrons. With three options, a selected index of -1 or 3
// fails the range test and gives an empty text and title instead of reading outside the list.
View menuPickerButton(const PickerNode& picker, std::function<void()> open) {
    const int selected = picker.selectedIndex.get();
    const QString current = selected >= 0 && std::size_t(selected) < picker.options.size() ? picker.options[selected] : QString();
    return plainButton(HStack(VAlign::center, 4, {Text(current), SystemImage("chevron.up.chevron.down").font(Font::caption())}),
                       std::move(open), Role::button, current);
}

// Makes one entry per option, in order, so that entry i sets the index to i. If the selected index
// matches no option, no entry carries the checkmark, and menuList then treats the list as plain
// commands rather than a choice.
std::vector<MenuAction> menuPickerActions(const PickerNode& picker) {
    std::vector<MenuAction> actions;
    const int selected = picker.selectedIndex.get();
    for (std::size_t i = 0; i < picker.options.size(); ++i)
        actions.push_back({picker.options[i], [b = picker.selectedIndex, i] { b.set(int(i)); }, ButtonRole::none, false,
                           int(i) == selected ? QStringLiteral("checkmark") : QString()});
    return actions;
}

namespace {
// A square panel with an outline, as the app's controls are.
View popoverPanel(View content, const PopoverStyle& style) {
    // The border is an overlay, not part of the background, so it is drawn on top of the rows and
    // their own backgrounds cannot cover it.
    return content.background(ColorView(style.background)).overlay(Rectangle().strokeBorder(style.border, style.borderWidth));
}

// Half as thick as the panel's border but never under 0.5: a border of 2 gives 1, while a border
// of 0.5 would give 0.25 and is raised to 0.5.
View popoverSeparator(const PopoverStyle& style) {
    return ColorView(style.border.opacity(0.35)).frame(std::nullopt, std::max(0.5, style.borderWidth / 2));
}
}  // namespace

// The caller must pass a callable `close`, since it is called without a test; an entry's own
// action may be empty.
View menuList(const std::vector<MenuAction>& actions, std::function<void()> close, const EnvironmentValues& env) {
    const PopoverStyle& style = env.popoverStyle;
    // A menu with a marked entry is a choice among its entries: the marked one is the chosen one.
    const bool choice = std::any_of(actions.begin(), actions.end(), [](const MenuAction& a) { return a.symbol == u"checkmark"; });
    std::vector<View> rows;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const MenuAction& a = actions[i];
        if (i > 0) rows.push_back(popoverSeparator(style));
        // The checkmark takes the tint and other symbols the text colour. The spacer in the row
        // pushes the mark to the far edge.
        View mark = a.symbol.isEmpty() ? Empty() : SystemImage(a.symbol).foreground(a.symbol == u"checkmark" ? env.tint : style.foreground);
        View row = HStack(VAlign::center, 8,
                          {Text(a.title).foreground(a.role == ButtonRole::destructive ? Color::red() : style.foreground), Spacer(),
                           mark})
                       .padding(EdgeInsets{12, 16, 12, 16})
                       .maxWidth()
                       .contentShape();
        // Closes first, so whatever the entry's action does or presents comes after the request to
        // close the menu. Both functions are copied in, because `actions` is only borrowed for
        // this call.
        auto action = [close, run = a.action] {
            close();
            if (run) run();
        };
        // A disabled entry gets an empty function as well as the disabled flag, so it carries
        // nothing that could close the menu.
        View button = plainButton(row, a.disabled ? std::function<void()>() : action, Role::button, a.title).disabled(a.disabled);
        // In a choice every row is described as a radio entry, the unmarked ones as not chosen; a
        // menu of commands gets no such description.
        if (choice) button = button.accessibilityChoice(ChoiceKind::radio, a.symbol == u"checkmark");
        rows.push_back(button);
    }
    return popoverPanel(VStack(HAlign::leading, 0, std::move(rows)), style);
}

// When collapsed, the content is replaced by an empty view rather than hidden, so the returned
// view holds none of it.
View disclosureGroup(const DisclosureNode& node, const EnvironmentValues& env) {
    const bool expanded = node.isExpanded.get();
    View header = HStack(VAlign::center, 8,
                         {node.label, Spacer(),
                          SystemImage(expanded ? "chevron.down" : "chevron.right").font(Font::footnote().bold()).foreground(env.tint)})
                      .contentShape();
    // Toggles the value found at the time of the press, not the `expanded` read above: two presses
    // before the next rebuild cancel each other out.
    View button = plainButton(header, [b = node.isExpanded] { b.set(!b.get()); }, Role::disclosure, {});
    return VStack(HAlign::leading, 0, {button, expanded ? node.content.padding(Edges::top, 8) : Empty()});
}

// Tabs are matched by tag, not by position: with tags 10 and 20, a selection of 20 lights the
// second tab, and a selection of 1 lights none. The highlight follows the `selection` argument,
// while a press writes the tag to the binding in `tabs`.
View tabBar(const TabViewNode& tabs, int selection, const EnvironmentValues& env) {
    std::vector<View> items;
    for (const Tab& tab : tabs.tabs) {
        const bool on = tab.tag == selection;
        View item = VStack(HAlign::center, 2,
                           {SystemImage(tab.symbol).font(Font::fixed(20)),
                            Text(tab.title).font(Font::fixed(10, FontWeight::medium)).lineLimit(1)})
                        .foreground(on ? env.tint : kInactive)
                        .padding(EdgeInsets{6, 0, 4, 0})
                        .maxWidth()
                        .contentShape();
        items.push_back(plainButton(item, [b = tabs.selection, tag = tab.tag] { b.set(tag); }, Role::tabItem, tab.title));
    }
    // The rule and the background run the window's width when the bar keeps to a readable column.
    return VStack(HAlign::center, 0,
                  {separator(Axis::horizontal).ignoresSafeArea(Edges::horizontal), HStack(VAlign::top, 0, std::move(items))})
        .background(ColorView(env.tabBarBackground).ignoresSafeArea(Edges::bottom | Edges::horizontal));
}

// The counterpart of tabBar for the top edge: symbol and title sit side by side, the rule lies
// below the items, and the background reaches into the top safe area instead of the bottom one.
// The selected item's bar, 3 high, is an overlay, so selecting a tab does not change any item's
// size.
View viewSwitcher(const TabViewNode& tabs, int selection, const EnvironmentValues& env) {
    std::vector<View> items;
    for (const Tab& tab : tabs.tabs) {
        const bool on = tab.tag == selection;
        const Color colour = on ? env.tint : kInactive;
        View item = HStack(VAlign::center, 8,
                           {SystemImage(tab.symbol).font(Font::fixed(18)),
                            Text(tab.title).font(Font::fixed(14, FontWeight::semibold)).lineLimit(1)})
                        .foreground(colour)
                        .padding(EdgeInsets{11, 18, 11, 18})
                        .overlay(on ? ColorView(env.tint).frame(std::nullopt, 3) : Empty(), Alignment::bottom())
                        .contentShape();
        items.push_back(plainButton(item, [b = tabs.selection, tag = tab.tag] { b.set(tag); }, Role::tabItem, tab.title));
    }
    // Centred in the window; its background and rule run the window's width.
    return VStack(HAlign::center, 0,
                  {HStack(VAlign::center, 4, std::move(items)).maxWidth(), separator(Axis::horizontal).ignoresSafeArea(Edges::horizontal)})
        .background(ColorView(env.tabBarBackground).ignoresSafeArea(Edges::top | Edges::horizontal));
}

// Merges the settings field by field: the first element that sets a field wins, and later ones
// only fill what is still unset. If the first sets a title and the second a title and a
// background, the result has the first title and the second background. The order of `settings`
// therefore matters, and each element must hold a NavigationBarNode.
NavigationBarPreferences navigationBarPreferences(const std::vector<Element*>& settings) {
    NavigationBarPreferences p;
    // These flags record that a field was given, whatever its value: an empty title or a `hidden`
    // of false from an earlier element still blocks a later one.
    bool titleSet = false, backgroundSet = false, hiddenSet = false, heightSet = false;
    for (const Element* e : settings) {
        const auto& n = e->as<NavigationBarNode>();
        if (n.title && !titleSet) {
            p.title = *n.title;
            titleSet = true;
        }
        if (n.background && !backgroundSet) {
            p.background = n.background;
            backgroundSet = true;
        }
        if (n.hidden && !hiddenSet) {
            p.hidden = *n.hidden;
            hiddenSet = true;
        }
        if (n.minHeight && !heightSet) {
            p.minHeight = *n.minHeight;
            heightSet = true;
        }
        // Items are not overridden but gathered from all elements, in the order of `settings`.
        for (const auto& item : n.items) p.items.push_back(item);
    }
    return p;
}

// Lays out the merged preferences in three slots: leading, middle and trailing. An empty `back`
// means no back button. `prefs.hidden` is not read here, so leaving the bar out is up to the
// caller.
View navigationBar(const NavigationBarPreferences& prefs, std::function<void()> back, const EnvironmentValues& env) {
    std::vector<View> leading, trailing;
    std::optional<View> principal;
    if (back) {
        leading.push_back(plainButton(HStack(VAlign::center, 3, {SystemImage("chevron.left").font(Font::body().weight(FontWeight::semibold)),
                                                                 Text("Back")})
                                          .foreground(env.tint)
                                          .contentShape(),
                                      back, Role::backButton, QStringLiteral("Back")));
    }
    // Leading items follow the back button, which was added first. There is one principal slot, so
    // with several principal items the last one is shown.
    for (const ToolbarItem& item : prefs.items) {
        if (item.placement == ToolbarPlacement::leading) leading.push_back(item.content);
        else if (item.placement == ToolbarPlacement::principal) principal = item.content;
        else if (item.placement == ToolbarPlacement::trailing) trailing.push_back(item.content);
    }
    // A principal item replaces the title altogether, including its header marking for
    // accessibility.
    View title = principal ? *principal
                           : (prefs.title.isEmpty() ? Empty()
                                                    : Text(prefs.title).font(Font::headline()).lineLimit(1).accessibilityHeader(1));
    // The title in the middle of the bar, or as near it as the buttons on either side allow (at large text sizes
    // they grow), and never under them.
    auto row = std::make_shared<StackNode>();
    row->axis = StackAxis::horizontal;
    row->alignment = {HAlign::center, VAlign::center};
    row->spacing = 12;
    row->centresMiddle = true;
    // Each slot is a stack, so an empty one keeps its place (empty views take none).
    row->children = {HStack(VAlign::center, 12, std::move(leading)), ZStack({title}),
                     HStack(VAlign::center, 12, std::move(trailing))};
    // The height is a minimum, so taller content makes the bar grow. The background reaches under
    // the top safe area while the row itself stays below it.
    return View(row)
        .padding(Edges::horizontal, 16)
        .frame(FrameLimits{.maxWidth = infinity, .minHeight = prefs.minHeight})
        .background(ColorView(prefs.background.value_or(Color::rgb(249, 249, 249))).ignoresSafeArea(Edges::top | Edges::horizontal));
}

// Takes all the space offered and keeps shorter content at the top. The fill and the clip use the
// same radius of 10, so change them together.
View sheetContainer(View content) {
    // Clipped to its rounded corners: the content's own backgrounds would square them off.
    return content.frame(FrameLimits{.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::top()})
        .background(RoundedRectangle(10).fill(Color::white()))
        .clipShape(10);
}

namespace {
// The button of both alerts and dialogs. Destructive actions are red even when disabled, because
// disabling only fades the button to 0.4.
View alertButton(const AlertAction& action, const Binding<bool>& isPresented, bool bold, Color tint) {
    const Color colour = action.role == ButtonRole::destructive ? Color::red() : tint;
    View label = Text(action.title)
                     .font(bold ? Font::body().weight(FontWeight::semibold) : Font::body())
                     .foreground(colour)
                     .lineLimit(1)
                     .padding(Edges::vertical, 11)
                     .maxWidth()
                     .contentShape();
    return plainButton(label,
                       [isPresented, run = action.action] {
                           // Dismisses before running the action, so an action that sets the same
                           // binding to true again is not undone by the dismissal.
                           isPresented.set(false);
                           if (run) run();
                       },
                       Role::button, action.title, action.role)
        .disabled(action.disabled)
        .opacity(action.disabled ? 0.4 : 1);
}

// An alert without actions still needs a way out. This button has no action of its own, so it only
// dismisses, and its cancel role makes alertBox show it in bold.
std::vector<AlertAction> actionsOrOK(const AlertNode& alert) {
    if (!alert.actions.empty()) return alert.actions;
    return {AlertAction{QStringLiteral("OK"), ButtonRole::cancel, {}}};
}
}  // namespace

// Stacks the texts and the optional field above the buttons, in a box 270 wide whose height
// follows its content.
View alertBox(const AlertNode& alert, const EnvironmentValues& env) {
    std::vector<View> texts;
    texts.push_back(Text(alert.title).font(Font::headline()).multilineTextAlignment(TextAlignment::center));
    if (!alert.message.isEmpty())
        texts.push_back(Text(alert.message).font(Font::footnote()).multilineTextAlignment(TextAlignment::center));
    if (alert.fieldText)
        // The field asks what the title says: named by it, its prompt describing it.
        texts.push_back(TextField(alert.fieldPlaceholder.value_or(QString()), *alert.fieldText)
                            .accessibilityLabel(alert.title)
                            .font(Font::footnote())
                            .padding(EdgeInsets{5, 6, 5, 6})
                            .background(RoundedRectangle(5).fill(Color::white()))
                            .overlay(RoundedRectangle(5).strokeBorder(kSeparator, 0.5))
                            .padding(Edges::top, 8));
    const auto actions = actionsOrOK(alert);
    std::vector<View> parts{VStack(HAlign::center, 4, std::move(texts)).padding(16).maxWidth(), separator(Axis::horizontal)};
    // Exactly two actions share a row, in the order given; any other number is stacked with rules
    // between them, so three actions make three rows and two rules. A cancel action is bold but,
    // unlike in dialogBox, keeps its place.
    if (actions.size() == 2) {
        parts.push_back(HStack(VAlign::center, 0,
                               {alertButton(actions[0], alert.isPresented, actions[0].role == ButtonRole::cancel, env.tint),
                                separator(Axis::vertical).frame(std::nullopt, 44),
                                alertButton(actions[1], alert.isPresented, actions[1].role == ButtonRole::cancel, env.tint)}));
    } else {
        for (std::size_t i = 0; i < actions.size(); ++i) {
            if (i > 0) parts.push_back(separator(Axis::horizontal));
            parts.push_back(alertButton(actions[i], alert.isPresented, actions[i].role == ButtonRole::cancel, env.tint));
        }
    }
    return VStack(HAlign::center, 0, std::move(parts))
        .frame(270, std::nullopt)
        .background(RoundedRectangle(14).fill(kPanel))
        .accessibilityLabel(alert.title);
}

// Starts with a heading if there is a title or a message, then lists the actions as rows of a
// popover panel.
View dialogBox(const AlertNode& dialog, const EnvironmentValues& env) {
    const PopoverStyle& style = env.popoverStyle;
    std::vector<View> rows;
    if (!dialog.title.isEmpty() || !dialog.message.isEmpty()) {
        rows.push_back(VStack(HAlign::center, 4,
                              {dialog.title.isEmpty() ? Empty() : Text(dialog.title).font(Font::footnote().weight(FontWeight::semibold)),
                               dialog.message.isEmpty() ? Empty() : Text(dialog.message).font(Font::footnote())})
                           .foreground(style.foreground.opacity(0.72))
                           .multilineTextAlignment(TextAlignment::center)
                           .padding(14)
                           .maxWidth());
    }
    // Its actions, then the way out: a cancel button is always offered, last and in bold.
    std::optional<AlertAction> cancel;
    // A cancel action is held back for the end instead of being added in its place; if there are
    // several, the last one is kept.
    for (const AlertAction& a : dialog.actions) {
        if (a.role == ButtonRole::cancel) {
            cancel = a;
            continue;
        }
        // A rule is added only when something is already above it, so a dialog without a heading
        // does not start with one. Heading, Delete and Cancel make five rows with the rules;
        // without the heading there are three.
        if (!rows.empty()) rows.push_back(popoverSeparator(style));
        rows.push_back(alertButton(a, dialog.isPresented, false, env.tint));
    }
    if (!cancel) cancel = AlertAction{QStringLiteral("Cancel"), ButtonRole::cancel, {}};
    if (!rows.empty()) rows.push_back(popoverSeparator(style));
    rows.push_back(alertButton(*cancel, dialog.isPresented, true, env.tint));
    return popoverPanel(VStack(HAlign::center, 0, std::move(rows)), style).accessibilityLabel(dialog.title);
}

}  // namespace ui
