/*
 * Runs the store's bag, favourites and saved usuals against a StoreHarness and checks both what is
 * held in memory and what reaches the stored defaults. A test puts state in place with arrange,
 * which writes nothing to the defaults, so a stored value found later comes from the operation
 * under test. The operations then go through the store's own methods, and storedBag decodes the
 * saved bytes for comparison with the live bag. Several tests set up two problems at once, because
 * the message that comes back shows which check runs first.
 */
#include <limits>

#include "model/menu/menu_option_group.h"
#include "store_harness.h"
#include "support/store_arranger.h"

using testsupport::arrange;

using namespace storetest;

namespace {

// A sandwich priced 1000 with toppings: cheese +150, extra meat +300, a coupon -2000 and a market-price
// truffle whose delta the deli has not confirmed.
MenuItem sandwich() {
    // The base price of 1000 is what the price sums in the tests below start from. The tests refer
    // to this item by the id "club", so a bag line has to carry that id to be matched with it.
    MenuItem m = item("club", 1000);
    // The group allows ten selections but cheese only three, so four cheeses break the option's
    // own limit while staying well within the group's. Truffle has no price_delta_cents at all,
    // which differs from a delta of zero: it leaves the price unresolved.
    const auto group = decodeMenuOptionGroup(*json::parse(R"({"id":"top","name":"Toppings","display_type":"quantity-select","selection_max":10,"options":[
        {"id":"cheese","name":"Cheese","price_delta_cents":150,"selection_max":3},
        {"id":"meat","name":"Extra meat","price_delta_cents":300},
        {"id":"coupon","name":"Coupon","price_delta_cents":-2000},
        {"id":"truffle","name":"Truffle"}]})"));
    // A fatal ASSERT cannot be used in a function that returns a value, so the failure is only
    // recorded here and the next line guards the dereference.
    EXPECT_TRUE(group);
    if (group) m.optionGroups.append(*group);
    return m;
}

// Gives nullopt when the bag has never been written, which is different from a stored empty list.
// The tests rely on that difference to tell "nothing was saved" from "an empty bag was saved".
std::optional<QList<CartLine>> storedBag(StoreHarness& h) {
    const auto bytes = h.defaults.data(AppStore::cartKey);
    if (!bytes) return std::nullopt;
    return decodeStoredList(*bytes, decodeCartLine);
}

}  // namespace

// Goes from an empty bag to a priced one and then to one with an unconfirmed line, so that each
// derived value is seen on both sides of its change.
TEST(StoreBag, DerivedValues) {
    StoreHarness h;
    AppStore& s = h.make();
    EXPECT_EQ(s.cartItemCount(), 0);
    EXPECT_EQ(s.cartSubtotalCents(), 0);
    EXPECT_FALSE(s.cartNeedsPriceConfirmation());

    arrange(s.apiStatus, APIStatus{true, "Online ordering connected", true, true, std::nullopt, 15});
    EXPECT_TRUE(s.canCheckout());  // an empty bag does not block it

    CartLine unconfirmed = line("reuben", 3, 1275);
    arrange(s.cart, QList<CartLine>{line("club", 2, 450), unconfirmed});
    EXPECT_EQ(s.cartItemCount(), 5);
    // 2 × 450 + 3 × 1275 = 900 + 3825 = 4725; the item count above adds the quantities, 2 + 3, and
    // not the number of lines.
    EXPECT_EQ(s.cartSubtotalCents(), 4725);
    EXPECT_FALSE(s.cartNeedsPriceConfirmation());  // absent counts as confirmed

    // The bag holds its own copy of the line, so changing the local one does nothing until the bag
    // is arranged again.
    unconfirmed.pricingResolved = false;
    arrange(s.cart, QList<CartLine>{line("club", 2, 450), unconfirmed});
    EXPECT_TRUE(s.cartNeedsPriceConfirmation());
    EXPECT_FALSE(s.canCheckout());
}

// A sum that does not fit in 64 bits must not wrap round to a plausible price. It is treated like
// a price the deli still has to confirm, so checkout stops with the same error code.
TEST(StoreBag, OverflowingTotalsAreUnresolvedPricesAndTakeThePriceRoad) {
    // In the first case 3 × (max / 2) is about one and a half times max, so the line itself has no
    // total. In the second, (max - 5) + 10 passes max by 5, although both lines are fine alone.
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* what;
        QList<CartLine> lines;
        // In the second case both entries are true and yet the bag needs confirmation, so looking
        // at the lines one by one is not enough to find an overflow.
        QList<bool> linePriced;  // per line: does the bag show its total
    } cases[] = {
        {"one line total overflows", {line("club", 3, max / 2), line("reuben", 1, 900)}, {false, true}},
        {"each line fits, the subtotal does not", {line("club", 1, max - 5), line("reuben", 1, 10)}, {true, true}},
    };
    for (const Case& c : cases) {
        StoreHarness h;
        AppStore& s = h.make();
        arrange(s.apiStatus, APIStatus{true, "Online ordering connected", true, true, std::nullopt, 15});
        arrange(s.cart, c.lines);
        for (qsizetype i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(AppStore::confirmedLineTotalCents(c.lines[i]).has_value(), c.linePriced[i]) << c.what;
        EXPECT_TRUE(s.cartNeedsPriceConfirmation()) << c.what;
        EXPECT_FALSE(s.canCheckout()) << c.what;
        // Checkout refuses as for any unconfirmed price, before a quote is asked for.
        const CheckoutResult<QUrl> result = h.run(s.beginCheckout(CustomerContact{"Ada", "", ""}));
        // Stops the test on an unexpected success, because the lines below read the error.
        ASSERT_FALSE(result) << c.what;
        ASSERT_TRUE(result.error().serviceError()) << c.what;
        EXPECT_EQ(result.error().serviceError()->code, "price_confirmation_required") << c.what;
        EXPECT_EQ(h.service.count(), 0) << c.what;
        // The refusal leaves no lock behind, so the customer can still lower the quantity or
        // remove the line that caused it.
        EXPECT_TRUE(s.canEditCart()) << c.what;
    }
    // A line the deli must price has no total either, whatever its numbers.
    CartLine unconfirmed = line("club", 1, 100);
    // 1 × 100 would be easy to work out, so it is the flag alone that takes the total away here.
    unconfirmed.pricingResolved = false;
    EXPECT_EQ(AppStore::confirmedLineTotalCents(unconfirmed), std::nullopt);
    EXPECT_EQ(AppStore::confirmedLineTotalCents(line("club", 2, 450)), 900);
}

TEST(StoreBag, FilmLinkNeedsAnHttpsLinkWithAHost) {
    struct Case {
        std::optional<QString> published;
        QString expected;
    } cases[] = {
        {std::nullopt, AppStore::defaultFilmURL},
        {QString("http://video.example.com/film"), AppStore::defaultFilmURL},
        {QString("https:///film"), AppStore::defaultFilmURL},
        {QString("https://video.example.com/film"), "https://video.example.com/film"},
    };
    for (const Case& c : cases) {
        StoreHarness h;
        AppStore& s = h.make();
        SiteContent content;
        content.site.videoURL = c.published;
        arrange(s.siteContent, content);
        EXPECT_EQ(s.filmURL().toString(), c.expected);
    }
}

TEST(StoreBag, QuantityChangesRemoveAtZeroAndPersist) {
    StoreHarness h;
    AppStore& s = h.make();
    // Kept in a variable because the later calls need the id of this exact line.
    const CartLine one = line("club", 1);
    arrange(s.cart, QList<CartLine>{one, line("reuben", 2)});

    s.changeQuantity(QUuid::createUuid(), -1);  // unknown line: nothing, not even a write
    EXPECT_FALSE(h.defaults.contains(AppStore::cartKey));

    s.changeQuantity(one.id, 5);
    EXPECT_EQ(s.cart->first().quantity, 6);
    // 1 + 5 made 6, and 6 - 6 reaches zero, so the line goes away instead of staying with a
    // quantity of 0.
    s.changeQuantity(one.id, -6);
    ASSERT_EQ(s.cart->size(), 1);
    EXPECT_EQ(s.cart->first().menuItemID, "reuben");
    EXPECT_EQ(storedBag(h), s.cart.get());

    s.removeLine(s.cart->first().id);
    EXPECT_TRUE(s.cart->isEmpty());
    // Emptying the bag stores an empty list and does not drop the key; storedBag would give
    // nullopt if the key were gone.
    EXPECT_EQ(storedBag(h), QList<CartLine>{});
}

// The bag is locked by a checkout attempt or by a pending checkout, and either one is enough. Both
// are tried here, one at a time.
TEST(StoreBag, LockedBagIsLeftAloneByEveryOperation) {
    StoreHarness h;
    AppStore& s = h.make();
    // The menu price of 999 differs from the 1200 in the bag, so a repricing that ignored the lock
    // would show up as a changed line.
    arrange(s.menu, QList<MenuItem>{item("club", 999)});
    const QList<CartLine> bag{line("club", 2, 1200)};
    arrange(s.cart, bag);
    arrange(s.checkoutAttempt, attempt());
    EXPECT_FALSE(s.canEditCart());
    EXPECT_TRUE(s.hasActiveCheckout());

    s.changeQuantity(bag.first().id, 1);
    s.removeLine(bag.first().id);
    s.reorder(order(orderA));
    s.repriceCart();
    EXPECT_EQ(s.cart.get(), bag);
    EXPECT_FALSE(h.defaults.contains(AppStore::cartKey));
    // Reordering stops before it touches the screen state too, so the bag is not opened as if
    // something had been added.
    EXPECT_FALSE(s.isCartPresented.get());

    // The attempt is cleared first so that the pending checkout is the only thing left that can
    // hold the lock.
    arrange(s.checkoutAttempt, std::nullopt);
    arrange(s.pendingCheckout, pending(orderA));
    s.repriceCart();
    EXPECT_EQ(s.cart.get(), bag);
}

// Placing a line reads the lock first, then the line limit (new lines only), and writes nothing when it refuses.
TEST(StoreBag, PlacingALineChecksTheLockThenTheLimitThenChangesAndPersists) {
    StoreHarness h;
    AppStore& s = h.make();
    const CartLine first = line("club", 1);
    const CartLine second = line("reuben", 2);
    arrange(s.cart, QList<CartLine>{first, second});

    // An edit carries the id of the line it replaces, which lets the bag be compared whole,
    // position included.
    CartLine edited = line("club", 4);
    edited.id = first.id;
    EXPECT_EQ(s.placeLine(edited, first.id), std::nullopt);
    EXPECT_EQ(s.cart.get(), (QList<CartLine>{edited, second}));  // in place, position kept
    EXPECT_EQ(storedBag(h), s.cart.get());

    const CartLine added = line("club", 1);
    EXPECT_EQ(s.placeLine(added), std::nullopt);
    EXPECT_EQ(s.cart->last(), added);
    EXPECT_EQ(storedBag(h), s.cart.get());

    // An id that matches no line means the line was removed meanwhile. The edit is refused with a
    // message and is not turned into a new line.
    EXPECT_EQ(s.placeLine(line("club", 1), QUuid::createUuid()),
              "That line is no longer in your bag, so nothing was changed.");

    QList<CartLine> full;
    for (int i = 0; i < AppStore::cartLineLimit; ++i) full.append(line("club", 1));
    arrange(s.cart, full);
    EXPECT_EQ(s.placeLine(line("reuben", 1)), "Online orders are limited to 20 item lines.");
    // Replacing a line leaves the number of lines as it was, so the limit does not apply even
    // though the bag is full.
    CartLine replacement = line("reuben", 1);
    replacement.id = full.first().id;
    EXPECT_EQ(s.placeLine(replacement, full.first().id), std::nullopt) << "a full bag still takes an edit";

    // The bag is still full when the lock is set. The two calls below therefore meet the lock
    // together with an unknown line, and then the lock together with the limit, and the lock's
    // message wins both times.
    arrange(s.checkoutAttempt, attempt());
    const QList<CartLine> locked = s.cart.get();
    EXPECT_EQ(s.placeLine(line("reuben", 1), QUuid::createUuid()),
              "Finish or resolve the current checkout before changing your bag.")
        << "the lock is read before the line is looked for";
    EXPECT_EQ(s.placeLine(line("reuben", 1)), "Finish or resolve the current checkout before changing your bag.");
    EXPECT_EQ(s.cart.get(), locked);
    // The stored copy is the one written by the last accepted edit, so equality shows that the
    // refused calls wrote nothing over it.
    EXPECT_EQ(storedBag(h), locked);
}

// A reorder replaces the bag instead of adding to it: the reuben line placed first is gone and the
// twenty lines that remain all come from the past order.
TEST(StoreBag, ReorderTakesTheFirstTwentyLinesUnderNewIDs) {
    StoreHarness h;
    AppStore& s = h.make();
    arrange(s.menu, QList<MenuItem>{item("club", 1200)});
    arrange(s.cart, QList<CartLine>{line("reuben")});
    // Starts on another tab so that the return to tab 0 can be seen.
    arrange(s.selectedTab, 2);
    OrderRecord past = order(orderA);
    past.items.clear();
    // Quantities run 1, 2, 3, 1, 2, 3 and so on, which lets the loop below notice lines that were
    // taken out of order.
    for (int i = 0; i < 25; ++i) past.items.append(line("club", 1 + i % 3));

    s.reorder(past);
    ASSERT_EQ(s.cart->size(), 20);
    for (int i = 0; i < 20; ++i) {
        // Fresh ids keep a bag line apart from the line in the past order, so a change to one is
        // not mistaken for the other.
        EXPECT_NE(s.cart->at(i).id, past.items[i].id);
        EXPECT_EQ(s.cart->at(i).quantity, past.items[i].quantity);
    }
    EXPECT_EQ(s.selectedTab.get(), 0);
    EXPECT_TRUE(s.isCartPresented.get());
    EXPECT_EQ(storedBag(h), s.cart.get());
}

// The menu's price replaces the line's only when it can be worked out in full; otherwise the line
// keeps its old price and is marked unresolved. First case: 1000 + 150 + 150 + 300 = 1600. Second
// case: 1000 - 2000 = -1000, which is raised to 0.
TEST(StoreBag, RepricingFollowsTheMenuAndNeverGoesBelowZero) {
    struct Case {
        const char* what;
        // The starting price of 1 in the first two cases can't be confused with a computed result,
        // and 777, 555 and 444 show that the old price was kept.
        CartLine line;
        std::optional<bool> resolved;
        std::int64_t price;
    } cases[] = {
        {"confirmed options, repeats counted", line("club", 1, 1, {"cheese", "cheese", "meat"}), true, 1600},
        {"discount larger than the price", line("club", 1, 1, {"coupon"}), true, 0},
        {"unconfirmed delta keeps the price", line("club", 1, 777, {"truffle"}), false, 777},
        {"item left the menu", line("gone", 1, 555), false, 555},
        {"invalid selection", line("club", 1, 444, {"cheese", "cheese", "cheese", "cheese"}), false, 444},
    };
    for (const Case& c : cases) {
        StoreHarness h;
        AppStore& s = h.make();
        arrange(s.menu, QList<MenuItem>{sandwich()});
        arrange(s.cart, QList<CartLine>{c.line});
        s.repriceCart();
        EXPECT_EQ(s.cart->first().pricingResolved, c.resolved) << c.what;
        EXPECT_EQ(s.cart->first().unitPriceCents, c.price) << c.what;
        // The selection is left as the customer made it, even when it is invalid, so repeats are
        // neither merged nor dropped.
        EXPECT_EQ(s.cart->first().optionIDs, c.line.optionIDs) << c.what;
    }
}

TEST(StoreBag, SoldOutItemMarksTheLineAndUnchangedRepricingWritesNothing) {
    StoreHarness h;
    AppStore& s = h.make();
    MenuItem soldOut = sandwich();
    soldOut.isSoldOut = true;
    arrange(s.menu, QList<MenuItem>{soldOut});
    // The line already has the menu's price of 1000, so the mark is the only difference and is by
    // itself reason enough to write the bag.
    arrange(s.cart, QList<CartLine>{line("club", 1, 1000)});
    s.repriceCart();
    EXPECT_EQ(s.cart->first().pricingResolved, false);
    EXPECT_TRUE(h.defaults.contains(AppStore::cartKey));

    // Removing the key makes a second write visible, since rewriting the same bytes would
    // otherwise leave no trace.
    h.defaults.remove(AppStore::cartKey);
    s.repriceCart();  // already marked: nothing changes, nothing is written
    EXPECT_FALSE(h.defaults.contains(AppStore::cartKey));
}

TEST(StoreFavourites, ToggleAndClearPersistTheSet) {
    StoreHarness h;
    AppStore& s = h.make();
    s.toggleFavorite("club");
    s.toggleFavorite("reuben");
    // The second toggle of the same id takes it out again, which leaves only reuben in the set and
    // in the stored list.
    s.toggleFavorite("club");
    EXPECT_EQ(s.favoriteIDs.get(), QSet<QString>{"reuben"});
    EXPECT_EQ(h.defaults.stringArray(AppStore::favoritesKey), QStringList{"reuben"});
    s.clearFavorites();
    EXPECT_TRUE(s.favoriteIDs->isEmpty());
    EXPECT_EQ(h.defaults.stringArray(AppStore::favoritesKey), QStringList{});
}

// White space around the name is dropped before it is stored and a name with nothing else in it is
// refused. Sixty characters pass and sixty-one do not. A refused name writes nothing.
TEST(StoreUsuals, NameRuleForSavingAndRenaming) {
    struct Case {
        QString name;
        bool accepted;
        QString stored;
    } cases[] = {
        {"   \n", false, {}},
        {QString(61, u'a'), false, {}},
        {QString(60, u'a'), true, QString(60, u'a')},
        {"  Friday lunch \n", true, "Friday lunch"},
    };
    for (const Case& c : cases) {
        StoreHarness h;
        AppStore& s = h.make();
        EXPECT_EQ(s.saveUsual(c.name, line()), c.accepted) << c.name.toStdString();
        EXPECT_EQ(h.defaults.contains(AppStore::usualsKey), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(s.savedUsuals->first().name, c.stored);
        }
    }

    StoreHarness h;
    AppStore& s = h.make();
    ASSERT_TRUE(s.saveUsual("Lunch", line()));
    const QUuid id = s.savedUsuals->first().id;
    // Clears what the save wrote, so that a write by either refused rename below would be noticed.
    h.defaults.remove(AppStore::usualsKey);
    EXPECT_FALSE(s.renameUsual(QUuid::createUuid(), "Dinner"));
    EXPECT_FALSE(s.renameUsual(id, "  "));
    EXPECT_FALSE(h.defaults.contains(AppStore::usualsKey));
    // The clock only moves when told to, and without this step the two times could be equal and
    // the strict comparison at the end would fail.
    h.wallClock.advance(60);
    EXPECT_TRUE(s.renameUsual(id, " Dinner "));
    EXPECT_EQ(s.savedUsuals->first().name, "Dinner");
    EXPECT_GT(s.savedUsuals->first().updatedAt, s.savedUsuals->first().createdAt);
}

TEST(StoreUsuals, SavingKeepsTheNewestHundredAndReplacesInPlace) {
    StoreHarness h;
    AppStore& s = h.make();
    // One save more than the limit: the last one, "Usual 100", stands first and the size stays at
    // 100, because new usuals go in at the front.
    for (int i = 0; i < 101; ++i) ASSERT_TRUE(s.saveUsual(QString("Usual %1").arg(i), line()));
    EXPECT_EQ(s.savedUsuals->size(), 100);
    EXPECT_EQ(s.savedUsuals->first().name, "Usual 100");
    EXPECT_EQ(decodeStoredList(*h.defaults.data(AppStore::usualsKey), decodeSavedUsual)->size(), 100);

    // Copied by value, because the save below overwrites the entry at this position.
    const SavedUsual old = s.savedUsuals->at(5);
    const CartLine given = line("reuben", 2);
    h.wallClock.advance(30);
    ASSERT_TRUE(s.saveUsual("Renamed", given, old.id));
    const SavedUsual& replaced = s.savedUsuals->at(5);
    EXPECT_EQ(replaced.id, old.id);
    EXPECT_EQ(replaced.createdAt, old.createdAt);
    EXPECT_GT(replaced.updatedAt, old.updatedAt);
    // The saved line gets an id of its own, neither the given line's nor the old one's, while the
    // usual around it keeps its id and creation time.
    EXPECT_NE(replaced.line.id, given.id);
    EXPECT_NE(replaced.line.id, old.line.id);
    EXPECT_EQ(replaced.line.menuItemID, "reuben");

    ASSERT_TRUE(s.saveUsual("Fresh", given, QUuid::createUuid()));  // gone: a new one goes first
    EXPECT_EQ(s.savedUsuals->first().name, "Fresh");
    EXPECT_EQ(s.savedUsuals->size(), 100);

    // "Fresh" pushed this usual from position 5 to 6, so it is found by its id and not by its
    // place.
    s.deleteUsual(old.id);
    EXPECT_EQ(s.savedUsuals->size(), 99);
}

// A refusal comes back as a message and leaves the saved usual untouched; nullopt means that the
// update was stored.
TEST(StoreUsuals, UpdateAnswersEachProblemAndLeavesTheUsual) {
    StoreHarness h;
    AppStore& s = h.make();
    arrange(s.menu, QList<MenuItem>{sandwich()});
    ASSERT_TRUE(s.saveUsual("Lunch", line("club", 1, 1000)));
    const SavedUsual before = s.savedUsuals->first();

    EXPECT_EQ(s.updateUsual(QUuid::createUuid(), 1, {}, ""), "That saved usual is no longer on this device.");
    // The fixed opening of the message is 33 characters long. What follows it is the particular
    // problem with the selection, which is not compared here.
    EXPECT_EQ(s.updateUsual(before.id, 1, {"cheese", "cheese", "cheese", "cheese"}, "")->left(33),
              "Review this usual before saving: ");
    EXPECT_EQ(s.updateUsual(before.id, 21, {}, ""), "Review the quantity and kitchen note before saving this usual.");
    EXPECT_EQ(s.savedUsuals->first(), before);

    MenuItem soldOut = sandwich();
    soldOut.isSoldOut = true;
    arrange(s.menu, QList<MenuItem>{soldOut});
    // Quantity and options are valid in this call, so the sold-out item is the only thing left to
    // refuse.
    EXPECT_EQ(s.updateUsual(before.id, 1, {}, ""),
              "Item club is not available right now. Your saved usual is unchanged.");

    arrange(s.menu, QList<MenuItem>{sandwich()});
    EXPECT_EQ(s.updateUsual(before.id, 2, {"cheese"}, " no onion "), std::nullopt);
    const SavedUsual& after = s.savedUsuals->first();
    EXPECT_EQ(after.id, before.id);
    EXPECT_EQ(after.line.quantity, 2);
    // 1000 + 150 for the cheese; the 1000 held by the old line plays no part.
    EXPECT_EQ(after.line.unitPriceCents, 1150);  // priced from the current menu
}

TEST(StoreUsuals, AddingToTheBagChecksInOrder) {
    StoreHarness h;
    AppStore& s = h.make();
    MenuItem soldOut = sandwich();
    soldOut.isSoldOut = true;
    arrange(s.menu, QList<MenuItem>{soldOut});
    // Saving a usual works while its item is sold out. Availability matters only when the usual is
    // updated or added to the bag.
    ASSERT_TRUE(s.saveUsual("Lunch", line("club", 1, 1000, {"cheese"})));
    const SavedUsual lunch = s.savedUsuals->first();

    // The line limit is checked before the item.
    arrange(s.cart, QList<CartLine>(20, line()));
    // The item is sold out as well at this point, so the limit's message shows which check comes
    // first.
    EXPECT_EQ(s.addUsualToBag(lunch), "Online orders are limited to 20 item lines.");
    arrange(s.cart, QList<CartLine>{});
    EXPECT_EQ(s.addUsualToBag(lunch), "Item club is not available right now. Your saved usual is unchanged.");

    arrange(s.menu, QList<MenuItem>{sandwich()});
    arrange(s.pendingCheckout, pending(orderA));
    // The item is available again and the bag is empty, so only the pending checkout stands in the
    // way.
    EXPECT_EQ(s.addUsualToBag(lunch), "Finish or resolve the current checkout before changing your bag.");
    EXPECT_TRUE(s.cart->isEmpty());
    arrange(s.pendingCheckout, std::nullopt);

    EXPECT_EQ(s.addUsualToBag(lunch), std::nullopt);
    EXPECT_EQ(s.addUsualToBag(lunch), std::nullopt);  // never merged with an equal line
    ASSERT_EQ(s.cart->size(), 2);
    EXPECT_NE(s.cart->at(0).id, s.cart->at(1).id);
    EXPECT_NE(s.cart->at(0).id, lunch.line.id);
    EXPECT_EQ(s.cart->at(0).unitPriceCents, 1150);
    EXPECT_EQ(storedBag(h), s.cart.get());
    // Adding a usual does not open the bag, unlike a reorder.
    EXPECT_FALSE(s.isCartPresented.get());

    ASSERT_TRUE(s.saveUsual("Truffle", line("club", 1, 1000, {"truffle"})));
    // A message does not always mean a refusal: here the line was added and the text only warns
    // about its price, as the bag's size of 3 confirms.
    EXPECT_EQ(s.addUsualToBag(s.savedUsuals->first()),
              "This usual was added, but one or more current prices still need deli confirmation.");
    EXPECT_EQ(s.cart->size(), 3);
}
