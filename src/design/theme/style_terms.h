#pragma once

#include "ui/graphics/color.h"
#include "ui/graphics/geometry.h"
#include "ui/view.h"

// The few drawing terms every screen uses, written once.

// A rule: a full-width rectangle of `height` filled with `color`, meant to be laid over an edge.
ui::View ruleBar(ui::Color color, double height);
// `content` with a rule laid over its top or bottom edge, inside its bounds.
ui::View ruledAlong(ui::View content, ui::Edge edge, ui::Color color, double height);
// `content` with a rectangle outline stroked inside its edge (butt caps, miter joins, miter limit 10); the outline
// takes no taps.
ui::View outlined(ui::View content, ui::Color color, double lineWidth);
