#pragma once

#include <QString>
#include <optional>

#include "ui/view.h"

// Pads a block by the layout word the deli published for its section, scaled by the theme's spacing ("spacing",
// default 1, from 0.8 to 1.35): "compact" 8 x s leading and trailing, then 2 x s top and bottom; "featured"
// 7 x s top and bottom only; anything else (the comparison is exact) leaves the block as it is.
struct OwnerSectionLayout {
    std::optional<QString> layout;

    explicit OwnerSectionLayout(std::optional<QString> layout) : layout(std::move(layout)) {}
    ui::View body(ui::View content) const;
};
