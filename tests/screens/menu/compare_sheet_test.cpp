// The compare sheet as a caller's customer uses it: picking at most three items, searching, comparing cards,
// hearts, the item screen inside the sheet, and the caller's choice kept and pruned.
#include "menu_screen_harness.h"
#include "support/store_arranger.h"

using testsupport::arrange;

namespace menutest {
namespace {

using ui::byLabel;
using ui::byPlaceholder;
using ui::byRole;
using ui::byText;

QStringList cardNames(ui::TestHost& h) {
    QStringList names;
    for (const char* name : {"REUBEN", "ITALIAN BEEF", "TURKEY CLUB", "CAPRESE", "COLESLAW"})
        if (auto found = h.query(byText(name)); found && found->isVisible()) names << name;
    return names;
}

// Card names top to bottom.
QStringList cardOrder(ui::TestHost& h) {
    std::vector<std::pair<double, QString>> placed;
    for (const char* name : {"REUBEN", "ITALIAN BEEF", "TURKEY CLUB", "CAPRESE", "COLESLAW"})
        if (auto found = h.query(byText(name))) placed.emplace_back(found->frame().y, name);
    std::sort(placed.begin(), placed.end());
    QStringList names;
    for (const auto& [y, name] : placed) names << name;
    return names;
}

TEST(CompareSheet, ThreePicksBlockTheOtherRowsUntilOneIsUnticked) {
    CompareScreen s(deliMenu());
    s.open();
    EXPECT_TRUE(s.h().exists(byText("0 / 3")));
    EXPECT_FALSE(s.h().find(byRole(ui::Role::button, "COMPARE 0 ITEMS")).isEnabled());
    s.h().tap(byText("REUBEN"));
    EXPECT_TRUE(s.h().exists(byText("1 / 3")));
    EXPECT_FALSE(s.h().find(byRole(ui::Role::button, "COMPARE 1 ITEMS")).isEnabled());
    s.h().tap(byText("CAPRESE"));
    s.h().tap(byText("COLESLAW"));
    EXPECT_EQ(s.chosen(), (QStringList{"reuben", "caprese", "slaw"}));
    EXPECT_TRUE(s.h().exists(byText("3 / 3")));
    EXPECT_TRUE(s.h().find(byRole(ui::Role::button, "COMPARE 3 ITEMS")).isEnabled());

    const ui::Found blocked = s.h().find(byText("TURKEY CLUB"));
    EXPECT_FALSE(blocked.isEnabled());
    EXPECT_DOUBLE_EQ(blocked.element()->opacity, 0.42);
    EXPECT_EQ(blocked.hint(), "Remove another item before selecting this one");
    const ui::Found chosen = s.h().find(byText("REUBEN"));
    EXPECT_TRUE(chosen.isEnabled());
    EXPECT_DOUBLE_EQ(chosen.element()->opacity, 1);
    // A chosen row's hint says what a press does now: it takes the item out again.
    EXPECT_EQ(chosen.hint(), "Removes this item from the comparison");

    s.h().tap(byText("CAPRESE"));
    EXPECT_EQ(s.chosen(), (QStringList{"reuben", "slaw"}));
    EXPECT_TRUE(s.h().find(byText("TURKEY CLUB")).isEnabled());
    EXPECT_EQ(s.h().find(byText("TURKEY CLUB")).hint(), "Selects this item for comparison");
    EXPECT_TRUE(s.h().exists(byText("2 / 3")));
}

TEST(CompareSheet, CardsFollowThePickingOrderAndTheModesSwitchBothWays) {
    CompareScreen s(deliMenu());
    s.open();
    EXPECT_TRUE(s.h().exists(byText("Choose items")));
    for (const char* name : {"REUBEN", "ITALIAN BEEF", "TURKEY CLUB"}) s.h().tap(byText(name));
    s.h().tap(byText("ITALIAN BEEF"));
    s.h().tap(byText("CAPRESE"));
    s.h().type(byPlaceholder("Search menu"), "club");
    s.h().tap(byRole(ui::Role::button, "COMPARE 3 ITEMS"));
    EXPECT_TRUE(s.h().exists(byText("Compare items")));
    EXPECT_TRUE(s.h().exists(byText("ITEM COMPARISON")));
    EXPECT_EQ(cardOrder(s.h()), (QStringList{"REUBEN", "TURKEY CLUB", "CAPRESE"}));
    // The whole description, the category and the price of each card.
    EXPECT_TRUE(s.h().exists(byText("Fresh mozzarella, tomato and basil with pesto.")));
    EXPECT_TRUE(s.h().exists(byText("$10.99")));
    EXPECT_EQ(s.h().findAll(byText("MENU DESCRIPTION")).size(), 3u);

    s.h().tap(byRole(ui::Role::button, "Edit"));
    EXPECT_TRUE(s.h().exists(byText("Choose items")));
    // Switching modes keeps the search.
    EXPECT_TRUE(s.h().exists(byText("TURKEY CLUB")));
    EXPECT_FALSE(s.h().exists(byText("REUBEN")));
    s.h().tap(byRole(ui::Role::button, "COMPARE 3 ITEMS"));
    s.h().scroll(byRole(ui::Role::scrollView), 2000);
    s.h().tap(byRole(ui::Role::button, "EDIT SELECTION"));
    EXPECT_TRUE(s.h().exists(byText("COMPARE MENU ITEMS")));
    s.h().tap(byRole(ui::Role::button, "COMPARE 3 ITEMS"));
    s.h().tap(byRole(ui::Role::button, "Done"));
    EXPECT_EQ(s.h().presentationCount(), 0);
    EXPECT_EQ(s.chosen(), (QStringList{"reuben", "turkey-club", "caprese"}));

    // Reopened: selection mode, empty search, the kept choice.
    s.open();
    EXPECT_TRUE(s.h().exists(byText("Choose items")));
    EXPECT_EQ(s.h().find(byPlaceholder("Search menu")).text(), "");
    EXPECT_TRUE(s.h().exists(byText("3 / 3")));
    s.h().tap(byRole(ui::Role::button, "Close"));
    EXPECT_EQ(s.h().presentationCount(), 0);
}

TEST(CompareSheet, SearchMatchesNameThenCategoryThenDescriptionWithTheUntrimmedQuery) {
    struct Case {
        const char* query;
        QStringList shown;
    };
    const QStringList all{"REUBEN", "ITALIAN BEEF", "TURKEY CLUB", "CAPRESE", "COLESLAW"};
    const Case cases[] = {
        {"   ", all},                                        // only spaces: everything
        {"", all},
        {"BEEF", {"REUBEN", "ITALIAN BEEF"}},               // name, and a description, any case
        {"cold sand", {"TURKEY CLUB", "CAPRESE"}},          // category
        {"pesto", {"CAPRESE"}},                              // description only
        {" club", {"TURKEY CLUB"}},                          // the leading space must be there
        {" beef", {"REUBEN", "ITALIAN BEEF"}},
        {" Reuben", {}},                                     // no text has a space before Reuben
        {"creme", {}},                                       // accents count
        {"crème", {"COLESLAW"}},
    };
    CompareScreen s(deliMenu());
    s.open();
    for (const Case& c : cases) {
        s.h().type(byPlaceholder("Search menu"), QString::fromUtf8(c.query));
        EXPECT_EQ(cardNames(s.h()), c.shown) << '"' << c.query << '"';
        EXPECT_EQ(s.h().exists(byText("No menu items match this search.")), c.shown.isEmpty()) << c.query;
        EXPECT_EQ(s.h().exists(byLabel("Clear comparison search")), QString::fromUtf8(c.query).size() > 0) << c.query;
    }
    // A row shows the category and price, not the description.
    s.h().type(byPlaceholder("Search menu"), "pesto");
    EXPECT_TRUE(s.h().exists(byText("COLD SANDWICHES / $10.99")));
    EXPECT_FALSE(s.h().exists(byText("Fresh mozzarella, tomato and basil with pesto.")));
    s.h().tap(byLabel("Clear comparison search"));
    EXPECT_EQ(cardNames(s.h()), all);
}

TEST(CompareSheet, ShowingTheSheetDropsChosenIdsThatNameNoOfferedItem) {
    QList<MenuItem> favourites = deliMenu().mid(0, 3);
    CompareScreen s(favourites, {"gone", "reuben", "also-gone", "turkey-club"});
    EXPECT_EQ(s.chosen().size(), 4);  // nothing happens before the sheet is shown
    s.open();
    EXPECT_EQ(s.chosen(), (QStringList{"reuben", "turkey-club"}));
    EXPECT_TRUE(s.h().exists(byText("2 / 3")));
    EXPECT_TRUE(s.h().exists(byRole(ui::Role::button, "COMPARE 2 ITEMS")));
}

// An item leaves the offered list while the sheet is open (unfavourited from the saved tab): its id stays in the
// caller's choice until the sheet is next shown, but it no longer counts or blocks a pick.
TEST(CompareSheet, AnItemThatLeftTheOfferedListNeitherCountsNorBlocks) {
    CompareScreen s(deliMenu());
    s.open();
    for (const char* name : {"REUBEN", "ITALIAN BEEF", "TURKEY CLUB"}) s.h().tap(byText(name));
    EXPECT_FALSE(s.h().find(byText("CAPRESE")).isEnabled());
    QList<MenuItem> fewer = deliMenu();
    fewer.removeAt(1);
    s.caller->offered = fewer;
    s.h().settle();
    EXPECT_EQ(s.chosen(), (QStringList{"reuben", "italian-beef", "turkey-club"}));
    EXPECT_TRUE(s.h().exists(byText("2 / 3")));
    EXPECT_TRUE(s.h().exists(byRole(ui::Role::button, "COMPARE 2 ITEMS")));
    EXPECT_TRUE(s.h().find(byText("CAPRESE")).isEnabled());
    s.h().tap(byText("CAPRESE"));
    EXPECT_EQ(s.chosen(), (QStringList{"reuben", "turkey-club", "caprese"}));
    EXPECT_TRUE(s.h().exists(byText("3 / 3")));
    EXPECT_FALSE(s.h().find(byText("COLESLAW")).isEnabled());
}

TEST(CompareSheet, TheHeartChangesTheFavouriteAndAnUnfavouritedCardLeavesTheComparison) {
    CompareScreen s(deliMenu().mid(0, 3), {"reuben", "italian-beef"});
    arrange(s.store->favoriteIDs, QSet<QString>{"reuben", "italian-beef", "turkey-club"});
    s.open();
    s.h().tap(byRole(ui::Role::button, "COMPARE 2 ITEMS"));
    EXPECT_EQ(s.h().findAll(byLabel("Remove from saved items")).size(), 2u);
    // The saved tab offers the favourites: unfavouriting removes the item from what it offers.
    s.h().tap(ui::within(ui::byKey("italian-beef"), byLabel("Remove from saved items")));
    EXPECT_FALSE(s.store->favoriteIDs->contains("italian-beef"));
    QList<MenuItem> stillFavourite;
    for (const MenuItem& m : deliMenu())
        if (s.store->favoriteIDs->contains(m.id)) stillFavourite << m;
    s.caller->offered = stillFavourite;
    s.h().settle();
    EXPECT_TRUE(s.h().exists(byText("Compare items")));
    EXPECT_EQ(cardOrder(s.h()), (QStringList{"REUBEN"}));
    EXPECT_EQ(s.chosen(), (QStringList{"reuben", "italian-beef"}));
    s.h().tap(byLabel("Remove from saved items"));
    EXPECT_TRUE(s.h().exists(byLabel("Save item")));
    s.h().tap(byLabel("Save item"));
    EXPECT_TRUE(s.store->favoriteIDs->contains("reuben"));
}

TEST(CompareSheet, ViewItemOpensTheItemScreenInsideTheSheet) {
    CompareScreen s(deliMenu(), {"caprese", "slaw"});
    arrange(s.store->menu, deliMenu());
    s.open();
    s.h().tap(byRole(ui::Role::button, "COMPARE 2 ITEMS"));
    s.h().tap(ui::within(ui::byKey("slaw"), byText("VIEW ITEM")));
    EXPECT_EQ(s.h().presentationCount(), 1);
    EXPECT_TRUE(s.h().exists(byText("COLESLAW")));
    EXPECT_FALSE(s.h().exists(byText("ITEM COMPARISON")));
    s.h().back();
    EXPECT_TRUE(s.h().exists(byText("ITEM COMPARISON")));
}

TEST(CompareSheet, APresentationResetClosesTheSheetFromEitherMode) {
    CompareScreen s(deliMenu(), {"caprese", "slaw"});
    s.open();
    s.h().type(byPlaceholder("Search menu"), "s");
    s.store->dismissTransientPresentations();
    s.h().settle();
    EXPECT_EQ(s.h().presentationCount(), 0);
    s.open();
    s.h().tap(byRole(ui::Role::button, "COMPARE 2 ITEMS"));
    s.store->dismissTransientPresentations();
    s.h().settle();
    EXPECT_EQ(s.h().presentationCount(), 0);
    s.open();
    EXPECT_TRUE(s.h().exists(byText("Choose items")));
    EXPECT_EQ(s.h().find(byPlaceholder("Search menu")).text(), "");
    EXPECT_EQ(s.chosen(), (QStringList{"caprese", "slaw"}));
}

}  // namespace
}  // namespace menutest
