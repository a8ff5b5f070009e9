#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "model/menu/menu_item.h"
#include "model/menu/menu_option_group.h"
#include "platform/json/value.h"
#include "platform/runtime/date.h"
#include "service/api_client.h"

// GET "config": the cheap poll that tells whether the menu changed.
struct APIClient::RemoteConfiguration {
    bool checkoutEnabled = false;
    QString menuRevision;  // never empty (blanks are allowed)

    static std::optional<RemoteConfiguration> decode(const json::Value& value);
    bool operator==(const RemoteConfiguration&) const = default;
};

// The deli's ordering state, sent with the menu.
struct APIClient::Ordering {
    bool acceptingOrders = false;
    bool checkoutEnabled = false;
    bool openNow = false;
    std::optional<QString> nextOpen;  // date-time text, parsed when the menu is validated
    std::int64_t prepMinutes = 0;

    static std::optional<Ordering> decode(const json::Value& value);
};

// One menu item as the service sends it.
struct APIClient::RemoteItem {
    QString id;
    QString name;
    std::optional<QString> shortName;
    QString category;
    std::optional<std::int64_t> basePriceCents;
    std::optional<QString> priceStatus;
    std::optional<QString> availabilityStatus;
    QString priceLabel;
    std::optional<bool> variablePrice;
    QString description;
    std::optional<QString> image;
    bool soldOut = false;
    std::optional<bool> uiSelectable;
    bool popular = false;
    bool vegetarian = false;
    std::optional<bool> glutenFree;
    std::optional<QStringList> allergens;
    std::optional<QList<MenuOptionGroup>> optionGroups;

    static std::optional<RemoteItem> decode(const json::Value& value);
    // The app's item, given the image name already worked out from `image`.
    MenuItem menuItem(const QString& imageName) const;
};

// The body of GET "menu".
struct APIClient::RemoteMenu {
    std::optional<QString> revision;
    Ordering ordering;
    QList<RemoteItem> items;

    static std::optional<RemoteMenu> decode(const json::Value& value);
};

// A menu fit to replace the one shown: at least one item, unique non-empty ids, names, prices of 0 or more.
struct APIClient::MenuResult {
    std::optional<QString> revision;
    QList<MenuItem> items;  // in the service's order
    bool acceptingOrders = false;
    bool checkoutEnabled = false;
    bool openNow = false;
    std::optional<Date> nextOpenAt;
    std::int64_t prepMinutes = 1;

    bool operator==(const MenuResult&) const = default;
};
