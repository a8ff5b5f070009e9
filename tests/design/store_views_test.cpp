/*
 * Shows the pickup strip, the bag button and the menu row against a real AppStore and checks that
 * they follow it. A test builds a StoreScreen, puts state into the store with arrange, settles the
 * host and then looks for texts, accessibility labels, colours and frames. Taps go the other way:
 * they are made on the host and their effect is read back from the store. Values the views take
 * from outside the store, such as a changed menu item or theme, need screen.rebuild() before they
 * show.
 */
#include <gtest/gtest.h>

#include "design/components/cart_toolbar_button.h"
#include "design/components/menu_item_row.h"
#include "design/components/pickup_strip.h"
#include "design_store_harness.h"
#include "support/store_arranger.h"

using testsupport::arrange;

namespace {

using namespace ui;
using designtest::bagLine;
using designtest::fills;
using designtest::openStatus;
using designtest::StoreScreen;
using designtest::strokes;

// The bar's colour while pickup is open. Maroon is the default theme's accent, used for the other
// states of the bar.
const Color green(0.16f, 0.37f, 0.23f);
const Color maroon = Color::rgb(0x63, 0x17, 0x23);

// The status bar has no text or label to find it by, so it is picked out by its exact size of 8 x
// 36. If the size changes, the result is empty and the comparisons with a colour fail.
std::optional<Color> barColour(TestHost& host) {
    for (const auto& f : fills(host.displayList()))
        if (f.shape.rect.width == 8 && f.shape.rect.height == 36) return designtest::colorOf(f);
    return std::nullopt;
}

// Leaving visible empty gives content with no pages at all, which is a different case from a home
// page whose hero is marked visible. The address is set either way.
SiteContent heroOnHome(std::optional<bool> visible, std::optional<QString> address = std::nullopt) {
    SiteContent content;
    content.site.address = address;
    if (visible) {
        SitePage home;
        home.id = QStringLiteral("app-home");
        SiteSection hero;
        hero.id = QStringLiteral("hero");
        hero.visible = *visible;
        home.sections.push_back(hero);
        content.pages.push_back(home);
    }
    return content;
}

// Nothing is arranged, so this is the store's starting state. The street address is part of the
// spoken label although it is not drawn as a text.
TEST(PickupStrip, DefaultStateShowsTheStoresMessageOnAnAccentBar) {
    StoreScreen screen([] { return View(PickupStrip()); });
    TestHost& host = *screen.host;
    EXPECT_TRUE(host.exists(byText("Menu available")));
    EXPECT_EQ(barColour(host), maroon);
    EXPECT_FALSE(host.exists(byText("418 S Main Street")));
    EXPECT_TRUE(host.exists(byLabel("Pickup at 418 S Main Street. Menu available")));
}

TEST(PickupStrip, ThreeStatesFirstMatchWins) {
    StoreScreen screen([] { return View(PickupStrip()); });
    TestHost& host = *screen.host;
    AppStore& store = *screen.store;

    // The 15 minutes are shortened in the drawn text and written out in the spoken label.
    arrange(store.apiStatus, openStatus(15));
    host.settle();
    EXPECT_TRUE(host.exists(byText("Pickup in about 15 min")));
    EXPECT_TRUE(host.exists(byLabel("Pickup at 418 S Main Street, approximately 15 minutes")));
    EXPECT_EQ(barColour(host), green);

    // A line whose price needs confirmation wins, and the bar turns accent though the service is open.
    arrange(store.cart, QList<CartLine>{bagLine(1, false)});
    host.settle();
    EXPECT_TRUE(host.exists(byText("Custom choices need price confirmation")));
    EXPECT_TRUE(host.exists(
        byLabel("Pickup at 418 S Main Street. Custom choices need price confirmation before online payment.")));
    EXPECT_EQ(barColour(host), maroon);

    // Closed: the service's message exactly as it came, drawn as plain text.
    arrange(store.cart, QList<CartLine>{bagLine(2)});
    arrange(store.apiStatus,
            APIStatus{true, QStringLiteral("<b>Closed</b> until 11 AM"), false, true, std::nullopt, 15});
    host.settle();
    EXPECT_TRUE(host.exists(byText("<b>Closed</b> until 11 AM")));
    EXPECT_TRUE(host.exists(byLabel("Pickup at 418 S Main Street. <b>Closed</b> until 11 AM")));
    EXPECT_EQ(barColour(host), maroon);
}

// The line is drawn only when the home page has a hero and that hero is hidden. The published
// address is trimmed, and an absent, blank or overlong one gives way to the built-in address. The
// spoken label uses the resulting address even where the line is not drawn, as the first two cases
// show.
TEST(PickupStrip, TheAddressLineShowsOnlyUnderAHiddenHomeHero) {
    struct Case {
        std::optional<bool> heroVisible;
        std::optional<QString> published;
        bool line;
        QString address;
    };
    // 201 characters are already too many for a published address, so the built-in one is expected
    // in its place.
    const QString longAddress(201, u'x');
    const Case cases[] = {
        {std::nullopt, QStringLiteral("12 Oak St"), false, QStringLiteral("12 Oak St")},
        {true, QStringLiteral("12 Oak St"), false, QStringLiteral("12 Oak St")},
        {false, QStringLiteral("  12 Oak St \n"), true, QStringLiteral("12 Oak St")},
        {false, QStringLiteral("   "), true, QStringLiteral("418 S Main Street")},
        {false, longAddress, true, QStringLiteral("418 S Main Street")},
        {false, std::nullopt, true, QStringLiteral("418 S Main Street")},
    };
    for (const auto& c : cases) {
        // A new screen for each case keeps the content of one from reaching the next.
        StoreScreen screen([] { return View(PickupStrip()); });
        arrange(screen.store->siteContent, heroOnHome(c.heroVisible, c.published));
        screen.host->settle();
        SCOPED_TRACE(c.published.value_or("(none)").toStdString());
        EXPECT_EQ(screen.host->exists(byText(c.address)), c.line);
        EXPECT_TRUE(screen.host->exists(byLabel("Pickup at " + c.address + ". Menu available")));
        if (c.line) {
            EXPECT_LT(screen.host->find(byText(c.address)).frame().maxY(),
                      screen.host->find(byText("Menu available")).frame().minY());
        }
    }
}

TEST(PickupStrip, SitsInARuledPanelAtLeast44High) {
    StoreScreen screen([] { return View(PickupStrip()).id(QStringLiteral("strip")); });
    const Rect strip = screen.host->find(byKey("strip")).frame();
    EXPECT_GE(strip.height, 44);
    EXPECT_DOUBLE_EQ(strip.width, 390);
    const Rect status = screen.host->find(byText("Menu available")).frame();
    // The text starts 30 from the strip's edge, and 8 of that is the width of the bar looked for
    // in barColour.
    EXPECT_DOUBLE_EQ(status.minX(), strip.minX() + 10 + 8 + 12);
}

// The compact form is padded to two digits but never cut, so 7 becomes "07" and 123 stays "123".
// The two worded forms use the singular for exactly one and the plural for zero.
TEST(CartToolbarButton, CountFormatsAndLabels) {
    struct Case {
        std::int64_t count;
        QString compact, large, label;
    };
    const Case cases[] = {
        {0, "00", "0 ITEMS", "Bag, 0 items"}, {1, "01", "1 ITEM", "Bag, 1 item"},
        {7, "07", "7 ITEMS", "Bag, 7 items"}, {12, "12", "12 ITEMS", "Bag, 12 items"},
        {123, "123", "123 ITEMS", "Bag, 123 items"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CartToolbarButton::compactCount(c.count), c.compact);
        EXPECT_EQ(CartToolbarButton::largeCount(c.count), c.large);
        EXPECT_EQ(CartToolbarButton::accessibilityText(c.count), c.label);
    }
}

TEST(CartToolbarButton, ShowsTheBagsItemCountAndOpensTheBag) {
    StoreScreen screen([] { return View(CartToolbarButton()); });
    TestHost& host = *screen.host;
    AppStore& store = *screen.store;
    EXPECT_TRUE(host.exists(byText("00")));
    EXPECT_TRUE(host.exists(byText("BAG")));
    // Two lines with quantities 1 and 11 must show 12, which proves that the button adds up
    // quantities and does not count lines.
    arrange(store.cart, QList<CartLine>{bagLine(1), bagLine(11)});
    host.settle();
    EXPECT_TRUE(host.exists(byText("12")));
    EXPECT_EQ(host.find(byText("12")).color().hex(), "#F8CC46");
    EXPECT_EQ(host.find(byText("BAG")).color(), Color::white());
    EXPECT_GE(host.find(byLabel("Bag, 12 items")).frame().height, 44);
    // Checked before the tap so that the true value afterwards can only be the tap's doing.
    EXPECT_FALSE(store.isCartPresented.get());
    host.tap(byLabel("Bag, 12 items"));
    EXPECT_TRUE(store.isCartPresented.get());
}

// The text grows up to xxxLarge and then stops. At accessibility5 the point size is still that of
// xxxLarge, which keeps "1 ITEM" on one line in the toolbar, while the count changes from digits
// to words.
TEST(CartToolbarButton, AtAccessibilitySizesTheCountIsInWordsAtTheLargestOrdinarySize) {
    StoreScreen screen([] { return View(CartToolbarButton()); });
    TestHost& host = *screen.host;
    arrange(screen.store->cart, QList<CartLine>{bagLine(1)});
    host.environment().dynamicTypeSize = DynamicTypeSize::xxxLarge;
    host.settle();
    EXPECT_TRUE(host.exists(byText("01")));
    EXPECT_EQ(host.find(byText("01")).font().pointSize, pointSize(TextStyle::footnote, DynamicTypeSize::xxxLarge));
    host.environment().dynamicTypeSize = DynamicTypeSize::accessibility5;
    host.settle();
    EXPECT_FALSE(host.exists(byText("01")));
    EXPECT_EQ(host.find(byText("1 ITEM")).lineCount(), 1);
    EXPECT_EQ(host.find(byText("1 ITEM")).font().pointSize, pointSize(TextStyle::footnote, DynamicTypeSize::xxxLarge));
    EXPECT_TRUE(host.exists(byLabel("Bag, 1 item")));
}

// An item that brings out as much of the row as possible: both flags set, a category and name in
// mixed case to show the capitals, and a description long enough to run past three lines.
MenuItem sandwich() {
    MenuItem item;
    item.id = QStringLiteral("italian-beef");
    item.name = QStringLiteral("Italian Beef");
    item.category = QStringLiteral("Sandwiches");
    item.priceCents = 1195;
    item.priceDisplay = QStringLiteral("$11.95");
    item.description = QStringLiteral(
        "Thin-sliced roast beef slow-cooked in our own seasoned gravy, piled on a French roll with sweet peppers, "
        "hot giardiniera and a splash of jus, the way it was made on Taylor Street for three generations of regulars.");
    item.isPopular = true;
    item.isVegetarian = true;
    return item;
}

TEST(MenuItemRow, ShowsTheItemsTextsInTheirStyles) {
    StoreScreen screen([] { return View(MenuItemRow(sandwich())); });
    TestHost& host = *screen.host;
    EXPECT_TRUE(host.exists(byText("SANDWICHES")));
    EXPECT_TRUE(host.exists(byText("ITALIAN BEEF")));
    EXPECT_TRUE(host.exists(byText("$11.95")));
    EXPECT_TRUE(host.exists(byText("POPULAR")));
    EXPECT_EQ(host.find(byText("VEG")).color(), green);
    EXPECT_EQ(host.find(byText("VIEW \u2192")).color(), maroon);
    EXPECT_EQ(host.find(byText("ITALIAN BEEF")).lineLimit(), 2);
    EXPECT_EQ(host.find(byText(sandwich().description)).lineLimit(), 3);
    // Exactly three lines are laid out, so the limit is really at work here; at accessibility
    // sizes the same text takes more.
    EXPECT_EQ(host.find(byText(sandwich().description)).lineCount(), 3);
}

// The item still carries "$11.95" as its display price, but an unresolved price must hide it
// behind the request to confirm.
TEST(MenuItemRow, SoldOutAndUnresolvedPrice) {
    MenuItem item = sandwich();
    item.isSoldOut = true;
    item.priceResolved = false;
    item.isVegetarian = false;
    StoreScreen screen([item] { return View(MenuItemRow(item)); });
    TestHost& host = *screen.host;
    EXPECT_TRUE(host.exists(byText("Price to confirm")));
    EXPECT_FALSE(host.exists(byText("$11.95")));
    EXPECT_FALSE(host.exists(byText("VEG")));
    EXPECT_EQ(host.find(byText("SOLD OUT")).color(), Color::rgb(0x18, 0x1A, 0x17).opacity(0.72));
    // The row cannot be opened, but the heart still works.
    for (const Found& b : host.findAll(byRole(Role::button))) {
        // The row's buttons are told apart by label. Whatever is not the heart must be disabled,
        // and the heart is then tapped to show that it was left out of the disabling.
        if (b.label() != "Add Italian Beef to favorites") {
            EXPECT_FALSE(b.isEnabled());
        }
    }
    host.tap(byLabel("Add Italian Beef to favorites"));
    EXPECT_TRUE(screen.store->favoriteIDs->contains("italian-beef"));
}

// The favourite is first put straight into the store, so the row has to pick up a change it did
// not make itself. The tap then takes the id out again and the label turns back.
TEST(MenuItemRow, TheHeartTogglesTheFavouriteAndItsLabel) {
    StoreScreen screen([] { return View(MenuItemRow(sandwich())); });
    TestHost& host = *screen.host;
    arrange(screen.store->favoriteIDs, QSet<QString>{"italian-beef"});
    host.settle();
    EXPECT_TRUE(host.exists(byLabel("Remove Italian Beef from favorites")));
    host.tap(byLabel("Remove Italian Beef from favorites"));
    EXPECT_FALSE(screen.store->favoriteIDs->contains("italian-beef"));
    EXPECT_TRUE(host.exists(byLabel("Add Italian Beef to favorites")));
}

// The row only pushes the MenuItem value; the screen for it comes from the destination registered
// around the row. The id in that screen's text shows that the right item was passed along.
TEST(MenuItemRow, TappingTheRowPushesTheItem) {
    StoreScreen screen([] {
        return View(MenuItemRow(sandwich())).navigationDestination<MenuItem>([](const MenuItem& item) {
            return Text("Item screen for " + item.id);
        });
    });
    TestHost& host = *screen.host;
    host.tap(byText("ITALIAN BEEF"));
    EXPECT_TRUE(host.exists(byText("Item screen for italian-beef")));
}

// The "POPULAR" text goes at these sizes, and the description loses its limit altogether, so
// lineLimit() is empty and not merely larger. The last check shows the link moved below the price.
TEST(MenuItemRow, AccessibilitySizesDropThePhotoAndTheLineLimits) {
    StoreScreen screen([] { return View(MenuItemRow(sandwich())); });
    TestHost& host = *screen.host;
    host.environment().dynamicTypeSize = DynamicTypeSize::accessibility3;
    host.settle();
    EXPECT_FALSE(host.exists(byText("POPULAR")));
    EXPECT_FALSE(host.find(byText(sandwich().description)).lineLimit());
    EXPECT_GT(host.find(byText(sandwich().description)).lineCount(), 3);
    EXPECT_GT(host.find(byText("VIEW \u2192")).frame().minY(), host.find(byText("$11.95")).frame().maxY());
}

TEST(MenuItemRow, FollowsItsItemAndTheThemeAcrossRebuilds) {
    // Rows keep their place in a list while the menu changes under them: the row must show the new item.
    auto shown = std::make_shared<MenuItem>(sandwich());
    // The builder holds the pointer and copies the item at each rebuild, so changes made through
    // the pointer stay unseen until rebuild() is called.
    StoreScreen screen([shown] { return View(MenuItemRow(*shown)); });
    TestHost& host = *screen.host;
    EXPECT_TRUE(host.exists(byText("ITALIAN BEEF")));
    shown->name = QStringLiteral("Beef Combo");
    shown->isSoldOut = true;
    screen.theme.set(u"accent", "#0B5FA5");
    screen.rebuild();
    EXPECT_FALSE(host.exists(byText("ITALIAN BEEF")));
    EXPECT_TRUE(host.exists(byText("BEEF COMBO")));
    EXPECT_TRUE(host.exists(byText("SOLD OUT")));
    EXPECT_TRUE(host.exists(byLabel("Add Beef Combo to favorites")));
    // The item is made available again before the link is looked up, and its colour then shows
    // that the accent stored earlier has reached the row.
    shown->isSoldOut = false;
    screen.rebuild();
    EXPECT_EQ(host.find(byText("VIEW \u2192")).color().hex(), "#0B5FA5");
}

// A stored width of 9 is drawn as 5, while 2 is drawn as it is, so the thin lines have an upper
// bound.
TEST(MenuItemRow, RuleAndHeartOutlineFollowTheBorderWidth) {
    for (const auto& [stored, thin] : {std::pair{9.0, 5.0}, std::pair{2.0, 2.0}}) {
        StoreScreen screen([] { return View(MenuItemRow(sandwich())); });
        screen.theme.set(u"border-width", stored);
        screen.rebuild();
        const auto outline = strokes(screen.host->displayList());
        ASSERT_FALSE(outline.empty());
        // The heart's outline is the last stroke painted, and its 44 x 44 bounds confirm that the
        // right one was picked.
        EXPECT_DOUBLE_EQ(outline.back().lineWidth, thin);
        EXPECT_EQ(outline.back().bounds.size(), (Size{44, 44}));
        bool rule = false;
        // The rule is known by its shape: as high as the thin width and across the full 390 of the
        // window.
        for (const auto& f : fills(screen.host->displayList()))
            if (f.shape.rect.height == thin && f.shape.rect.width == 390) rule = true;
        EXPECT_TRUE(rule);
    }
}

}  // namespace
