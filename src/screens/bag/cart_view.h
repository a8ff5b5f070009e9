#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/cart/cart_line.h"
#include "model/menu/menu_item.h"
#include "ui/ui.h"

class AppStore;

// The bag screen, the root of the bag sheet's navigation stack: the bag's lines with their prices, quantity
// steppers, EDIT (the item screen for the line), REMOVE and saving a line as a usual, the estimated subtotal, and
// the way into checkout. Every change goes through the store; while a checkout is open the bag is locked and
// every control that would change it is disabled.
class CartView final : public ui::Component {
public:
    // Navigation values: EDIT pushes the item screen for a line, the checkout link the checkout screen.
    struct EditLine {
        MenuItem item;
        CartLine line;
    };
    struct CheckoutRoute {};

    // The longest usual name the alert lets through, counted before trimming.
    static constexpr qsizetype usualNameLimit = 60;

    ui::View body() override;

    // Screen state: the line being saved as a usual (the alert shows while it is present) and the name typed.
    ui::Published<std::optional<CartLine>> lineToSave{this};
    ui::Published<QString> usualName{this};

    // The list.
    ui::View content();
    ui::View mainColumn();
    ui::View header();
    ui::View itemCountBadge();
    ui::View pickupLine();
    QString pickupStatusLine() const;
    ui::View lineRow(const CartLine& line);
    ui::View lineContent(const CartLine& line);
    ui::View lineActionsLayout(const CartLine& line);
    ui::View stepperBox(const CartLine& line);
    ui::View quantityStepper(const CartLine& line);
    ui::View lineActions(const CartLine& line);
    ui::View summary();
    void stepQuantity(const CartLine& line, std::int64_t by);
    void remove(const CartLine& line);
    void beginSavingUsual(const CartLine& line);

    // The checkout block and the usual alert.
    ui::View checkoutBar();
    ui::View checkoutBlock();
    ui::View checkoutSection();
    ui::View checkoutLinkLabel();
    ui::View checkoutUnavailablePanel();
    QString checkoutUnavailableMessage() const;
    ui::Binding<bool> isSaveAlertPresented();
    std::vector<ui::AlertAction> saveUsualAlertActions();
    static bool isUsualNameAcceptable(const QString& name);
    // Saves `line` (the line the alert was opened for) under the typed name; nothing without a line.
    void saveLineAsUsual(const std::optional<CartLine>& line);

private:
    AppStore& store() const;
    bool isAccessibilitySize() const;
};
