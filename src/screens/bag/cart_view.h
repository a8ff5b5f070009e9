#pragma once

#include "ui/ui.h"

// The bag screen, the root of the bag sheet. For now the bag's lines and a button that closes the sheet.
class CartView final : public ui::Component {
public:
    ui::View body() override;
};
