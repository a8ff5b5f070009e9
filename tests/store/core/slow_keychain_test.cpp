// The store on a keychain that answers five seconds late (virtual time): it goes on meanwhile, and the order of its
// keychain writes is the one the checkout and the start-up depend on.
#include "storage/secure_store.h"
#include "store_harness.h"
#include "support/store_arranger.h"

using testsupport::arrange;

using namespace storetest;
using namespace std::chrono_literals;

namespace {

const QString checkouts = QStringLiteral("POST checkouts");
const CustomerContact ada{QStringLiteral("Ada"), QStringLiteral("ada@example.com"), QString()};

class SlowKeychain : public ::testing::Test {
protected:
    void SetUp() override { h.keychain.setDelay(5s); }

    // Runs the executor timer by timer until `task` ends, checking `invariant` after every step.
    void runChecking(const rt::TaskHandle& task, const std::function<void()>& invariant) {
        for (int steps = 0; !task.isDone() && steps < 1000; ++steps) {
            h.executor.runUntilIdle();
            invariant();
            if (task.isDone() || !h.executor.advanceToNextTimer()) break;
            invariant();
        }
        ASSERT_TRUE(task.isDone());
    }

    StoreHarness h;
};

rt::Task<void> checkOut(AppStore& s, CheckoutResult<QUrl>* out) { *out = co_await s.beginCheckout(ada); }

}  // namespace

// The attempt is in the keychain before the checkout is posted (a crash after the post must find the key to retry
// with), and the order's lookup token before the order is recorded (a recorded order can always be looked up).
TEST_F(SlowKeychain, TheCheckoutsOrderOfWritesHolds) {
    AppStore& s = h.make();
    arrange(s.apiStatus, APIStatus{true, "Online ordering connected", true, true, std::nullopt, 15});
    arrange(s.cart, QList<CartLine>{line("club", 2, 1200)});
    h.service.on(QStringLiteral("POST quotes"), ok(quoteJSON()));
    h.service.on(checkouts, ok(checkoutJSON(orderA)));

    const rt::Instant start = h.executor.now();
    CheckoutResult<QUrl> result = std::unexpected(APIClientError::invalidResponse());
    const rt::TaskHandle task = rt::spawn(h.executor, checkOut(s, &result));
    bool posted = false;
    bool recorded = false;
    runChecking(task, [&] {
        if (!posted && h.service.count(checkouts) > 0) {
            posted = true;
            EXPECT_TRUE(h.hasSecure(AppStore::attemptAccount)) << "posted before the attempt was kept";
        }
        if (!recorded && !s.orders->isEmpty()) {
            recorded = true;
            EXPECT_EQ(h.secure(orderA), "token-" + orderA) << "recorded before its lookup token was kept";
        }
    });
    ASSERT_TRUE(result) << result.error().errorDescription().toStdString();
    EXPECT_TRUE(posted && recorded);
    h.executor.advanceUntilIdle();

    using Change = keychain::MemoryKeychain::Change;
    // The contact's own save goes beside them, on its own account.
    QStringList written;
    for (const Change& change : h.keychain.changes())
        if (change.account != AppStore::contactAccount)
            written << (change.kind == Change::Kind::write ? u"write "_qs : u"remove "_qs) + change.account;
    EXPECT_EQ(written, (QStringList{"write " + AppStore::attemptAccount, "write " + orderA,
                                    "write " + AppStore::pendingAccount, "remove " + AppStore::attemptAccount}));
    EXPECT_EQ(h.secure(AppStore::contactAccount), recordText(ada));
    EXPECT_EQ(h.executor.now() - start, rt::Duration(20s)) << "four changes one after another";
}

// A contact saved at once (the window losing focus) while the start-up still waits for the keychain would have
// written the empty form over the stored contact. It waits for the restore and saves what the keychain gave back.
TEST_F(SlowKeychain, TheRestoreComesBeforeAnyWrite) {
    const QString stored = recordText(CustomerContact{"Ada", "ada@example.com", "555"});
    h.putSecure(AppStore::contactAccount, stored);
    AppStore& s = h.make();
    const rt::TaskHandle startup = rt::spawn(h.executor, s.restoreIfNeeded());
    h.executor.runUntilIdle();
    h.executor.advance(1s);
    EXPECT_FALSE(s.didRestore());
    s.saveContactOnLeavingActive();
    // Meanwhile the window answers: a tap changes the tab at once.
    s.selectTab(2);
    EXPECT_EQ(s.selectedTab.get(), 2);

    h.executor.advanceUntilIdle();
    EXPECT_TRUE(startup.isDone());
    EXPECT_EQ(s.customerContact->pickupName, "Ada");
    EXPECT_EQ(h.secure(AppStore::contactAccount), stored);
    EXPECT_EQ(h.keychain.writeCount(), 1) << "saved once, after the restore";
}

// What the customer types before the keychain has given the stored contact back is theirs, and is kept.
TEST_F(SlowKeychain, AContactTypedDuringTheRestoreWins) {
    h.putSecure(AppStore::contactAccount, recordText(CustomerContact{"Ada", "", ""}));
    AppStore& s = h.make();
    const rt::TaskHandle startup = rt::spawn(h.executor, s.restoreIfNeeded());
    h.executor.runUntilIdle();
    h.executor.advance(2s);
    s.editContact(CustomerContact{"Grace", "", ""});
    h.executor.advanceUntilIdle();
    EXPECT_TRUE(startup.isDone());
    EXPECT_EQ(s.customerContact->pickupName, "Grace");
}

// A checkout asked for while the start-up still reads the keychain waits for it: an attempt kept from before is
// resumed with its own key, never replaced by a second quote.
TEST_F(SlowKeychain, ACheckoutWaitsForTheRestore) {
    h.putSecure(AppStore::attemptAccount, recordText(attempt()));
    AppStore& s = h.make();
    arrange(s.apiStatus, APIStatus{true, "Online ordering connected", true, true, std::nullopt, 15});
    h.service.on(checkouts, ok(checkoutJSON(orderA)));
    const rt::TaskHandle startup = rt::spawn(h.executor, s.restoreIfNeeded());
    h.executor.runUntilIdle();
    CheckoutResult<QUrl> result = std::unexpected(APIClientError::invalidResponse());
    const rt::TaskHandle task = rt::spawn(h.executor, checkOut(s, &result));
    h.executor.advanceUntilIdle();
    ASSERT_TRUE(task.isDone());
    ASSERT_TRUE(result) << result.error().errorDescription().toStdString();
    EXPECT_EQ(h.service.count(QStringLiteral("POST quotes")), 0);
    ASSERT_EQ(h.service.count(checkouts), 1);
    EXPECT_EQ(body(h.service.requests(checkouts).first())["idempotency_key"], attempt().idempotencyKey.toStdString());
}
