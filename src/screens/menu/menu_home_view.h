#pragma once

#include "ui/ui.h"

// The Menu tab's screen. For now the pickup strip and the names of the items the store holds.
class MenuHomeView final : public ui::Component {
public:
    ui::View body() override;
};
