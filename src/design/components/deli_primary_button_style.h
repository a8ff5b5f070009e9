#pragma once

#include "ui/environment.h"
#include "ui/view.h"

// The full-width outlined button of every main action. Colours come from two flags, enabled first, so a disabled
// button never shows the pressed look: enabled and pressed, white on the accent colour; enabled, the foreground
// colour on the background colour; disabled, muted foreground on the fixed muted beige.
struct DeliPrimaryButtonStyle {
    ui::View makeBody(const ui::ButtonConfiguration& configuration) const;
    ui::View operator()(const ui::ButtonConfiguration& configuration) const { return makeBody(configuration); }
};
