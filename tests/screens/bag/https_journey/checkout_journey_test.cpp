// The customer's whole road through the real screens in a real (offscreen) window: two configured items into the
// bag, a quantity changed, checkout with a pickup time and a contact typed key by key, the hosted page handed to
// the system, and the paid return. Against the loopback ordering service over HTTPS, with the real keychain and
// the real defaults file.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/keychain/libsecret_keychain.h"
#include "platform/links/recording_url_opener.h"
#include "platform/notify/memory_notifier.h"
#include "platform/push/no_push_provider.h"
#include "platform/runtime/manual_executor.h"
#include "platform/runtime/wall_clock.h"
#include "platform/text/casing.h"
#include "platform/text/date_format.h"
#include "screens/bag/core/bag_screen_harness.h"
#include "screens/item/item_detail_view.h"
#include "storage/secure_store.h"
#include "store/app_store.h"
#include "support/keychain_now.h"
#include "support/hosted_payment.h"
#include "support/screen_harness/service_journey.h"
#include "support/store_arranger.h"
#include "ui/testing/window_test_host.h"

using testsupport::arrange;
using testsupport::ServiceJourney;

using namespace std::chrono_literals;
using bagtest::buttonNamed;
using bagtest::emailField;
using bagtest::nameField;
using bagtest::phoneField;
using ui::byLabel;
using ui::byPlaceholder;
using ui::byRole;
using ui::byText;
using ui::Role;

namespace {


// Two sandwiches, each with a choice to make.
const char* menuJSON = R"([
  {"id":"club","name":"Club","category":"Sandwiches","description":"Turkey and bacon","popular":true,
   "vegetarian":false,"price_label":"$12.00","base_price_cents":1200,
   "option_groups":[{"id":"club-bread","name":"Bread","display_type":"single-select","selection_min":1,
     "selection_max":1,"options":[{"id":"club-rye","name":"Rye"},{"id":"club-sourdough","name":"Sourdough",
     "price_delta_cents":50}]}]},
  {"id":"reuben","name":"Reuben","category":"Sandwiches","description":"Corned beef on rye","popular":false,
   "vegetarian":false,"price_label":"$13.00","base_price_cents":1300,
   "option_groups":[{"id":"reuben-cheese","name":"Cheese","display_type":"multi-select","selection_min":1,
     "selection_max":2,"options":[{"id":"reuben-swiss","name":"Swiss","price_delta_cents":100},
     {"id":"reuben-cheddar","name":"Cheddar","price_delta_cents":100}]}]}
])";

// The screens' shell: a menu of links to the item screen, and the bag sheet as the app's root presents it.
ui::View shell(const std::shared_ptr<AppStore>& store) {
    std::vector<ui::View> rows;
    for (const MenuItem& item : store->menu.get()) rows.push_back(ui::NavigationLink(ui::Text(item.name), item));
    return ui::NavigationStack(ui::VStack(ui::HAlign::leading, 12, std::move(rows))
                                   .navigationDestination<MenuItem>([](const MenuItem& item) { return itemDetailScreen(item); }))
        .sheet(ui::bind(store->isCartPresented,
                        [s = store.get()](bool shown) { shown ? s->presentBag() : s->dismissBag(); }),
               [] { return ui::NavigationStack(ui::Screen<CartView>()); })
        .environmentObject(store);
}

class CheckoutJourney : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(journey.start(nlohmann::json::parse(menuJSON), ServiceJourney::Address::apiBase));
        store = std::make_shared<AppStore>(journey.platform(executor, wallClock, notifier, push, opener));
        window = std::make_unique<ui::WindowTestHost>(executor, [s = store] { return shell(s); });
        // The system's opener, as the app hands it pages.
        window->environment().openURL = [this](const QUrl& url) { return opener.open(url); };
        rt::spawn(executor, store->bootstrap());
        ASSERT_TRUE(waitUntil([&] { return store->menu->size() == 2 && store->canCheckout(); }));
    }
    void TearDown() override {
        window.reset();
        store.reset();
    }

    // Lets the network and the screens run until `done`, for at most ten seconds.
    bool waitUntil(const std::function<bool()>& done) {
        return QTest::qWaitFor([&] {
            window->settle();
            return done();
        }, 10000);
    }

    void addToBag(const QString& item, const QString& choice) {
        ui::WindowTestHost& w = *window;
        w.tap(byText(item));
        w.tap(byText(choice));
        w.tap(buttonNamed(QStringLiteral("Add to bag")));
        w.advance(1s);  // the confirmation shows, then the item screen closes itself
        ASSERT_FALSE(w.exists(byRole(Role::backButton)));
    }

    // From the menu to the submitted checkout; the service's answer decides what follows.
    void fillTheBagAndSubmit() {
        ui::WindowTestHost& w = *window;
        addToBag(QStringLiteral("Club"), QStringLiteral("Sourdough"));
        addToBag(QStringLiteral("Reuben"), QStringLiteral("Swiss"));
        ASSERT_EQ(store->cart->size(), 2);

        arrange(store->isCartPresented, true);
        w.settle();
        ASSERT_TRUE(w.exists(byText("02")));
        w.tap(byLabel("Increase Club quantity"));
        EXPECT_EQ(store->cart->first().quantity, 2);
        EXPECT_TRUE(w.exists(byText("03")));
        EXPECT_GT(w.findAll(byText("$39.00")).size(), 0u);  // 2 x 12.50 + 14.00

        w.tap(buttonNamed(QStringLiteral("REVIEW CHECKOUT")));
        ASSERT_TRUE(w.exists(byText("REVIEW ORDER")));
        ASSERT_TRUE(waitUntil([&] { return !store->isRefreshingPickupSlots.get() && !store->pickupAvailability->slots.isEmpty(); }));
        std::optional<PickupSlot> open;
        for (const PickupSlot& slot : store->pickupAvailability->slots)
            if (slot.available && !open) open = slot;
        ASSERT_TRUE(open);
        w.tap(byText(text::uppercased(text::shortTime(open->promisedAt))));
        ASSERT_TRUE(store->selectedPickupAt.get());
        chosenPickup = *store->selectedPickupAt.get();

        w.typeKeys(nameField, QStringLiteral("Ada Lovelace"));
        w.pressKey(Qt::Key_Return);
        EXPECT_EQ(w.focusedField(), w.find(emailField).element()->id);
        w.typeKeys(emailField, QStringLiteral("ada@example.com"));
        w.pressKey(Qt::Key_Return);
        EXPECT_EQ(w.focusedField(), w.find(phoneField).element()->id);
        w.typeKeys(phoneField, QStringLiteral("512-555-0100"));
        EXPECT_EQ(store->customerContact.get(), (CustomerContact{"Ada Lovelace", "ada@example.com", "512-555-0100"}));
        w.tap(byRole(Role::button, QStringLiteral("Done")));
        w.tap(buttonNamed(QStringLiteral("CONTINUE TO SECURE PAYMENT")));
    }

    keychain::LibsecretKeychain keychain;
    ServiceJourney journey{keychain, ServiceJourney::Accounts::sessionShared};
    loopback::LoopbackService& service = journey.service;
    rt::ManualExecutor executor;
    rt::SystemWallClock wallClock;
    notify::MemoryNotifier notifier;
    push::NoPushProvider push;
    links::RecordingURLOpener opener;
    std::shared_ptr<AppStore> store;
    std::unique_ptr<ui::WindowTestHost> window;
    Date chosenPickup;
};

}  // namespace

TEST_F(CheckoutJourney, FromTheMenuToAPaidOrder) {
    fillTheBagAndSubmit();
    ASSERT_TRUE(waitUntil([&] { return !opener.opened.isEmpty(); }));
    ui::WindowTestHost& w = *window;
    ASSERT_EQ(service.orderIDs().size(), 1u);
    const QString id = QString::fromStdString(service.orderIDs().front());
    ASSERT_TRUE(store->pendingCheckout.get());
    EXPECT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.front(), store->pendingCheckout.get()->checkoutURL);
    EXPECT_EQ(opener.opened.front().path(), QStringLiteral("/pay/") + id);
    EXPECT_TRUE(w.exists(byText("FINISH PAYMENT")));
    EXPECT_TRUE(w.exists(byText(QStringLiteral("ORDER / ") + id)));
    EXPECT_EQ(service.order(id.toStdString())->pickupName, "Ada Lovelace");
    // The chosen pickup time went with the quote: the service promised exactly that time.
    ASSERT_TRUE(store->pendingCheckout.get()->promisedAt);
    EXPECT_NEAR(store->pendingCheckout.get()->promisedAt->secondsSince(chosenPickup), 0, 1);
    EXPECT_EQ(testsupport::keychainNow(keychain.read(SecureStore::serviceName, id)).value(),
              QString::fromStdString(service.order(id.toStdString())->lookupToken));

    // The customer pays; the hosted page returns through the app link, and the bag empties. The screen's first
    // status refresh must be back before: a refresh of the order still in flight drops the link's own, and it
    // would bring the answer from before the payment.
    ASSERT_TRUE(waitUntil([&] { return !store->refreshingOrderIDs->contains(id); }));
    const std::string link = testsupport::payOnHostedPage(service, opener.opened.front());
    ASSERT_FALSE(link.empty());
    bool handled = false;
    rt::spawn(executor, [](AppStore& s, QString url, bool& out) -> rt::Task<void> {
        out = co_await s.handleIncomingURL(std::move(url));
    }(*store, QString::fromStdString(link), handled));
    ASSERT_TRUE(waitUntil([&] { return handled; }));
    EXPECT_TRUE(store->cart->isEmpty());
    EXPECT_FALSE(store->pendingCheckout.get());
    EXPECT_EQ(store->checkoutMessage.get(), "Your order is confirmed.");
}

// The checkout request is cut off mid-answer: the attempt stays, the screen offers to resume it, and the retry
// carries the same order key, so the service makes one order.
TEST_F(CheckoutJourney, AnInterruptedCheckoutRequestIsRetriedWithTheSameKey) {
    service.addFault(loopback::Fault::dropConnection("POST", "/api/checkouts"));
    fillTheBagAndSubmit();
    ASSERT_TRUE(waitUntil([&] { return !store->isStartingCheckout.get(); }));
    ui::WindowTestHost& w = *window;
    ASSERT_TRUE(store->checkoutAttempt.get());
    EXPECT_FALSE(store->pendingCheckout.get());
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_EQ(w.findAll(byText("RESUME CHECKOUT")).size(), 2u);  // the header and the panel
    EXPECT_TRUE(w.exists(ui::byTextContaining(QStringLiteral("Retry uses the same saved request, quote, and order key."))));
    ASSERT_TRUE(store->checkoutMessage.get());
    EXPECT_TRUE(w.exists(byText(*store->checkoutMessage.get())));
    EXPECT_TRUE(service.orderIDs().empty());
    const QString key = store->checkoutAttempt.get()->idempotencyKey;

    w.tap(buttonNamed(QStringLiteral("RETRY SECURE PAYMENT")));
    ASSERT_TRUE(waitUntil([&] { return !opener.opened.isEmpty(); }));
    ASSERT_EQ(service.orderIDs().size(), 1u);
    EXPECT_TRUE(w.exists(byText("FINISH PAYMENT")));
    EXPECT_EQ(store->pendingCheckout.get()->idempotencyKey, key);
    EXPECT_FALSE(store->checkoutAttempt.get());
    int quotes = 0;
    int checkouts = 0;
    for (const loopback::RecordedRequest& request : service.requests()) {
        if (request.method == "POST" && request.path == "/api/quotes") ++quotes;
        if (request.method == "POST" && request.path == "/api/checkouts") ++checkouts;
    }
    EXPECT_EQ(quotes, 1);
    EXPECT_EQ(checkouts, 2);
}
