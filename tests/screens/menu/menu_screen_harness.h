#pragma once
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <ostream>

#include "design/design_store_harness.h"
#include "model/menu/menu_item.h"
#include "platform/runtime/manual_executor.h"
#include "screens/menu/menu_home_view.h"
#include "screens/menu/menu_sheets.h"
#include "store/app_store.h"
#include "support/store_arranger.h"
#include "ui/testing/test_host.h"
#include "ui/ui.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace menutest {

using testsupport::arrange;

inline MenuItem item(const QString& id, const QString& name, const QString& category, std::int64_t cents,
                     const QString& description = {}) {
    MenuItem m;
    m.id = id;
    m.name = name;
    m.category = category;
    m.priceCents = cents;
    m.priceDisplay = QStringLiteral("$%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    m.description = description;
    return m;
}

// A small deli menu: four sandwiches in two categories and a side.
inline QList<MenuItem> deliMenu() {
    QList<MenuItem> menu{
        item("reuben", "Reuben", "Hot sandwiches", 1250, "Corned beef, sauerkraut and Swiss on grilled rye."),
        item("italian-beef", "Italian Beef", "Hot sandwiches", 1395, "Thin-sliced roast beef, giardiniera, au jus."),
        item("turkey-club", "Turkey Club", "Cold sandwiches", 1150, "Turkey, bacon, lettuce and tomato on sourdough."),
        item("caprese", "Caprese", "Cold sandwiches", 1099, "Fresh mozzarella, tomato and basil with pesto."),
        item("slaw", "Coleslaw", "Sides", 450, "Creamy cabbage slaw with a touch of crème fraîche."),
    };
    menu[0].isPopular = true;
    menu[3].isVegetarian = true;
    return menu;
}

// The store every menu screen test runs on: in-memory parts, virtual time and a theme store of its own.
struct StoreFixture : designtest::StorePlatform<rt::ManualExecutor> {
    StoreFixture() : store(std::make_shared<AppStore>(platform())) {}
    std::shared_ptr<AppStore> store;
};

// A screen that offers items for comparison and keeps the choice, as the menu and saved tabs do: it presents the
// compare sheet while its flag is set and closes it on a new presentation revision.
class CompareCaller : public ui::Component {
public:
    ui::Published<QList<MenuItem>> offered{this};
    ui::Published<QStringList> comparisonIDs{this};
    ui::Published<bool> isShowingComparison{this, false};

    ui::View body() override {
        AppStore& store = environmentObject<AppStore>();
        return ui::VStack({ui::Button(QStringLiteral("Open compare"), [this] { isShowingComparison = true; })})
            .sheet(ui::bind(isShowingComparison),
                   [this] { return ui::Screen<SandwichCompareSheet>(offered.get(), ui::bind(comparisonIDs)); })
            .onChange(store.transientPresentationRevision.get(), [this] { isShowingComparison = false; });
    }
};

// The compare sheet on a caller that offers `items`, with the caller's earlier choice.
struct CompareScreen : StoreFixture {
    explicit CompareScreen(QList<MenuItem> items, QStringList chosen = {}) {
        caller->offered = items;
        caller->comparisonIDs = chosen;
        auto c = caller;
        auto s = store;
        host = std::make_unique<ui::TestHost>(
            executor, [c, s] { return ui::componentView(std::type_index(typeid(CompareCaller)), [c] { return c; }, {}, {}).environmentObject(s); });
        host->settle();
    }
    void open() {
        host->tap(ui::byText("Open compare"));
    }
    ui::TestHost& h() { return *host; }
    QStringList chosen() const { return caller->comparisonIDs.get(); }

    std::shared_ptr<CompareCaller> caller = std::make_shared<CompareCaller>();
    std::unique_ptr<ui::TestHost> host;
};

}  // namespace menutest

namespace menutest {

// The Menu tab as the app shows it: the screen at the root of a navigation stack with the store handed down. The
// test keeps the screen object to read its state.
struct MenuScreen : StoreFixture {
    explicit MenuScreen(QList<MenuItem> menu = deliMenu(), ui::Size window = {390, 844}) {
        arrange(store->menu, std::move(menu));
        auto v = view;
        auto s = store;
        host = std::make_unique<ui::TestHost>(
            executor,
            [v, s] {
                return ui::NavigationStack(
                           ui::componentView(std::type_index(typeid(MenuHomeView)), [v] { return v; }, {}, {}))
                    .environmentObject(s);
            },
            window);
        host->settle();
    }
    ~MenuScreen() { host.reset(); }

    ui::TestHost& h() { return *host; }
    QStringList listedIDs() const {
        QStringList ids;
        for (const MenuItem& m : view->filteredItems()) ids << m.id;
        return ids;
    }
    void typeSearch(const QString& text) { host->type(ui::byPlaceholder("Search menu or ingredient"), text); }
    void scrollList(double dy) { host->scroll(ui::byRole(ui::Role::scrollView), dy); }

    std::shared_ptr<MenuHomeView> view = std::make_shared<MenuHomeView>();
    std::unique_ptr<ui::TestHost> host;
};

// `count` plain items in one category, for lists longer than a screen.
inline QList<MenuItem> longMenu(int count) {
    QList<MenuItem> menu;
    for (int i = 0; i < count; ++i)
        menu << item(QStringLiteral("item-%1").arg(i), QStringLiteral("Sandwich %1").arg(i), "Sandwiches", 900 + i,
                     "Bread and a filling.");
    return menu;
}

}  // namespace menutest
