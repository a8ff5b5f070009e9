#pragma once

#include "ui/ui.h"

// The Menu tab's screen. For now the pickup strip and the items the store holds, each opening the item screen.
class MenuHomeView final : public ui::Component {
public:
    ui::View body() override;
};
