#include "store/app_store.h"
#include "design/components/cart_toolbar_button.h"
#include "design/components/pickup_strip.h"
#include "screens/item/item_detail_view.h"
#include "screens/menu/menu_home_view.h"


ui::View MenuHomeView::body() {
    AppStore& store = environmentObject<AppStore>();
    std::vector<ui::View> rows;
    for (const MenuItem& item : store.menu.get()) rows.push_back(ui::NavigationLink(item.name, item).id(item.id));
    return ui::VStack(ui::HAlign::leading, 0,
                      {PickupStrip(), ui::ScrollView(ui::VStack(ui::HAlign::leading, 10, std::move(rows))
                                                         .padding()
                                                         .maxWidth(ui::Alignment::leading()))})
        .navigationTitle(QStringLiteral("Menu"))
        .navigationDestination<MenuItem>([](const MenuItem& item) {
            return ui::KeyedScreen<ItemDetailView>(item.id, item, std::optional<CartLine>(),
                                                   std::optional<SavedUsual>());
        })
        .toolbar({ui::ToolbarItem{ui::ToolbarPlacement::trailing, CartToolbarButton()}});
}
