// Which items the menu tab lists for a search, a category, description terms and a price limit; the category
// choices; the counts and texts derived from the filters.
#include <QLocale>

#include "menu_screen_harness.h"
#include "support/store_arranger.h"

using testsupport::arrange;

namespace menutest {
namespace {

using ui::byLabel;
using ui::byRole;
using ui::byText;

QList<MenuItem> searchMenu() {
    QList<MenuItem> menu = deliMenu();
    menu << item("cheddar-melt", "Patty Melt", "Hot sandwiches", 1325, "Beef patty with sharp cheddar cheese on rye.");
    menu << item("jalapeno-popper", "Popper Sandwich", "Hot sandwiches", 1175, "Cream cheese and sliced Jalape\u00F1o.");
    return menu;
}

TEST(MenuSearch, TheSearchTextIsMatchedAsTypedOnNameDescriptionAndCategory) {
    struct Case {
        const char* search;
        QStringList ids;
    };
    const Case cases[] = {
        {"CHEESE", {"cheddar-melt", "jalapeno-popper"}},        // description, any case
        {"club", {"turkey-club"}},                                 // name
        {"SIDES", {"slaw"}},                                       // category
        {"creme", {}},                                             // accents count in the search
        {"cr\u00E8me", {"slaw"}},
        {"Reuben ", {}},                                           // never trimmed
        {"  ", {}},
        {"", {"reuben", "italian-beef", "turkey-club", "caprese", "slaw", "cheddar-melt", "jalapeno-popper"}},
    };
    MenuScreen s(searchMenu());
    for (const Case& c : cases) {
        s.typeSearch(QString::fromUtf8(c.search));
        EXPECT_EQ(s.listedIDs(), c.ids) << '"' << c.search << '"';
    }
    // One space passes only texts that hold a space, and counts as a search.
    QList<MenuItem> spaced{item("a", "Ham", "Deli", 500, "Ham"), item("b", "Ham and Swiss", "Deli", 600)};
    MenuScreen t(spaced);
    t.typeSearch(" ");
    EXPECT_EQ(t.listedIDs(), QStringList{"b"});
    EXPECT_TRUE(t.view->hasAnyMenuFilter());
    EXPECT_FALSE(t.h().exists(byLabel("Pickup at 418 S Main Street. Menu available")));
}

// A match lies inside one text of one item: never across a name and its description, nor into the next item,
// and a text's end is its own even where the next text starts with an accent.
TEST(MenuSearch, AMatchLiesInsideOneTextOfOneItem) {
    MenuScreen s({item("ham", "Ham", "Rolls", 500, "burger bun"), item("bun", "Bun", "Bread", 300, "Plain."),
                  item("cafe", "Cafe", "Drinks", 400, "\u0301 of the house"), item("roll", "Roll", "Rolls", 350, "Kaiser")});
    struct Case {
        const char* search;
        QStringList ids;
    };
    const Case cases[] = {
        {"hamburger", {}},              // runs from a name into its description
        {"bunbun", {}},                 // from a description into the next item's name
        {"rolls", {"ham", "roll"}},     // a category, also one written between other items' texts
        {"cafe", {"cafe"}},             // the name ends where the description's accent starts
        {"u", {"ham", "bun", "cafe"}},  // one letter, in the name or the description
        {"bread", {"bun"}},
    };
    for (const Case& c : cases) {
        s.typeSearch(QString::fromUtf8(c.search));
        EXPECT_EQ(s.listedIDs(), c.ids) << '"' << c.search << '"';
    }
}

// The compared forms of the menu's texts are kept between keystrokes; a new menu list or another locale must
// never be searched through the old ones.
TEST(MenuSearch, KeptFormsFollowAChangedMenuAndLocale) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    MenuScreen s(searchMenu());
    s.typeSearch("cheese");
    EXPECT_EQ(s.listedIDs(), (QStringList{"cheddar-melt", "jalapeno-popper"}));
    s.view->includeIngredients = QStringLiteral("JALAPENO");
    EXPECT_EQ(s.listedIDs(), QStringList{"jalapeno-popper"});

    QList<MenuItem> changed = searchMenu();
    changed[6].description = QStringLiteral("Sliced jalape\u00F1o and pepper jack.");
    changed[3].description = QStringLiteral("Mozzarella cheese, jalapeno and basil.");
    arrange(s.store->menu, changed);
    s.h().settle();
    EXPECT_EQ(s.listedIDs(), QStringList{"caprese"});
    s.view->includeIngredients = QString();
    s.typeSearch("pepper");
    EXPECT_EQ(s.listedIDs(), QStringList{"jalapeno-popper"});

    MenuScreen t({item("pide", "K\u0131r Pidesi", "Bakery", 500), item("kirsch", "Kirsch Torte", "Bakery", 600)});
    t.typeSearch("KIR");
    EXPECT_EQ(t.listedIDs(), QStringList{"kirsch"});
    QLocale::setDefault(QLocale(QStringLiteral("tr_TR")));  // I folds to dotless i
    EXPECT_EQ(t.listedIDs(), QStringList{"pide"});
    QLocale::setDefault(saved);
}

// A search typed again, a key after it was taken back, lists what the menu, the other filters and the locale let
// through now, not what it listed before.
TEST(MenuSearch, ASearchTypedAgainListsWhatGetsThroughNow) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    MenuScreen s(searchMenu());
    const auto shows = [&](const char* text) { return s.h().exists(byText(text)); };
    for (int again = 0; again < 2; ++again) {
        s.typeSearch("cheese");
        EXPECT_TRUE(shows("2 items"));
        EXPECT_TRUE(shows("POPPER SANDWICH"));
        s.typeSearch("");
        EXPECT_TRUE(shows("7 items"));
    }
    s.view->includeIngredients = QStringLiteral("sharp");
    s.typeSearch("cheese");
    EXPECT_TRUE(shows("1 item"));
    EXPECT_FALSE(shows("POPPER SANDWICH"));
    s.view->includeIngredients = QString();
    s.typeSearch("");
    QList<MenuItem> changed = searchMenu();
    changed[5].description = QStringLiteral("Beef patty with sharp cheddar on rye.");
    arrange(s.store->menu, changed);
    s.h().settle();
    s.typeSearch("cheese");
    EXPECT_TRUE(shows("1 item"));
    EXPECT_FALSE(shows("PATTY MELT"));

    MenuScreen t({item("pide", "K\u0131r Pidesi", "Bakery", 500), item("kirsch", "Kirsch Torte", "Bakery", 600)});
    t.typeSearch("KIR");
    EXPECT_TRUE(t.h().exists(byText("KIRSCH TORTE")));
    t.typeSearch("");
    QLocale::setDefault(QLocale(QStringLiteral("tr_TR")));  // I folds to dotless i
    t.typeSearch("KIR");
    EXPECT_FALSE(t.h().exists(byText("KIRSCH TORTE")));
    QLocale::setDefault(saved);
}

TEST(MenuSearch, TermsSplitAtCommasAndLineBreaksOnly) {
    const struct {
        QString text;
        QStringList terms;
    } cases[] = {
        {"egg, ,ham\n", {"egg", "ham"}},
        {", ,\n ,\r\n", {}},
        {"ham;swiss, rye/wheat", {"ham;swiss", "rye/wheat"}},
        {"\tpastrami\r\n,pastrami", {"pastrami", "pastrami"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(MenuHomeView::ingredientTerms(c.text), c.terms) << c.text.toStdString();
}

TEST(MenuSearch, DescriptionTermsIgnoreCaseAndAccentsAndLookOnlyAtTheDescription) {
    struct Case {
        const char* include;
        const char* exclude;
        QStringList ids;
    };
    const Case cases[] = {
        {"jalapeno", "", {"jalapeno-popper"}},                       // accents and case ignored
        {"CHEESE, rye", "", {"cheddar-melt"}},                       // every include term
        {"club", "", {}},                                            // the name is not searched
        {"", "cheese, tomato", {"reuben", "italian-beef", "slaw"}},  // any exclude term removes
        {"cheese", "cheese", {}},
        {", ,\n", "", {"reuben", "italian-beef", "turkey-club", "caprese", "slaw", "cheddar-melt", "jalapeno-popper"}},
    };
    MenuScreen s(searchMenu());
    for (const Case& c : cases) {
        s.view->includeIngredients = QString::fromUtf8(c.include);
        s.view->excludeIngredients = QString::fromUtf8(c.exclude);
        EXPECT_EQ(s.listedIDs(), c.ids) << c.include << " / " << c.exclude;
    }
    s.view->includeIngredients = QStringLiteral("egg, ,ham\n");
    s.view->excludeIngredients = QStringLiteral(" , ");
    EXPECT_EQ(s.view->activeFilterCount(), 1);
    EXPECT_EQ(s.view->filterLabel(), "FILTER 1");
}

TEST(MenuSearch, APriceLimitPassesConfirmedPricesUpToItAndNeverAnUnconfirmedOne) {
    QList<MenuItem> menu{item("at", "At", "Deli", 1200), item("over", "Over", "Deli", 1201),
                         item("unconfirmed", "Unconfirmed", "Deli", 100)};
    menu[2].priceResolved = false;
    MenuScreen s(menu);
    EXPECT_EQ(s.listedIDs(), (QStringList{"at", "over", "unconfirmed"}));
    s.view->maxStartingPriceCents = 1200;
    EXPECT_EQ(s.listedIDs(), QStringList{"at"});
    EXPECT_EQ(s.view->activeFilterCount(), 1);
}

TEST(MenuSearch, CategoriesAreOfferedOncePopularFirstAndSortedIgnoringCase) {
    QList<MenuItem> menu{item("a", "A", "sides", 100),   item("b", "B", "Sides", 100), item("c", "C", "10 Specials", 100),
                         item("d", "D", "2 Specials", 100), item("e", "E", "", 100),   item("f", "F", "POPULAR", 100),
                         item("g", "G", "popular", 100),  item("h", "H", "Breads", 100)};
    MenuScreen s(menu);
    EXPECT_EQ(s.view->categories(), (QStringList{"All", "10 Specials", "2 Specials", "Breads", "sides", "Sides"}));
    menu[7].isPopular = true;
    arrange(s.store->menu, menu);
    EXPECT_EQ(s.view->categories().mid(0, 3), (QStringList{"All", "Popular", "10 Specials"}));

    MenuScreen only({item("e", "E", "", 100), item("f", "F", "Popular", 100), item("g", "G", "popular", 100)});
    EXPECT_EQ(only.view->categories(), QStringList{"All"});
}

TEST(MenuSearch, ChoosingACategoryFromTheMenuFiltersExactly) {
    QList<MenuItem> menu = deliMenu();
    menu << item("popular-named", "Named", "Popular", 300);
    MenuScreen s(menu);
    EXPECT_EQ(s.h().find(byLabel("Menu category")).accessibilityValue(), "All");
    s.h().tap(byLabel("Menu category"));
    s.h().tap(byRole(ui::Role::button, "Popular"));
    EXPECT_EQ(s.listedIDs(), QStringList{"reuben"});  // the flag, not a category of that name
    EXPECT_EQ(s.h().find(byLabel("Menu category")).accessibilityValue(), "Popular");
    EXPECT_EQ(s.view->resultsTitle(), "POPULAR");
    s.h().tap(byLabel("Menu category"));
    s.h().tap(byRole(ui::Role::button, "Cold sandwiches"));
    EXPECT_EQ(s.listedIDs(), (QStringList{"turkey-club", "caprese"}));
    EXPECT_EQ(s.view->resultsTitle(), "COLD SANDWICHES");
    EXPECT_TRUE(s.h().exists(byText("2 items")));
    EXPECT_TRUE(s.h().exists(byText("Cold sandwiches")));  // the closed menu shows the choice

    // A category that leaves the menu stays chosen and keeps filtering.
    arrange(s.store->menu, deliMenu().mid(0, 2));
    s.h().settle();
    EXPECT_TRUE(s.view->filteredItems().isEmpty());
    EXPECT_TRUE(s.h().exists(byText("NO ITEMS FOUND")));
    EXPECT_TRUE(s.h().exists(byText("Cold sandwiches")));
}

TEST(MenuSearch, CountsTitlesAndTheActiveFilterSummary) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    MenuScreen s;
    EXPECT_TRUE(s.h().exists(byText("MENU")));
    EXPECT_TRUE(s.h().exists(byText("5 items")));
    EXPECT_TRUE(s.h().exists(byText("FILTER")));
    EXPECT_FALSE(s.h().exists(byText("ACTIVE FILTERS")));
    s.typeSearch("reuben");
    EXPECT_TRUE(s.h().exists(byText("1 item")));
    s.view->includeIngredients = QStringLiteral("ham,  swiss");
    s.view->excludeIngredients = QStringLiteral("onion\nbacon");
    s.view->maxStartingPriceCents = 1250;
    s.h().settle();
    EXPECT_TRUE(s.h().exists(byText("FILTER 3")));
    EXPECT_TRUE(s.h().exists(byText("ACTIVE FILTERS")));
    EXPECT_TRUE(s.h().exists(byText("ham, swiss")));
    EXPECT_TRUE(s.h().exists(byText("onion, bacon")));
    EXPECT_TRUE(s.h().exists(byText("Up to $12.50")));
    EXPECT_TRUE(s.h().exists(byText("0 items")));

    // Clearing keeps the compared items and their count.
    s.view->comparisonIDs = QStringList{"reuben", "caprese"};
    s.h().tap(byRole(ui::Role::button, "CLEAR"));
    EXPECT_EQ(s.view->searchText.get(), "");
    EXPECT_EQ(s.view->category.get(), "All");
    EXPECT_EQ(s.view->activeFilterCount(), 0);
    EXPECT_FALSE(s.view->maxStartingPriceCents->has_value());
    EXPECT_EQ(s.view->comparisonIDs.get(), (QStringList{"reuben", "caprese"}));
    EXPECT_TRUE(s.h().exists(byText("COMPARE 2")));
    EXPECT_FALSE(s.h().exists(byText("ACTIVE FILTERS")));
    QLocale::setDefault(saved);
}

TEST(MenuSearch, AnEmptyMenuOffersOnlyAllAndShowsTheEmptyBlock) {
    MenuScreen s(QList<MenuItem>{});
    EXPECT_EQ(s.view->categories(), QStringList{"All"});
    EXPECT_TRUE(s.h().exists(byText("0 items")));
    EXPECT_TRUE(s.h().exists(byText("MENU")));
    EXPECT_TRUE(s.h().exists(byText("NO ITEMS FOUND")));
    EXPECT_TRUE(s.h().exists(byRole(ui::Role::button, "EDIT FILTERS")));
    EXPECT_FALSE(s.h().exists(byRole(ui::Role::button, "CLEAR ALL")));
    s.h().tap(byRole(ui::Role::button, "EDIT FILTERS"));
    EXPECT_TRUE(s.view->isShowingFilters.get());
}

TEST(MenuSearch, AnEmptyResultWithOnlyACategoryOffersClearAll) {
    MenuScreen s;
    s.view->category = QStringLiteral("Gone");
    s.h().settle();
    EXPECT_TRUE(s.h().exists(byText("GONE")));
    s.h().tap(byRole(ui::Role::button, "CLEAR ALL"));
    EXPECT_EQ(s.view->category.get(), "All");
    EXPECT_EQ(s.listedIDs().size(), 5);
}

}  // namespace
}  // namespace menutest
