// The checkout screen: its three states, the order summary, the contact form, the submit bar and the submission.
#include "bag_screen_harness.h"
#include "support/store_arranger.h"

using testsupport::arrange;

using namespace bagtest;
using ui::byLabel;
using ui::byPlaceholder;
using ui::byRole;
using ui::byText;
using ui::byTextContaining;
using ui::Role;

namespace {

const QString continueTitle = QStringLiteral("CONTINUE TO SECURE PAYMENT");
const QString retryTitle = QStringLiteral("RETRY SECURE PAYMENT");
const QString alreadyRunning = QStringLiteral("Checkout is already in progress. Your bag is saved.");
const QString notOpened = QStringLiteral("The secure payment page could not be opened. Your bag and checkout are saved.");

ui::Found submitButton(ui::TestHost& t) {
    for (const QString& title : {continueTitle, retryTitle, QStringLiteral("PREPARING SECURE PAYMENT\u2026")})
        if (!t.findAll(buttonNamed(title)).empty()) return t.find(buttonNamed(title));
    ADD_FAILURE() << "no submit button";
    return {};
}

// Types into a contact field, then leaves it with "Done" as the customer must to reach the submit bar.
void fill(ui::TestHost& t, const ui::Query& field, const QString& text) {
    t.type(field, text);
    if (t.exists(byRole(Role::button, "Done"))) t.tap(byRole(Role::button, "Done"));
}

}  // namespace

TEST(CheckoutView, ThreeStatesFollowTheStorePendingBeforeAttempt) {
    struct Case {
        const char* what;
        bool attempt, pending;
        QString navigation, header;
        bool contact, resume, payment, submitBar;
    } cases[] = {
        {"new", false, false, "Checkout", "REVIEW ORDER", true, false, false, true},
        {"interrupted", true, false, "Secure payment", "RESUME CHECKOUT", false, true, false, true},
        {"pending", false, true, "Secure payment", "FINISH PAYMENT", false, false, true, false},
        {"pending and attempt", true, true, "Secure payment", "FINISH PAYMENT", false, false, true, false},
    };
    for (const Case& c : cases) {
        BagScreen b;
        arrange(b.store->cart, QList<CartLine>{clubLine(2)});
        if (c.attempt) arrange(b.store->checkoutAttempt, storetest::attempt());
        if (c.pending) b.pendingPayment();
        b.h.service.on(b.orderRoute(), storetest::ok(storetest::orderJSON(orderA, "pending_payment", "pending", paymentPage)));
        ui::TestHost& t = b.openCheckout();
        EXPECT_TRUE(t.exists(byRole(Role::header, c.navigation))) << c.what;
        EXPECT_TRUE(shows(t, c.header)) << c.what;
        EXPECT_TRUE(t.exists(byText("PICKUP ORDER"))) << c.what;
        EXPECT_EQ(t.exists(nameField), c.contact) << c.what;
        EXPECT_EQ(t.findAll(byText("RESUME CHECKOUT")).size() == 2u &&
                      t.exists(byTextContaining("Retry uses the same saved request")),
                  c.resume)
            << c.what;
        EXPECT_EQ(t.exists(byText("PAYMENT HAS NOT BEEN CONFIRMED")), c.payment) << c.what;
        EXPECT_EQ(t.exists(byText("ITEMS")), !c.payment) << c.what;
        EXPECT_EQ(t.exists(byText("PICKUP / QUENDERHOF'S DELI")), !c.payment) << c.what;
        EXPECT_EQ(!t.findAll(buttonNamed(continueTitle)).empty() ||
                      !t.findAll(buttonNamed(retryTitle)).empty(),
                  c.submitBar)
            << c.what;
        // Pickup slots are asked for only when a new checkout opens.
        EXPECT_EQ(b.h.service.count(QStringLiteral("GET pickup/slots")), c.attempt || c.pending ? 0 : 1) << c.what;
    }
}

TEST(CheckoutView, OrderSummaryRowsAndSubtotal) {
    BagScreen b;
    CartLine club = clubLine(2, 1250);
    CartLine reuben = clubLine(1, 900);
    reuben.name = QStringLiteral("Reuben");
    reuben.selections = {QStringLiteral("Rye"), QStringLiteral("Swiss")};
    arrange(b.store->cart, QList<CartLine>{club, reuben});
    ui::TestHost& t = b.openCheckout();
    EXPECT_TRUE(t.exists(byText(QStringLiteral("2 \u00D7 CLUB"))));
    EXPECT_TRUE(t.exists(byText(QStringLiteral("1 \u00D7 REUBEN"))));
    EXPECT_TRUE(t.exists(byText("Rye / Swiss")));
    EXPECT_TRUE(shows(t, "$25.00"));
    EXPECT_TRUE(t.exists(byText("ESTIMATED SUBTOTAL")));
    EXPECT_TRUE(shows(t, "$34.00"));
    EXPECT_TRUE(t.exists(byText("The server confirms current prices, tax, and availability before secure payment opens.")));

    // A price the deli must confirm (through an open attempt, so the screen can still be reached).
    BagScreen unpriced;
    CartLine odd = clubLine(1);
    odd.pricingResolved = false;
    arrange(unpriced.store->cart, QList<CartLine>{odd});
    arrange(unpriced.store->checkoutAttempt, storetest::attempt());
    ui::TestHost& u = unpriced.openCheckout();
    EXPECT_TRUE(u.exists(byText("Price to confirm")));
    EXPECT_TRUE(u.exists(byText("SUBTOTAL")));
    EXPECT_TRUE(u.exists(byText("Available after confirmation")));
}

TEST(CheckoutView, AtAccessibilitySizesThePriceStandsUnderTheTitle) {
    for (const bool large : {false, true}) {
        BagScreen b;
        arrange(b.store->cart, QList<CartLine>{clubLine(2)});
        ui::TestHost& t = b.openCheckout(large ? ui::DynamicTypeSize::accessibility1 : ui::DynamicTypeSize::large);
        const ui::Rect title = t.find(byText(QStringLiteral("2 \u00D7 CLUB"))).frame();
        const ui::Rect price = t.findAll(byText("$24.00")).front().frame();
        if (large) EXPECT_GE(price.y, title.y + title.height);
        else EXPECT_LT(price.y, title.y + title.height);
    }
}

TEST(CheckoutView, SubmitNeedsANameAndAnOpenCheckoutUnlessRetrying) {
    BagScreen b;
    arrange(b.store->cart, QList<CartLine>{clubLine()});
    ui::TestHost& t = b.openCheckout();
    EXPECT_FALSE(t.find(buttonNamed(continueTitle)).isEnabled());
    fill(t, nameField, QStringLiteral("   "));
    EXPECT_FALSE(t.find(buttonNamed(continueTitle)).isEnabled());
    fill(t, nameField, QStringLiteral("Ada"));
    EXPECT_EQ(b.store->customerContact->pickupName, "Ada");  // bound straight to the store
    EXPECT_TRUE(t.find(buttonNamed(continueTitle)).isEnabled());

    arrange(b.store->apiStatus, APIStatus{true, "Closed until 11:00 AM", false, true, std::nullopt, 15});
    t.settle();
    EXPECT_FALSE(t.find(buttonNamed(continueTitle)).isEnabled());
    // With an interrupted request the retry stays open, whatever the name field or the service says.
    arrange(b.store->customerContact, CustomerContact{});
    arrange(b.store->checkoutAttempt, storetest::attempt());
    t.settle();
    EXPECT_TRUE(t.find(buttonNamed(retryTitle)).isEnabled());
    EXPECT_TRUE(t.exists(byText("PICKUP NAME / ADA")));
    EXPECT_TRUE(t.exists(byText("$13.00")));
    EXPECT_TRUE(t.exists(byText("Your bag remains locked until this request is safely resolved.")));
}

TEST(CheckoutView, ContactCapsKeepNameAndPhoneShortAndTheEmailWhole) {
    BagScreen b;
    arrange(b.store->cart, QList<CartLine>{clubLine()});
    ui::TestHost& t = b.openCheckout();
    const QString email = QString(120, u'e') + QStringLiteral("@example.com");
    t.type(nameField, QString(150, u'n'));
    t.type(phoneField, QString(40, u'5'));
    t.type(emailField, email);
    EXPECT_EQ(b.store->customerContact->pickupName, QString(100, u'n'));
    EXPECT_EQ(b.store->customerContact->phone, QString(32, u'5'));
    EXPECT_EQ(b.store->customerContact->email, email);
    EXPECT_EQ(t.find(nameField).text(), QString(100, u'n'));
    // Characters as the customer sees them: a flag is one.
    t.type(nameField, QString(99, u'n') + QStringLiteral("\U0001F1FA\U0001F1F8\U0001F1FA\U0001F1F8"));
    EXPECT_EQ(b.store->customerContact->pickupName, QString(99, u'n') + QStringLiteral("\U0001F1FA\U0001F1F8"));
}

// A desktop has no on-screen keyboard to cover the submit bar: it stays while a field has the focus, under the
// "Done" bar, and Return only moves the focus on.
TEST(CheckoutView, ReturnKeyMovesFocusAndTheSubmitBarStaysWhileAFieldHasIt) {
    BagScreen b;
    b.serviceTakesCheckouts();
    arrange(b.store->cart, QList<CartLine>{clubLine()});
    ui::TestHost& t = b.openCheckout();
    const auto focused = [&](const ui::Query& field) {
        return t.focusedField() && t.find(field).element() && *t.focusedField() == t.find(field).element()->id;
    };
    t.type(nameField, QStringLiteral("Ada"));
    t.focus(nameField);
    EXPECT_TRUE(focused(nameField));
    EXPECT_TRUE(submitButton(t).isEnabled());
    EXPECT_TRUE(t.exists(byRole(Role::button, "Done")));
    t.submit(nameField);
    EXPECT_TRUE(focused(emailField));
    t.submit(emailField);
    EXPECT_TRUE(focused(phoneField));
    t.submit(phoneField);  // no action of its own
    EXPECT_TRUE(focused(phoneField));
    EXPECT_TRUE(t.exists(byLabel("Phone number (optional)")));
    EXPECT_FALSE(b.h.service.routes().contains(QStringLiteral("POST quotes"))) << "Return submitted the checkout";
    t.tap(byRole(Role::button, "Done"));
    EXPECT_FALSE(t.focusedField());
    EXPECT_FALSE(t.exists(byRole(Role::button, "Done")));
    EXPECT_TRUE(t.exists(buttonNamed(continueTitle)));
}

TEST(CheckoutView, SubmissionOpensThePaymentPageAndThePendingStateFollows) {
    BagScreen b;
    b.serviceTakesCheckouts();
    b.h.service.on(b.orderRoute(), storetest::ok(storetest::orderJSON(orderA, "pending_payment", "pending", paymentPage)));
    arrange(b.store->cart, QList<CartLine>{clubLine()});
    ui::TestHost& t = b.openCheckout();
    fill(t, nameField, QStringLiteral(" Ada "));
    b.h.transport.setHolding(true);
    t.tap(buttonNamed(continueTitle));
    EXPECT_FALSE(submitButton(t).isEnabled());
    EXPECT_TRUE(t.exists(buttonNamed(QStringLiteral("PREPARING SECURE PAYMENT\u2026"))));
    b.h.transport.setHolding(false);
    b.h.transport.releaseAll();
    t.settle();
    ASSERT_EQ(t.openedURLs().size(), 1u);
    EXPECT_EQ(t.openedURLs().front(), QUrl(paymentPage));
    EXPECT_TRUE(t.exists(byText("FINISH PAYMENT")));
    EXPECT_TRUE(t.exists(byRole(Role::header, "Secure payment")));
    EXPECT_EQ(b.store->customerContact->pickupName, "Ada");
    EXPECT_FALSE(t.exists(byTextContaining(notOpened)));
}

TEST(CheckoutView, FailedSubmissionShowsTheErrorAndTheButtonReturns) {
    BagScreen b;
    b.serviceTakesCheckouts();
    b.h.service.on(QStringLiteral("POST quotes"), storetest::unreachable());
    arrange(b.store->cart, QList<CartLine>{clubLine()});
    ui::TestHost& t = b.openCheckout();
    fill(t, nameField, QStringLiteral("Ada"));
    t.tap(buttonNamed(continueTitle));
    EXPECT_TRUE(t.exists(
        byText("The ordering service cannot be reached right now. Your bag and last known order status are saved.")));
    EXPECT_TRUE(t.find(buttonNamed(continueTitle)).isEnabled());
    EXPECT_TRUE(t.openedURLs().empty());
}

// A refused page leaves its message; the pending panel's first refresh, once it comes back, clears it.
// A page the browser refused stays said while the order waits for payment, across the panel's refreshes; the
// page opened at a later try takes the sentence back.
TEST(CheckoutView, RefusedPaymentPageKeepsItsMessageUntilThePageOpens) {
    BagScreen b;
    b.serviceTakesCheckouts();
    b.h.service.on(b.orderRoute(), storetest::ok(storetest::orderJSON(orderA, "pending_payment", "pending", paymentPage)));
    arrange(b.store->cart, QList<CartLine>{clubLine()});
    ui::TestHost& t = b.openCheckout();
    t.setAcceptsURLs(false);
    fill(t, nameField, QStringLiteral("Ada"));
    b.h.transport.setHolding(true);
    t.tap(buttonNamed(continueTitle));
    ASSERT_TRUE(b.h.transport.releaseNext());  // the quote
    t.settle();
    ASSERT_TRUE(b.h.transport.releaseNext());  // the checkout; the panel's first refresh then stays held
    t.settle();
    EXPECT_TRUE(t.exists(byText("PAYMENT HAS NOT BEEN CONFIRMED")));
    EXPECT_TRUE(t.exists(byText(notOpened)));
    EXPECT_EQ(b.h.transport.heldCount(), 1);
    EXPECT_TRUE(t.exists(byRole(Role::button, QStringLiteral("RETURN TO SECURE PAYMENT \u2197"))));
    b.h.transport.setHolding(false);
    b.h.transport.releaseAll();
    t.settle();
    t.advance(std::chrono::seconds(12));  // two more refreshes, each still offering the page
    EXPECT_TRUE(t.exists(byText(notOpened)));
    t.setAcceptsURLs(true);
    t.tap(byRole(Role::button, QStringLiteral("RETURN TO SECURE PAYMENT \u2197")));
    EXPECT_FALSE(t.exists(byText(notOpened)));
}

// Going back to the bag and into checkout again while the first submission runs: the store refuses the second
// start and its sentence shows; the service sees one quote and one checkout.
TEST(CheckoutView, SecondSubmissionAfterGoingBackIsRefusedByTheStore) {
    BagScreen b;
    b.serviceTakesCheckouts();
    arrange(b.store->cart, QList<CartLine>{clubLine()});
    ui::TestHost& t = b.openCheckout();
    fill(t, nameField, QStringLiteral("Ada"));
    b.h.transport.setHolding(true);
    t.tap(buttonNamed(continueTitle));
    t.back();
    t.tap(byRole(Role::button, b.checkoutLinkName()));
    EXPECT_TRUE(t.find(buttonNamed(continueTitle)).isEnabled());  // a fresh screen
    t.tap(buttonNamed(continueTitle));
    EXPECT_TRUE(t.exists(byText(alreadyRunning)));
    b.h.transport.setHolding(false);
    b.h.transport.releaseAll();
    t.settle();
    b.h.transport.releaseAll();
    t.settle();
    EXPECT_EQ(b.h.service.count(QStringLiteral("POST quotes")), 1);
    EXPECT_EQ(b.h.service.count(QStringLiteral("POST checkouts")), 1);
    EXPECT_TRUE(b.store->pendingCheckout.get());
    EXPECT_EQ(t.openedURLs().size(), 1u);  // the first submission's page, opened though its screen is gone
}

// The submission goes on after its screen is gone and touches only the store then.
TEST(CheckoutView, SubmissionOutlivesItsScreen) {
    BagScreen b;
    b.serviceTakesCheckouts();
    arrange(b.store->cart, QList<CartLine>{clubLine()});
    ui::TestHost& t = b.openCheckout();
    fill(t, nameField, QStringLiteral("Ada"));
    b.h.transport.setHolding(true);
    t.tap(buttonNamed(continueTitle));
    b.sheet->isPresented = false;  // the bag sheet closes, and the checkout screen with it
    t.settle();
    EXPECT_FALSE(t.exists(byText("REVIEW ORDER")));
    b.h.transport.setHolding(false);
    b.h.transport.releaseAll();
    t.settle();
    b.h.transport.releaseAll();
    t.settle();
    EXPECT_TRUE(b.store->pendingCheckout.get());
    EXPECT_EQ(t.openedURLs().size(), 1u);
}

// On a wide window the bag and checkout keep their content to the readable column: a price stays beside its name and
// a contact field keeps a sensible length.
TEST(ReadableColumn, WideWindowsKeepTheContentToACentredColumn) {
    BagScreen b{ui::Size{1280, 800}};
    arrange(b.store->cart, QList<CartLine>{clubLine(2)});
    ui::TestHost& t = b.open();
    const ui::Rect name = t.find(byText("CLUB")).frame();
    const ui::Rect price = t.findAll(byText("$24.00")).front().frame();
    EXPECT_GE(name.x, (1280 - ui::defaultReadableWidth) / 2.0);
    EXPECT_LE(price.x + price.width, (1280 + ui::defaultReadableWidth) / 2.0);
    t.tap(byRole(Role::button, b.checkoutLinkName()));
    const ui::Rect field = t.find(nameField).frame();
    EXPECT_GE(field.x, (1280 - ui::defaultReadableWidth) / 2.0);
    EXPECT_LE(field.x + field.width, (1280 + ui::defaultReadableWidth) / 2.0);
    EXPECT_NEAR(field.x + field.width / 2, 640, 1);
}
