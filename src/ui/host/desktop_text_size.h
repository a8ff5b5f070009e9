#pragma once

#include <functional>
#include <memory>

#include "ui/graphics/font.h"

namespace ui {

class ViewTree;

// The text size the desktop asks for: the environment's QUENDERHOFS_TEXT_SIZE (a step's name, for the run) when
// set; else GNOME's text-scaling factor (org.gnome.desktop.interface "text-scaling-factor"); where that schema is
// not installed, the application font's size against the size desktops ship it at. Needs the QGuiApplication.
DynamicTypeSize desktopTextSize();

// The application font's size as a text-scaling factor: desktops without GNOME's settings (KDE Plasma, Xfce,
// LXQt, MATE) ship a 10-point interface font, so a customer's 12 points ask for text 1.2 times as large. A smaller
// font reads as the default: Qt's own fallback without a desktop theme is 9 points, which nobody chose.
double textScaleOfApplicationFont(double pointSize);

// Tells `changed` the desktop's new text size whenever it changes, for as long as it lives (the desktop's notice
// comes through the event loop). An override in the environment holds for the whole run.
class DesktopTextSizeWatch {
public:
    explicit DesktopTextSizeWatch(std::function<void(DynamicTypeSize)> changed);
    ~DesktopTextSizeWatch();
    DesktopTextSizeWatch(const DesktopTextSizeWatch&) = delete;
    DesktopTextSizeWatch& operator=(const DesktopTextSizeWatch&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Gives the tree's root the desktop's text size now and again whenever it changes, which rebuilds and re-lays the
// window out; it follows for as long as the returned watch lives.
std::unique_ptr<DesktopTextSizeWatch> followDesktopTextSize(ViewTree& tree);

}  // namespace ui
