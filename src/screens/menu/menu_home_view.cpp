#include "store/app_store.h"
#include "screens/menu/menu_home_view.h"


ui::View MenuHomeView::body() {
    AppStore& store = environmentObject<AppStore>();
    std::vector<ui::View> rows;
    rows.push_back(ui::Text(store.apiStatus->message).font(ui::Font::footnote()));
    for (const MenuItem& item : store.menu.get()) rows.push_back(ui::Text(item.name).id(item.id));
    return ui::ScrollView(ui::VStack(ui::HAlign::leading, 10, std::move(rows))
                              .padding()
                              .maxWidth(ui::Alignment::leading()))
        .navigationTitle(QStringLiteral("Menu"));
}
