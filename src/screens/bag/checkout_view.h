#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "model/cart/cart_line.h"
#include "model/checkout/checkout_attempt.h"
#include "model/checkout/customer_contact.h"
#include "model/checkout/pending_checkout.h"
#include "model/pickup/pickup_slot.h"
#include "platform/runtime/task.h"
#include "ui/ui.h"

class AppStore;

// The checkout screen, pushed from the bag. Three states follow from the store: a new checkout (contact form and
// pickup time), an interrupted request (resume with the saved attempt) and a pending payment (the payment panel
// with its poll); a pending checkout decides before an attempt. A submission hands the hosted payment page to the
// system browser and goes on when the screen is left; it touches the screen only while the screen exists.
class CheckoutView final : public ui::Component, public std::enable_shared_from_this<CheckoutView> {
public:
    enum class ContactField { name, email, phone };
    using OpenURL = std::function<bool(const QUrl&)>;

    ui::View body() override;

    // Screen state.
    ui::Published<bool> isSubmitting{this, false};
    ui::Published<std::optional<ContactField>> focusedField{this};

    // Frame, header and the new and interrupted states.
    ui::View content();
    ui::View header();
    QString headerTitle() const;
    QString navigationTitle() const;
    ui::View orderSummary();
    ui::View summaryRow(const CartLine& line);
    ui::View contactForm();
    ui::View contactFieldBox(ui::View field);
    void capPickupName();
    void capPhone();
    void setFocus(std::optional<ContactField> field);
    // The key of a field's box in the scrolling column.
    static QString contactFieldKey(ContactField field);
    ui::View interruptedRequestPanel(const CheckoutAttempt& attempt);
    ui::View keyboardToolbar();
    ui::View submitBar();
    ui::View submitArea();
    ui::View submitButtonLabel();
    bool isSubmitDisabled() const;
    void submit();
    // The submission's body: awaits the store's checkout start, opens the payment page, and resets the screen's
    // state only when `screen` still exists.
    static rt::Task<void> runCheckout(std::weak_ptr<CheckoutView> screen, AppStore& store, OpenURL openURL);
    // The completion of every opening of the payment page: a refusal is said; a later success takes that back.
    static void reportPaymentPageNotOpened(AppStore& store, bool accepted);
    static rt::Task<void> refreshPickupSlotsIfIdle(AppStore& store);

    // Pickup time chooser.
    ui::View pickupTimeChooser();
    ui::View pickupHeader();
    ui::View pickupDetails();
    ui::View refreshingRow();
    ui::View asapRow();
    ui::View slotButton(const PickupSlot& slot);
    ui::View slotRow(const PickupSlot& slot);
    static ui::View pickupOptionRow(bool isSelected, const QString& title, const QString& subtitle);

    // Pending payment panel.
    ui::View pendingPaymentPanel(const PendingCheckout& pending);
    ui::View pendingPaymentContent(const PendingCheckout& pending);
    void returnToPayment(const QUrl& url);
    void checkPaymentStatus();
    // Refreshes the order at once and 5 seconds after each refresh ends, while the store's pending checkout is the
    // one it started for and something can refresh it. Cancelling it leaves a refresh under way to the store.
    static rt::Task<void> pollPendingOrder(AppStore& store, PendingCheckout pending);

private:
    AppStore& store() const;
    bool isAccessibilitySize() const;
    ui::Binding<QString> contactBinding(QString CustomerContact::*field);
};
