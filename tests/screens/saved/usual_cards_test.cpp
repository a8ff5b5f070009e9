// The usual cards through the test driver: their texts and layouts, every ADD TO BAG answer, editing, renaming
// within the name's limits and deleting.
#include <gtest/gtest-spi.h>

#include "saved_test_support.h"
#include "support/store_arranger.h"

using testsupport::arrange;

namespace screentest {
namespace {

using namespace std::chrono_literals;

TEST_F(SavedTab, ACardShowsTheUsualsQuantityItemChoicesAndNote) {
    save({usualOf(menu(1), "Friday lunch", {"rye"}, 3, "cut in half"), usualOf(menu(0), "Plain club")});
    ui::TestHost& host = showTab();
    const QString friday = h.st().savedUsuals->at(0).id.toString();
    const QString plain = h.st().savedUsuals->at(1).id.toString();
    const auto in = [&](const QString& key, const QString& text) {
        return host.exists(ui::within(ui::byKey(key), ui::byText(text)));
    };
    EXPECT_TRUE(in(friday, "FRIDAY LUNCH"));
    EXPECT_TRUE(in(friday, "3 \u00D7"));
    EXPECT_TRUE(in(friday, "REUBEN"));
    EXPECT_EQ(host.find(ui::within(ui::byKey(friday), ui::byText("REUBEN"))).color(), accent());
    EXPECT_TRUE(in(friday, "Rye"));
    EXPECT_EQ(host.find(ui::byText("Rye")).lineLimit(), 3);
    EXPECT_TRUE(in(friday, "NOTE / cut in half"));
    EXPECT_EQ(host.find(ui::byText("NOTE / cut in half")).lineLimit(), 2);
    // Newest first, as stored.
    EXPECT_LT(host.find(ui::byKey(friday)).frame().y, host.find(ui::byKey(plain)).frame().y);
    // No choices and no note: neither line.
    EXPECT_TRUE(in(plain, "1 \u00D7"));
    EXPECT_FALSE(host.exists(ui::within(ui::byKey(plain), ui::byTextContaining("NOTE / "))));
    EXPECT_EQ(textsIn(host, plain), (QStringList{"PLAIN CLUB", "1 \u00D7", "CLUB", "ADD TO BAG", "EDIT SANDWICH"}));

    // At accessibility sizes the texts have no line limits.
    host.environment().dynamicTypeSize = ui::DynamicTypeSize::accessibility3;
    host.tree().setNeedsRebuild();
    host.settle();
    EXPECT_EQ(host.find(ui::byText("Rye")).lineLimit(), std::nullopt);
}

// The three actions stand in a row while they fit, with the compact menu; otherwise they stack, full width, with
// the menu's words.
TEST_F(SavedTab, TheActionsStackWhenTheRowDoesNotFit) {
    save({usualOf(menu(0), "Friday lunch")});
    ui::TestHost& host = showTab({390, 844});
    const ui::Rect add = host.find(ui::byRole(ui::Role::button, "Add Friday lunch to bag")).frame();
    const ui::Rect edit = host.find(ui::byLabel("Edit sandwich for Friday lunch")).frame();
    EXPECT_DOUBLE_EQ(add.y, edit.y);
    EXPECT_DOUBLE_EQ(add.width, edit.width);
    EXPECT_FALSE(host.exists(ui::byText("RENAME OR DELETE")));
    EXPECT_DOUBLE_EQ(host.find(ui::byLabel("Manage Friday lunch, rename or delete")).frame().width, 48);

    host.resize({260, 844});
    const ui::Rect addStacked = host.find(ui::byText("ADD TO BAG")).frame();
    const ui::Rect editStacked = host.find(ui::byText("EDIT SANDWICH")).frame();
    EXPECT_GT(editStacked.y, addStacked.maxY());
    EXPECT_TRUE(host.exists(ui::byText("RENAME OR DELETE")));
    const double addWidth = host.find(ui::byRole(ui::Role::button, "Add Friday lunch to bag")).frame().width;
    EXPECT_DOUBLE_EQ(host.find(ui::byLabel("Edit sandwich for Friday lunch")).frame().width, addWidth);
    EXPECT_DOUBLE_EQ(host.find(ui::byLabel("Manage Friday lunch, rename or delete")).frame().width, addWidth);
}

TEST_F(SavedTab, EveryAnswerOfAddToBag) {
    MenuItem soldOut = menuItem(QStringLiteral("special"), QStringLiteral("Friday Special"), 1300);
    MenuItem unconfirmed = menuItem(QStringLiteral("market"), QStringLiteral("Market Sandwich"), 1100);
    arrange(h.st().menu, QList<MenuItem>{menu(0), menu(1), menu(2), soldOut, unconfirmed});
    SavedUsual noBread = usualOf(menu(1), "No bread", {"rye"});
    noBread.line.optionIDs.clear();
    SavedUsual tooMany = usualOf(menu(0), "Office run");
    tooMany.line.quantity = 25;  // more than one line may hold
    SavedUsual gone = usualOf(menuItem(QStringLiteral("retired"), QStringLiteral("Retired Melt"), 900), "Old times");
    SavedUsual special = usualOf(soldOut, "Fridays");
    SavedUsual market = usualOf(unconfirmed, "Market day");
    SavedUsual club = usualOf(menu(0), "Club lunch");
    save({noBread, tooMany, gone, special, market, club});
    arrange(h.st().menu, [](QList<MenuItem>& items) {
        items[3].isSoldOut = true;
        items[4].priceResolved = false;
    });
    ui::TestHost& host = showTab({390, 4000});
    const auto add = [&](const SavedUsual& usual) {
        host.tap(ui::within(ui::byKey(usual.id.toString()), ui::byText("ADD TO BAG")));
    };
    const auto shown = [&](const QString& message) { return host.exists(ui::byText(message)); };

    struct Case {
        const SavedUsual* usual;
        QString message;
        int bagLines;
    } refusals[] = {
        {&gone, "Retired Melt is not available right now. Your saved usual is unchanged.", 0},
        {&special, "Friday Special is not available right now. Your saved usual is unchanged.", 0},
        {&noBread, "Review this usual before ordering: Review bread.", 0},
        {&tooMany, "Review this usual before ordering. Your saved usual is unchanged.", 0},
        {&market, "This usual was added, but one or more current prices still need deli confirmation.", 1},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.message.toStdString());
        add(*c.usual);
        EXPECT_TRUE(shown(c.message));
        EXPECT_EQ(h.st().cart->size(), c.bagLines);
        EXPECT_FALSE(h.st().isCartPresented.get());
    }
    EXPECT_EQ(h.st().savedUsuals->at(1), tooMany);  // a refusal never changes the usual

    // Plain success: the message goes and the bag opens with the new line at its end.
    add(club);
    EXPECT_FALSE(host.exists(ui::byTextContaining("This usual was added")));
    EXPECT_TRUE(h.st().isCartPresented.get());
    ASSERT_EQ(h.st().cart->size(), 2);
    EXPECT_EQ(h.st().cart->last().menuItemID, "club");
    EXPECT_NE(h.st().cart->last().id, club.line.id);

    // A full bag, then a bag locked by a checkout in progress.
    arrange(h.st().isCartPresented, false);
    QList<CartLine> full;
    for (int i = 0; i < 20; ++i) full.append(line());
    arrange(h.st().cart, full);
    add(club);
    EXPECT_TRUE(shown("Online orders are limited to 20 item lines."));
    arrange(h.st().cart, QList<CartLine>{});
    arrange(h.st().pendingCheckout, pending(orderA));
    add(club);
    EXPECT_TRUE(shown("Finish or resolve the current checkout before changing your bag."));
    EXPECT_TRUE(h.st().cart->isEmpty());
    EXPECT_FALSE(h.st().isCartPresented.get());
}

TEST_F(SavedTab, EditOpensTheItemScreenForTheUsualOrSaysTheItemLeftTheMenu) {
    SavedUsual friday = usualOf(menu(1), "Friday lunch", {"rye"}, 2);
    SavedUsual retired = usualOf(menuItem(QStringLiteral("retired"), QStringLiteral("Retired Melt"), 900), "Old times");
    save({friday, retired});
    ui::TestHost& host = showTab();

    host.tap(ui::byLabel("Edit sandwich for Old times"));
    EXPECT_EQ(host.presentationCount(), 0);
    EXPECT_TRUE(host.exists(ui::byText("Retired Melt is no longer on the current menu. Your saved usual is unchanged.")));

    // The item screen in a sheet, seeded from the usual; its update changes the usual and closes the sheet.
    host.tap(ui::byLabel("Edit sandwich for Friday lunch"));
    EXPECT_EQ(host.presentationCount(), 1);
    EXPECT_TRUE(host.exists(ui::byText("Update My Usual")));
    host.tap(ui::within(ui::byKey("bread"), ui::byText("BREAD")));  // the chosen bread's group starts closed
    host.tap(ui::byKey("sourdough"));
    host.tap(ui::byText("Update My Usual"));
    EXPECT_TRUE(host.exists(ui::byText("USUAL UPDATED")));
    host.advance(650ms);
    EXPECT_EQ(host.presentationCount(), 0);
    EXPECT_EQ(h.st().savedUsuals->first().line.optionIDs, QStringList{"sourdough"});
    EXPECT_EQ(h.st().savedUsuals->first().line.quantity, 2);
    EXPECT_TRUE(host.exists(ui::byText("Sourdough")));  // the card follows at once
    // The edit path never clears an earlier message.
    EXPECT_TRUE(host.exists(ui::byTextContaining("is no longer on the current menu")));

    // A sold-out item still opens for editing.
    arrange(h.st().menu, [](QList<MenuItem>& items) { items[1].isSoldOut = true; });
    host.tap(ui::byLabel("Edit sandwich for Friday lunch"));
    EXPECT_EQ(host.presentationCount(), 1);
    EXPECT_TRUE(host.exists(ui::byText("Sold out")));
}

// The item leaves the menu while its edit sheet is open: the sheet has nothing in it, and closes like any other.
TEST_F(SavedTab, AnEditSheetWhoseItemLeftTheMenuIsEmptyAndCloses) {
    save({usualOf(menu(1), "Friday lunch", {"rye"})});
    ui::TestHost& host = showTab();
    for (int round = 0; round < 2; ++round) {
        arrange(h.st().menu, savedMenu());
        host.tap(ui::byLabel("Edit sandwich for Friday lunch"));
        ASSERT_EQ(host.presentationCount(), 1);
        arrange(h.st().menu, QList<MenuItem>{menu(0)});
        host.settle();
        EXPECT_EQ(host.presentationCount(), 1);
        EXPECT_FALSE(host.exists(ui::byText("Update My Usual")));
        EXPECT_TRUE(host.findAll(ui::within(ui::byRole(ui::Role::sheet), ui::byRole(ui::Role::text))).empty());
        if (round == 0) {
            host.dismiss();  // a swipe, or Escape on the desktop
        } else {
            h.st().dismissTransientPresentations();
            host.settle();
        }
        EXPECT_EQ(host.presentationCount(), 0);
        // Closed for good: nothing reopens it when the item returns.
        arrange(h.st().menu, savedMenu());
        host.settle();
        EXPECT_EQ(host.presentationCount(), 0);
    }
}

TEST_F(SavedTab, RenameAcceptsSixtyCharactersAndNoMore) {
    save({usualOf(menu(0), "Friday lunch")});
    ui::TestHost& host = showTab();
    const auto openRename = [&] {
        host.tap(ui::byLabel(QStringLiteral("Manage ") + h.st().savedUsuals->first().name + ", rename or delete"));
        host.tap(ui::byText("Rename"));
        EXPECT_TRUE(host.exists(ui::byText("Choose a name for this sandwich.")));
    };
    const ui::Query field = ui::byPlaceholder("Usual name");
    const ui::Query save = ui::byRole(ui::Role::button, "Save");

    openRename();
    EXPECT_EQ(host.find(field).text(), "Friday lunch");
    EXPECT_TRUE(host.find(save).isEnabled());

    struct Case {
        QString typed;
        bool enabled;
    } cases[] = {
        {QString(60, u'a'), true},
        {QString(61, u'a'), false},
        {QStringLiteral(" ") + QString(59, u'b') + QStringLiteral(" "), false},  // 61 as typed, though 59 trimmed
        {QStringLiteral("   "), false},
        {QString(), false},
        {QStringLiteral("  Tuesday  "), true},
    };
    for (const Case& c : cases) {
        host.type(field, c.typed);
        EXPECT_EQ(host.find(save).isEnabled(), c.enabled) << c.typed.toStdString();
    }
    host.type(field, QString(61, u'a'));
    EXPECT_NONFATAL_FAILURE(host.tap(save), "is disabled");

    // Cancel keeps the old name.
    host.tap(ui::byText("Cancel"));
    EXPECT_EQ(host.presentationCount(), 0);
    EXPECT_EQ(h.st().savedUsuals->first().name, "Friday lunch");

    // Sixty characters are taken, trimmed by the store.
    openRename();
    host.type(field, QStringLiteral(" ") + QString(58, u'c') + QStringLiteral(" "));
    host.tap(save);
    EXPECT_EQ(host.presentationCount(), 0);
    EXPECT_EQ(h.st().savedUsuals->first().name, QString(58, u'c'));

    // A usual deleted while its alert is open: Save closes the alert without a word.
    openRename();
    host.type(field, QStringLiteral("Late lunch"));
    arrange(h.st().savedUsuals, QList<SavedUsual>{});
    host.settle();
    if (host.exists(save)) host.tap(save);
    EXPECT_EQ(host.presentationCount(), 0);
}

TEST_F(SavedTab, DeleteRemovesTheCardAtOnce) {
    save({usualOf(menu(0), "Friday lunch"), usualOf(menu(2), "Soup day")});
    favor({"club"});
    ui::TestHost& host = showTab();
    host.tap(ui::byLabel("Manage Soup day, rename or delete"));
    host.tap(ui::byText("Delete"));
    EXPECT_FALSE(host.exists(ui::byText("SOUP DAY")));
    EXPECT_EQ(h.st().savedUsuals->size(), 1);
    // The last usual goes: the favourites take the tab under their heading.
    host.tap(ui::byLabel("Manage Friday lunch, rename or delete"));
    host.tap(ui::byText("Delete"));
    EXPECT_TRUE(host.exists(ui::byRole(ui::Role::header, "Favorites")));
    EXPECT_TRUE(host.exists(ui::byText("CLUB")));
}

}  // namespace
}  // namespace screentest
