#include "store/app_store.h"
#include "design/components/cart_toolbar_button.h"
#include "screens/saved/favorites_view.h"


ui::View FavoritesView::body() {
    AppStore& store = environmentObject<AppStore>();
    std::vector<ui::View> rows;
    for (const SavedUsual& usual : store.savedUsuals.get())
        rows.push_back(ui::Text(usual.name).id(QStringLiteral("usual-") + usual.id.toString()));
    for (const MenuItem& item : store.menu.get())
        if (store.favoriteIDs->contains(item.id))
            rows.push_back(ui::Text(item.name).id(QStringLiteral("item-") + item.id));
    if (rows.empty()) rows.push_back(ui::Text(QStringLiteral("Nothing saved yet")));
    return ui::ScrollView(ui::VStack(ui::HAlign::leading, 10, std::move(rows))
                              .padding()
                              .maxWidth(ui::Alignment::leading()))
        .navigationTitle(QStringLiteral("Saved"))
        .toolbar({ui::ToolbarItem{ui::ToolbarPlacement::trailing, CartToolbarButton()}});
}
