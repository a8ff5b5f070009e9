#include "store/app_store.h"
#include "app/content_view.h"

#include "design/theme/theme_readers.h"
#include "screens/bag/cart_view.h"
#include "screens/item/item_detail_view.h"
#include "screens/menu/menu_home_view.h"
#include "screens/orders/orders_view.h"
#include "screens/saved/favorites_view.h"
#include "screens/visit/visit_view.h"

namespace {

// From this window width on, the tabs are a view switcher along the top, as adaptive desktop apps have them.
constexpr double tabBarOnTopFrom = 1000;

// What each tab shows in the tab bar, in order.
struct TabEntry {
    int tag;
    const char16_t* navigationID;
    const char16_t* fallbackTitle;
    const char16_t* symbol;
};

constexpr TabEntry kTabs[] = {
    {ContentView::menuTag, u"menu", u"Menu", u"list.bullet"},
    {ContentView::savedTag, u"saved", u"Saved", u"heart.fill"},
    {ContentView::ordersTag, u"orders", u"Orders", u"clock.arrow.circlepath"},
    {ContentView::visitTag, u"visit", u"Visit", u"mappin.and.ellipse"},
};

}  // namespace

ui::View ContentView::body() {
    AppStore& store = environmentObject<AppStore>();
    // The tint goes outermost: the bag sheet takes the environment of the place it is presented from, and its
    // bar buttons and pushed screens must wear the app's accent as the tabs do.
    const ui::Binding<int> tab = ui::bind(store.selectedTab, [&store](int tag) { store.selectTab(tag); });
    const ui::Binding<bool> bag = ui::bind(store.isCartPresented, [&store](bool shown) {
        if (shown) store.presentBag();
        else store.dismissBag();
    });
    // Menus and confirmation dialogs drop from their buttons on the theme's panels, as the app's own controls.
    // Their panel is the screens' soft panel as it shows on the page's background, and opaque like it.
    const ui::PopoverStyle popovers{panelFill().over(backgroundColor()), foregroundColor(), borderColor(),
                                    thinStrokeWidth()};
    return ui::TabView(tab, tabs(store))
        .tabBarBackground(themeColor(u"background", u"#F8CC46"))
        .sheet(bag, [this] { return cartSheet(); })
        .tint(themeColor(u"accent", u"#631723"))
        .popoverStyle(popovers)
        .tabBarOnTop(tabBarOnTopFrom);
}

std::vector<ui::Tab> ContentView::tabs(AppStore& store) const {
    std::vector<ui::Tab> result;
    for (const TabEntry& entry : kTabs) {
        ui::View root;
        switch (entry.tag) {
        case menuTag:
            root = menuTab(store);
            break;
        case savedTag:
            root = ui::NavigationStack(ui::Screen<FavoritesView>());
            break;
        case ordersTag:
            // The Orders screen presents the requested order itself.
            root = ui::NavigationStack(ui::Screen<OrdersView>());
            break;
        default:
            root = ui::NavigationStack(ui::Screen<VisitView>());
            break;
        }
        const QString title = store.siteContent->navigationLabel(QString::fromUtf16(entry.navigationID),
                                                                  QString::fromUtf16(entry.fallbackTitle));
        result.push_back(ui::Tab{entry.tag, title, QString::fromUtf16(entry.symbol), std::move(root)});
    }
    return result;
}

ui::View ContentView::menuTab(AppStore& store) const {
    // Shown while an item is requested; going back clears the request.
    const ui::Binding<bool> itemShown{[&store] { return store.requestedMenuItem->has_value(); },
                                      [&store](bool shown) {
                                          if (!shown) store.clearRequestedMenuItem();
                                      }};
    return ui::NavigationStack(ui::Screen<MenuHomeView>().navigationDestination(
        itemShown, [&store] {
            const std::optional<MenuItem>& item = store.requestedMenuItem.get();
            // A new bag line for the item; another item gets a screen of its own.
            if (!item) return ui::View();
            return ui::KeyedScreen<ItemDetailView>(item->id, *item, std::optional<CartLine>(),
                                                   std::optional<SavedUsual>());
        }));
}

ui::View ContentView::cartSheet() const {
    return ui::NavigationStack(ui::Screen<CartView>()).environmentObject(sharedStore());
}

std::shared_ptr<AppStore> ContentView::sharedStore() const {
    const auto& objects = environment().objects;
    if (!objects) return nullptr;
    for (auto it = objects->rbegin(); it != objects->rend(); ++it)
        if (it->first == std::type_index(typeid(AppStore))) return std::static_pointer_cast<AppStore>(it->second);
    return nullptr;
}
