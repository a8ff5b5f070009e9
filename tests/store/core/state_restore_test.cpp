/*
 * Checks how an AppStore comes to its state: what it holds when just built, what restoreIfNeeded
 * brings back from the defaults and the keychain, and what is written to them on the way. The
 * restore tests seed both stores first, then call h.make(), then run the restore to its end,
 * because stored values are read by the restore and not on construction. They compare the store's
 * fields and often the stored values too, since a right value in memory can hide one that was lost
 * or overwritten in storage.
 */
#include <cmath>
#include <limits>

#include "storage/site_content_cache.h"
#include "storage/site_theme_keys.h"
#include "store_harness.h"
#include "support/store_arranger.h"

using testsupport::arrange;

using namespace storetest;

namespace {

// The dates are fixed but the id is new on each call, so two usuals with the same name and line
// are still different records. A test that compares usuals has to keep the one it made.
SavedUsual usual(const QString& name, CartLine l = line()) {
    return SavedUsual{QUuid::createUuid(), name, std::move(l), Date{786000000}, Date{786000000}};
}

}  // namespace

TEST(StoreState, NewStoreHoldsStartValuesAndTouchesNoStorage) {
    StoreHarness h;
    // Both stores hold something before the store is built, so the empty bag and blank contact
    // below prove that construction does not read them.
    h.defaults.set(AppStore::cartKey, encodeStoredList(QList<CartLine>{line()}));
    h.putSecure(AppStore::contactAccount, recordText(CustomerContact{"Ada", "", ""}));
    AppStore& s = h.make();

    EXPECT_TRUE(s.menu->isEmpty());  // no catalogue among the resources
    EXPECT_TRUE(s.cart->isEmpty());
    EXPECT_EQ(s.customerContact.get(), CustomerContact{});
    EXPECT_EQ(s.selectedTab.get(), 0);
    EXPECT_EQ(s.apiStatus.get(), (APIStatus{false, "Menu available", false, false, std::nullopt, 20}));
    EXPECT_EQ(s.pickupAvailability->mode, "off");
    EXPECT_EQ(s.pickupAvailability->timezone, "America/Chicago");
    EXPECT_FALSE(s.didRestore());
    EXPECT_EQ(h.keychain.writeCount(), 0);

    // The second store shares the first one's platform parts and neither has dismissed anything,
    // so the revision cannot start from a fixed number: a value kept from one store must not match
    // the other's.
    AppStore other(Platform{h.executor, h.wallClock, h.transport, h.defaults, h.keychain, h.notifier, h.push, h.opener,
                            *h.bundle});
    EXPECT_NE(s.transientPresentationRevision.get(), other.transientPresentationRevision.get());
}

// The count is traced as one for the favourite, one for the tab going from 0 to 2, none for
// setting 2 again, and one for the dismissal, which makes 3. A change that announced itself twice
// would fail here as well as one that stayed silent.
TEST(StoreState, EveryPublishedChangeTellsTheViews) {
    StoreHarness h;
    AppStore& s = h.make();
    int changes = 0;
    const observation::Subscription subscription = s.subscribe([&] { ++changes; });
    s.toggleFavorite("club");
    arrange(s.selectedTab, 2);
    arrange(s.selectedTab, 2);  // the same value again announces nothing
    s.dismissTransientPresentations();
    EXPECT_EQ(changes, 3);
}

TEST(StoreState, UnreadableCatalogueGivesAnEmptyMenu) {
    StoreHarness h;
    // The menu is filled on construction, with no restore needed, so the file has to be written
    // and closed before h.make(). Its text is valid JSON of the wrong shape, which must end as an
    // empty menu and not as a failure to build the store.
    QFile catalogue(h.dir.filePath("resources/catalogue.json"));
    ASSERT_TRUE(catalogue.open(QIODevice::WriteOnly));
    catalogue.write("{\"not\": \"a catalogue\"}");
    catalogue.close();
    EXPECT_TRUE(h.make().menu->isEmpty());
}

TEST(StorePersistence, EncodingFailureKeepsTheEarlierValue) {
    StoreHarness h;
    AppStore& s = h.make();
    s.persist(QList<SavedUsual>{usual("Lunch")}, AppStore::usualsKey);
    // Taken as a value of its own, so that it still holds the first list's bytes when the second
    // save is compared with it.
    const QByteArray before = *h.defaults.data(AppStore::usualsKey);

    SavedUsual broken = usual("Broken");
    // JSON has no number for NaN, so this record cannot be encoded. The save must then write
    // nothing: an empty or partial list would cost the customer the usual already stored.
    broken.createdAt = Date{std::numeric_limits<double>::quiet_NaN()};
    s.persist(QList<SavedUsual>{broken}, AppStore::usualsKey);
    EXPECT_EQ(*h.defaults.data(AppStore::usualsKey), before);
}

TEST(StorePersistence, KeychainReadersTreatWrongJSONAsAbsent) {
    StoreHarness h;
    AppStore& s = h.make();
    // Three kinds of absence are covered: JSON that parses but lacks the fields, text that is not
    // JSON, and an account never written. Each reader answers with no value, so a caller needs
    // just one check.
    h.putSecure(AppStore::attemptAccount, "{}");
    h.putSecure(AppStore::contactAccount, "not json");
    EXPECT_FALSE(h.run(s.loadSecureAttempt(AppStore::attemptAccount)));
    EXPECT_FALSE(h.run(s.loadSecureContact(AppStore::contactAccount)));
    EXPECT_FALSE(h.run(s.loadSecurePending(AppStore::pendingAccount)));

    // The round trip shows that the readers above refuse bad content and not everything, and that
    // a save replaces the unusable text left in the account.
    const CheckoutAttempt a = attempt();
    ASSERT_TRUE(h.settle(s.saveSecure(a, AppStore::attemptAccount)));
    EXPECT_EQ(h.run(s.loadSecureAttempt(AppStore::attemptAccount)), a);

    // A refused write comes back as false from saveSecure, so the caller can tell that the value
    // was not kept.
    h.keychain.setFailWrites(true);
    EXPECT_FALSE(h.settle(s.saveSecure(a, AppStore::attemptAccount)));
}

TEST(StoreText, TrimmedTextFallsBackRatherThanCutting) {
    // The text is trimmed before it is measured, and the limit is inclusive: "sandwich" has 8
    // characters and passes at 8, while "sandwiches" has 10 and gives the fallback at 9. Length is
    // counted in characters as the reader sees them: each thumb with its skin tone is 4 UTF-16
    // units, so the last text has 8 units but counts as 2.
    struct Case {
        std::optional<QString> text;
        qsizetype max;
        QString expected;
    } cases[] = {
        {std::nullopt, 9, "fallback"},
        {QString(" \n\t "), 9, "fallback"},
        {QString("  sandwich\n"), 8, "sandwich"},
        {QString("  sandwiches\n"), 10, "sandwiches"},
        {QString("  sandwiches\n"), 9, "fallback"},
        {QString("👍🏽👍🏽"), 2, "👍🏽👍🏽"},
    };
    for (const Case& c : cases) EXPECT_EQ(trimmedText(c.text, "fallback", c.max), c.expected) << c.max;
}

TEST(StoreRestore, BringsBackEverythingOnceAndOnlyOnce) {
    StoreHarness h;
    h.defaults.set(AppStore::favoritesKey, QStringList{"club", "reuben"});
    h.defaults.set(AppStore::readyAlertsKey, true);
    h.defaults.set(AppStore::cartKey, encodeStoredList(QList<CartLine>{line(), line("reuben", 2)}));
    h.defaults.set(AppStore::ordersKey, encodeStoredList(QList<OrderRecord>{order(orderA)}));
    h.putSecure(AppStore::contactAccount, recordText(CustomerContact{"Ada", "ada@example.com", ""}));
    AppStore& s = h.make();

    h.run(s.restoreIfNeeded());
    EXPECT_TRUE(s.didRestore());
    EXPECT_EQ(s.favoriteIDs.get(), (QSet<QString>{"club", "reuben"}));
    EXPECT_TRUE(s.readyAlertsEnabled.get());
    EXPECT_EQ(s.cart->size(), 2);
    EXPECT_EQ(s.orders->size(), 1);
    EXPECT_EQ(s.customerContact->pickupName, "Ada");

    // The stored values are changed behind the store's back. If the second call read them again,
    // the favourites and the bag would come out empty, and changes made since the start could be
    // undone the same way.
    h.defaults.set(AppStore::favoritesKey, QStringList{});
    h.defaults.remove(AppStore::cartKey);
    h.run(s.restoreIfNeeded());
    EXPECT_EQ(s.favoriteIDs->size(), 2);
    EXPECT_EQ(s.cart->size(), 2);
}

TEST(StoreRestore, SiteContentCacheDecidesTheTheme) {
    {
        StoreHarness h;
        // A theme colour with no cached site content behind it is a leftover, so the restore
        // removes the key and the content stays at its defaults.
        h.defaults.set(siteThemeKey(u"accent"), QString("#ABCDEF"));
        AppStore& s = h.make();
        h.run(s.restoreIfNeeded());
        EXPECT_FALSE(h.defaults.contains(siteThemeKey(u"accent")));
        EXPECT_EQ(s.siteContent.get(), SiteContent{});
        EXPECT_FALSE(s.siteContentRevision.get());
    }
    {
        StoreHarness h;
        const auto envelope = decodeSiteContentEnvelope(*json::parse(siteJSON("s7", "#a1b2c3").toUtf8()));
        ASSERT_TRUE(envelope);
        // With a cached envelope the restore takes content and revision from it and writes the
        // theme key itself, with the colour in upper case: #a1b2c3 is stored as #A1B2C3.
        saveCachedSiteContent(h.defaults, *envelope);
        AppStore& s = h.make();
        h.run(s.restoreIfNeeded());
        EXPECT_EQ(s.siteContentRevision.get(), "s7");
        EXPECT_EQ(s.siteContent.get(), envelope->content);
        EXPECT_EQ(h.defaults.string(siteThemeKey(u"accent")), "#A1B2C3");
    }
}

TEST(StoreRestore, UsualsAreCutToOneHundredBeforeTheyAreChecked) {
    StoreHarness h;
    QList<SavedUsual> stored;
    // Only the first of the 150 has a blank name. Cutting first keeps indexes 0 to 99, and
    // dropping the blank one leaves 99, from "Usual 1" to "Usual 99". Checking first would leave
    // 100 and end at "Usual 100".
    for (int i = 0; i < 150; ++i) stored.append(usual(i == 0 ? QString("   ") : QString("Usual %1").arg(i)));
    h.defaults.set(AppStore::usualsKey, encodeStoredList(stored));
    AppStore& s = h.make();
    h.run(s.restoreIfNeeded());
    ASSERT_EQ(s.savedUsuals->size(), 99);
    EXPECT_EQ(s.savedUsuals->first().name, "Usual 1");
    EXPECT_EQ(s.savedUsuals->last().name, "Usual 99");
}

TEST(StoreRestore, UsualValidityRules) {
    // Starts from the default line and changes one field, so a usual that is dropped can only have
    // been dropped for that field.
    auto withLine = [](auto change) {
        CartLine l = line();
        change(l);
        return l;
    };
    // The upper limits are tested in pairs, on the limit and one past it: quantity 20, 400 option
    // ids, a note of 180 and a name of 60 are all still accepted. The emoji name is 240 UTF-16
    // units long but 60 visible characters, so a check on QString::size() would wrongly drop it.
    struct Case {
        const char* what;
        SavedUsual usual;
        bool restored;
    } cases[] = {
        {"quantity 0", usual("A", withLine([](CartLine& l) { l.quantity = 0; })), false},
        {"quantity 21", usual("A", withLine([](CartLine& l) { l.quantity = 21; })), false},
        {"quantity 20", usual("A", withLine([](CartLine& l) { l.quantity = 20; })), true},
        {"401 option ids", usual("A", withLine([](CartLine& l) { l.optionIDs = QStringList(401, "x"); })), false},
        {"400 option ids", usual("A", withLine([](CartLine& l) { l.optionIDs = QStringList(400, "x"); })), true},
        {"note of 181", usual("A", withLine([](CartLine& l) { l.note = QString(181, u'n'); })), false},
        {"note of 180", usual("A", withLine([](CartLine& l) { l.note = QString(180, u'n'); })), true},
        {"name of 61", usual(QString(61, u'a')), false},
        {"name of 60", usual(QString(60, u'a')), true},
        {"name of 60 emoji", usual(QString("👍🏽").repeated(60)), true},
    };
    for (const Case& c : cases) {
        // A new harness for each case keeps one case's stored usual and finished restore out of
        // the next.
        StoreHarness h;
        h.defaults.set(AppStore::usualsKey, encodeStoredList(QList<SavedUsual>{c.usual}));
        AppStore& s = h.make();
        h.run(s.restoreIfNeeded());
        EXPECT_EQ(s.savedUsuals->size(), c.restored ? 1 : 0) << c.what;
    }
}

TEST(StoreRestore, ListsAreReadWholeAndOrdersCutWithoutRewriting) {
    StoreHarness h;
    QList<OrderRecord> sixty;
    for (int i = 0; i < 60; ++i) sixty.append(order(orderID(i)));
    h.defaults.set(AppStore::ordersKey, encodeStoredList(sixty));
    QList<CartLine> bag;
    for (int i = 0; i < 25; ++i) bag.append(line());
    h.defaults.set(AppStore::cartKey, encodeStoredList(bag));
    // This parses as a list, but its record is no usual. The restore shows no usuals and leaves
    // the bytes alone.
    h.defaults.set(AppStore::usualsKey, QByteArray(R"([{"id":"not a usual"}])"));
    AppStore& s = h.make();
    h.run(s.restoreIfNeeded());

    EXPECT_EQ(s.orders->size(), 50);
    EXPECT_EQ(s.orders->first().id, orderID(0));
    // The cut to 50 is made in memory only: the ten orders past it are still in the stored value
    // after the restore.
    EXPECT_EQ(decodeStoredList(*h.defaults.data(AppStore::ordersKey), decodeOrderRecord)->size(), 60);
    EXPECT_EQ(s.cart->size(), 25);
    EXPECT_TRUE(s.savedUsuals->isEmpty());
    EXPECT_TRUE(h.defaults.data(AppStore::usualsKey));  // unreadable bytes are left where they are
}

TEST(StoreRestore, PendingCheckoutWinsOverAnAttempt) {
    StoreHarness h;
    h.putSecure(AppStore::attemptAccount, recordText(attempt()));
    h.putSecure(AppStore::pendingAccount, recordText(pending(orderA)));
    AppStore& s = h.make();
    h.run(s.restoreIfNeeded());

    // The two records are stages of one checkout, and the pending one is the later. The attempt is
    // dropped from the keychain as well as from memory, or the next start would find it again.
    EXPECT_FALSE(s.checkoutAttempt.get());
    EXPECT_FALSE(h.hasSecure(AppStore::attemptAccount));
    ASSERT_TRUE(s.pendingCheckout.get());
    EXPECT_FALSE(s.canEditCart());
    // Empty bag: the pending lines come back, and the order is recorded as waiting for payment.
    EXPECT_EQ(s.cart.get(), pending(orderA).items);
    ASSERT_EQ(s.orders->size(), 1);
    const OrderRecord& record = s.orders->first();
    EXPECT_EQ(record.id, orderA);
    EXPECT_EQ(record.displayNumber, "0123456789ABCDEF0123");
    EXPECT_EQ(record.status, OrderStatus::pendingPayment);
    EXPECT_EQ(record.paymentStatus, PaymentStatus::pending);
    EXPECT_EQ(record.pickupEstimate, "15 min");
    EXPECT_EQ(record.refundedCents, 0);
    // What the restore rebuilt from the pending checkout is also saved, so the order and the bag
    // no longer depend on the keychain record alone.
    EXPECT_EQ(decodeStoredList(*h.defaults.data(AppStore::ordersKey), decodeOrderRecord)->size(), 1);
    EXPECT_EQ(decodeStoredList(*h.defaults.data(AppStore::cartKey), decodeCartLine), s.cart.get());
}

TEST(StoreRestore, InterruptedCheckoutKeepsAFullBagAsStored) {
    StoreHarness h;
    // A bag that is not empty stays as it is: the pending lines are a refill for an empty one, not
    // a replacement or an addition.
    const QList<CartLine> bag{line("reuben", 3)};
    h.defaults.set(AppStore::cartKey, encodeStoredList(bag));
    h.defaults.set(AppStore::ordersKey, encodeStoredList(QList<OrderRecord>{order(orderA)}));
    h.putSecure(AppStore::pendingAccount, recordText(pending(orderA)));
    AppStore& s = h.make();
    h.run(s.restoreIfNeeded());
    EXPECT_EQ(s.cart.get(), bag);
    EXPECT_EQ(s.orders->size(), 1);
    EXPECT_EQ(s.orders->first().status, OrderStatus::received);  // the known record is not replaced
}

TEST(StoreRestore, AttemptWithoutPendingRefillsAnEmptyBagAndKeepsTheLock) {
    StoreHarness h;
    h.putSecure(AppStore::attemptAccount, recordText(attempt()));
    AppStore& s = h.make();
    h.run(s.restoreIfNeeded());
    ASSERT_TRUE(s.checkoutAttempt.get());
    EXPECT_EQ(s.cart.get(), attempt().items);
    EXPECT_EQ(decodeStoredList(*h.defaults.data(AppStore::cartKey), decodeCartLine), attempt().items);
    // An attempt alone is enough to lock the bag. It is resumed with its own idempotency key, and
    // that key stands for these items, so an edited bag would no longer match it.
    EXPECT_FALSE(s.canEditCart());
}

TEST(StoreRestore, PendingCheckoutWithAForeignOrderIDIsNotTaken) {
    StoreHarness h;
    // The ID carries path steps, so the whole record is refused. No order is recorded from it and
    // the bag is not locked, as a lock would hold the customer to a checkout the store does not
    // have.
    h.putSecure(AppStore::pendingAccount, recordText(pending("QD-../../admin")));
    AppStore& s = h.make();
    h.run(s.restoreIfNeeded());
    EXPECT_FALSE(s.pendingCheckout.get());
    EXPECT_TRUE(s.orders->isEmpty());
    EXPECT_TRUE(s.canEditCart());
}

TEST(StoreRestore, LegacyCheckoutStateMovesIntoTheKeychain) {
    StoreHarness h;
    h.defaults.set(AppStore::legacyAttemptKey, encodeStoredRecord(attempt()));
    h.defaults.set(AppStore::legacyPendingKey, QByteArray("{broken"));
    AppStore& s = h.make();
    h.run(s.restoreIfNeeded());
    // The attempt has to end up in three states at once: held by the store, written to its
    // keychain account, and gone from the defaults.
    EXPECT_EQ(s.checkoutAttempt.get(), attempt());
    EXPECT_EQ(h.secure(AppStore::attemptAccount), recordText(attempt()));
    EXPECT_FALSE(h.defaults.contains(AppStore::legacyAttemptKey));
    EXPECT_FALSE(h.defaults.contains(AppStore::legacyPendingKey));  // undecodable: removed
    EXPECT_FALSE(s.pendingCheckout.get());
}

TEST(StoreRestore, LegacyAttemptStaysWhenTheKeychainRefusesIt) {
    StoreHarness h;
    h.defaults.set(AppStore::legacyAttemptKey, encodeStoredRecord(attempt()));
    h.keychain.setFailWrites(true);
    AppStore& s = h.make();
    h.run(s.restoreIfNeeded());
    EXPECT_EQ(s.checkoutAttempt.get(), attempt());  // for this run
    // The old key may go only once the keychain has taken the value. Removing it after a refused
    // write would leave the attempt in memory alone, and its idempotency key would be lost when
    // the program ends.
    EXPECT_TRUE(h.defaults.contains(AppStore::legacyAttemptKey));
}

TEST(StoreRestore, KeychainValueWinsOverALegacyOne) {
    StoreHarness h;
    h.putSecure(AppStore::attemptAccount, recordText(attempt("KEYCHAIN")));
    h.defaults.set(AppStore::legacyAttemptKey, encodeStoredRecord(attempt("LEGACY")));
    AppStore& s = h.make();
    h.run(s.restoreIfNeeded());
    EXPECT_EQ(s.checkoutAttempt.get()->idempotencyKey, "KEYCHAIN");
    // The legacy value goes even though it was not used. Left behind, it could be taken for a
    // current attempt at a later start, once the keychain account is empty.
    EXPECT_FALSE(h.defaults.contains(AppStore::legacyAttemptKey));
}

// A contact that cannot be read must not be treated as one that does not exist. Both leave the
// form empty, but saving that form would replace Ada's details with blanks.
TEST(StoreRestore, ContactHiddenByALockedKeychainIsNeverWrittenOver) {
    StoreHarness h;
    const QString stored = recordText(CustomerContact{"Ada", "ada@example.com", "555"});
    h.putSecure(AppStore::contactAccount, stored);
    h.keychain.setState(keychain::MemoryKeychain::State::locked);
    AppStore& s = h.make();
    h.run(s.restoreIfNeeded());
    EXPECT_EQ(s.customerContact.get(), CustomerContact{});

    // Leaving the active phase while still locked, then once unlocked: the stored contact survives both and
    // comes back into the form.
    s.saveContactOnLeavingActive();
    // Lets the first save finish while the keychain is still locked. Unlocking before this would
    // leave the locked case untested.
    h.executor.runUntilIdle();
    h.keychain.setState(keychain::MemoryKeychain::State::available);
    s.saveContactOnLeavingActive();
    h.executor.runUntilIdle();
    EXPECT_EQ(h.secure(AppStore::contactAccount), stored);
    EXPECT_EQ(s.customerContact->pickupName, "Ada");
}

TEST(StoreRestore, ContactTypedWhileHiddenIsTheCustomersToSave) {
    StoreHarness h;
    h.putSecure(AppStore::contactAccount, recordText(CustomerContact{"Ada", "", ""}));
    h.keychain.setState(keychain::MemoryKeychain::State::locked);
    AppStore& s = h.make();
    h.run(s.restoreIfNeeded());
    h.keychain.setState(keychain::MemoryKeychain::State::available);
    // The counterpart of the test above: here the form is no longer empty when the save runs, so
    // the typed contact is written over the stored one instead of being replaced by it.
    arrange(s.customerContact, CustomerContact{"Grace", "", ""});
    s.saveContactOnLeavingActive();
    h.executor.runUntilIdle();
    EXPECT_EQ(h.secure(AppStore::contactAccount), recordText(CustomerContact{"Grace", "", ""}));
}

// One unreadable record hides its whole list, as before; but the next save used to write the list without it, and
// the customer's other records were gone for good (3 good orders and 1 bad became 1 after a restore with a pending
// checkout; a bag of 2 good lines and 1 bad lost them after the next change). The stored value is now kept aside
// once, before the first save over it.
TEST(StoreRestore, UnreadableStoredListIsKeptAsideBeforeTheFirstSaveOverIt) {
    // Adds one record whose id is a number. The list still parses as JSON, but this last entry
    // cannot be decoded, and that makes the whole list unreadable.
    const auto withOneBad = [](const QByteArray& goodList) {
        json::Value list = *json::parse(goodList);
        list.push_back(json::Value{{"id", 5}});
        return json::write(list);
    };
    StoreHarness h;
    const QByteArray orders = withOneBad(encodeStoredList(QList<OrderRecord>{order(orderID(1)), order(orderID(2)), order(orderID(3))}));
    const QByteArray bag = withOneBad(encodeStoredList(QList<CartLine>{line("reuben"), line("club")}));
    h.defaults.set(AppStore::ordersKey, orders);
    h.defaults.set(AppStore::cartKey, bag);
    h.defaults.set(AppStore::favoritesKey, json::Value::array({"reuben", 7}));
    h.putSecure(AppStore::pendingAccount, recordText(pending(orderA)));
    AppStore& s = h.make();
    h.run(s.restoreIfNeeded());

    // All or nothing, as before: the pending checkout's order and lines are all that show, and are saved.
    EXPECT_EQ(s.orders->size(), 1);
    EXPECT_EQ(s.cart.get(), pending(orderA).items);
    EXPECT_EQ(decodeStoredList(*h.defaults.data(AppStore::ordersKey), decodeOrderRecord)->size(), 1);
    // What was stored before is kept aside whole.
    const auto& aside = h.defaults.keptAside();
    ASSERT_TRUE(aside.contains(AppStore::ordersKey));
    ASSERT_TRUE(aside.contains(AppStore::cartKey));
    // Orders and bag were stored as bytes, which are held under "$data" when kept aside.
    // Favourites were stored as a plain JSON array and are compared directly below.
    EXPECT_EQ(json::as<QByteArray>(aside.at(AppStore::ordersKey).at("$data")), orders);
    EXPECT_EQ(json::as<QByteArray>(aside.at(AppStore::cartKey).at("$data")), bag);
    EXPECT_FALSE(aside.contains(AppStore::favoritesKey)) << "not saved over yet";

    // Once: later saves write over the new value, which reads.
    s.toggleFavorite("club");
    // This toggle is the first save over the favourites, so only now is the old array kept aside,
    // including the 7 that made it unreadable.
    EXPECT_EQ(aside.at(AppStore::favoritesKey), json::Value::array({"reuben", 7}));
    arrange(s.cart, QList<CartLine>{});
    s.persistCart(s.cart);
    // The bag was already saved over during the restore, so this is at least its second save.
    // Keeping aside again would replace the original three records with the pending checkout's
    // lines, and the good ones would be lost after all.
    EXPECT_EQ(json::as<QByteArray>(aside.at(AppStore::cartKey).at("$data")), bag);
    s.toggleFavorite("reuben");
    EXPECT_EQ(aside.at(AppStore::favoritesKey), json::Value::array({"reuben", 7}));
}
