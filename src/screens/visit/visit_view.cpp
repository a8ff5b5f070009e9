#include "store/app_store.h"
#include "design/components/cart_toolbar_button.h"
#include "screens/visit/visit_view.h"


ui::View VisitView::body() {
    AppStore& store = environmentObject<AppStore>();
    const SiteIdentity& site = store.siteContent->site;
    const QString name = trimmedText(site.name, QStringLiteral("Quenderhof's Deli"), 80);
    const QString address = trimmedText(site.address, QStringLiteral("418 S Main Street"), 200);
    return ui::VStack(ui::HAlign::leading, 8, {ui::Text(name).font(ui::Font::title2()), ui::Text(address)})
        .padding()
        .maxWidth(ui::Alignment::leading())
        .maxHeight(ui::Alignment::topLeading())
        .navigationTitle(QStringLiteral("Visit"))
        .toolbar({ui::ToolbarItem{ui::ToolbarPlacement::trailing, CartToolbarButton()}});
}
