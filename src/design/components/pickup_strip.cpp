/*
 * Builds the pickup band from the store's state. The overload without arguments wraps the other
 * one in a StoreReader, so address, status and colour are worked out again from the live store at
 * every rebuild. The visible sentence and the accessibility label are composed separately but test
 * the same conditions in the same order, so a new state has to be added to both.
 */
#include "design/components/pickup_strip.h"

#include "design/environment/store_reader.h"
#include "design/panels/ruled_panel.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "store/app_store.h"
#include "ui/views.h"

QString PickupStrip::address(const AppStore& store) {
    return trimmedText(store.siteContent->site.address, QStringLiteral("418 S Main Street"), 200);
}

QString PickupStrip::statusText(const AppStore& store) {
    if (store.cartNeedsPriceConfirmation()) return QStringLiteral("Custom choices need price confirmation");
    if (store.canCheckout())
        return QStringLiteral("Pickup in about %1 min").arg(QString::number(store.apiStatus->prepMinutes));
    return store.apiStatus->message;
}

QString PickupStrip::statusLabel(const AppStore& store) {
    const QString at = QStringLiteral("Pickup at ") + address(store);
    if (store.cartNeedsPriceConfirmation())
        return at + QStringLiteral(". Custom choices need price confirmation before online payment.");
    if (store.canCheckout())
        return at + QStringLiteral(", approximately %1 minutes").arg(QString::number(store.apiStatus->prepMinutes));
    return at + QStringLiteral(". ") + store.apiStatus->message;
}

bool PickupStrip::showsAddressLine(const AppStore& store) {
    const SiteSection* hero = store.siteContent->section(QStringLiteral("app-home"), QStringLiteral("hero"));
    // A site content without a hero section counts as not hidden, so the address line appears only
    // for a section that exists and is switched off.
    return hero && !hero->visible;
}

ui::View PickupStrip::body() const {
    // The strip is copied into the closure, because this view value may be gone by the time the
    // reader builds its content.
    return StoreReader([strip = *this](AppStore& store, const ui::EnvironmentValues&) {
        return strip.body(store);
    });
}

ui::View PickupStrip::body(const AppStore& store) const {
    ui::View bar = ui::Rectangle().fill(store.canCheckout() ? deliGreen() : accentColor()).frame(8, 36);
    ui::View statusLines = ui::VStack(
        ui::HAlign::leading, 2,
        {
            showsAddressLine(store) ? ui::Text(address(store)).font(codeFont()) : ui::Empty(),
            ui::Text(statusText(store)).font(runningTextFont()).foreground(foregroundColor()),
        })
        // Served before the spacer, so a sentence that fits the strip is never wrapped to half of it.
        .layoutPriority(1);
    // Only a lower bound, so larger text can still grow the strip. The frame goes on after the
    // padding: the 36-high bar with 4 above and 4 below comes to exactly 44.
    ui::FrameLimits minimum;
    minimum.minHeight = 44;
    return RuledPanel()
        .body(ui::HStack(ui::VAlign::center, 12, {bar, statusLines, ui::Spacer()})
                  .padding(ui::Edges::horizontal, 10)
                  .padding(ui::Edges::vertical, 4)
                  .frame(minimum))
        .accessibilityCombine()
        .accessibilityLabel(statusLabel(store));
}
