#include "store/app_store.h"
#include "design/cart_toolbar_button.h"
#include "design/pickup_strip.h"
#include "screens/menu/menu_home_view.h"


ui::View MenuHomeView::body() {
    AppStore& store = environmentObject<AppStore>();
    std::vector<ui::View> rows;
    for (const MenuItem& item : store.menu.get()) rows.push_back(ui::Text(item.name).id(item.id));
    return ui::VStack(ui::HAlign::leading, 0,
                      {PickupStrip(), ui::ScrollView(ui::VStack(ui::HAlign::leading, 10, std::move(rows))
                                                         .padding()
                                                         .maxWidth(ui::Alignment::leading()))})
        .navigationTitle(QStringLiteral("Menu"))
        .toolbar({ui::ToolbarItem{ui::ToolbarPlacement::trailing, CartToolbarButton()}});
}
