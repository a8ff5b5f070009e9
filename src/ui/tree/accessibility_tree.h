#pragma once

// What a screen reader, and the keyboard, see of a laid-out view tree: the things a person can read or use, in
// reading order, each with its role, name, value, hint and state. Built afresh from the element tree whenever
// asked; identities are the elements', so they survive rebuilds.

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "ui/graphics/geometry.h"
#include "ui/view.h"

namespace ui {

class ViewTree;
struct Element;

enum class AccessibleRole {
    window,      // the whole window (the root)
    sheet,       // a presented sheet, shown modally
    menu,        // an open pop-up menu's list
    alert,       // an alert or a confirmation dialog
    tabList,     // the tab bar
    group,       // a named group of choices (a segmented picker)
    tab,         // one of its items
    button,
    link,
    toggle,
    textField,
    slider,
    popUpButton,  // a menu picker or a menu: opens a list of choices
    radioButton,  // a segment of a segmented picker, or a choice that excludes the others of its group
    checkBox,     // a choice taken or left on its own
    disclosure,   // the header of a disclosure group
    text,
    image,
    progress,
};

struct AccessibleElement {
    std::uint64_t id = 0;  // the element it stands for; activating it means tapping that element
    AccessibleRole role = AccessibleRole::text;
    QString label;
    QString value;
    QString hint;
    int headingLevel = 0;            // 1: a screen's title, 2: a section's; 0: not a heading
    // The value is a text the screen gave to be said with the name (a slider's "Up to $15.00"), not the
    // control's own number.
    bool spokenValue = false;
    std::optional<Announcement> announcement;  // told to a screen reader when it changes (or arrives)
    bool enabled = true;
    bool selected = false;           // the shown tab, the chosen segment
    std::optional<bool> checked;     // toggles, radio buttons and check boxes
    std::optional<bool> expanded;    // disclosure headers
    bool onScreen = true;            // not scrolled away or clipped off
    Rect frame;                      // window points
    std::vector<AccessibleElement> children;  // containers only

    bool isHeading() const { return headingLevel > 0; }
    // A control a person can operate: it takes the keyboard focus in turn.
    bool isControl() const;
    // What a screen reader says for it: the label, then the value.
    QString spokenName() const;
};

// The window's accessible elements: those of the topmost layer only, as presentations are modal. A presented
// layer is one container (a sheet or an alert) holding its elements.
AccessibleElement accessibilityTree(const ViewTree& tree);

// The controls of `root` in reading order, containers looked into: the order of the Tab key.
std::vector<const AccessibleElement*> focusOrder(const AccessibleElement& root);
// The element with identity `id` in `root`, or null.
const AccessibleElement* findAccessible(const AccessibleElement& root, std::uint64_t id);
// The control after (or before) the element with identity `from` in reading order, going round at the ends: from a
// heading the keyboard stands on, the control that follows it. When `from` is not there (or not given), the first
// (or the last) control. Null when there is none.
const AccessibleElement* nextInFocusOrder(const AccessibleElement& root, std::optional<std::uint64_t> from, bool forward);
// Where the keyboard lands when a screen, sheet, alert or menu comes up: its title (the first level-1 heading),
// else a menu's chosen entry, else its first control. Null when it has none of them.
const AccessibleElement* landingElement(const AccessibleElement& root);

}  // namespace ui
