#pragma once

#include "ui/ui.h"

// The Visit tab's screen. For now the deli's name and address, published or built in.
class VisitView final : public ui::Component {
public:
    ui::View body() override;
};
