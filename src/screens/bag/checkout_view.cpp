// The checkout screen's frame, header, order summary, contact form, interrupted-request panel, submit bar and
// submission.
#include "screens/bag/checkout_view.h"

#include "design/components/deli_primary_button_style.h"
#include "design/components/deli_value_row.h"
#include "design/panels/ruled_section_header.h"
#include "design/theme/style_terms.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "platform/text/casing.h"
#include "platform/text/currency.h"
#include "platform/text/trimming.h"
#include "screens/bag/bag_style.h"
#include "store/app_store.h"

// Draws checkout from the store's state and runs the submission. A pending checkout selects the
// payment panel, otherwise a saved attempt selects the resume panel, otherwise the contact form is
// shown. Form edits go through contactBinding to the store, which holds the contact, while the
// screen itself keeps just the focus and the submitting flag. Submitting sets that flag and spawns
// runCheckout, which awaits the store, opens the payment page and leaves any failure in the
// store's checkoutMessage, where the submit area picks it up.
AppStore& CheckoutView::store() const { return environmentObject<AppStore>(); }

bool CheckoutView::isAccessibilitySize() const { return ui::isAccessibilitySize(environment().dynamicTypeSize); }

ui::View CheckoutView::body() {
    AppStore& s = store();
    // A field that takes the focus from the Return key is brought into sight, as the phone does for its keyboard:
    // an editor scrolled out of the window could not take the keys typed next.
    ui::View scroll = ui::ScrollViewReader([this](const ui::ScrollProxy& proxy) {
        return ui::ScrollView(ui::VStack(ui::HAlign::leading, 0, {content()}), ui::Axis::vertical, true)
            .scrollDismissesKeyboardInteractively()
            .onChange(focusedField.get(), [proxy](const std::optional<ContactField>&, const std::optional<ContactField>& now) {
                // Losing the focus leaves the scroll position alone. The target is the id
                // contactForm gives the field's box, so both sides must take it from
                // contactFieldKey.
                if (now) proxy.scrollTo(contactFieldKey(*now));
            });
    });
    // A desktop has no on-screen keyboard to cover the submit bar, so it stays while a field has the focus; the
    // keyboard's "Done" bar stands above it for that long. The bar keeps its place in the tree either way: a click
    // on its button takes the focus from the field as it lands, and the release must find the same button.
    const bool typing = focusedField.get() && !s.pendingCheckout.get();
    ui::View bottom = ui::VStack(ui::HAlign::center, 0,
                                 {typing ? keyboardToolbar().id(QStringLiteral("done-bar")) : ui::View(),
                                  submitBar().id(QStringLiteral("submit-bar"))});
    return ui::ZStack({ui::ColorView(backgroundColor()).ignoresSafeArea(), scroll})
        .safeAreaInset(ui::Edge::bottom, bottom, 0, ui::HAlign::center)
        .navigationTitle(navigationTitle())
        .navigationBarTitleInline()
        .toolbarBackground(backgroundColor())
        .task([&s] { return refreshPickupSlotsIfIdle(s); });
}

rt::Task<void> CheckoutView::refreshPickupSlotsIfIdle(AppStore& store) {
    // Either state ends the coroutine before the slots are touched. The test is made once, before
    // the await, so a checkout that starts during the refresh does not stop it from here.
    if (store.pendingCheckout.get() || store.checkoutAttempt.get()) co_return;
    co_await store.refreshPickupSlots();
}

// Pending and interrupted checkouts share one navigation title; headerTitle is what tells them
// apart.
QString CheckoutView::navigationTitle() const {
    const AppStore& s = store();
    return s.pendingCheckout.get() || s.checkoutAttempt.get() ? QStringLiteral("Secure payment")
                                                              : QStringLiteral("Checkout");
}

ui::View CheckoutView::content() {
    AppStore& s = store();
    // Returning here leaves the summary, contact form and pickup chooser out of the tree while a
    // payment is pending. This test must stay ahead of the attempt's, so that a pending checkout
    // wins if both are set.
    if (const std::optional<PendingCheckout>& pending = s.pendingCheckout.get())
        return ui::Group({header(), pendingPaymentPanel(*pending)});
    const std::optional<CheckoutAttempt>& attempt = s.checkoutAttempt.get();
    ui::View summarySection = ui::VStack(ui::HAlign::leading, 0, {orderSummary()})
                                  .padding(16)
                                  .maxWidth(ui::Alignment::leading())
                                  .background(panelFill());
    // An attempt replaces the contact form alone; the summary and the pickup chooser stand in both
    // states. The two variants get different keys below, so the resume panel is not taken for the
    // form.
    ui::View middle =
        attempt ? ui::VStack(ui::HAlign::leading, 8, {interruptedRequestPanel(*attempt)})
                      .padding(16)
                      .maxWidth(ui::Alignment::leading())
                      .background(panelFill())
                : ui::VStack(ui::HAlign::leading, 12, {contactForm()}).padding(16).maxWidth(ui::Alignment::leading());
    ui::View pickupSection = ui::VStack(ui::HAlign::leading, 12, {pickupTimeChooser()})
                                 .padding(16)
                                 .maxWidth(ui::Alignment::leading())
                                 .background(panelFill());
    // Keys keep the contact form's fields in place whatever stands before them.
    return ui::Group({header(), summarySection.id(QStringLiteral("summary")),
                      middle.id(attempt ? QStringLiteral("resume") : QStringLiteral("contact")),
                      pickupSection.id(QStringLiteral("pickup"))});
}

QString CheckoutView::headerTitle() const {
    const AppStore& s = store();
    // Same precedence as content(): with both a pending checkout and an attempt set, the title is
    // "FINISH PAYMENT", which matches the panel shown beneath it.
    if (s.pendingCheckout.get()) return QStringLiteral("FINISH PAYMENT");
    if (!s.checkoutAttempt.get()) return QStringLiteral("REVIEW ORDER");
    return QStringLiteral("RESUME CHECKOUT");
}

ui::View CheckoutView::header() {
    ui::View column = ui::VStack(ui::HAlign::leading, 3,
                                 {ui::Text(QStringLiteral("PICKUP ORDER")).font(codeFont()).foreground(accentColor()),
                                  ui::Text(headerTitle()).font(displayFont(34)).accessibilityHeader()})
                          .maxWidth(ui::Alignment::leading())
                          .padding(ui::EdgeInsets{17, 16, 17, 16});
    return ruledAlong(column.maxWidth(ui::Alignment::leading()).background(panelFill()), ui::Edge::bottom,
                      borderColor(), thickRuleWidth());
}

// Rows are keyed by line id rather than by name, so two lines for the same item with different
// selections stay separate rows.
ui::View CheckoutView::orderSummary() {
    AppStore& s = store();
    ui::View subtotal = subtotalRow(s).padding(ui::Edges::top, 13);
    return ui::Group({
        RuledSectionHeader(QString(), QStringLiteral("Items")),
        ui::ForEach(s.cart.get(), [](const CartLine& line) { return line.id.toString(); },
                    [this](const CartLine& line) { return summaryRow(line); }),
        subtotal,
        ui::Text(QStringLiteral("The server confirms current prices, tax, and availability before secure payment opens."))
            .font(runningTextFont())
            .foreground(mutedForegroundColor())
            .fixedSize(false, true)
            .padding(ui::Edges::top, 8),
    });
}

ui::View CheckoutView::summaryRow(const CartLine& line) {
    const bool priced = AppStore::confirmedLineTotalCents(line).has_value();
    // A quantity of 2 and the name "Turkey Club" give "2 × TURKEY CLUB"; selections "Rye" and
    // "Mayo" give "Rye / Mayo" beneath it. A line without selections gets an empty view in that
    // place.
    ui::View title = ui::VStack(
        ui::HAlign::leading, 2,
        {ui::Text(QString::number(line.quantity) + QStringLiteral(" \u00D7 ") + text::uppercased(line.name))
             .font(labelFont(13))
             .fixedSize(false, true),
         line.selections.isEmpty() ? ui::View()
                                   : ui::Text(line.selections.join(QStringLiteral(" / ")))
                                         .font(runningTextFont())
                                         .foreground(mutedForegroundColor())
                                         .fixedSize(false, true)});
    // A confirmed price keeps its full width and makes the title wrap instead. Without a confirmed
    // total the text may wrap, so that it does not squeeze the title out of the row.
    ui::View price = ui::Text(lineTotalText(line)).font(ui::Font::footnote().bold().monospacedDigit()).fixedSize(priced, true);
    // At accessibility sizes the price goes below the title, because large text side by side would
    // leave both too narrow.
    ui::View row = isAccessibilitySize() ? ui::VStack(ui::HAlign::leading, 5, {title, price})
                                         : ui::HStack(ui::VAlign::top, {title, ui::Spacer(8), price});
    return ruledAlong(row.padding(ui::Edges::vertical, 10), ui::Edge::bottom, borderColor().opacity(0.58),
                      thinStrokeWidth());
}

// The member pointer lets one function serve all three text fields. The lambdas capture the store
// and not the screen, so the binding depends on the store's lifetime alone.
ui::Binding<QString> CheckoutView::contactBinding(QString CustomerContact::*field) {
    AppStore& s = store();
    return {[&s, field] { return s.customerContact.get().*field; },
            [&s, field](QString value) {
                // The whole contact is copied, one field replaced and the result handed to
                // editContact. The other two fields keep their stored values, and the store gets
                // to cap the text before it is kept.
                CustomerContact contact = s.customerContact.get();
                contact.*field = std::move(value);
                s.editContact(contact);
            }};
}

ui::View CheckoutView::contactFieldBox(ui::View field) {
    return outlined(field.promptColor(mutedForegroundColor())
                        .padding(12)
                        .frame(ui::FrameLimits{.minHeight = 48, .alignment = ui::Alignment::leading()})
                        .background(panelFill()),
                    borderColor(), thinStrokeWidth());
}

ui::View CheckoutView::contactForm() {
    // One optional value holds the focus for all three fields, so at most one of them can be
    // focused. Return moves from name to email and from email to phone; the phone field has no
    // such step.
    const ui::Binding<std::optional<ContactField>> focus = ui::bind(focusedField);
    const CustomerContact& contact = store().customerContact.get();
    ui::View name = ui::TextField(QStringLiteral("Name for pickup"), contactBinding(&CustomerContact::pickupName))
                        .textContentType(ui::TextContentType::name)
                        .textInputAutocapitalization(ui::Capitalization::words)
                        .focused(focus, ContactField::name)
                        .submitLabel(ui::SubmitLabel::next)
                        .onSubmit([this] { setFocus(ContactField::email); })
                        .onChange(contact.pickupName, [this] { capPickupName(); });
    ui::View email = ui::TextField(QStringLiteral("Email for receipt (optional)"), contactBinding(&CustomerContact::email))
                         .textContentType(ui::TextContentType::emailAddress)
                         .textInputAutocapitalization(ui::Capitalization::never)
                         .keyboardType(ui::KeyboardKind::emailAddress)
                         .focused(focus, ContactField::email)
                         .submitLabel(ui::SubmitLabel::next)
                         .onSubmit([this] { setFocus(ContactField::phone); });
    ui::View phone = ui::TextField(QStringLiteral("Phone (optional)"), contactBinding(&CustomerContact::phone))
                         .textContentType(ui::TextContentType::telephoneNumber)
                         .keyboardType(ui::KeyboardKind::phonePad)
                         .focused(focus, ContactField::phone)
                         .accessibilityLabel(QStringLiteral("Phone number (optional)"))
                         .onChange(contact.phone, [this] { capPhone(); });
    const auto notice = [](const QString& text) {
        return ui::Text(text).font(runningTextFont()).foreground(mutedForegroundColor()).fixedSize(false, true);
    };
    return ui::Group({
        RuledSectionHeader(QString(), QStringLiteral("Pickup contact")),
        contactFieldBox(name).id(contactFieldKey(ContactField::name)),
        contactFieldBox(email).id(contactFieldKey(ContactField::email)),
        contactFieldBox(phone).id(contactFieldKey(ContactField::phone)),
        notice(QStringLiteral("Used only if the deli needs to reach you about this order.")),
        notice(QStringLiteral("Payment is entered on the processor\u2019s secure checkout page. This app never "
                              "receives a card number.")),
    });
}

// Every edit through the form is capped by the store; a contact that reached the store another way is capped as
// soon as the form sees it change.
void CheckoutView::capPickupName() { store().editContact(store().customerContact.get()); }

// Nothing is changed here: the stored contact is sent through editContact again for its cap. Text
// that is already capped must come back the same, or each pass would set off the next change.
void CheckoutView::capPhone() { store().editContact(store().customerContact.get()); }

// An empty value takes the focus from every field. That is how "Done" works: body() then finds
// nobody typing and leaves the keyboard bar out.
void CheckoutView::setFocus(std::optional<ContactField> field) { focusedField = field; }

QString CheckoutView::contactFieldKey(ContactField field) {
    // There is no default, so a compiler can warn about a field without a case. Such a field would
    // fall through to "phone" and share that box's key, and scrolling to it could not tell the two
    // apart.
    switch (field) {
    case ContactField::name:
        return QStringLiteral("name");
    case ContactField::email:
        return QStringLiteral("email");
    case ContactField::phone:
        break;
    }
    return QStringLiteral("phone");
}

// Name and total come from the saved attempt, not from the contact or bag in the store, so the
// panel shows what the interrupted request was made with even if those differ now.
ui::View CheckoutView::interruptedRequestPanel(const CheckoutAttempt& attempt) {
    return ui::Group({
        RuledSectionHeader(QString(), QStringLiteral("Resume checkout")),
        ui::Text(QStringLiteral("The previous checkout request was interrupted before a secure payment page could be "
                                "confirmed. Retry uses the same saved request, quote, and order key."))
            .font(ui::Font::body().weight(ui::FontWeight::semibold))
            .foreground(mutedForegroundColor())
            .fixedSize(false, true),
        ui::Text(QStringLiteral("PICKUP NAME / ") + text::uppercased(attempt.pickupName))
            .font(codeFont())
            .fixedSize(false, true),
        DeliValueRow(QStringLiteral("CONFIRMED TOTAL"), text::formatUSD(attempt.totalCents), labelFont(12),
                     ui::Font::subheadline().bold().monospacedDigit(), true),
        ui::Text(QStringLiteral("Your bag remains locked until this request is safely resolved."))
            .font(runningTextFont())
            .foreground(mutedForegroundColor())
            .fixedSize(false, true),
    });
}

ui::View CheckoutView::keyboardToolbar() {
    ui::View row = ui::HStack(ui::VAlign::center,
                              {ui::Spacer(), ui::Button(ui::Text(QStringLiteral("Done")).font(ui::Font::body().bold()),
                                                        [this] { setFocus(std::nullopt); })
                                                 .tint(accentColor())})
                       .padding(ui::EdgeInsets{6, 16, 6, 16})
                       .frame(ui::FrameLimits{.minHeight = 44})
                       .maxWidth(ui::Alignment::leading())
                       .background(ui::ColorView(panelFill()).ignoresSafeArea());
    return ruledAlong(row, ui::Edge::top, borderColor().opacity(0.58), thinStrokeWidth());
}

ui::View CheckoutView::submitBar() {
    // A pending checkout has nothing left to submit. body() still places this empty view under the
    // bar's key.
    if (store().pendingCheckout.get()) return ui::View();
    ui::View bar = ui::VStack(ui::HAlign::center, 8, {submitArea()})
                       .padding(ui::EdgeInsets{12, 16, 12, 16})
                       .maxWidth(ui::Alignment::leading())
                       .background(ui::ColorView(backgroundColor()).ignoresSafeArea());
    return ruledAlong(bar, ui::Edge::top, borderColor(), thickRuleWidth());
}

bool CheckoutView::isSubmitDisabled() const {
    AppStore& s = store();
    // These two conditions hold for a new checkout and a retry alike: no second submission while
    // one is running, and none for an empty bag.
    if (isSubmitting.get() || s.cart->isEmpty()) return true;
    // A saved attempt skips the name and canCheckout tests, so a retry stays possible when a new
    // checkout would not be. A pickup name of two spaces disables the button for a new order, but
    // not when an attempt exists.
    return !s.checkoutAttempt.get() && (text::isBlank(s.customerContact->pickupName) || !s.canCheckout());
}

ui::View CheckoutView::submitArea() {
    // runCheckout returns no result to the screen; its failures arrive here through the store. A
    // message therefore still shows if the customer left and came back to a new checkout screen.
    const std::optional<QString>& message = store().checkoutMessage.get();
    // What the store says of the last attempt is told as it comes, wherever the customer is on the screen.
    ui::View text = message ? ui::Text(*message)
                                  .font(runningTextFont())
                                  .foreground(accentColor())
                                  .fixedSize(false, true)
                                  .maxWidth(ui::Alignment::leading())
                                  .accessibilityAnnouncement(ui::Announcement::arrivalAndChanges)
                            : ui::View();
    ui::View button = ui::Button(submitButtonLabel(), [this] { submit(); })
                          .buttonStyle(DeliPrimaryButtonStyle())
                          .disabled(isSubmitDisabled());
    return ui::Group({text, button});
}

ui::View CheckoutView::submitButtonLabel() {
    // Submitting is tested before the attempt, so the title does not jump to "RETRY" if an attempt
    // appears in the store while the request is still under way.
    const QString title = isSubmitting.get()               ? QStringLiteral("PREPARING SECURE PAYMENT\u2026")
                          : store().checkoutAttempt.get() ? QStringLiteral("RETRY SECURE PAYMENT")
                                                          : QStringLiteral("CONTINUE TO SECURE PAYMENT");
    return ui::HStack(ui::VAlign::center,
                      {isSubmitting.get() ? ui::ProgressView().tint(foregroundColor()) : ui::View(), ui::Text(title),
                       ui::Spacer(), ui::SystemImage(QStringLiteral("arrow.up.right"))});
}

void CheckoutView::submit() {
    // Set before the task is spawned, so the button is disabled for as long as the request takes;
    // runCheckout clears it. The screen must be owned by a shared_ptr: otherwise weak_from_this()
    // is empty and the flag could not be reset.
    isSubmitting = true;
    // Not the screen's task: leaving the screen must not cut the request short, so the task holds the screen only
    // weakly and the store, which outlives every screen, by reference.
    rt::spawn(runCheckout(weak_from_this(), store(), environment().openURL));
}

// Static, so that no code after the await can reach for a screen that is gone. The weak pointer
// and the opener are taken by value and live in the coroutine's frame; the store is a reference
// and must outlast the task.
rt::Task<void> CheckoutView::runCheckout(std::weak_ptr<CheckoutView> screen, AppStore& store, OpenURL openURL) {
    // Copied before the await, so typing during the request does not alter the contact being
    // submitted.
    const CustomerContact contact = store.customerContact.get();
    const CheckoutResult<QUrl> result = co_await store.beginCheckout(contact);
    if (result) {
        // The pointer is locked for this one statement, which keeps the screen alive no longer
        // than needed. The focus is dropped only on success; after an error the customer can go on
        // typing in the same field.
        if (const std::shared_ptr<CheckoutView> self = screen.lock()) self->focusedField = std::nullopt;
        // An empty opener counts as a refusal. Without the first test, calling an empty
        // std::function would throw, and the flag below would not be reset.
        reportPaymentPageNotOpened(store, openURL && openURL(*result));
    } else {
        store.showCheckoutMessage(result.error().errorDescription());
    }
    // Both outcomes come through here, so the button works again after a failure as well as after
    // the page opens. The screen is locked afresh because it may have gone since the await began.
    if (const std::shared_ptr<CheckoutView> self = screen.lock()) self->isSubmitting = false;
}

void CheckoutView::reportPaymentPageNotOpened(AppStore& store, bool accepted) {
    // Held in one place because the success branch recognises its own message by exact text.
    // Different wording in the two branches would leave the old sentence standing after the page
    // has opened.
    const QString notOpened =
        QStringLiteral("The secure payment page could not be opened. Your bag and checkout are saved.");
    if (!accepted) {
        store.showCheckoutMessage(notOpened);
    } else if (store.checkoutMessage.get() == notOpened) {
        // Opened at a later try: the sentence would no longer be true.
        store.showCheckoutMessage(std::nullopt);
    }
}
