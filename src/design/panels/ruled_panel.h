#pragma once

#include "ui/view.h"

// The soft panel: the panel fill behind the content, reaching under the window edges it touches, a border-colour
// rule of the border width over the top edge and a lighter one (58 % opacity, thin stroke width) over the bottom
// edge. The rules lie inside the content's bounds; the content gets no padding.
struct RuledPanel {
    ui::View body(ui::View content) const;
};
