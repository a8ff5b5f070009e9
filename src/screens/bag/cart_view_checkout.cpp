// The bag's checkout block (the link into checkout, or why checkout cannot start, and the lock notice) and the
// "Save as My Usual" alert.
#include "design/components/deli_primary_button_style.h"
#include "design/theme/style_terms.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "screens/bag/bag_style.h"
#include "platform/text/graphemes.h"
#include "platform/text/trimming.h"
#include "screens/bag/cart_view.h"
#include "store/app_store.h"

// Builds the bag's way into checkout and the alert that saves a line as a usual. The bar stays
// empty for an empty bag and at accessibility text sizes; otherwise it wraps the checkout section,
// which asks the store whether to show the link or the reason checkout cannot start. The alert
// hangs on lineToSave: it shows while a line is present, and its Save action passes that line and
// usualName to the store.
ui::View CartView::checkoutBar() {
    if (store().cart->isEmpty() || isAccessibilitySize()) return ui::View();
    return checkoutBlock();
}

ui::View CartView::checkoutBlock() {
    ui::View block = ui::VStack(ui::HAlign::leading, 8, {checkoutSection()})
                         .padding(ui::EdgeInsets{12, 16, 12, 16})
                         .maxWidth(ui::Alignment::leading())
                         .background(ui::ColorView(backgroundColor()).ignoresSafeArea());
    return ruledAlong(block, ui::Edge::top, borderColor(), thickRuleWidth());
}

ui::View CartView::checkoutSection() {
    AppStore& s = store();
    // A bag with an open checkout always leads back to it, even while online checkout is closed.
    ui::View way = s.canCheckout() || s.hasActiveCheckout()
                       ? ui::NavigationLink(checkoutLinkLabel(), CheckoutRoute{}).buttonStyle(DeliPrimaryButtonStyle())
                       : checkoutUnavailablePanel();
    // Decided apart from the link above: a locked bag can show the link and this notice together,
    // so the customer reads why editing is off and has the way back beside it.
    ui::View notice = s.canEditCart()
                          ? ui::View()
                          : ui::Text(QStringLiteral("This order is locked while checkout is being recovered or secure "
                                                    "payment is pending. Return to checkout to continue safely."))
                                .font(runningTextFont())
                                .foreground(accentColor())
                                .fixedSize(false, true);
    return ui::Group({way, notice});
}

ui::View CartView::checkoutLinkLabel() { return subtotalOrPendingRow(store(), QStringLiteral("REVIEW CHECKOUT")); }

ui::View CartView::checkoutUnavailablePanel() {
    ui::View column = ui::VStack(ui::HAlign::leading, 5,
                                 {subtotalOrPendingRow(store(), QStringLiteral("ORDER SAVED")),
                                  ui::Text(checkoutUnavailableMessage())
                                      .font(runningTextFont())
                                      .foreground(mutedForegroundColor())
                                      .fixedSize(false, true)})
                          .padding(12)
                          .maxWidth(ui::Alignment::leading())
                          .background(ui::ColorView(panelFill()).ignoresSafeArea());
    return outlined(column, borderColor(), themeBorderWidth()).accessibilityCombine();
}

// The first reason that applies wins. A bag that waits for price confirmation while the service is
// disconnected gets the pricing sentence; the status's own message is the fallback once neither
// test holds.
QString CartView::checkoutUnavailableMessage() const {
    AppStore& s = store();
    if (s.cartNeedsPriceConfirmation())
        return QStringLiteral("The deli must confirm custom-choice pricing before online payment. Your selections are saved.");
    if (!s.apiStatus->isConnected)
        return QStringLiteral("Online checkout is not open right now. Your selections stay on this device.");
    return s.apiStatus->message;
}

// Presence of a line is the alert's whole state. Writing true does nothing, since there would be
// no line to save; writing false drops the line.
ui::Binding<bool> CartView::isSaveAlertPresented() {
    return {[this] { return lineToSave.get().has_value(); },
            [this](bool shown) {
                if (!shown) lineToSave = std::nullopt;
            }};
}

// The limit counts graphemes rather than QString's UTF-16 units. Spaces count too: 58 letters and
// three trailing spaces make 61 and are refused, while 60 letters pass.
bool CartView::isUsualNameAcceptable(const QString& name) {
    return !text::isBlank(name) && text::graphemeCount(name) <= usualNameLimit;
}

// Save's disabled flag is fixed when this list is built, so the list must be built again for a
// newly typed name to count.
std::vector<ui::AlertAction> CartView::saveUsualAlertActions() {
    // The alert closes itself before an action runs, which clears lineToSave: Save keeps the line it was shown for.
    return {
        ui::AlertAction{QStringLiteral("Cancel"), ui::ButtonRole::cancel, [this] { lineToSave = std::nullopt; }},
        ui::AlertAction{QStringLiteral("Save"), ui::ButtonRole::none,
                        [this, line = lineToSave.get()] { saveLineAsUsual(line); }, !isUsualNameAcceptable(usualName)},
    };
}

void CartView::saveLineAsUsual(const std::optional<CartLine>& line) {
    if (!line) return;
    // When the store refuses, the typed name is kept; it is cleared further down only after a
    // successful save.
    if (!store().saveUsual(usualName, *line)) return;
    lineToSave = std::nullopt;
    usualName = QString();
}
