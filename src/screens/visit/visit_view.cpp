#include "store/app_store.h"
#include "design/cart_toolbar_button.h"
#include "screens/visit/visit_view.h"


ui::View VisitView::body() {
    AppStore& store = environmentObject<AppStore>();
    const SiteIdentity& site = store.siteContent->site;
    return ui::VStack(ui::HAlign::leading, 8,
                      {ui::Text(trimmedText(site.name, QStringLiteral("Quenderhof's Deli"), 80)).font(ui::Font::title2()),
                       ui::Text(trimmedText(site.address, QStringLiteral("418 S Main Street"), 200))})
        .padding()
        .maxWidth(ui::Alignment::leading())
        .maxHeight(ui::Alignment::topLeading())
        .navigationTitle(QStringLiteral("Visit"))
        .toolbar({ui::ToolbarItem{ui::ToolbarPlacement::trailing, CartToolbarButton()}});
}
