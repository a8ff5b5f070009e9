// The bag screen: its lines, steppers, EDIT and REMOVE, the summary, the empty state, the lock, the checkout block
// and the "Save as My Usual" alert.
#include <limits>

#include "bag_screen_harness.h"
#include "support/store_arranger.h"

using testsupport::arrange;

using namespace bagtest;
using ui::byLabel;
using ui::byRole;
using ui::byText;
using ui::byTextContaining;
using ui::Role;

namespace {

// The emptiness check comes first because first() must not be called on an empty list; with
// nothing saved the result is an empty string.
QString usualNameOf(const AppStore& s) { return s.savedUsuals->isEmpty() ? QString() : s.savedUsuals->first().name; }

}  // namespace

// The harness fills the menu but puts nothing in the bag, so opening it as it stands gives the
// empty state.
TEST(CartView, EmptyBagShowsOnlyTheEmptyStateAndBrowseMenuClosesTheSheet) {
    BagScreen b;
    ui::TestHost& t = b.open();
    EXPECT_TRUE(t.exists(byText("YOUR BAG IS EMPTY")));
    EXPECT_TRUE(t.exists(byText("Choose an item from the menu to start your pickup order.")));
    // Exact matching matters here: "YOUR BAG" is also the beginning of the empty state's own
    // title, which is on the screen at this moment.
    EXPECT_FALSE(t.exists(byText("YOUR BAG")));
    EXPECT_FALSE(t.exists(byTextContaining("REVIEW CHECKOUT")));
    EXPECT_FALSE(t.exists(byTextContaining("ORDER SAVED")));
    t.tap(byRole(Role::button, "BROWSE MENU"));
    // The harness's Sheet object is bound to the presentation, so its flag tells whether the
    // button really dismissed the sheet.
    EXPECT_FALSE(b.sheetIsOpen());
}

TEST(CartView, DoneClosesTheSheet) {
    BagScreen b;
    arrange(b.store->cart, QList<CartLine>{clubLine()});
    ui::TestHost& t = b.open();
    EXPECT_TRUE(t.exists(byText("Your bag")));  // the navigation title
    t.tap(byRole(Role::button, "DONE"));
    EXPECT_FALSE(b.sheetIsOpen());
}

// The header adds up quantities, not lines: two lines of 2 and 3 give "05". A sum of one takes the
// singular word, and five lines of 20 give "100", which shows that two digits are a minimum and
// not a limit.
TEST(CartView, HeaderCountsItemsWithTwoDigitsAtLeast) {
    struct Case {
        QList<std::int64_t> quantities;
        QString count, word;
    } cases[] = {{{1}, "01", "ITEM"}, {{2, 3}, "05", "ITEMS"}, {{20, 20, 20, 20, 20}, "100", "ITEMS"}};
    for (const Case& c : cases) {
        // A new screen and store for each case, so no bag or header carries over from the one
        // before.
        BagScreen b;
        QList<CartLine> lines;
        for (std::int64_t q : c.quantities) lines.append(clubLine(q));
        arrange(b.store->cart, lines);
        ui::TestHost& t = b.open();
        EXPECT_TRUE(t.exists(byText(c.count))) << c.count.toStdString();
        EXPECT_TRUE(t.exists(byText(c.word))) << c.count.toStdString();
        EXPECT_TRUE(t.exists(byText("ORDER / PICKUP / MAIN STREET")));
    }
}

// The amounts are 2 x 1250 = 2500 for the first line and 900 for the second, which makes the
// subtotal 3400 cents.
TEST(CartView, LineShowsItsTotalSelectionsAndNote) {
    BagScreen b;
    CartLine plain = clubLine(2, 1250);
    CartLine dressed = clubLine(1, 900);
    dressed.name = QStringLiteral("Reuben");
    dressed.selections = {QStringLiteral("Rye"), QStringLiteral("Extra kraut")};
    dressed.note = QStringLiteral("Cut in half, please, and wrap each half separately so it travels well home");
    arrange(b.store->cart, QList<CartLine>{plain, dressed});
    ui::TestHost& t = b.open();
    EXPECT_TRUE(t.exists(byText("CLUB")));
    EXPECT_TRUE(shows(t, "$25.00"));
    EXPECT_TRUE(t.exists(byText("RYE / EXTRA KRAUT")));
    // The note keeps its own case while the name and selections are uppercased. The element
    // carries the complete text; the limit of two lines affects just how much of it is drawn.
    const ui::Found note = t.find(byText(QStringLiteral("NOTE / ") + dressed.note));
    EXPECT_EQ(note.lineLimit(), 2);
    // The plain line has neither a selections nor a note line: only one of each exists.
    EXPECT_EQ(t.findAll(byTextContaining("NOTE / ")).size(), 1u);
    EXPECT_TRUE(t.exists(byText("ESTIMATED SUBTOTAL")));
    EXPECT_TRUE(shows(t, "$34.00"));
    EXPECT_TRUE(t.exists(byText("Calculated when the order is placed")));
}

// Covers both ends of the stepper. At 20 plus is disabled, and one step down to 19 enables it
// again; at 1 minus stays enabled, because there it takes the line out instead of reaching a
// quantity of zero.
TEST(CartView, StepperStopsAtTwentyAndMinusAtOneRemovesTheLine) {
    BagScreen b;
    CartLine full = clubLine(20);
    arrange(b.store->cart, QList<CartLine>{full});
    ui::TestHost& t = b.open();
    EXPECT_FALSE(t.find(byLabel("Increase Club quantity")).isEnabled());
    EXPECT_TRUE(t.find(byLabel("Decrease Club quantity")).isEnabled());
    EXPECT_TRUE(t.exists(byLabel("Club quantity 20")));
    t.tap(byLabel("Decrease Club quantity"));
    EXPECT_EQ(b.store->cart->first().quantity, 19);
    EXPECT_TRUE(t.find(byLabel("Increase Club quantity")).isEnabled());

    arrange(b.store->cart, QList<CartLine>{clubLine(1)});
    // The bag was replaced behind the open screen, so the view has to catch up before its controls
    // are looked up.
    t.settle();
    EXPECT_TRUE(t.find(byLabel("Decrease Club quantity")).isEnabled());
    t.tap(byLabel("Decrease Club quantity"));
    EXPECT_TRUE(b.store->cart->isEmpty());
    EXPECT_TRUE(t.exists(byText("YOUR BAG IS EMPTY")));
}

// Both lines come from the same menu item and differ in name and line id, so removal has to go by
// the line. Going by menu item would empty the bag.
TEST(CartView, RemoveTakesOnlyThatLineOut) {
    BagScreen b;
    const CartLine first = clubLine(2);
    CartLine second = clubLine(1);
    second.name = QStringLiteral("Reuben");
    arrange(b.store->cart, QList<CartLine>{first, second});
    ui::TestHost& t = b.open();
    // Each line's REMOVE says which line it takes out.
    t.tap(byRole(Role::button, "Remove Club"));
    ASSERT_EQ(b.store->cart->size(), 1);
    EXPECT_EQ(b.store->cart->first().id, second.id);
    EXPECT_FALSE(t.exists(byText("CLUB")));
}

// The harness's menu holds just "club", so the line with item id "retired" stands for something no
// longer sold, while the club line can still be edited.
TEST(CartView, EditPushesTheItemScreenForTheLineOnlyWhileTheItemIsOnTheMenu) {
    BagScreen b;
    CartLine gone = clubLine(1);
    gone.menuItemID = QStringLiteral("retired");
    gone.name = QStringLiteral("Old Special");
    const CartLine club = clubLine(3);
    arrange(b.store->cart, QList<CartLine>{club, gone});
    ui::TestHost& t = b.open();
    // A row is keyed by its line's id, which narrows the search to that row.
    EXPECT_FALSE(t.exists(ui::within(ui::byKey(gone.id.toString()), byRole(Role::button, "Edit Old Special"))));
    // The stepper and REMOVE still work on a line whose item left the menu.
    EXPECT_TRUE(t.find(ui::within(ui::byKey(gone.id.toString()), byRole(Role::button, "Remove Old Special"))).isEnabled());

    t.tap(ui::within(ui::byKey(club.id.toString()), byRole(Role::button, "Edit Club")));
    // The item screen, seeded from the line: it updates the line rather than adding one.
    const QString update = buttonStartingWith(t, QStringLiteral("Update bag"));
    // buttonStartingWith gives an empty string when no button matches; stopping here keeps the
    // test from tapping a button with an empty name.
    ASSERT_FALSE(update.isEmpty());
    t.tap(byRole(Role::button, update));
    // Lets a second of virtual time pass so that the item screen can finish closing; the test does
    // not really wait.
    t.advance(std::chrono::seconds(1));
    // An unchanged size together with the same id in first place shows that the line was updated
    // in place, neither added again nor moved.
    EXPECT_EQ(b.store->cart->size(), 2);
    EXPECT_EQ(b.store->cart->first().id, club.id);
    EXPECT_TRUE(t.exists(byText("YOUR BAG")));  // the item screen closed itself, back on the bag
}

// While ordering is open the line gives the preparation time, 15 minutes from openStatus.
// Otherwise it gives the status message.
TEST(CartView, PickupLineFollowsTheServiceStatus) {
    BagScreen b;
    arrange(b.store->cart, QList<CartLine>{clubLine()});
    ui::TestHost& t = b.open();
    EXPECT_TRUE(t.exists(byText("PICKUP / MAIN STREET")));
    EXPECT_TRUE(t.exists(byText(QStringLiteral("418 S Main St \u00B7 approximately 15 minutes"))));
    // Each of these three statuses turns off a different one of the flags that openStatus sets, so
    // any single one being false is enough to replace the time estimate.
    const APIStatus closed{true, QStringLiteral("Closed until 11:00 AM"), false, true, std::nullopt, 15};
    const APIStatus noCheckout{true, QStringLiteral("Online checkout is paused"), true, false, std::nullopt, 15};
    const APIStatus offline{false, QStringLiteral("Ordering service unavailable"), true, true, std::nullopt, 15};
    // The statuses are applied to the screen that is already open, which also checks that the line
    // follows later changes and not just the status at opening.
    for (const APIStatus& status : {closed, noCheckout, offline}) {
        arrange(b.store->apiStatus, status);
        t.settle();
        EXPECT_TRUE(t.exists(byText(QStringLiteral("418 S Main St \u00B7 ") + status.message)))
            << status.message.toStdString();
    }
}

// Two different causes must lead to the same display: a price marked unresolved, and a total that
// does not fit in 64 bits.
TEST(CartView, UnconfirmedOrOverflowingPricesShowPriceToConfirmAndThePricePanel) {
    CartLine unconfirmed = clubLine(1);
    unconfirmed.pricingResolved = false;
    // Half the maximum times 2 would still fit; times 3 it is about 1.38e19, beyond the limit of
    // about 9.22e18. The price is marked as resolved, so the overflow alone causes the result.
    const CartLine overflowing = clubLine(3, std::numeric_limits<std::int64_t>::max() / 2);
    for (const CartLine& odd : {unconfirmed, overflowing}) {
        BagScreen b;
        arrange(b.store->cart, QList<CartLine>{clubLine(2), odd});
        ui::TestHost& t = b.open();
        EXPECT_TRUE(t.exists(byText("Price to confirm")));
        // 2 x 1200 = 2400 cents: one line without a usable total does not hide another line's.
        EXPECT_TRUE(shows(t, "$24.00"));  // the other line keeps its total
        EXPECT_TRUE(t.exists(byText("SUBTOTAL")));
        EXPECT_TRUE(t.exists(byText("Available after confirmation")));
        // Neither a partial sum of the known lines nor a zero may be presented as the subtotal
        // when one line has no usable total.
        EXPECT_FALSE(t.exists(byText("ESTIMATED SUBTOTAL")));
        EXPECT_FALSE(shows(t, "$0.00"));
        EXPECT_TRUE(t.exists(byText("PRICE CONFIRMATION NEEDED")));
        EXPECT_TRUE(t.exists(byText("Pending")));
        EXPECT_TRUE(t.exists(byText("The deli must confirm custom-choice pricing before online payment. Your "
                                    "selections are saved.")));
        EXPECT_FALSE(t.exists(byTextContaining("REVIEW CHECKOUT")));
    }
}

// An empty reason marks the case where checkout can start, and the loop picks its checks by it. An
// unreachable service gets a fixed sentence, whereas a closed one shows the message from its
// status.
TEST(CartView, CheckoutBlockSaysWhyCheckoutCannotStart) {
    struct Case {
        const char* what;
        APIStatus status;
        QString label, reason;
    } cases[] = {
        {"open", openStatus(), "REVIEW CHECKOUT", ""},
        {"unreachable", APIStatus{false, "Ordering service unavailable", true, true, std::nullopt, 15}, "ORDER SAVED",
         "Online checkout is not open right now. Your selections stay on this device."},
        {"closed for orders", APIStatus{true, "Closed until 11:00 AM", false, true, std::nullopt, 15}, "ORDER SAVED",
         "Closed until 11:00 AM"},
    };
    for (const Case& c : cases) {
        BagScreen b;
        arrange(b.store->cart, QList<CartLine>{clubLine(2)});
        arrange(b.store->apiStatus, c.status);
        ui::TestHost& t = b.open();
        EXPECT_TRUE(t.exists(byText(c.label))) << c.what;
        EXPECT_TRUE(shows(t, "$24.00")) << c.what;
        if (c.reason.isEmpty()) {
            // The link's name may carry the amount after its title, so the complete name is read
            // from the screen before the lookup by role.
            EXPECT_TRUE(t.exists(byRole(Role::button, b.checkoutLinkName()))) << c.what;
        } else {
            EXPECT_TRUE(t.exists(byText(c.reason))) << c.what;
            EXPECT_FALSE(t.exists(byTextContaining("REVIEW CHECKOUT"))) << c.what;
        }
        // A service that takes no orders is not a lock. The lock sentence belongs to a pending
        // checkout or an open attempt, and this store has neither.
        EXPECT_FALSE(t.exists(byTextContaining("This order is locked"))) << c.what;
    }
}

// The panel's frame is a plain outline at the border width: a published corner radius rounds the shared panels,
// not this one.
TEST(CartView, UnavailablePanelIsOutlinedSquareAtTheBorderWidth) {
    // Radius 12 would show up as a rounded shape if the panel followed it, and the width of 6
    // serves to pick the panel's stroke out of the drawing commands. The settings are stored
    // before the screen opens.
    BagScreen b;
    SiteThemeSettings published;
    published.cornerRadius = 12;
    published.borderWidth = 6;
    published.persist(b.h.defaults);
    arrange(b.store->cart, QList<CartLine>{clubLine(2)});
    arrange(b.store->apiStatus, APIStatus{false, "Ordering service unavailable", true, true, std::nullopt, 15});
    ui::TestHost& t = b.open();
    // This is the frame of the element found by its text, and the outline is recognised by
    // enclosing it vertically.
    const ui::Rect panel = t.find(byTextContaining("ORDER SAVED")).frame();
    int outlines = 0;
    for (const ui::DrawCommand& command : t.displayList().commands) {
        const auto* stroke = std::get_if<ui::StrokeShape>(&command);
        // Skips commands that are not strokes, strokes of another width, and strokes that begin
        // below the text's top or end above its bottom.
        if (!stroke || stroke->lineWidth != 6 || stroke->bounds.y > panel.y || stroke->bounds.maxY() < panel.maxY()) continue;
        ++outlines;
        EXPECT_EQ(stroke->shape.kind, ui::ShapeKind::rectangle);
    }
    // Without this count the test would pass when no stroke matched, as the shape check inside the
    // loop would then not run.
    EXPECT_EQ(outlines, 1);
}

// Either a pending checkout or an interrupted attempt locks the bag, so the same checks run once
// for each.
TEST(CartView, LockedBagDisablesEveryBagControlButStillLeadsToCheckout) {
    for (const bool pending : {true, false}) {
        BagScreen b;
        const CartLine line = clubLine(2);
        arrange(b.store->cart, QList<CartLine>{line});
        if (pending) arrange(b.store->pendingCheckout, storetest::pending(orderA));
        else arrange(b.store->checkoutAttempt, storetest::attempt());
        // Online checkout closed meanwhile: the way back to the open checkout stays.
        arrange(b.store->apiStatus, APIStatus{true, "Closed until 11:00 AM", false, true, std::nullopt, 15});
        ui::TestHost& t = b.open();
        // The steppers are looked up by label and the row's other buttons by role and name. They
        // must be present but disabled, since a missing control would not satisfy the lookup.
        for (const QString& control : {QStringLiteral("Decrease Club quantity"), QStringLiteral("Increase Club quantity")})
            EXPECT_FALSE(t.find(byLabel(control)).isEnabled()) << control.toStdString();
        for (const QString& control :
             {QStringLiteral("Edit Club"), QStringLiteral("Remove Club"), QStringLiteral("Save Club as My Usual")})
            EXPECT_FALSE(t.find(byRole(Role::button, control)).isEnabled()) << control.toStdString();
        EXPECT_TRUE(shows(t, "$24.00"));
        // With the same closed status an unlocked bag shows ORDER SAVED and no link. A locked bag
        // keeps the link, because the customer has a checkout to return to.
        EXPECT_TRUE(t.find(byRole(Role::button, b.checkoutLinkName())).isEnabled());
        EXPECT_TRUE(t.exists(byText("This order is locked while checkout is being recovered or secure payment is "
                                    "pending. Return to checkout to continue safely.")));
    }
}

// Compares where the checkout link sits at two text sizes, using a separate store and screen for
// each.
TEST(CartView, AccessibilityTextSizeMovesTheCheckoutBlockIntoTheList) {
    BagScreen b;
    arrange(b.store->cart, QList<CartLine>{clubLine(2)});
    ui::TestHost& t = b.open(ui::DynamicTypeSize::accessibility2);
    // Scrolls by far more than the window's height of 844, to bring the end of the list, where the
    // block now stands, into view.
    t.scroll(byRole(Role::scrollView), 4000);
    // The same link, now inside the scrolling list rather than pinned under it.
    const QString link = b.checkoutLinkName();
    EXPECT_TRUE(t.exists(ui::within(byRole(Role::scrollView), byRole(Role::button, link))));

    BagScreen regular;
    arrange(regular.store->cart, QList<CartLine>{clubLine(2)});
    ui::TestHost& r = regular.open();
    EXPECT_FALSE(r.exists(ui::within(byRole(Role::scrollView), byRole(Role::button, regular.checkoutLinkName()))));
    // Shows that the link exists at the regular size, so the check above fails to find it because
    // of its place and not because it is absent.
    EXPECT_TRUE(r.exists(byRole(Role::button, regular.checkoutLinkName())));
}

// Positions are compared by the top edges of REMOVE and the plus button: less than 44 apart counts
// as one row, 44 or more as stacked.
TEST(CartView, StepperAndActionsStackWhenTheRowDoesNotFit) {
    BagScreen wide;
    arrange(wide.store->cart, QList<CartLine>{clubLine(2)});
    ui::TestHost& w = wide.open();
    const double sameRow = w.find(byRole(Role::button, "Remove Club")).frame().y - w.find(byLabel("Increase Club quantity")).frame().y;
    // The absolute value allows either control to sit slightly higher when both share a row.
    EXPECT_LT(std::abs(sameRow), 44);

    // At a width of 250 instead of 390 the stepper and the actions no longer fit side by side.
    BagScreen narrow{ui::Size{250, 700}};
    arrange(narrow.store->cart, QList<CartLine>{clubLine(2)});
    ui::TestHost& n = narrow.open();
    EXPECT_GE(n.find(byRole(Role::button, "Remove Club")).frame().y, n.find(byLabel("Increase Club quantity")).frame().y + 44);
}

// Walks through two openings of the alert: the first checks the name rules and is cancelled, the
// second saves. The second would reveal a name left over from the first.
TEST(CartView, SaveAsMyUsualAlertChecksTheNameAndSavesTheLine) {
    BagScreen b;
    CartLine club = clubLine(2);
    CartLine reuben = clubLine(1);
    reuben.name = QStringLiteral("Reuben");
    arrange(b.store->cart, QList<CartLine>{club, reuben});
    ui::TestHost& t = b.open();
    // Looks the button up again at each call, so its enabled state is current after every change
    // of the name.
    const auto saveButton = [&] { return t.find(byRole(Role::button, "Save")); };
    const ui::Query field = ui::byPlaceholder(QStringLiteral("Name, such as Tavin's Reuben"));

    t.tap(byRole(Role::button, "Save Club as My Usual"));
    EXPECT_TRUE(t.exists(byText("Save as My Usual")));
    EXPECT_TRUE(t.exists(byTextContaining("Saves the bread, toasting, additions, removals, note, and quantity.")));
    EXPECT_EQ(t.find(field).text(), "Club");
    EXPECT_TRUE(saveButton().isEnabled());
    // A name needs at least one character that is not white space, and at most 60 in all: 60
    // letters pass and 61 do not.
    const struct {
        QString name;
        bool enabled;
    } names[] = {{"", false}, {"   \n ", false}, {QString(61, u'a'), false}, {QString(60, u'a'), true}, {"Lunch", true}};
    for (const auto& n : names) {
        // Typing replaces the field's content; otherwise the accepted 60 letters would be added to
        // the 61 before them.
        t.type(field, n.name);
        EXPECT_EQ(saveButton().isEnabled(), n.enabled) << n.name.toStdString();
    }
    // The field holds the valid name "Lunch" at this point, so an empty list afterwards shows that
    // Cancel discards something that could have been saved.
    t.tap(byRole(Role::button, "Cancel"));
    EXPECT_FALSE(t.exists(byText("Save as My Usual")));
    EXPECT_TRUE(b.store->savedUsuals->isEmpty());

    // The next opening starts from that line's own name; spaces around a name are the store's to trim.
    t.tap(byRole(Role::button, "Save Reuben as My Usual"));
    EXPECT_EQ(t.find(field).text(), "Reuben");
    t.type(field, QStringLiteral("  Friday Reuben  "));
    t.tap(byRole(Role::button, "Save"));
    EXPECT_FALSE(t.exists(byText("Save as My Usual")));
    // Stops the test here if nothing was saved, because the checks below read the first entry.
    ASSERT_EQ(b.store->savedUsuals->size(), 1);
    EXPECT_EQ(usualNameOf(*b.store), "Friday Reuben");
    // The usual's name and its line's name are separate: the customer's title does not rename the
    // sandwich inside.
    EXPECT_EQ(b.store->savedUsuals->first().line.name, "Reuben");
    EXPECT_NE(b.store->savedUsuals->first().line.id, reuben.id);  // a copy under its own id
    EXPECT_EQ(b.store->cart->size(), 2);  // the bag is left as it was
}
