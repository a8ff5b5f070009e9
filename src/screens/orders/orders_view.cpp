#include "store/app_store.h"
#include "design/components/cart_toolbar_button.h"
#include "screens/orders/orders_view.h"


namespace {

QString orderTitle(const OrderRecord& order) { return QStringLiteral("Order #") + order.displayNumber; }

}  // namespace

ui::View OrdersView::body() {
    AppStore& store = environmentObject<AppStore>();
    std::vector<ui::View> rows;
    for (const OrderRecord& order : store.orders.get())
        rows.push_back(ui::Text(orderTitle(order) + QStringLiteral(" \u00B7 ") + title(order.status)).id(order.id));
    if (rows.empty()) rows.push_back(ui::Text(QStringLiteral("No orders yet")));
    return ui::ScrollView(ui::VStack(ui::HAlign::leading, 10, std::move(rows))
                              .padding()
                              .maxWidth(ui::Alignment::leading()))
        .navigationTitle(QStringLiteral("Orders"))
        .toolbar({ui::ToolbarItem{ui::ToolbarPlacement::trailing, CartToolbarButton()}})
        .navigationDestination(ui::isPresent(ui::bind(store.requestedOrderID)), [&store] {
            const std::optional<QString>& id = store.requestedOrderID.get();
            for (const OrderRecord& order : store.orders.get())
                if (id && order.id == *id) return orderScreen(order);
            return ui::View();
        });
}

ui::View OrdersView::orderScreen(const OrderRecord& order) {
    return ui::VStack(ui::HAlign::leading, 8,
                      {ui::Text(title(order.status)).font(ui::Font::title2()), ui::Text(message(order.status))})
        .padding()
        .maxWidth(ui::Alignment::leading())
        .maxHeight(ui::Alignment::topLeading())
        .navigationTitle(orderTitle(order));
}
