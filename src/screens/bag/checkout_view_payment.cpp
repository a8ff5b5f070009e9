// The pending-payment panel of the checkout screen and its poll of the order.
#include <chrono>

#include "design/components/deli_primary_button_style.h"
#include "design/components/deli_value_row.h"
#include "design/theme/style_terms.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "platform/runtime/completion.h"
#include "platform/text/currency.h"
#include "platform/text/date_format.h"
#include "screens/bag/bag_style.h"
#include "screens/bag/checkout_view.h"
#include "store/app_store.h"

namespace {

// Shows an order whose payment is still unconfirmed and keeps asking the server about it while the
// panel is on screen. The panel starts pollPendingOrder as a task keyed by the order ID; the poll
// and the manual status button both act through the store, and the panel draws what the store then
// holds. The poll ends once the store no longer holds that order as pending, once the order cannot
// be refreshed, or once the task is cancelled. This period is the pause between the end of one
// refresh and the start of the next.
constexpr auto kPollPeriod = std::chrono::seconds(5);

// False both when nothing is pending and when another order has taken the place: a poll started
// for order A stops as soon as the store holds order B.
bool isStillPending(const AppStore& store, const QString& id) {
    const std::optional<PendingCheckout>& pending = store.pendingCheckout.get();
    return pending && pending->orderID == id;
}

// Refreshes the order in a task of its own and waits for it. Cancelling the wait (the panel left the screen) ends
// the wait only: the request already out finishes in the store, which keeps what it brings.
rt::Task<void> refreshLeftToStore(AppStore& store, QString id) {
    // The callback below holds its own copy, because the refresh may end after this coroutine has
    // been cancelled and its locals are gone.
    rt::Completion<void> finished;
    const rt::TaskHandle refresh = rt::spawn(store.refreshOrder(std::move(id)));
    refresh.whenDone([finished]() mutable { finished.resolve(); });
    co_await finished;
}

}  // namespace

ui::View CheckoutView::pendingPaymentPanel(const PendingCheckout& pending) {
    AppStore& s = store();
    // The task copies the pending checkout and refers to the store, but does not capture the view,
    // so the poll reads nothing from the panel. The store has to outlive the task.
    return ui::VStack(ui::HAlign::leading, 16, {pendingPaymentContent(pending)})
        .padding(20)
        .maxWidth(ui::Alignment::leading())
        .background(ui::ColorView(panelFill()).ignoresSafeArea())
        .task(pending.orderID, [&s, pending] { return pollPendingOrder(s, pending); })
        .id(QStringLiteral("payment"));
}

ui::View CheckoutView::pendingPaymentContent(const PendingCheckout& pending) {
    AppStore& s = store();
    const auto running = [](const QString& text, ui::Color color) {
        return ui::Text(text).font(runningTextFont()).foreground(color).fixedSize(false, true);
    };
    // An absent expiry, like an absent message below, becomes an empty view, so the list at the
    // end can name each part without conditions.
    ui::View expiry = pending.checkoutExpiresAt
                          ? running(QStringLiteral("Secure payment link expires ") +
                                        text::abbreviatedDateTime(*pending.checkoutExpiresAt) + u'.',
                                    mutedForegroundColor())
                          : ui::View();
    ui::View message = s.checkoutMessage.get() ? running(*s.checkoutMessage.get(), accentColor())
                                                     .accessibilityAnnouncement(ui::Announcement::arrivalAndChanges)
                                               : ui::View();
    // The URL is copied into the action, since the reference to the pending checkout may not last
    // until the tap. Without a URL a notice replaces the button, while the status check below
    // stays on offer.
    ui::View payment =
        pending.checkoutURL
            ? ui::Button(ui::Text(QStringLiteral("RETURN TO SECURE PAYMENT \u2197")),
                         [this, url = *pending.checkoutURL] { returnToPayment(url); })
                  .buttonStyle(DeliPrimaryButtonStyle())
            : running(QStringLiteral("The payment page is no longer available. Check status below; your bag will "
                                     "remain saved unless the server confirms payment."),
                      accentColor());
    // Disabled while the store lists this very order as being refreshed; a refresh of some other
    // order leaves the button usable.
    ui::View check = ui::Button(outlined(ui::Text(QStringLiteral("CHECK PAYMENT STATUS"))
                                             .font(labelFont(13))
                                             .foreground(accentColor())
                                             .frame(ui::FrameLimits{.maxWidth = ui::infinity, .minHeight = 50})
                                             .contentShape(),
                                         accentColor(), themeBorderWidth()),
                                [this] { checkPaymentStatus(); })
                         .disabled(s.refreshingOrderIDs->contains(pending.orderID));
    return ui::Group({
        ui::SystemImage(QStringLiteral("creditcard.and.123"))
            .font(ui::Font::fixed(34, ui::FontWeight::bold))
            .foreground(accentColor()),
        ui::Text(QStringLiteral("PAYMENT HAS NOT BEEN CONFIRMED")).font(displayFont(28)).fixedSize(false, true).accessibilityHeader(),
        ui::Text(QStringLiteral("Your bag is saved. The server does not send this order to the kitchen until the "
                                "payment provider confirms payment."))
            .font(ui::Font::body().weight(ui::FontWeight::semibold))
            .foreground(mutedForegroundColor())
            .fixedSize(false, true),
        ui::Text(QStringLiteral("ORDER / ") + pending.orderID).font(codeFont()).fixedSize(false, true),
        expiry,
        DeliValueRow(QStringLiteral("CONFIRMED TOTAL"), text::formatUSD(pending.totalCents), labelFont(12),
                     ui::Font::subheadline().bold().monospacedDigit(), true),
        message,
        payment,
        check,
    });
}

void CheckoutView::returnToPayment(const QUrl& url) {
    focusedField = std::nullopt;
    // An empty handler counts as a page that did not open: the && gives false without calling it,
    // and that result goes to the store's report.
    const OpenURL openURL = environment().openURL;
    reportPaymentPageNotOpened(store(), openURL && openURL(url));
}

// Started and not awaited, so the tap returns at once and the outcome reaches the panel through
// the store.
void CheckoutView::checkPaymentStatus() { rt::spawn(store().refreshPendingCheckout()); }

// Each round checks, refreshes, checks again and then sleeps, so the first refresh goes out at
// once and not after five seconds. Both arguments except the store are held by value, because the
// coroutine outlives the call that started it.
rt::Task<void> CheckoutView::pollPendingOrder(AppStore& store, PendingCheckout pending) {
    const QString id = pending.orderID;
    for (;;) {
        if (rt::isCancelled()) co_return;
        if (!isStillPending(store, id)) co_return;
        try {
            co_await refreshLeftToStore(store, id);
        } catch (const rt::Cancelled&) {
            // Cancelled while waiting for the refresh: only the poll stops here, before it touches
            // the store again.
            co_return;
        }
        // The store may have changed during the await, so the answer from before the refresh no
        // longer counts. An order that has just been settled ends the poll here without another
        // pause.
        if (!isStillPending(store, id)) co_return;
        // Without a lookup token (or with an id of another shape) no refresh can ever reach the order.
        if (!co_await store.canRefreshOrder(id)) co_return;
        // The pause starts after the refresh has finished, so rounds of this poll do not overlap:
        // a refresh that takes 2 seconds puts the next one 7 seconds after the start of the last.
        try {
            co_await rt::sleep(kPollPeriod);
        } catch (const rt::Cancelled&) {
            // A cut sleep ends the poll at the next check.
        }
    }
}
