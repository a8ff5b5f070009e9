#pragma once

#include "ui/ui.h"

// The Saved tab's screen. For now the names of the saved usuals and of the favourite menu items.
class FavoritesView final : public ui::Component {
public:
    ui::View body() override;
};
