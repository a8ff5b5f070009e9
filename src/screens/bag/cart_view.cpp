#include "store/app_store.h"
#include "screens/bag/cart_view.h"


ui::View CartView::body() {
    AppStore& store = environmentObject<AppStore>();
    std::vector<ui::View> rows;
    if (store.cart->isEmpty()) rows.push_back(ui::Text(QStringLiteral("Your bag is empty")));
    for (const CartLine& line : store.cart.get())
        rows.push_back(
            ui::Text(QStringLiteral("%1 \u00D7 %2").arg(line.quantity).arg(line.name)).id(line.id.toString()));
    return ui::ScrollView(ui::VStack(ui::HAlign::leading, 10, std::move(rows))
                              .padding()
                              .maxWidth(ui::Alignment::leading()))
        .navigationTitle(QStringLiteral("Bag"))
        .toolbar({ui::ToolbarItem{ui::ToolbarPlacement::trailing,
                                  ui::Button(QStringLiteral("Done"), [dismiss = dismiss()] { dismiss(); })}});
}
