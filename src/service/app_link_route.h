#pragma once
#include <QString>

// A parsed app link: the payment page's return, an order, a menu item, or a tab.
struct AppLinkRoute {
    enum class Kind { checkoutReturn, order, menuItem, section };
    enum class CheckoutResult { returned, cancelled };
    enum class Section { saved, visit };

    Kind kind = Kind::section;
    CheckoutResult result = CheckoutResult::returned;  // checkoutReturn only
    QString id;                                        // the order id or the menu item id
    Section tab = Section::saved;                      // section only: the tab to open

    static AppLinkRoute checkoutReturn(CheckoutResult result, QString orderID) {
        return {Kind::checkoutReturn, result, std::move(orderID), Section::saved};
    }
    static AppLinkRoute order(QString id) { return {Kind::order, CheckoutResult::returned, std::move(id), Section::saved}; }
    static AppLinkRoute menuItem(QString id) {
        return {Kind::menuItem, CheckoutResult::returned, std::move(id), Section::saved};
    }
    static AppLinkRoute section(Section tab) { return {Kind::section, CheckoutResult::returned, {}, tab}; }

    bool operator==(const AppLinkRoute&) const = default;
};
