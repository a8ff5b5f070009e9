#pragma once

#include "ui/ui.h"

// The Menu tab's screen. For now a plain list: the service status and the names of the items the store holds.
class MenuHomeView final : public ui::Component {
public:
    ui::View body() override;
};
