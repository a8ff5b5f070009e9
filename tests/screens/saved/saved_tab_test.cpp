// The Saved tab through the test driver: which collection shows, the favourites with compare and clear, and
// the presentations a store reset closes.
#include <gtest/gtest-spi.h>

#include "saved_test_support.h"
#include "support/store_arranger.h"

using testsupport::arrange;

namespace screentest {
namespace {

TEST_F(SavedTab, NothingSavedOnTheMenuShowsTheEmptyStateThatLeadsToTheMenu) {
    favor({"left-the-menu"});  // a favourite that is no longer on the menu counts for nothing
    arrange(h.st().selectedTab, 1);
    ui::TestHost& host = showTab();
    EXPECT_TRUE(host.exists(ui::byText("NOTHING SAVED YET")));
    EXPECT_TRUE(host.exists(ui::byText(
        "Save menu items with the heart, or save a fully customized sandwich from your bag as My Usual.")));
    EXPECT_TRUE(host.exists(ui::byRole(ui::Role::header, "Saved")));
    host.tap(ui::byText("BROWSE MENU"));
    EXPECT_EQ(h.st().selectedTab.get(), 0);
}

TEST_F(SavedTab, OneCollectionIsNamedByAHeadingAndThePickerRemembersTheChoice) {
    save({usualOf(menu(0), "Friday lunch")});
    ui::TestHost& host = showTab();
    EXPECT_TRUE(host.exists(ui::byRole(ui::Role::header, "My Usuals")));
    EXPECT_FALSE(host.exists(ui::byRole(ui::Role::picker)));
    EXPECT_TRUE(host.exists(ui::byText("FRIDAY LUNCH")));
    EXPECT_TRUE(host.exists(ui::byText("Saved with your ingredients, notes and quantity.")));

    // Both collections: the picker, starting on the usuals; the customer picks the favourites.
    favor({"club", "soup"});
    host.settle();
    const ui::Query picker = ui::byRole(ui::Role::picker, "Saved collection");
    EXPECT_EQ(host.find(picker).selectedOption(), "My Usuals");
    host.select(picker, "Favorites");
    EXPECT_TRUE(host.exists(ui::byText("Compare favorites")));
    EXPECT_FALSE(host.exists(ui::byText("FRIDAY LUNCH")));

    // Without usuals the favourites show under their heading; when the usuals return, so does the last choice.
    const QList<SavedUsual> kept = h.st().savedUsuals.get();
    save({});
    host.settle();
    EXPECT_TRUE(host.exists(ui::byRole(ui::Role::header, "Favorites")));
    save(kept);
    host.settle();
    EXPECT_EQ(host.find(picker).selectedOption(), "Favorites");

    // Without favourites the usuals show whatever the picker last held.
    h.st().clearFavorites();
    host.settle();
    EXPECT_TRUE(host.exists(ui::byRole(ui::Role::header, "My Usuals")));
    EXPECT_TRUE(host.exists(ui::byText("FRIDAY LUNCH")));
}

TEST_F(SavedTab, TheCollectionNamesAreTheirRawValues) {
    EXPECT_EQ(FavoritesView::rawValue(FavoritesView::Collection::usuals), "My Usuals");
    EXPECT_EQ(FavoritesView::rawValue(FavoritesView::Collection::favorites), "Favorites");
    EXPECT_EQ(FavoritesView::collectionFromRawValue(u"Favorites"), FavoritesView::Collection::favorites);
    EXPECT_EQ(FavoritesView::collectionFromRawValue(u"My Usuals"), FavoritesView::Collection::usuals);
    EXPECT_EQ(FavoritesView::collectionFromRawValue(u"favorites"), std::nullopt);
}

TEST_F(SavedTab, FavouritesAreMenuRowsInMenuOrderAndTwoCanBeCompared) {
    favor({"soup"});
    ui::TestHost& host = showTab();
    EXPECT_TRUE(host.exists(ui::byText("CHICKEN SOUP")));
    EXPECT_FALSE(host.exists(ui::byText("Compare favorites")));

    favor({"soup", "club", "gone"});
    host.settle();
    EXPECT_LT(host.find(ui::byText("CLUB")).frame().y, host.find(ui::byText("CHICKEN SOUP")).frame().y);
    host.tap(ui::byText("Compare favorites"));
    EXPECT_EQ(host.presentationCount(), 1);
    EXPECT_TRUE(host.exists(ui::byText("COMPARE MENU ITEMS")));
    // Only the favourites are offered.
    const ui::Query sheet = ui::byRole(ui::Role::sheet);
    EXPECT_TRUE(host.exists(ui::within(sheet, ui::byText("CLUB"))));
    EXPECT_TRUE(host.exists(ui::within(sheet, ui::byText("CHICKEN SOUP"))));
    EXPECT_FALSE(host.exists(ui::within(sheet, ui::byText("REUBEN"))));

    // A favourite's row opens the item screen on this tab.
    host.dismiss();
    host.tap(ui::byText("CLUB"));
    EXPECT_EQ(h.stackDepth(), 2);
    EXPECT_TRUE(host.exists(ui::byText("Add to bag")));
}

// The compare sheet offers the favourites of the moment: a heart taken back on a card takes the card out of the
// comparison at once, and the next showing of the sheet drops that pick.
TEST_F(SavedTab, TheCompareSheetFollowsTheHearts) {
    favor({"club", "soup", "reuben"});
    ui::TestHost& host = showTab();
    host.tap(ui::byText("Compare favorites"));
    const ui::Query sheet = ui::byRole(ui::Role::sheet);
    host.tap(ui::within(sheet, ui::byText("CLUB")));
    host.tap(ui::within(sheet, ui::byText("CHICKEN SOUP")));
    host.tap(ui::byRole(ui::Role::button, "COMPARE 2 ITEMS"));
    EXPECT_EQ(host.findAll(ui::byLabel("Remove from saved items")).size(), 2u);

    host.tap(ui::within(ui::byKey("club"), ui::byLabel("Remove from saved items")));
    EXPECT_FALSE(h.st().favoriteIDs->contains("club"));
    EXPECT_TRUE(host.exists(ui::byText("ITEM COMPARISON")));  // still comparing
    EXPECT_FALSE(host.exists(ui::within(sheet, ui::byText("CLUB"))));
    EXPECT_TRUE(host.exists(ui::within(sheet, ui::byText("CHICKEN SOUP"))));
    EXPECT_FALSE(host.exists(ui::byText("CLUB")));  // nor is it a favourite row beneath

    host.dismiss();
    host.tap(ui::byText("Compare favorites"));
    EXPECT_TRUE(host.exists(ui::byText("1 / 3")));
    EXPECT_FALSE(host.find(ui::byRole(ui::Role::button, "COMPARE 1 ITEMS")).isEnabled());
}

TEST_F(SavedTab, ClearingFavouritesAsksFirstAndEmptiesTheComparePicks) {
    favor({"club", "soup"});
    save({usualOf(menu(0), "Friday lunch")});
    ui::TestHost& host = showTab();
    host.select(ui::byRole(ui::Role::picker, "Saved collection"), "Favorites");

    // Two picks in the compare sheet, kept after it closes.
    host.tap(ui::byText("Compare favorites"));
    host.tap(ui::within(ui::byRole(ui::Role::sheet), ui::byText("CLUB")));
    host.tap(ui::within(ui::byRole(ui::Role::sheet), ui::byText("CHICKEN SOUP")));
    EXPECT_TRUE(host.exists(ui::byText("2 / 3")));
    host.dismiss();

    host.tap(ui::byText("Clear favorites"));
    EXPECT_TRUE(host.exists(ui::byText("Remove all favorites?")));
    host.tap(ui::byText("Cancel"));
    EXPECT_EQ(h.st().favoriteIDs->size(), 2);
    EXPECT_EQ(host.presentationCount(), 0);

    host.tap(ui::byText("Clear favorites"));
    host.tap(ui::within(ui::byRole(ui::Role::dialog), ui::byText("Clear favorites")));
    EXPECT_TRUE(h.st().favoriteIDs->isEmpty());
    EXPECT_TRUE(host.exists(ui::byRole(ui::Role::header, "My Usuals")));

    // Favourites again: the picks were emptied with them.
    favor({"club", "soup"});
    host.settle();
    host.select(ui::byRole(ui::Role::picker, "Saved collection"), "Favorites");
    host.tap(ui::byText("Compare favorites"));
    EXPECT_TRUE(host.exists(ui::byText("0 / 3")));
    host.dismiss();

    // Without usuals, clearing leaves the empty state.
    save({});
    host.settle();
    host.tap(ui::byText("Clear favorites"));
    host.tap(ui::within(ui::byRole(ui::Role::dialog), ui::byText("Clear favorites")));
    EXPECT_TRUE(host.exists(ui::byText("NOTHING SAVED YET")));
}

TEST_F(SavedTab, AtAccessibilitySizesThePickerIsAMenu) {
    favor({"club"});
    save({usualOf(menu(0), "Friday lunch")});
    ui::TestHost& host = showTab();
    const ui::Element* picker = below(host.find(ui::byRole(ui::Role::picker, "Saved collection")).element(),
                                      ui::NodeKind::picker);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->as<ui::PickerNode>().style, ui::PickerStyle::segmented);
    host.environment().dynamicTypeSize = ui::DynamicTypeSize::accessibility1;
    host.tree().setNeedsRebuild();
    host.settle();
    picker = below(host.find(ui::byRole(ui::Role::picker, "Saved collection")).element(), ui::NodeKind::picker);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->as<ui::PickerNode>().style, ui::PickerStyle::menu);
}

// A new presentation revision (an app link, a tapped ready notification) closes whatever the tab had open.
TEST_F(SavedTab, AStoreResetClosesEverySheetDialogAndAlert) {
    favor({"club", "soup"});
    save({usualOf(menu(0), "Friday lunch")});
    ui::TestHost& host = showTab();
    const auto reset = [&] {
        h.st().dismissTransientPresentations();
        host.settle();
        EXPECT_EQ(host.presentationCount(), 0);
    };

    host.tap(ui::byLabel("Edit sandwich for Friday lunch"));
    EXPECT_TRUE(host.exists(ui::byText("Update My Usual")));
    reset();
    host.tap(ui::byLabel("Manage Friday lunch, rename or delete"));
    host.tap(ui::byText("Rename"));
    EXPECT_TRUE(host.exists(ui::byRole(ui::Role::alert, "Rename My Usual")));
    reset();

    host.select(ui::byRole(ui::Role::picker, "Saved collection"), "Favorites");
    host.tap(ui::byText("Compare favorites"));
    reset();
    host.tap(ui::byText("Clear favorites"));
    reset();
    EXPECT_EQ(h.st().favoriteIDs->size(), 2);
    EXPECT_EQ(host.find(ui::byRole(ui::Role::picker, "Saved collection")).selectedOption(), "Favorites");
}

}  // namespace
}  // namespace screentest
