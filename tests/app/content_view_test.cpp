/*
 * Checks the app's root view against its store, from the tab bar down to the bag sheet and the
 * item screen. Each test builds its own harness and shows the window, then either changes the
 * store through arrange or acts on the host as a user would, by tapping, typing or dismissing.
 * Store changes are followed by settle before the screen is queried, so that the view has taken
 * them in. User actions are checked the other way round, by reading the store's fields or what is
 * then on screen.
 */
#include "store/app_store.h"

#include <gtest/gtest.h>

#include "app/content_view.h"
#include "app_harness.h"
#include "support/store_arranger.h"

using testsupport::arrange;

namespace {

using apptest::AppHarness;

// Keeps the order in which the host finds the tabs, so the comparisons below check position as
// well as wording.
QStringList tabTitles(ui::TestHost& host) {
    QStringList titles;
    for (const ui::Found& tab : host.findAll(ui::byRole(ui::Role::tabItem))) titles.append(tab.label());
    return titles;
}

TEST(ContentView, TabTitlesComeFromPublishedNavigationOrFallBack) {
    AppHarness h(/*configured=*/false);
    h.showWindow();
    EXPECT_EQ(tabTitles(h.host()), (QStringList{"Menu", "Saved", "Orders", "Visit"}));

    SiteContent content;
    // The entries are deliberately out of tab order: the expected titles stay in the order Menu,
    // Saved, Orders, Visit, so an entry is matched by its id and not its place. Only "orders" is
    // usable, and its label loses the outer spaces ("  Pickups " becomes "Pickups"). The blank,
    // hidden and overlong ones each leave the built-in title standing.
    content.navigation = {
        {"orders", "  Pickups ", std::nullopt, true},
        {"saved", "   ", std::nullopt, true},                          // blank: not usable
        {"visit", "Come by", std::nullopt, false},                     // hidden
        {"menu", "A label far longer than any tab can take", std::nullopt, true},
    };
    arrange(h.store().siteContent, content);
    h.host().settle();
    EXPECT_EQ(tabTitles(h.host()), (QStringList{"Menu", "Saved", "Pickups", "Visit"}));
}

TEST(ContentView, TheTabSelectionIsTheStoresBothWays) {
    AppHarness h(/*configured=*/false);
    h.showWindow();
    arrange(h.store().selectedTab, ContentView::ordersTag);
    h.host().settle();
    EXPECT_TRUE(h.host().exists(ui::byText("NO ORDERS YET")));
    EXPECT_FALSE(h.host().exists(ui::byText("ITALIAN BEEF")));
    // From here the direction turns: the tap changes the view, and the store's field must follow.
    h.host().tap(ui::byRole(ui::Role::tabItem, "Visit"));
    EXPECT_EQ(h.store().selectedTab.get(), ContentView::visitTag);
    h.host().tap(ui::byRole(ui::Role::tabItem, "Saved"));
    EXPECT_EQ(h.store().selectedTab.get(), ContentView::savedTag);
}

TEST(ContentView, TheBagSheetFollowsItsStoreFlagAboveEveryTab) {
    AppHarness h(/*configured=*/false);
    h.showWindow();
    apptest::fillBag(h.app(), 3);
    arrange(h.store().isCartPresented, true);
    h.host().settle();
    ASSERT_EQ(h.host().presentationCount(), 1);
    EXPECT_TRUE(h.host().exists(ui::byRole(ui::Role::header, "Your bag")));
    EXPECT_TRUE(h.host().exists(ui::byLabel("Italian Beef quantity 3")));

    // The tab beneath changes; the sheet stays.
    arrange(h.store().selectedTab, ContentView::visitTag);
    h.host().settle();
    EXPECT_EQ(h.host().presentationCount(), 1);

    // Both ways of closing must write false back to the flag. It is raised again in between so
    // that DONE has an open sheet to close.
    h.host().dismiss();  // swiped away
    EXPECT_FALSE(h.store().isCartPresented.get());
    arrange(h.store().isCartPresented, true);
    h.host().settle();
    h.host().tap(ui::byRole(ui::Role::button, "DONE"));  // closed by the bag screen
    EXPECT_FALSE(h.store().isCartPresented.get());
    EXPECT_EQ(h.host().presentationCount(), 0);
}

TEST(ContentView, TintFollowsTheThemeAndDefaultsToTheDeliRed) {
    AppHarness h(/*configured=*/false);
    h.showWindow();
    EXPECT_EQ(h.host().find(ui::byRole(ui::Role::tabItem, "Menu")).color(), ui::Color::fromHex(u"#631723"));

    SiteThemeSettings published;
    published.accent = "#1F4E79";
    // The accent goes to the harness's defaults and not into the store, so saving it is not itself
    // a store change.
    published.persist(h.parts().defaults);
    arrange(h.store().siteContent, SiteContent{});  // any change of the store rebuilds
    arrange(h.store().selectedTab, ContentView::ordersTag);
    h.host().settle();
    EXPECT_EQ(h.host().find(ui::byRole(ui::Role::tabItem, "Orders")).color(), ui::Color::fromHex(u"#1F4E79"));
}

// The bag sheet is presented from the tab container; its bar buttons and everything pushed in it take the app's
// tint, not the platform's blue.
TEST(ContentView, TheBagSheetAndTheScreensPushedInItTakeTheAppsTint) {
    AppHarness h(/*configured=*/false);
    h.showWindow();
    apptest::fillBag(h.app(), 1);
    arrange(h.store().isCartPresented, true);
    h.host().settle();
    const ui::Color deliRed = ui::Color::fromHex(u"#631723");
    EXPECT_EQ(h.host().find(ui::byRole(ui::Role::button, "DONE")).color(), deliRed);
    h.host().tap(ui::byRole(ui::Role::button, "Edit Italian Beef"));
    // Stops the test here if the edit screen was not pushed, since the next line needs its back
    // button.
    ASSERT_TRUE(h.host().exists(ui::byRole(ui::Role::backButton)));
    EXPECT_EQ(h.host().find(ui::byRole(ui::Role::backButton)).color(), deliRed);
}

TEST(ContentView, AMenuRowOpensTheItemScreenWhoseLineCountsOnTheBagButton) {
    AppHarness h(/*configured=*/false);
    h.showWindow();
    EXPECT_TRUE(h.host().exists(ui::byLabel("Bag, 0 items")));
    h.host().type(ui::byPlaceholder("Search menu or ingredient"), "Arancini");
    h.host().tap(ui::byText("ARANCINI"));
    h.host().tap(ui::byText("Add to bag"));
    // Counted before the clock is advanced: the line is in the bag at the tap, not when the item
    // screen closes.
    EXPECT_EQ(h.store().cartItemCount(), 1);
    // The item screen confirms, then closes itself.
    h.host().advance(std::chrono::seconds(5));
    EXPECT_FALSE(h.host().exists(ui::byRole(ui::Role::backButton)));
    // The label follows the count, from "0 items" above to the singular "1 item".
    h.host().tap(ui::byLabel("Bag, 1 item"));
    EXPECT_TRUE(h.store().isCartPresented.get());
    EXPECT_TRUE(h.host().exists(ui::byLabel("Arancini quantity 1")));
}

}  // namespace
