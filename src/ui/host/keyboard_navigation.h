#pragma once

#include <QRectF>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ui/graphics/geometry.h"

class QKeyEvent;
class QPainter;
class QWidget;

namespace ui {

class ViewTree;

// The keyboard as the stand-in for touch. Tab and Shift+Tab move a focus ring through the controls of the
// topmost layer in reading order (into a text field's editor too); Space and Return press the focused control;
// Escape closes the top sheet, menu or dialog, cancels an alert, or leaves a text field; Return in an alert takes
// its default action; Alt+Left goes back from a pushed screen; the arrow keys move a focused slider and otherwise
// scroll, as Page Up, Page Down, Home and End do (keyboard_scrolling.h). Each layer remembers its own focused
// control, so closing a sheet gives the focus back to what opened it, and whether its ring shows (a layer reached
// by the keyboard shows it; a click, or Escape leaving a field, puts it away), so a key used in an alert leaves no
// ring behind on a window the customer was using with the mouse. In an open menu the arrows move between its
// entries, Return picks one and Escape closes it, the focus going back to its button.
//
// The focus follows the screens, so that a screen reader hears each change: a pushed screen, or a sheet or alert
// that opens, takes it on its title (else on its first control); going back, or closing what opened, gives it
// back to the control it was on; a control that goes away from a screen still shown hands it to the screen's
// title. Landing shows no ring: the first Tab then shows it where the focus landed (a title has none, and Tab
// goes on from it to the control after it).
class KeyboardNavigation {
public:
    KeyboardNavigation(QWidget& window, ViewTree& tree);

    // A key the window (or an editor that did not want it) received; true when it was used.
    bool keyPress(QKeyEvent* event);
    // Tab (forward) or Shift+Tab; false when there is nothing to focus.
    bool moveFocus(bool forward);
    // A click at `p` hides the ring (the ring is for the keyboard); Tab goes on from what was clicked.
    void pointerPressed(Point p);
    // After each update of the tree: forgets controls and layers that are gone.
    void updated();
    void paintRing(QPainter& painter) const;

    // The control that has the keyboard focus in the topmost layer (a focused text field included).
    std::optional<std::uint64_t> focusedControl() const;
    // Where the ring is drawn, in window points; empty while it is hidden.
    std::optional<Rect> ringRect() const;

private:
    std::uint64_t topLayerId() const;
    bool activateFocused();
    bool escape();
    bool answerAlert(bool cancel);
    bool goBack();
    bool stepSlider(int direction);
    bool scroll(QKeyEvent* event);
    bool moveInMenu(bool down);
    void reveal(std::uint64_t id);
    void repaintRing(const std::optional<Rect>& before);
    bool ringShown() const;
    void showRing(bool shown);
    // The screen shown on top: the top layer and the screen on top of each navigation stack shown in it.
    std::vector<std::uint64_t> currentScreen() const;
    void followScreens();
    void land();

    QWidget& window_;
    ViewTree& tree_;
    std::unordered_map<std::uint64_t, std::uint64_t> focusedByLayer_;
    std::unordered_map<std::uint64_t, bool> ringByLayer_;
    // Where the focus was on each screen left for another, to go back to.
    std::map<std::vector<std::uint64_t>, std::uint64_t> focusByScreen_;
    std::optional<std::vector<std::uint64_t>> screen_;  // as last seen; none before the first update
    std::optional<std::uint64_t> lastFocus_;
    bool lastFocusVisible_ = false;
    std::optional<std::uint64_t> landed_;  // the focus a screen change put there, until the keyboard moves it
    bool landedOnTitle_ = false;           // ... on a title, not a control
};

}  // namespace ui
