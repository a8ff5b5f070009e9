#pragma once

namespace ui {

class HostWindow;

// Describes host windows to the desktop's screen readers through Qt's accessibility interfaces: the window's
// accessibility tree (what a person can read or use on the topmost layer, with roles, names, values, hints,
// headings and states) as accessible objects a screen reader reads, moves through and activates. Installed
// once, by the first window.
void installHostAccessibility();

// After an update of `window`: tells listening screen readers what changed (the elements, names, states and
// the keyboard focus). Does nothing while no screen reader listens.
void notifyHostAccessibility(HostWindow& window);

}  // namespace ui
