// The Menu tab's screen: the search bar's reveal and focus machinery, the sheets it presents, and the site panels.
#include <chrono>

#include <QFile>

#include "menu_screen_harness.h"
#include "model/menu/bundled_menu.h"
#include "platform/text/casing.h"
#include "platform/text/trimming.h"
#include "support/store_arranger.h"

using testsupport::arrange;

namespace menutest {
namespace {

using namespace std::chrono_literals;
using ui::byLabel;
using ui::byPlaceholder;
using ui::byRole;
using ui::byText;

// The tests find the field by its built-in placeholder, so this text works as a lookup key. Once
// content publishes another placeholder, a lookup with it no longer finds the field.
const char* kSearch = "Search menu or ingredient";

// Asks the host which element really holds the focus, while isSearchFocused is only the view's own
// flag. The tests check both, since one can be set without the other. A field that is not found
// counts as not focused.
bool searchFieldFocused(MenuScreen& s) {
    const auto field = s.h().query(byPlaceholder(kSearch));
    return field && s.h().focusedField() == field->element()->id;
}

TEST(MenuReveal, ScrollingAwaySwapsTheLogoForTheSearchButtonWhichScrollsBackAndFocuses) {
    MenuScreen s(longMenu(30));
    EXPECT_TRUE(s.h().exists(byLabel("Quenderhof's Deli logo")));
    EXPECT_FALSE(s.h().exists(byLabel("Back to menu search")));
    // Thirty rows make the list long enough for the search bar to leave the window; with a short
    // menu there would be nothing to scroll back from.
    s.scrollList(1500);
    EXPECT_FALSE(s.view->isSearchVisible.get());
    EXPECT_FALSE(s.h().exists(byLabel("Quenderhof's Deli logo")));
    s.h().tap(byLabel("Back to menu search"));
    EXPECT_TRUE(s.view->isSearchVisible.get());
    EXPECT_EQ(s.view->menuScrollPosition, MenuHomeView::searchAnchorID);
    EXPECT_TRUE(s.view->isSearchFocused.get());
    EXPECT_TRUE(searchFieldFocused(s));
    // The tap leaves a pending focus that is used up once the bar is back. Left set, it would
    // raise the keyboard at some later scroll by hand.
    EXPECT_FALSE(s.view->shouldFocusSearchOnReveal.get());
    EXPECT_TRUE(s.h().exists(byLabel("Quenderhof's Deli logo")));
    // The bar is at the top of the list.
    const double top = s.h().find(byRole(ui::Role::scrollView)).frame().y;
    // menuScrollPosition only names the anchor. Comparing the anchor's frame with the top of the
    // scroll view shows that the list has really moved there.
    EXPECT_NEAR(s.h().find(ui::byKey(MenuHomeView::searchAnchorID)).frame().y, top, 1);
}

// With motion on (the desktop does not ask for less), the way back glides up in 0.22 seconds, easing out, and the
// field takes the focus once the bar is back.
TEST(MenuReveal, WithMotionTheWayBackGlidesUpInAQuarterSecondThenFocuses) {
    MenuScreen s(longMenu(30));
    // Set before the tap, because the scroll back is animated only with motion on. In the test
    // above the bar is back as soon as the tap returns.
    s.h().tree().setMotionEnabled(true);
    s.scrollList(1500);
    const auto offset = [&] {
        return s.h().tree().scrollOffset(s.h().find(byRole(ui::Role::scrollView)).element()->id).y;
    };
    const double from = offset();
    // An assertion that stops the test: without a long way to travel, the frame comparisons below
    // would hold for a jump as well as for a glide.
    ASSERT_GT(from, 1000);
    s.h().tap(byLabel("Back to menu search"));
    EXPECT_NEAR(offset(), from, 1) << "the glide starts where the list stood";
    // Frame by frame, as the window draws them.
    std::vector<double> frames;
    // Fourteen frames of 16,667 microseconds make 233 ms, just past the 220 ms of the glide.
    // Thirteen would stop at 217 ms, before its end.
    for (int frame = 0; frame < 14; ++frame) {
        s.h().advance(std::chrono::microseconds(16667));
        frames.push_back(offset());
    }
    const double to = offset();
    const double top = s.h().find(byRole(ui::Role::scrollView)).frame().y;
    EXPECT_NEAR(s.h().find(ui::byKey(MenuHomeView::searchAnchorID)).frame().y, top, 1);
    // The offset may only shrink or stay, so the glide never turns back. Equal neighbours are
    // allowed because the last frame can fall after the end.
    for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_LE(frames[i], frames[i - 1]);
    // After 0.1 s (six frames) of 0.22, an ease-out has covered most of the way.
    const double p = ui::Animation::easeOut(0.22).progress(6 * 0.016667);
    // frames[5] is the sixth frame, at 0.1 s. As `to` is smaller than `from`, the product is
    // negative and the expected offset lies between the two. The next check shows that the list is
    // still on its way at that moment.
    EXPECT_NEAR(frames[5], from + (to - from) * p, 2);
    EXPECT_GT(frames[5], to);
    EXPECT_TRUE(s.view->isSearchVisible.get());
    EXPECT_TRUE(searchFieldFocused(s));
}

TEST(MenuReveal, ScrollingBackByHandNeverRaisesTheKeyboard) {
    MenuScreen s(longMenu(30));
    s.scrollList(1500);
    // Twice the way down, so the list surely ends at its top with the bar in view. No reveal was
    // requested, so no focus is pending when the bar appears.
    s.scrollList(-3000);
    EXPECT_TRUE(s.view->isSearchVisible.get());
    EXPECT_FALSE(s.view->isSearchFocused.get());
    EXPECT_FALSE(searchFieldFocused(s));
}

// The scroll back ends without the bar in view (the customer dragged the list meanwhile): the pending focus goes,
// so a later scroll by hand does not raise the keyboard.
TEST(MenuReveal, APendingFocusIsDroppedWhenTheScrollBackEndsWithoutTheBar) {
    MenuScreen s(longMenu(30));
    s.scrollList(1500);
    // Read before revealSearch, which points the position at the search anchor. Writing this value
    // back afterwards plays the part of the drag.
    const std::optional<QString> below = s.view->menuScrollPosition;
    s.view->revealSearch(ui::ScrollProxy());
    // The customer's drag during the scroll reports where the list stands, and wins.
    s.view->menuScrollPosition = below;
    s.h().settle();
    EXPECT_FALSE(s.view->isSearchVisible.get());
    // Settling alone does not drop the pending focus; it takes time. The flag still stands after
    // 100 ms and is gone after 100 + 130 = 230 ms, so the drop falls between those two moments.
    EXPECT_TRUE(s.view->shouldFocusSearchOnReveal.get());
    s.h().advance(100ms);
    EXPECT_TRUE(s.view->shouldFocusSearchOnReveal.get());
    s.h().advance(130ms);
    EXPECT_FALSE(s.view->shouldFocusSearchOnReveal.get());
    // The bar comes into view now, after the flag was dropped. Had the flag survived, this scroll
    // would focus the field.
    s.scrollList(-3000);
    EXPECT_TRUE(s.view->isSearchVisible.get());
    EXPECT_FALSE(s.view->isSearchFocused.get());
    EXPECT_FALSE(searchFieldFocused(s));
}

TEST(MenuReveal, TypingInTheFocusedFieldKeepsTheBarAtTheTop) {
    MenuScreen s(longMenu(30));
    // The focus has to come before the typing: only a text change made while the field is focused
    // moves the list to the anchor, as the last part of this test shows.
    s.h().focus(byPlaceholder(kSearch));
    EXPECT_TRUE(s.view->isSearchFocused.get());
    s.typeSearch("Sandwich 2");
    EXPECT_EQ(s.view->menuScrollPosition, MenuHomeView::searchAnchorID);
    const double top = s.h().find(byRole(ui::Role::scrollView)).frame().y;
    EXPECT_NEAR(s.h().find(ui::byKey(MenuHomeView::searchAnchorID)).frame().y, top, 1);
    // Of Sandwich 0 to Sandwich 29, the search matches number 2 and numbers 20 to 29, which makes
    // 1 + 10 = 11.
    EXPECT_EQ(s.view->filteredItems().size(), 11);
    // Results gone: the empty block sits right under the heading.
    s.typeSearch("Sandwich 2x");
    EXPECT_TRUE(s.h().find(byText("NO ITEMS FOUND")).isVisible());
    EXPECT_TRUE(searchFieldFocused(s));

    // A change without focus leaves the position alone.
    s.h().focus(byRole(ui::Role::scrollView));
    // The flag is cleared along with the host's focus, so the text change that follows counts as
    // one made without focus.
    s.view->isSearchFocused = false;
    s.h().settle();
    // Any value other than the search anchor will do. If clearing the text still pulled the list
    // up, the position would name the anchor afterwards and the last check would fail.
    s.view->menuScrollPosition = QStringLiteral("menu-note");
    s.h().tap(byLabel("Clear menu search"));
    EXPECT_EQ(s.view->searchText.get(), "");
    EXPECT_NE(s.view->menuScrollPosition, MenuHomeView::searchAnchorID);
}

// Rows are kept from one keystroke to the next; each must still follow the favourites and its item.
TEST(MenuRows, KeptRowsFollowTheFavouritesAndAChangedItem) {
    // The window is tall enough for the whole small menu, so a missing label means a stale row and
    // not one scrolled out of reach.
    MenuScreen s(deliMenu(), {390, 2400});
    s.h().tap(byLabel("Add Reuben to favorites"));
    EXPECT_TRUE(s.h().exists(byLabel("Remove Reuben from favorites")));
    s.typeSearch("r");
    s.typeSearch("");
    // Reuben is already a favourite from the tap above, so this toggle takes it out again. The
    // change reaches the row through the store and not through the row's own button.
    s.store->toggleFavorite(QStringLiteral("reuben"));  // from another screen
    s.h().settle();
    EXPECT_TRUE(s.h().exists(byLabel("Add Reuben to favorites")));
    s.h().tap(byLabel("Add Caprese to favorites"));
    EXPECT_TRUE(s.h().exists(byLabel("Remove Caprese from favorites")));

    QList<MenuItem> menu = deliMenu();
    // The id stays "reuben" while the name changes, so a row that is reused by id alone would go
    // on showing the old name. The row shows the name in capitals; its favourite label keeps the
    // name as written.
    menu[0].name = QStringLiteral("Reuben Special");
    arrange(s.store->menu, menu);
    s.h().settle();
    EXPECT_TRUE(s.h().exists(byText("REUBEN SPECIAL")));
    EXPECT_TRUE(s.h().exists(byLabel("Add Reuben Special to favorites")));
    EXPECT_FALSE(s.h().exists(byText("REUBEN")));
}

// Items sharing an id are told apart by a number in list order, counted over the listed items only.
TEST(MenuRows, ASharedIdIsNumberedAmongTheListedRows) {
    MenuScreen s({item("a", "Ham", "Deli", 500), item("a", "Swiss", "Deli", 600), item("b", "Rye", "Deli", 700),
                  item("a", "Swiss Melt", "Deli", 800)},
                 {390, 2400});
    // Reports which of the four keys exist, in the fixed order of this list and not in screen
    // order. The order of the rows themselves is checked through menuRowKeys below.
    const auto keys = [&s] {
        QStringList found;
        for (const char* key : {"a", "a#1", "a#2", "b"})
            if (s.h().exists(ui::byKey(QString::fromLatin1(key)))) found << QString::fromLatin1(key);
        return found;
    };
    // The first item with id "a" keeps the plain id, and the later ones get #1 and #2. "b" is not
    // shared and gets no number.
    EXPECT_EQ(keys(), (QStringList{"a", "a#1", "a#2", "b"}));
    s.typeSearch("swiss");
    // Ham is filtered out, so the count starts again at Swiss: its key goes from a#1 to a, and
    // that of Swiss Melt from a#2 to a#1. A row's key therefore depends on the current results and
    // must not be stored as an item's identity.
    EXPECT_EQ(keys(), (QStringList{"a", "a#1"}));
    EXPECT_EQ(menuRowKeys(s.view->filteredItems()), (QStringList{"a", "a#1"}));
    s.typeSearch("y");
    EXPECT_EQ(keys(), QStringList{"b"});
}

TEST(MenuReveal, TheBagSheetHidesTheLogoButKeepsItsPlace) {
    MenuScreen s;
    const ui::Rect before = s.h().find(byLabel("Quenderhof's Deli logo")).frame();
    arrange(s.store->isCartPresented, true);
    s.h().settle();
    // Either form of hiding is accepted, the logo gone from the tree or present but not visible.
    // The frame compared at the end shows that the layout returns to where it was.
    EXPECT_FALSE(s.h().exists(byLabel("Quenderhof's Deli logo")) &&
                 s.h().find(byLabel("Quenderhof's Deli logo")).isVisible());
    arrange(s.store->isCartPresented, false);
    s.h().settle();
    EXPECT_EQ(s.h().find(byLabel("Quenderhof's Deli logo")).frame(), before);
}

TEST(MenuSheets, ARevisionClosesBothSheetsAndKeepsWhatWasEdited) {
    MenuScreen s;
    s.h().tap(byRole(ui::Role::button, "FILTER"));
    EXPECT_TRUE(s.h().exists(byText("Menu filters")));
    s.h().type(byPlaceholder("Example: pastrami, Swiss"), "beef");
    s.h().type(byPlaceholder("Example: onion, bacon"), "jus");
    s.h().toggle(byRole(ui::Role::toggle, "Set a maximum starting price"));
    // The dearest item of the menu costs 1395, rounded up to the next 50. The typed ingredients
    // leave only the Reuben at 1250, yet they do not lower this starting value.
    EXPECT_EQ(s.view->maxStartingPriceCents.get(), 1400);
    // Closes the sheet from the store, without a tap on Done. The edits survive because the sheet
    // has already written them to the view, field by field.
    s.store->dismissTransientPresentations();
    s.h().settle();
    EXPECT_EQ(s.h().presentationCount(), 0);
    EXPECT_FALSE(s.view->isShowingFilters.get());
    EXPECT_EQ(s.view->includeIngredients.get(), "beef");
    EXPECT_EQ(s.view->excludeIngredients.get(), "jus");
    EXPECT_EQ(s.view->maxStartingPriceCents.get(), 1400);
    // Two items name beef. The Italian Beef also names "au jus" and is excluded, which leaves the
    // Reuben, whose 1250 is within the 1400 maximum.
    EXPECT_EQ(s.listedIDs(), QStringList{"reuben"});

    s.h().tap(byRole(ui::Role::button, "COMPARE"));
    EXPECT_TRUE(s.h().exists(byText("Choose items")));
    s.h().tap(byText("CAPRESE"));
    s.store->dismissTransientPresentations();
    s.h().settle();
    EXPECT_EQ(s.h().presentationCount(), 0);
    // The choice lives in the view and not in the sheet, so it outlasts the closing and shows as a
    // count on the button.
    EXPECT_EQ(s.view->comparisonIDs.get(), QStringList{"caprese"});
    EXPECT_TRUE(s.h().exists(byText("COMPARE 1")));
}

TEST(MenuSheets, TheFilterSheetFollowsTheTabAndItsClearLeavesItOpen) {
    QList<MenuItem> menu{item("a", "A", "Deli", 1099, "ham"), item("b", "B", "Deli", 1249, "ham"),
                         item("c", "C", "Deli", 5000, "turkey")};
    // An unresolved price takes no part in the slider's bounds: the maximum starts at 1250, from
    // 1249, and not at 5000. Once a maximum is set the item also drops out of the results, so the
    // count goes from 3 to 2.
    menu[2].priceResolved = false;
    MenuScreen s(menu);
    s.view->category = QStringLiteral("Deli");
    s.h().settle();
    s.h().tap(byRole(ui::Role::button, "FILTER"));
    EXPECT_TRUE(s.h().exists(byText("3 menu items match the current search and filters.")));
    EXPECT_TRUE(s.h().exists(byRole(ui::Role::button, "CLEAR ALL FILTERS")));
    s.h().toggle(byRole(ui::Role::toggle, "Set a maximum starting price"));
    EXPECT_EQ(s.view->maxStartingPriceCents.get(), 1250);
    EXPECT_TRUE(s.h().exists(byText("2 menu items match the current search and filters.")));
    EXPECT_TRUE(s.h().exists(byText("UP TO")));
    // 1050 is the slider's lower end, from the cheapest price 1099 rounded down to 50. It lies
    // below both resolved prices, so the price alone empties the results, although "ham" matches
    // two items.
    s.h().slide(byRole(ui::Role::slider), 1050);
    EXPECT_EQ(s.view->maxStartingPriceCents.get(), 1050);
    EXPECT_TRUE(s.h().exists(byText("$10.50")));
    s.h().type(byPlaceholder("Example: pastrami, Swiss"), "ham");
    EXPECT_TRUE(s.h().exists(byText("0 menu items match the current search and filters.")));
    s.h().tap(byRole(ui::Role::button, "CLEAR ALL FILTERS"));
    // The sheet is still presented after clearing. The category is reset too, although it was
    // chosen on the tab and not in the sheet.
    EXPECT_EQ(s.h().presentationCount(), 1);
    EXPECT_EQ(s.view->category.get(), "All");
    EXPECT_FALSE(s.view->maxStartingPriceCents->has_value());
    EXPECT_EQ(s.h().find(byPlaceholder("Example: pastrami, Swiss")).text(), "");
    EXPECT_FALSE(s.h().find(byRole(ui::Role::toggle, "Set a maximum starting price")).isOn());
    // With nothing left to clear the button goes, and the slider is there only while a maximum is
    // set.
    EXPECT_FALSE(s.h().exists(byRole(ui::Role::button, "CLEAR ALL FILTERS")));
    EXPECT_FALSE(s.h().exists(byRole(ui::Role::slider)));
    s.h().tap(byRole(ui::Role::button, "Done"));
    EXPECT_EQ(s.h().presentationCount(), 0);
    EXPECT_FALSE(s.view->isShowingFilters.get());
}

TEST(MenuFilterPrice, BoundsStepFromTheResolvedPricesAndStayInRangeNearTheIntegerLimit) {
    constexpr std::int64_t maxInt = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t minInt = std::numeric_limits<std::int64_t>::min();
    // The largest multiple of 50 that is not above 2^53, up to which a double holds every whole
    // number exactly. A slider works in doubles, so a higher bound could come back as a different
    // number of cents.
    constexpr std::int64_t top = (std::int64_t(1) << 53) / 50 * 50;
    struct Case {
        std::vector<std::int64_t> prices;
        std::int64_t lower, upper;
    };
    // The lowest price is rounded down and the highest up to a multiple of 50: 1099 and 1249 give
    // 1050 and 1250. The ends stay at least 50 apart, so a single 1000 gives 1000 and 1050, and no
    // prices give 0 and 50. Negative prices count as 0 for the lower end, and huge ones are capped
    // at `top`, where the lower end gives way to keep the distance.
    const Case cases[] = {
        {{1099, 1249}, 1050, 1250},
        {{1000}, 1000, 1050},
        {{}, 0, 50},
        {{-300, 120}, 0, 150},
        {{maxInt}, top - 50, top},
        {{maxInt - 10, 1000}, 1000, top},
        {{minInt, maxInt}, 0, top},
        {{minInt}, 0, 50},
    };
    for (const Case& c : cases) {
        QList<MenuItem> menu;
        for (std::int64_t price : c.prices) {
            menu << item("x", "X", "Deli", 0);
            menu.back().priceCents = price;
        }
        EXPECT_EQ(MenuFilterSheet::priceSliderLowerBound(menu), c.lower);
        EXPECT_EQ(MenuFilterSheet::priceSliderUpperBound(menu), c.upper);
        // The slider must never get an empty range. The subtraction cannot overflow, since both
        // bounds lie between 0 and `top`.
        EXPECT_GE(MenuFilterSheet::priceSliderUpperBound(menu) - MenuFilterSheet::priceSliderLowerBound(menu), 50);
    }
    // Every slider value converts back without overflow.
    EXPECT_EQ(MenuFilterSheet::centsOfSliderValue(1e300), maxInt);
    // Values beyond the integer range stop at its limits, where a plain cast would be undefined.
    // NaN becomes 0, and fractions are cut off, not rounded: 1099.9 gives 1099.
    EXPECT_EQ(MenuFilterSheet::centsOfSliderValue(-1e300), minInt);
    EXPECT_EQ(MenuFilterSheet::centsOfSliderValue(std::nan("")), 0);
    EXPECT_EQ(MenuFilterSheet::centsOfSliderValue(1099.9), 1099);
    EXPECT_EQ(MenuFilterSheet::centsOfSliderValue(double(top)), top);
}

TEST(MenuFilterPrice, AStoredMaximumAboveANewUpperBoundStaysUntilTheSliderMoves) {
    MenuScreen s;
    // The default menu gives an upper bound of 1400, far below this value. Opening the sheet must
    // show the stored maximum as it is and must not write a limited one back.
    s.view->maxStartingPriceCents = 99999;
    s.view->isShowingFilters = true;
    s.h().settle();
    EXPECT_TRUE(s.h().exists(byText("$999.99")));
    EXPECT_EQ(s.view->maxStartingPriceCents.get(), 99999);
}

// MARK: Site panels

SiteSection section(const QString& id, std::vector<SiteField> fields = {}, bool visible = true,
                    std::optional<QString> layout = std::nullopt) {
    SiteSection s;
    s.id = id;
    s.fields = std::move(fields);
    s.visible = visible;
    s.layout = std::move(layout);
    return s;
}

SiteField field(const QString& id, const QString& value) {
    SiteField f;
    f.id = id;
    f.value = value;
    return f;
}

// Replaces the whole content, so sections published earlier are gone and fall back to the built-in
// behaviour. Settle the host before looking at the screen; reading featuredItem() from the view
// needs no settling.
void publish(AppStore& store, std::vector<SiteSection> sections, SiteIdentity identity = {}) {
    SiteContent content;
    content.site = std::move(identity);
    content.pages.push_back(SitePage{QStringLiteral("app-home"), std::nullopt, std::move(sections)});
    arrange(store.siteContent, content);
}

// The Chicago Dog follows the `count` plain sandwiches, and the builder item, when asked for,
// comes last. A count of 3 therefore puts the dog in the fourth row.
QList<MenuItem> panelMenu(int count, bool withBuilder) {
    QList<MenuItem> menu = longMenu(count);
    menu << item("chicago-dog-JTAI", "Chicago Dog", "Hot dogs", 650, "All-beef frank, dragged through the garden.");
    if (withBuilder) menu << item("custom-build-your-own", "Build Your Own", "Custom", 900, "Your choice.");
    return menu;
}

TEST(MenuPanels, TheInterludeFollowsTheThirdRowOnlyWithFourResultsAndNoFilter) {
    MenuScreen three(longMenu(3));
    EXPECT_FALSE(three.view->showsInterlude(3));
    EXPECT_FALSE(three.h().exists(byText("FROM THE DELI")));

    MenuScreen s(panelMenu(3, true));
    EXPECT_TRUE(s.h().exists(byText("FROM THE DELI")));
    EXPECT_TRUE(s.h().exists(byLabel("Watch the official Quenderhof's Deli film on YouTube, about three minutes")));
    EXPECT_TRUE(s.h().exists(byLabel("View and customize Chicago Dog")));
    EXPECT_TRUE(s.h().exists(byText("BUILD YOUR OWN SANDWICH")));
    // The plain items are numbered from 0, so SANDWICH 2 is the third row and the interlude has to
    // lie between it and the dog.
    const double third = s.h().find(byText("SANDWICH 2")).frame().y;
    const double fourth = s.h().find(byText("CHICAGO DOG")).frame().y;
    const double header = s.h().find(byText("FROM THE DELI")).frame().y;
    EXPECT_LT(third, header);
    EXPECT_LT(header, fourth);

    // Even a lone space in the search field counts as a search and takes the interlude away.
    s.typeSearch(" ");
    EXPECT_FALSE(s.h().exists(byText("FROM THE DELI")));
    s.typeSearch("");
    // Every item costs far less than 100000 cents, so the same rows stay listed. It is the filter
    // being set that hides the interlude, not a shorter list.
    s.view->maxStartingPriceCents = 100000;
    s.h().settle();
    EXPECT_FALSE(s.h().exists(byText("FROM THE DELI")));
}

TEST(MenuPanels, HiddenSectionsRemoveTheirTilesAndTheHeaderNeverStandsAlone) {
    MenuScreen s(panelMenu(4, false));
    publish(*s.store, {section("film", {}, false), section("featured", {}, false)});
    s.h().settle();
    EXPECT_FALSE(s.h().exists(byText("FROM THE DELI")));
    // With film and featured hidden, the builder tile was the only one that could appear. Adding
    // its item to the menu brings the header back with it.
    arrange(s.store->menu, panelMenu(4, true));
    s.h().settle();
    EXPECT_TRUE(s.h().exists(byText("FROM THE DELI")));
    EXPECT_TRUE(s.h().exists(byText("BUILD YOUR OWN SANDWICH")));
    EXPECT_FALSE(s.h().exists(byLabel("View and customize Chicago Dog")));
    // This content no longer has a film section, and a missing section counts as shown, so the
    // film tile returns while the featured one stays hidden.
    publish(*s.store, {section("featured", {}, false)});
    s.h().settle();
    EXPECT_TRUE(s.h().exists(byLabel("Watch the official Quenderhof's Deli film on YouTube, about three minutes")));
    EXPECT_FALSE(s.h().exists(byLabel("View and customize Chicago Dog")));
}

TEST(MenuPanels, TheFeaturedItemComesFromTheListedIdsThenTheName) {
    QList<MenuItem> menu = panelMenu(4, false);
    menu << item("italian-beef-a3od", "Italian Beef", "Hot sandwiches", 1395);
    MenuScreen s(menu);
    // With nothing published, the built-in ids decide: the Italian Beef wins although the Chicago
    // Dog stands before it in the menu.
    EXPECT_EQ(s.view->featuredItem()->id, "italian-beef-a3od");
    // Ids are tried in the order written, and one that the menu lacks is passed over for the next.
    publish(*s.store, {section("featured", {field("item-ids", "missing-one, chicago-dog-JTAI")})});
    EXPECT_EQ(s.view->featuredItem()->id, "chicago-dog-JTAI");
    publish(*s.store, {section("featured", {field("item-ids", "missing-one")})});
    // No listed id matches here, so the item is found by its name, whatever its case. The name is
    // not trimmed, though: the trailing space in the next menu leaves no featured item at all.
    arrange(s.store->menu, longMenu(4) + QList<MenuItem>{item("dog", "CHICAGO DOG", "Hot dogs", 650)});
    EXPECT_EQ(s.view->featuredItem()->id, "dog");
    arrange(s.store->menu, longMenu(4) + QList<MenuItem>{item("dog", "Chicago Dog ", "Hot dogs", 650)});
    EXPECT_EQ(s.view->featuredItem(), nullptr);
}

// The catalogue the app ships carries the featured and builder items, so a first start shows all three tiles
// before any content is published.
TEST(MenuPanels, TheShippedCatalogueFillsTheInterludeWithoutPublishedContent) {
    QFile file(QStringLiteral(QD_CATALOGUE_PATH));
    // The assertions in this test stop it before a missing file, an unreadable catalogue or a null
    // item is used further down.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<QList<MenuItem>> catalogue = BundledMenu::loadItems(file.readAll());
    ASSERT_TRUE(catalogue);
    MenuScreen s(*catalogue);
    ASSERT_NE(s.view->featuredItem(), nullptr);
    EXPECT_EQ(s.view->featuredItem()->id, "italian-beef-a3od");
    ASSERT_NE(s.view->builderItem(), nullptr);
    EXPECT_EQ(s.view->builderItem()->id, "custom-build-your-own");
    EXPECT_TRUE(s.h().exists(byText("FROM THE DELI")));
    EXPECT_TRUE(s.h().exists(byLabel("Watch the official Quenderhof's Deli film on YouTube, about three minutes")));
    EXPECT_TRUE(s.h().exists(byLabel("View and customize Italian Beef")));
    EXPECT_TRUE(s.h().exists(byText("BUILD YOUR OWN SANDWICH")));
    // The second featured id names an item of the catalogue too, for content that lists only that one.
    publish(*s.store, {section("featured", {field("item-ids", "chicago-dog-JTAI")})});
    EXPECT_EQ(s.view->featuredItem()->name, "Chicago Dog");
}

TEST(MenuPanels, PublishedHeroTextsReplaceTheBuiltInOnesWithinTheirLimits) {
    MenuScreen s;
    EXPECT_TRUE(s.h().exists(byText("CHICAGO DELI.")));
    EXPECT_TRUE(s.h().exists(byText("LARKMEADE, TEXAS 00000")));
    EXPECT_TRUE(s.h().exists(byText("418 S MAIN STREET")));
    const QString eighty(80, u'x');
    SiteIdentity identity;
    identity.city = QStringLiteral("  Springfield  ");
    publish(*s.store, {section("hero", {field("headline", eighty), field("search-placeholder", " Find a sandwich ")})},
            identity);
    s.h().settle();
    EXPECT_TRUE(s.h().exists(byText(eighty.toUpper())));
    // The city is trimmed and shown in capitals, and with no other part of the address given it
    // stands alone, without a comma.
    EXPECT_TRUE(s.h().exists(byText("SPRINGFIELD")));
    EXPECT_TRUE(s.h().exists(byPlaceholder("Find a sandwich")));
    // At 81 characters the first headline is over the limit of 80. The second field with the same
    // id does not step in; the built-in text is shown.
    publish(*s.store, {section("hero", {field("headline", QString(81, u'x')), field("headline", "Second")})});
    s.h().settle();
    EXPECT_TRUE(s.h().exists(byText("CHICAGO DELI.")));

    publish(*s.store, {section("hero", {}, false)});
    s.h().settle();
    EXPECT_FALSE(s.h().exists(byText("CHICAGO DELI.")));
    EXPECT_TRUE(s.h().exists(byText("418 S Main Street")));  // the pickup strip's address line
}

// Every published text of the panels against its limit: a value of exactly the limit shows (upper-cased where
// the panel shows capitals), one character more gives the built-in text.
TEST(MenuPanels, EachPublishedTextShowsUpToItsLimitAndOtherwiseTheBuiltInText) {
    struct Case {
        const char* section;
        const char* field;
        int limit;
        const char* builtIn;  // as shown
        bool capitals;
    };
    const Case cases[] = {
        {"hero", "headline", 80, "CHICAGO DELI.", true},
        {"hero", "eyebrow", 100, "LARKMEADE, TEXAS 00000", true},
        {"hero", "subhead", 120, "418 S MAIN STREET", true},
        {"hero", "search-placeholder", 100, "Search menu or ingredient", false},
        {"featured", "title", 80, "CHICAGO MENU", true},
        {"featured", "body", 220, "View it, change it, or order it as listed.", false},
        {"builder", "title", 120, "BUILD YOUR OWN SANDWICH", true},
        {"builder", "body", 260, "Every listed bread, meat, cheese, topping, sauce, and toast choice", false},
        {"film", "title", 120, "INSIDE QUENDERHOF'S", true},
        {"film", "body", 240, "Watch the deli's own three-minute film", false},
    };
    // A window tall enough to show the interlude; the film title is hidden from assistive technology, so the
    // texts are looked up in the tree itself.
    MenuScreen s(panelMenu(4, true), {390, 5000});
    // Looks for an exact match among visible texts and text fields. The fields are included
    // because the search placeholder is found as the title of its field.
    const auto shows = [&s](const QString& text) {
        bool found = false;
        s.h().tree().forEachElement([&](const ui::Element& e) {
            found = found || (e.visible && (e.kind == ui::NodeKind::text || e.kind == ui::NodeKind::textField) &&
                              e.title == text);
        });
        return found;
    };
    for (const Case& c : cases) {
        // After trimming, the value has exactly `limit` characters: for 80, that is 79 letters and
        // one é. Counting before trimming would give 82, and counting UTF-8 bytes 81, so either
        // mistake would wrongly bring back the built-in text.
        const QString fitting = QStringLiteral(" ") + QString(c.limit - 1, u'a') + QStringLiteral("\u00E9 ");
        publish(*s.store, {section(c.section, {field(c.field, fitting)})});
        s.h().settle();
        const QString shown = c.capitals ? text::uppercased(text::trimmed(fitting)) : text::trimmed(fitting);
        EXPECT_TRUE(shows(shown)) << c.section << " " << c.field;
        // Shows that the published text replaces the built-in one and does not merely stand beside
        // it.
        EXPECT_FALSE(shows(QString::fromUtf8(c.builtIn))) << c.section << " " << c.field;

        publish(*s.store, {section(c.section, {field(c.field, QString(c.limit + 1, u'a'))})});
        s.h().settle();
        EXPECT_TRUE(shows(QString::fromUtf8(c.builtIn))) << c.section << " " << c.field;
    }
}

// The category menu and FILTER share a row only while half of it holds the category's name whole; on a phone
// the name would be cut, so the two stack and the name reads in full.
TEST(MenuPanels, TheCategoryRowStacksWhereHalfTheRowWouldCutTheCategory) {
    for (const double width : {390.0, 1280.0}) {
        MenuScreen s(deliMenu(), {width, 844});
        const ui::Rect menu = s.h().find(byLabel("Menu category")).frame();
        const ui::Rect filter = s.h().find(byRole(ui::Role::button, "FILTER")).frame();
        const auto label = s.h().find(byText("All categories"));
        // The test metrics give every character the same advance, and "All categories" has 14 of
        // them. A narrower frame means that the name was cut.
        const double whole = ui::DeterministicTextMetrics::advanceFactor * label.font().pointSize * 14;
        EXPECT_NEAR(label.frame().width, whole, 0.01) << "cut at " << width;
        if (width < 500) {
            EXPECT_GT(filter.y, menu.maxY() - 1);
            EXPECT_NEAR(menu.width, width - 32, 1);
        } else {
            EXPECT_NEAR(filter.y, menu.y, 1);
            EXPECT_NEAR(menu.width, filter.width, 0.5);
        }
    }
}

TEST(MenuPanels, AccessibilitySizesStackTheHeroLineAndTheRows) {
    MenuScreen s;
    // At the usual size the COMPARE button stands beside the heading, at most 144 wide.
    const ui::Rect beside = s.h().find(byRole(ui::Role::button, "COMPARE")).frame();
    EXPECT_LE(beside.width, 144);
    EXPECT_LT(beside.y, s.h().find(byText("5 items")).frame().y);
    s.h().environment().dynamicTypeSize = ui::DynamicTypeSize::accessibility2;
    // The text size was written straight into the environment, so a rebuild is requested for the
    // screen to be laid out with it.
    s.h().tree().setNeedsRebuild();
    s.h().settle();
    const ui::Rect eyebrow = s.h().find(byText("LARKMEADE, TEXAS 00000")).frame();
    const ui::Rect subhead = s.h().find(byText("418 S MAIN STREET")).frame();
    EXPECT_GT(subhead.y, eyebrow.y + eyebrow.height - 1);
    const ui::Rect menu = s.h().find(byLabel("Menu category")).frame();
    const ui::Rect filter = s.h().find(byRole(ui::Role::button, "FILTER")).frame();
    EXPECT_GT(filter.y, menu.y + menu.height - 1);
    // The COMPARE button goes below the heading texts and takes the full width.
    s.scrollList(300);
    const ui::Rect count = s.h().find(byText("5 items")).frame();
    const ui::Rect compare = s.h().find(byRole(ui::Role::button, "COMPARE")).frame();
    EXPECT_GT(compare.y, count.y + count.height - 1);
    // The full width is the window's 390 less 32, which is 358, so the usual limit of 144 no
    // longer applies.
    EXPECT_NEAR(compare.width, 390 - 32, 1);
}

}  // namespace
}  // namespace menutest
