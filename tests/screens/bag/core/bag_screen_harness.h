#pragma once
#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "design/theme/theme_source.h"
#include "screens/bag/cart_view.h"
#include "screens/bag/checkout_view.h"
#include "store/core/store_harness.h"
#include "support/store_arranger.h"
#include "ui/testing/test_host.h"
#include "ui/ui.h"

namespace bagtest {

using testsupport::arrange;

using storetest::FakeDeli;

inline const QString orderA = storetest::orderA;
inline const QString orderB = storetest::orderB;
inline const QString paymentPage = storetest::paymentPage;

// The checkout screen's contact fields, by their placeholders.
inline const ui::Query nameField = ui::byPlaceholder(QStringLiteral("Name for pickup"));
inline const ui::Query emailField = ui::byPlaceholder(QStringLiteral("Email for receipt (optional)"));
inline const ui::Query phoneField = ui::byPlaceholder(QStringLiteral("Phone (optional)"));

inline APIStatus openStatus(std::int64_t prepMinutes = 15) {
    return APIStatus{true, QStringLiteral("Online ordering connected"), true, true, std::nullopt, prepMinutes};
}

// A bag line of a menu item the store knows ("club", $12.00 each unless told).
inline CartLine clubLine(std::int64_t quantity = 1, std::int64_t unitPrice = 1200) {
    CartLine l = storetest::line(QStringLiteral("club"), quantity, unitPrice);
    l.name = QStringLiteral("Club");
    l.pricingResolved = true;
    return l;
}

// The accessible name of the one button whose name starts so (a value row's button reads "LABEL value").
inline QString buttonStartingWith(ui::TestHost& t, const QString& start) {
    QString name;
    for (const ui::Found& button : t.findAll(ui::byRole(ui::Role::button)))
        if (button.label().startsWith(start)) name = button.label();
    return name;
}

// A button whose accessible name starts so (a label with a symbol or a value reads on after its title).
inline ui::Query buttonNamed(const QString& start) {
    const ui::Query button = ui::byRole(ui::Role::button);
    return {[button, start](const ui::Element& e) { return button.matches(e) && ui::accessibleName(e).startsWith(start); },
            QStringLiteral("button named ") + start + QStringLiteral("\u2026")};
}

// Whether anything shows exactly this text (it may show more than once, as a subtotal does).
inline bool shows(ui::TestHost& t, const QString& text) { return !t.findAll(ui::byText(text)).empty(); }

// The sheet that holds the bag, as the app's root presents it.
class Sheet : public ui::ObservableObject {
public:
    ui::Published<bool> isPresented{this, true};
};

// The bag sheet on an in-memory store, the scripted service and virtual time: the store's platform and the test
// driver share one executor, so the screens' tasks and the store's requests run together.
class BagScreen {
public:
    explicit BagScreen(ui::Size window = {390, 844}) : window_(window) {
        store = std::make_shared<AppStore>(Platform{h.executor, h.wallClock, h.transport, h.defaults,
                                                    h.refusingKeychain, h.notifier, h.push, h.opener, *h.bundle});
        arrange(store->apiStatus, openStatus());
        MenuItem club = storetest::item(QStringLiteral("club"), 1200);
        club.name = QStringLiteral("Club");
        arrange(store->menu, QList<MenuItem>{club});
    }
    ~BagScreen() {
        host.reset();
        store.reset();
    }

    // The bag sheet over an empty page, as the app's root presents it; `size` is the customer's text size.
    std::function<ui::View()> shell(std::optional<ui::DynamicTypeSize> size = std::nullopt) const {
        return [s = store, sheet = sheet, theme = theme, size] {
            ui::View page = ui::Text(QStringLiteral("Menu home"))
                                .sheet(ui::bind(sheet->isPresented),
                                       [] { return ui::NavigationStack(ui::Screen<CartView>()); })
                                .environmentObject(s)
                                .environmentObject(sheet)
                                .environmentObject(theme);
            return size ? page.dynamicTypeSize(*size) : page;
        };
    }

    // The bag sheet in the test driver.
    ui::TestHost& open(ui::DynamicTypeSize size = ui::DynamicTypeSize::large) {
        host = std::make_unique<ui::TestHost>(h.executor, shell(size), window_);
        host->settle();
        return *host;
    }

    // The bag, then the checkout screen pushed from its link.
    ui::TestHost& openCheckout(ui::DynamicTypeSize size = ui::DynamicTypeSize::large) {
        open(size);
        host->tap(ui::byRole(ui::Role::button, checkoutLinkName()));
        return *host;
    }
    QString checkoutLinkName() {
        QString name = buttonStartingWith(*host, QStringLiteral("REVIEW CHECKOUT"));
        return name.isEmpty() ? buttonStartingWith(*host, QStringLiteral("PRICE CONFIRMATION NEEDED")) : name;
    }

    // The scripted service's standing answers for a checkout that reaches the payment page.
    void serviceTakesCheckouts(const QString& id = orderA) {
        h.service.on(QStringLiteral("POST quotes"), storetest::ok(storetest::quoteJSON()));
        h.service.on(QStringLiteral("POST checkouts"), storetest::ok(storetest::checkoutJSON(id)));
        h.service.on(QStringLiteral("GET pickup/slots"), storetest::ok(storetest::pickupJSON({})));
    }
    // An order the store can look up: its token in the keychain and the store's pending checkout.
    void pendingPayment(const QString& id = orderA, std::optional<QString> url = paymentPage) {
        h.putSecure(id, QStringLiteral("token-") + id);
        arrange(store->pendingCheckout, storetest::pending(id, url));
        arrange(store->cart, QList<CartLine>{clubLine()});
    }
    QString orderRoute(const QString& id = orderA) { return QStringLiteral("GET orders/") + id; }

    ui::TestHost& t() { return *host; }
    bool sheetIsOpen() const { return sheet->isPresented.get(); }

    storetest::StoreHarness h;
    std::shared_ptr<AppStore> store;
    std::shared_ptr<Sheet> sheet = std::make_shared<Sheet>();
    // The site theme as the app hands it down: from the store's defaults.
    std::shared_ptr<ThemeSource> theme = std::make_shared<ThemeSource>(h.defaults);
    std::unique_ptr<ui::TestHost> host;

private:
    ui::Size window_;
};

}  // namespace bagtest
