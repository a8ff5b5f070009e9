#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "platform/json/value.h"

// One choice of an option group.
struct MenuOption {
    QString id;
    QString name;
    std::optional<std::int64_t> priceDeltaCents;  // absent: any price built on the option is unconfirmed
    std::int64_t selectionMin = 0;
    std::optional<std::int64_t> selectionMax;     // absent: no per-option cap
    bool topping = false;
    QStringList allergens;
    std::optional<QString> ingredientID;
    std::optional<QString> ingredientKind;
    std::optional<QString> action;                // "add", "omit" or "substitute"
    QString priceStatus = QStringLiteral("confirmed");
    QString availabilityStatus = QStringLiteral("listed");
    bool orderable = true;
    bool uiSelectable = true;
    bool soldOut = false;

    // One rule for the item screen and the selection rules: may the customer choose it now.
    bool isAvailable() const;

    bool operator==(const MenuOption&) const = default;
};

size_t qHash(const MenuOption& option, size_t seed = 0);

// The menu JSON form (snake-case keys, generous defaults), shared by the catalogue and the service's menu.
json::Value encode(const MenuOption& option);
std::optional<MenuOption> decodeMenuOption(const json::Value& value);
