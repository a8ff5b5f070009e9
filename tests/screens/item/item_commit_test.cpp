// The primary button: its title and price, when it can be tapped, the scroll to an unmet group, and what a tap
// writes into the bag or a saved usual before the screen closes itself.
#include <chrono>
#include <limits>

#include "item_screen_harness.h"
#include "model/stored_list.h"
#include "support/store_arranger.h"

using testsupport::arrange;

namespace itemtest {
namespace {

using namespace std::chrono_literals;
using ui::byLabel;
using ui::byKey;
using ui::byRole;
using ui::byText;

// An item screen with the reader's view of its primary button.
struct Commit {
    ui::TestHost& open(const MenuItem& item, std::optional<CartLine> line = std::nullopt,
                       std::optional<SavedUsual> usual = std::nullopt) {
        return screen.present(item, std::move(line), std::move(usual));
    }
    ui::TestHost& h() { return screen.h(); }
    AppStore& store() { return *screen.store; }
    void tap(const QString& optionID) { h().tap(byKey(optionID)); }
    // The primary button: the one button whose label is a price row.
    ui::Found primary() {
        for (const ui::Found& f : h().findAll(byRole(ui::Role::button)))
            if (textsBelow(f.element()).size() == 2 && isPriceRowTitle(textsBelow(f.element()).first())) return f;
        ADD_FAILURE() << "no primary button";
        return {};
    }
    static bool isPriceRowTitle(const QString& t) {
        static const QStringList fixed{"Finish current checkout", "Order has 20 item lines", "Sold out",
                                       "Review custom choices", "Update My Usual", "Add to bag", "Update bag"};
        return fixed.contains(t) || t.startsWith("Choose ") || t.startsWith("choose ", Qt::CaseInsensitive);
    }
    QString title() { return textsBelow(primary().element()).value(0); }
    QString price() { return textsBelow(primary().element()).value(1); }
    void commit() { h().tap(testsupport::theElement(primary().element(), QStringLiteral("the primary button"))); }
    QList<CartLine> storedBag() {
        return decodeStoredList(screen.defaults.data(AppStore::cartKey).value_or(QByteArray()), decodeCartLine)
            .value_or(QList<CartLine>{});
    }
    void fillBag(int lines) {
        QList<CartLine> bag;
        for (int i = 0; i < lines; ++i) bag.append(lineOf(sandwich(), {"rye", "mustard"}));
        arrange(store().cart, bag);
    }

    ItemScreen screen;
};

class ItemCommit : public ::testing::Test, public Commit {};

TEST_F(ItemCommit, TitleAndEnabledStateFollowTheRulesInOrder) {
    struct Case {
        const char* what;
        std::function<void(Commit&, MenuItem&)> arrange;
        bool editLine, editUsual;
        QString title;
        bool enabled;
    };
    auto lock = [](Commit& t, MenuItem&) { arrange(t.store().checkoutAttempt, CheckoutAttempt{}); };
    auto full = [](Commit& t, MenuItem&) { t.fillBag(20); };
    auto soldOut = [](Commit&, MenuItem& m) { m.isSoldOut = true; };
    auto nothing = [](Commit&, MenuItem&) {};
    const std::vector<Case> cases = {
        {"locked bag", lock, false, false, "Finish current checkout", false},
        {"locked bag, sold out", [&](Commit& t, MenuItem& m) { lock(t, m); soldOut(t, m); }, false, false,
         "Finish current checkout", false},
        {"locked bag, usual", lock, false, true, "Update My Usual", true},
        {"full bag, new line", full, false, false, "Order has 20 item lines", false},
        {"full bag, edited line", full, true, false, "Update bag", true},
        {"full bag, usual", full, false, true, "Update My Usual", true},
        {"sold out", soldOut, true, false, "Sold out", false},
        {"valid new line", nothing, false, false, "Add to bag", true},
        {"valid edited line", nothing, true, false, "Update bag", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Commit t;
        MenuItem item = sandwich();
        c.arrange(t, item);
        const CartLine seed = lineOf(item, {"rye", "mustard"});
        if (c.editLine) arrange(t.store().cart, [&](QList<CartLine>& bag) { bag.append(seed); });
        if (c.editUsual) arrange(t.store().savedUsuals, QList<SavedUsual>{usualOf(sandwich(), {"rye", "mustard"})});
        std::optional<CartLine> line = c.editLine ? std::optional(seed) : std::nullopt;
        std::optional<SavedUsual> usual = c.editUsual ? std::optional(t.store().savedUsuals->first()) : std::nullopt;
        if (!c.editLine && !c.editUsual) line = std::nullopt;
        t.open(item, line, usual);
        if (!c.editLine && !c.editUsual) {
            t.tap("rye");
            t.tap("mustard");
        }
        EXPECT_EQ(t.title(), c.title);
        EXPECT_EQ(t.primary().isEnabled(), c.enabled);
    }
}

TEST_F(ItemCommit, MissingGroupsAreNamedAndTheButtonStaysEnabledToLeadThere) {
    MenuItem item = sandwich();
    open(item);
    EXPECT_EQ(title(), "Choose 2 required options");
    EXPECT_TRUE(primary().isEnabled());
    tap("rye");
    EXPECT_EQ(title(), "Choose Spread");
    EXPECT_TRUE(h().exists(byLabel("Review choices. Review spread.")));

    // A group whose name already asks, in any letter case, is shown as its trimmed name.
    item.optionGroups[1].name = "  CHOOSE your spread ";
    Commit other;
    other.open(item);
    other.tap("rye");
    EXPECT_EQ(other.title(), "CHOOSE your spread");
}

TEST_F(ItemCommit, InvalidChoicesWithoutAMissingGroupDisableTheButton) {
    const MenuItem item = sandwich();
    arrange(store().cart, QList<CartLine>{lineOf(item, {"rye", "mustard", "swiss", "cheddar"})});
    open(item, store().cart->first());
    EXPECT_EQ(title(), "Review custom choices");
    EXPECT_FALSE(primary().isEnabled());
}

TEST_F(ItemCommit, PriceIsTheUnitPriceTimesTheQuantityOrToConfirm) {
    MenuItem item = sandwich();
    open(item);
    tap("sourdough");
    tap("mustard");
    EXPECT_EQ(price(), "$12.50");
    h().tap(byLabel("Increase item quantity"));
    EXPECT_EQ(price(), "$25.00");

    toggleGroup(h(), "extras");
    h().tap(byLabel("Increase Fried egg quantity"));  // no price delta: the total is unconfirmed
    EXPECT_EQ(price(), "Price to confirm");
    commit();
    ASSERT_EQ(store().cart->size(), 1);
    EXPECT_EQ(store().cart->first().pricingResolved, std::optional<bool>(false));
    EXPECT_EQ(store().cart->first().unitPriceCents, 1250);
}

TEST_F(ItemCommit, AUnitPriceNeverGoesBelowZero) {
    MenuItem item = sandwich();
    item.priceCents = 800;
    item.optionGroups[0].options[0].priceDeltaCents = -900;
    open(item);
    tap("rye");
    tap("mustard");
    EXPECT_EQ(price(), "$0.00");
    commit();
    EXPECT_EQ(store().cart->first().unitPriceCents, 0);
}

TEST_F(ItemCommit, APriceBeyondTheRangeOfCentsIsNeitherShownNorCommitted) {
    MenuItem item = sandwich();
    item.optionGroups[0].options[0].priceDeltaCents = std::numeric_limits<std::int64_t>::max();
    open(item);
    tap("rye");
    tap("mustard");
    EXPECT_EQ(price(), "Price to confirm");
    commit();
    EXPECT_TRUE(store().cart->isEmpty());
    EXPECT_TRUE(h().exists(byText("This price cannot be worked out. Review your choices.")));
    EXPECT_FALSE(h().exists(byText("ADDED TO BAG")));
}

TEST_F(ItemCommit, ATapWithAnUnmetGroupOpensItAndScrollsItToTheTop) {
    MenuItem item = sandwich();
    open(item);
    tap("rye");
    toggleGroup(h(), "spread");  // the customer folded it away
    EXPECT_FALSE(groupIsOpen(h(), "spread"));
    commit();
    EXPECT_TRUE(groupIsOpen(h(), "spread"));
    const ui::Found scroll = h().find(byRole(ui::Role::scrollView));
    EXPECT_NEAR(h().find(byKey("spread")).frame().minY(), scroll.frame().minY(), 1e-6);
    EXPECT_TRUE(store().cart->isEmpty());
    EXPECT_TRUE(screen.isOpen());
}

TEST_F(ItemCommit, ANewLineIsAppendedWithEveryFieldAndTheScreenClosesAfterTheToast) {
    MenuItem item = sandwich();
    arrange(store().cart, QList<CartLine>{lineOf(item, {"rye", "mustard"})});
    open(item);
    tap("sourdough");
    tap("mustard");
    toggleGroup(h(), "extras");
    h().tap(byLabel("Increase Bacon quantity"));
    h().tap(byLabel("Increase Bacon quantity"));
    h().tap(byLabel("Increase item quantity"));
    h().tap(byText("KITCHEN NOTE"));
    h().type(ui::byPlaceholder("Optional request"), "  toast it well \n");
    commit();

    EXPECT_TRUE(h().exists(byText("ADDED TO BAG")));
    ASSERT_EQ(store().cart->size(), 2);
    const CartLine& added = store().cart->at(1);
    EXPECT_EQ(added.menuItemID, "reuben");
    EXPECT_EQ(added.name, "Reuben");
    EXPECT_EQ(added.imageName, "reuben.jpg");
    EXPECT_EQ(added.quantity, 2);
    EXPECT_EQ(added.optionIDs, (QStringList{"sourdough", "mustard", "provolone", "bacon", "bacon"}));
    EXPECT_EQ(added.selections, (QStringList{"Sourdough", "Brown mustard", "Provolone", "Bacon \u00D7 2"}));
    EXPECT_EQ(added.unitPriceCents, 1200 + 50 + 400);
    EXPECT_EQ(added.note, "toast it well");
    EXPECT_EQ(added.pricingResolved, std::optional<bool>(true));
    EXPECT_FALSE(added.id.isNull());
    EXPECT_NE(added.id, store().cart->at(0).id);
    EXPECT_EQ(storedBag(), store().cart.get());

    h().advance(600ms);
    EXPECT_TRUE(screen.isOpen());
    h().advance(60ms);
    EXPECT_FALSE(screen.isOpen());
}

TEST_F(ItemCommit, FurtherTapsAfterACommitAddNothingAndScheduleNoSecondClose) {
    open(sandwich());
    tap("rye");
    tap("mustard");
    commit();
    commit();
    commit();
    EXPECT_EQ(store().cart->size(), 1);
    h().advance(700ms);
    EXPECT_FALSE(screen.isOpen());
    EXPECT_EQ(store().cart->size(), 1);
}

TEST_F(ItemCommit, TheDelayedCloseLeavesAScreenShownAfterThisOneAlone) {
    open(sandwich());
    tap("rye");
    tap("mustard");
    commit();
    screen.sheet->isPresented = false;  // the customer swiped the sheet away before the close
    h().settle();
    screen.sheet->isPresented = true;   // and opened the item again
    h().settle();
    h().advance(2s);
    EXPECT_TRUE(screen.isOpen());
    EXPECT_FALSE(h().exists(byText("ADDED TO BAG")));
}

TEST_F(ItemCommit, EditingABagLineReplacesItInPlaceAndKeepsItsID) {
    const MenuItem item = sandwich();
    const CartLine first = lineOf(item, {"rye", "mustard"});
    CartLine edited = lineOf(item, {"bacon", "mustard", "bacon", "rye", "ghost"}, 3, "no onions");
    const CartLine last = lineOf(item, {"sourdough", "russian"});
    arrange(store().cart, QList<CartLine>{first, edited, last});
    open(item, edited);
    EXPECT_TRUE(h().exists(byLabel("Item quantity 3")));
    EXPECT_EQ(title(), "Update bag");
    h().tap(byLabel("Decrease item quantity"));
    commit();

    EXPECT_TRUE(h().exists(byText("BAG UPDATED")));
    ASSERT_EQ(store().cart->size(), 3);
    EXPECT_EQ(store().cart->at(0), first);
    EXPECT_EQ(store().cart->at(2), last);
    const CartLine& replaced = store().cart->at(1);
    EXPECT_EQ(replaced.id, edited.id);
    EXPECT_EQ(replaced.quantity, 2);
    // Menu order, repeats by count, and the id the menu no longer offers is gone.
    EXPECT_EQ(replaced.optionIDs, (QStringList{"rye", "mustard", "bacon", "bacon"}));
    EXPECT_EQ(replaced.note, "no onions");
    EXPECT_EQ(storedBag(), store().cart.get());
    h().advance(650ms);
    EXPECT_FALSE(screen.isOpen());
}

TEST_F(ItemCommit, AnEditedLineThatLeftTheBagIsNotWrittenAndTheScreenSaysWhy) {
    const MenuItem item = sandwich();
    const CartLine edited = lineOf(item, {"rye", "mustard"});
    arrange(store().cart, QList<CartLine>{edited});
    open(item, edited);
    arrange(store().cart, QList<CartLine>{});  // removed elsewhere while the screen was open
    h().settle();
    commit();
    EXPECT_TRUE(store().cart->isEmpty());
    EXPECT_FALSE(h().exists(byText("BAG UPDATED")));
    EXPECT_TRUE(h().exists(byText("That line is no longer in your bag, so nothing was changed.")));
    h().advance(2s);
    EXPECT_TRUE(screen.isOpen());
}

TEST_F(ItemCommit, EditingAUsualUpdatesItThroughTheStore) {
    const MenuItem item = sandwich();
    const SavedUsual usual = usualOf(item, {"rye", "mustard"});
    arrange(store().savedUsuals, QList<SavedUsual>{usual});
    arrange(store().checkoutAttempt, CheckoutAttempt{});  // a locked bag does not matter to a usual
    const CartLine unrelated = lineOf(item, {"rye", "russian"});
    open(item, unrelated, usual);  // the usual's line wins over a bag line handed in alongside
    EXPECT_EQ(groupHeader(h(), "spread").last(), "Brown mustard");
    toggleGroup(h(), "bread");
    tap("sourdough");
    commit();
    EXPECT_TRUE(h().exists(byText("USUAL UPDATED")));
    ASSERT_EQ(store().savedUsuals->size(), 1);
    EXPECT_EQ(store().savedUsuals->first().id, usual.id);
    EXPECT_EQ(store().savedUsuals->first().line.optionIDs, (QStringList{"sourdough", "mustard"}));
    EXPECT_TRUE(store().cart->isEmpty());
    h().advance(650ms);
    EXPECT_FALSE(screen.isOpen());
}

TEST_F(ItemCommit, AFailedUsualUpdateShowsTheStoresMessageUntilTheNextTap) {
    const MenuItem item = sandwich();
    const SavedUsual usual = usualOf(item, {"rye", "mustard"});
    open(item, std::nullopt, usual);  // the usual is not (or no longer) on this device
    commit();
    const QString message = "That saved usual is no longer on this device.";
    EXPECT_TRUE(h().exists(byText(message)));
    EXPECT_EQ(h().find(byText(message)).color(), accent());
    EXPECT_FALSE(h().exists(byText("USUAL UPDATED")));

    arrange(store().savedUsuals, QList<SavedUsual>{usual});
    h().settle();
    commit();
    EXPECT_FALSE(h().exists(byText(message)));
    EXPECT_TRUE(h().exists(byText("USUAL UPDATED")));
}

// Values the screen was seeded with, or a menu that changed under it, are held to the bag line's limits.
TEST_F(ItemCommit, StaleValuesAreRefusedAtCommitWithTheReason) {
    struct Case {
        const char* what;
        std::function<void(MenuItem&, CartLine&)> arrange;
        std::function<void(AppStore&, const MenuItem&)> afterOpening;
        QString message;
    };
    const auto none = [](AppStore&, const MenuItem&) {};
    const std::vector<Case> cases = {
        {"quantity above 20", [](MenuItem&, CartLine& l) { l.quantity = 25; }, none,
         "Choose a quantity from 1 to 20."},
        {"quantity below 1", [](MenuItem&, CartLine& l) { l.quantity = 0; }, none, "Choose a quantity from 1 to 20."},
        {"note of 181 characters", [](MenuItem&, CartLine& l) { l.note = QString(181, u'n'); }, none,
         "Kitchen notes are limited to 180 characters."},
        {"more than 400 choices",
         [](MenuItem& m, CartLine& l) {
             m.optionGroups[3].selectionMax = 500;
             for (int i = 0; i < 400; ++i) l.optionIDs.append("bacon");
         },
         none, "That is too many choices for one line. Remove some and try again."},
        {"sold out in the current menu", [](MenuItem&, CartLine&) {},
         [](AppStore& s, const MenuItem& m) {
             MenuItem now = m;
             now.isSoldOut = true;
             arrange(s.menu, QList<MenuItem>{now});
         },
         "Reuben is sold out right now."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Commit t;
        MenuItem item = sandwich();
        CartLine seed = lineOf(item, {"rye", "mustard"});
        c.arrange(item, seed);
        arrange(t.store().cart, QList<CartLine>{seed});
        t.open(item, seed);
        c.afterOpening(t.store(), item);
        t.h().settle();
        t.commit();
        EXPECT_EQ(t.store().cart.get(), QList<CartLine>{seed});
        EXPECT_TRUE(t.h().exists(byText(c.message)));
        EXPECT_FALSE(t.h().exists(byText("BAG UPDATED")));
    }
}

TEST_F(ItemCommit, LinesAreNeverMergedAndAKitchenNoteOfSpacesIsCommittedEmpty) {
    const MenuItem item = sandwich();
    CartLine same = lineOf(item, {"rye", "mustard", "provolone"});
    same.selections = {"Rye", "Brown mustard", "Provolone"};
    arrange(store().cart, QList<CartLine>{same});
    open(item);
    tap("rye");
    tap("mustard");
    h().tap(byText("KITCHEN NOTE"));
    h().type(ui::byPlaceholder("Optional request"), "   ");
    EXPECT_TRUE(h().exists(byText("3 / 180")));
    commit();
    ASSERT_EQ(store().cart->size(), 2);
    EXPECT_EQ(store().cart->at(1).optionIDs, same.optionIDs);
    EXPECT_EQ(store().cart->at(1).note, "");
}

}  // namespace
}  // namespace itemtest
