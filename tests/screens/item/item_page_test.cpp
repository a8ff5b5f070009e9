// The item page around the choices: header, description, heart, ingredient search, kitchen note and quantity.
#include "item_screen_harness.h"

namespace itemtest {
namespace {

using ui::byKey;
using ui::byLabel;
using ui::byPlaceholder;
using ui::byRole;
using ui::byText;
using ui::byTextContaining;

// The text view (not the field) showing exactly `text`.
ui::Found textView(ui::TestHost& host, const QString& text) {
    // The kitchen note's field and its label can hold the same words, and `byText` finds both, so
    // the node kind decides between them. With no text node among the matches an empty `Found`
    // comes back, which callers can test with `exists()`.
    for (const ui::Found& f : host.findAll(byText(text)))
        if (f.element()->kind == ui::NodeKind::text) return f;
    return {};
}

class ItemPage : public ::testing::Test {
protected:
    // Forwards to the fixture's own `ItemScreen` with no saved usual. The line is moved on, and
    // passing none opens the page for a new item instead of an edit.
    ui::TestHost& open(const MenuItem& item, std::optional<CartLine> line = std::nullopt,
                       ui::Size window = {390, 844}) {
        return screen.present(item, std::move(line), std::nullopt, window);
    }
    // Usable only after `open`, because the host behind it does not exist before that.
    ui::TestHost& h() { return screen.h(); }
    AppStore& store() { return *screen.store; }
    // The picture is the only clipped frame directly in the page's column.
    std::optional<double> pictureHeight() {
        // Goes down in two steps, from the scroll view to its column and from there to the clip,
        // so that a clip elsewhere on the page is not taken for the picture.
        const ui::Element* column = below(h().find(byRole(ui::Role::scrollView)).element(), ui::NodeKind::stack);
        const ui::Element* clip = below(column, ui::NodeKind::clip);
        // No clip means no picture was laid out. That is reported as `nullopt` and not as a height
        // of 0, so a test can tell a missing picture from a collapsed one.
        if (!clip) return std::nullopt;
        return clip->frame.height;
    }

    // GoogleTest builds a new fixture for each test, so the store, favourites and cart start
    // afresh. A test that needs a second page makes another `ItemScreen`, which has its own store.
    ItemScreen screen;
};

TEST_F(ItemPage, HeaderShowsCategoryNameAndPriceInCapitals) {
    MenuItem item = sandwich();
    item.variablePrice = true;
    open(item);
    EXPECT_TRUE(h().exists(byText("HOT SANDWICHES")));
    EXPECT_EQ(h().find(byText("HOT SANDWICHES")).color(), accent());
    EXPECT_TRUE(h().exists(byText("REUBEN")));
    // The header's price, and the primary button's total.
    EXPECT_EQ(h().findAll(byText("$12.00")).size(), 2u);
    EXPECT_TRUE(h().exists(byText("STARTING PRICE")));

    // `variablePrice` stays true here, so the missing "STARTING PRICE" is due to the unresolved
    // price alone. The two matches for "Price to confirm" are the same two places that showed
    // $12.00 above.
    MenuItem unresolved = sandwich();
    unresolved.variablePrice = true;
    unresolved.priceResolved = false;
    ItemScreen other;
    other.present(unresolved);
    EXPECT_FALSE(other.h().exists(byText("STARTING PRICE")));
    EXPECT_FALSE(other.h().exists(byText("$12.00")));
    EXPECT_EQ(other.h().findAll(byText("Price to confirm")).size(), 2u);
}

// The primary button's words and its total read on one line: the first baselines meet, at a phone's width (where
// the words wrap) and on a wide window.
TEST_F(ItemPage, ThePrimaryButtonsTwoTextsShareTheirFirstBaseline) {
    for (const ui::Size window : {ui::Size{390, 844}, ui::Size{1280, 800}}) {
        ItemScreen s;
        ui::TestHost& host = s.present(sandwich(), std::nullopt, std::nullopt, window);
        // The 2 counts bread and spread, the sandwich's groups with a minimum of 1 and nothing
        // preselected.
        const ui::Found words = textView(host, "Choose 2 required options");
        // $12.00 stands in the header as well as in the button. The last match is taken as the
        // button's, so this depends on the button coming after the header in search order.
        const ui::Found total = host.findAll(byText("$12.00")).back();
        ASSERT_TRUE(words.exists() && total.exists());
        // `firstBaseline` is added to the frame's top to give a position in the window. The sums
        // can therefore be compared even where the two frames start at different heights, as with
        // wrapped words beside a single-line total.
        EXPECT_NEAR(words.frame().y + words.element()->text.firstBaseline,
                    total.frame().y + total.element()->text.firstBaseline, 1e-9)
            << window.width;
    }
}

TEST_F(ItemPage, LongDescriptionsCollapseToThreeLinesAndExpandOnRequest) {
    // The cases sit on both sides of the limit: 140 characters stay whole, 141 get the button and
    // the three-line limit.
    struct Case {
        QString description;
        bool hasButton;
    };
    const QString long141 = QString(141, u'a');
    // 140 user-perceived characters, each two UTF-16 units: still short.
    QString emoji140;
    // The result is 280 UTF-16 units long. A limit checked against `QString::size()` would treat
    // it as too long and show the button, which the second case rules out.
    for (int i = 0; i < 140; ++i) emoji140 += QString::fromUtf8("\xF0\x9F\xA5\xAA");
    for (const Case& c : {Case{QString(140, u'a'), false}, Case{emoji140, false}, Case{long141, true}}) {
        MenuItem item = sandwich();
        item.description = c.description;
        ItemScreen s;
        ui::TestHost& host = s.present(item);
        EXPECT_EQ(host.exists(byText("READ FULL DESCRIPTION")), c.hasButton);
        // `nullopt` means no line limit at all, so a short description is never cut, however
        // narrow the window.
        EXPECT_EQ(host.find(byText(c.description)).lineLimit(), c.hasButton ? std::optional<int>(3) : std::nullopt);
    }
    MenuItem item = sandwich();
    item.description = long141;
    open(item);
    // The button's title changes with the state, so each tap has to look for the other wording.
    // The last check shows that collapsing restores the limit of 3.
    h().tap(byText("READ FULL DESCRIPTION"));
    EXPECT_EQ(h().find(byText(long141)).lineLimit(), std::nullopt);
    h().tap(byText("COLLAPSE DESCRIPTION"));
    EXPECT_EQ(h().find(byText(long141)).lineLimit(), std::optional<int>(3));
}

TEST_F(ItemPage, AnEmptyDescriptionShowsNothingAndABlankImageNameNoPicture) {
    MenuItem item = sandwich();
    item.description.clear();
    // Spaces, not an empty string: a plain `isEmpty()` test on the name would still leave room for
    // a picture.
    item.imageName = "   ";
    open(item);
    // This one fragment covers both titles of the button, "READ FULL DESCRIPTION" and "COLLAPSE
    // DESCRIPTION".
    EXPECT_FALSE(h().exists(byTextContaining("DESCRIPTION")));
    EXPECT_EQ(pictureHeight(), std::nullopt);
}

TEST_F(ItemPage, ThePictureIsShorterAtAccessibilityTextSizes) {
    open(sandwich());
    EXPECT_EQ(pictureHeight(), std::optional<double>(150));
    // The size is changed on a page already on screen, so `settle()` must run before the height is
    // read again. The picture has to follow the change without being reopened.
    h().environment().dynamicTypeSize = ui::DynamicTypeSize::accessibility2;
    h().settle();
    EXPECT_EQ(pictureHeight(), std::optional<double>(118));
}

TEST_F(ItemPage, TheHeartSavesAndRemovesTheItem) {
    open(sandwich());
    h().tap(byLabel("Save item"));
    // The store and the label are checked after each tap, since either could change without the
    // other.
    EXPECT_TRUE(store().favoriteIDs->contains("reuben"));
    EXPECT_TRUE(h().exists(byLabel("Remove from saved items")));
    h().tap(byLabel("Remove from saved items"));
    EXPECT_FALSE(store().favoriteIDs->contains("reuben"));
    EXPECT_TRUE(h().exists(byLabel("Save item")));
}

TEST_F(ItemPage, AnItemWithoutCustomisationGroupsHasNoSearch) {
    MenuItem item = sandwich();
    // Clearing the flag on every group removes the heading and the search field, but the groups
    // themselves stay on the page, as the check for cheese shows.
    for (MenuOptionGroup& g : item.optionGroups) g.customization = false;
    open(item);
    EXPECT_FALSE(h().exists(byText("CUSTOMIZE")));
    EXPECT_FALSE(h().exists(byPlaceholder("Search every ingredient")));
    EXPECT_TRUE(h().exists(byKey("cheese")));
}

TEST_F(ItemPage, SearchListsOnlyMatchingOptionsByNameOrIngredient) {
    open(sandwich());
    // "No onion" does not contain "red-on"; the match comes from the option's ingredient id,
    // "red-onion". "No sauerkraut" matches neither way and drops out of the same group.
    h().type(byPlaceholder("Search every ingredient"), "red-on");
    EXPECT_TRUE(h().exists(byKey("no-onion")));
    EXPECT_FALSE(h().exists(byKey("no-kraut")));
    EXPECT_FALSE(h().exists(byKey("bread")));  // required groups leave their own place
    EXPECT_FALSE(h().exists(byKey("cheese")));
    // Nothing has toggled this group: a match inside it is enough to show it open.
    EXPECT_TRUE(groupIsOpen(h(), "remove"));

    // Typing replaces the earlier search. "Brown mustard" matches by name and keeps its group on
    // the page, while its neighbour "Russian dressing" is filtered out.
    h().type(byPlaceholder("Search every ingredient"), "MUSTARD");  // case does not matter
    EXPECT_TRUE(h().exists(byKey("mustard")));
    EXPECT_FALSE(h().exists(byKey("russian")));
    EXPECT_TRUE(h().exists(byKey("spread")));
}

TEST_F(ItemPage, SearchWithoutMatchesQuotesTheTextAsTyped) {
    open(sandwich());
    h().type(byPlaceholder("Search every ingredient"), " kimchi ");
    EXPECT_TRUE(h().exists(byText("No choices match \u201C kimchi \u201D. Try another ingredient.")));
    EXPECT_TRUE(h().exists(byText("CUSTOMIZE")));
    // Without a match even the bread group goes, although it is not part of the ingredient
    // search's own section. Clearing the field brings it back.
    for (const char* id : {"bread", "spread", "cheese", "extras", "remove"}) EXPECT_FALSE(h().exists(byKey(id)));
    h().tap(byLabel("Clear ingredient search"));
    EXPECT_TRUE(h().exists(byKey("bread")));
    EXPECT_FALSE(h().exists(byLabel("Clear ingredient search")));
}

TEST_F(ItemPage, ASpaceOpensEveryGroupWithoutFilteringAndClearingFoldsThemBack) {
    open(sandwich());
    EXPECT_FALSE(groupIsOpen(h(), "cheese"));
    // A single space counts as text for the clear button and for opening the groups, but not as
    // something to search for, so all options stay listed.
    h().type(byPlaceholder("Search every ingredient"), " ");
    EXPECT_TRUE(h().exists(byLabel("Clear ingredient search")));
    for (const char* id : {"bread", "spread", "cheese", "extras", "remove"}) EXPECT_TRUE(groupIsOpen(h(), id));
    EXPECT_TRUE(h().exists(byKey("rye")));
    EXPECT_TRUE(h().exists(byKey("no-kraut")));
    toggleGroup(h(), "cheese");  // a collapse is ignored while text stands in the field
    EXPECT_TRUE(groupIsOpen(h(), "cheese"));
    toggleGroup(h(), "bread");
    h().tap(byLabel("Clear ingredient search"));
    // Neither toggle made during the search was kept: cheese is folded as before the space was
    // typed, and bread is still open.
    EXPECT_FALSE(groupIsOpen(h(), "cheese"));
    EXPECT_TRUE(groupIsOpen(h(), "bread"));  // opened at first showing and never folded
}

TEST_F(ItemPage, KitchenNoteStartsClosedForANewLineAndCountsCharacters) {
    open(sandwich());
    EXPECT_FALSE(h().exists(byPlaceholder("Optional request")));
    EXPECT_EQ(h().find(byText("Optional")).color(), mutedText());
    h().tap(byText("KITCHEN NOTE"));
    EXPECT_TRUE(h().exists(byText("0 / 180")));
    EXPECT_TRUE(h().exists(byText(
        "For an allergy, speak directly with the deli. Kitchen notes are requests, not an allergy guarantee.")));
    // 200 letters of two UTF-16 units each, 400 units in all. Counting units would stop at 90
    // letters; counting characters keeps 180, which is the 360 units compared below.
    QString pasted;
    for (int i = 0; i < 200; ++i) pasted += QString::fromUtf8("e\xCC\x81");  // é as two code points
    h().type(byPlaceholder("Optional request"), pasted);
    EXPECT_TRUE(h().exists(byText("180 / 180")));
    EXPECT_EQ(h().findAll(byText(pasted.left(360))).size(), 2u);  // the field and the section's label  // the first 180 characters, none cut in half
}

// Opened at the foot of the list, the note would stand partly under the bottom bar: the list brings the whole
// section into view above it.
TEST_F(ItemPage, OpeningTheKitchenNoteBringsItIntoViewAboveTheBottomBar) {
    open(sandwich());
    // Far more than the page's length, so the note's header is at the foot of the list when tapped
    // and opening it has to move the list.
    h().scroll(byRole(ui::Role::scrollView), 10000);
    h().tap(byText("KITCHEN NOTE"));
    const ui::Rect list = h().find(byRole(ui::Role::scrollView)).frame();
    const ui::Rect notice = h().find(byTextContaining("For an allergy")).frame();
    // Checking the header's top and the notice's bottom together proves the whole section is
    // visible; either alone would pass with the other end cut off.
    EXPECT_GE(h().find(byText("KITCHEN NOTE")).frame().y, list.y);
    EXPECT_LE(notice.maxY(), list.maxY());
}

TEST_F(ItemPage, AnEditedNoteStartsOpenAndShowsInTheLabel) {
    const MenuItem item = sandwich();
    open(item, lineOf(item, {"rye", "mustard"}, 1, "no onions"));
    EXPECT_TRUE(h().exists(byPlaceholder("Optional request")));
    // The open field holds the same words, so `textView` is needed to reach the label, whose
    // colour and line limit are checked.
    const ui::Found label = textView(h(), "no onions");
    EXPECT_EQ(label.color(), accent());
    EXPECT_EQ(label.lineLimit(), std::optional<int>(1));
    EXPECT_TRUE(h().exists(byText("9 / 180")));

    // A note of two spaces is kept as typed: it opens the section, counts as 2 and replaces the
    // "Optional" label.
    ItemScreen spaces;
    spaces.present(item, lineOf(item, {"rye"}, 1, "  "));
    EXPECT_TRUE(spaces.h().exists(byPlaceholder("Optional request")));
    EXPECT_TRUE(spaces.h().exists(byText("2 / 180")));
    EXPECT_FALSE(spaces.h().exists(byText("Optional")));
}

TEST_F(ItemPage, QuantityStaysBetweenOneAndTwenty) {
    const MenuItem item = sandwich();
    open(item);
    // A new line starts at 1, the lower limit, so only the increase button can be used at first.
    EXPECT_FALSE(h().find(byLabel("Decrease item quantity")).isEnabled());
    h().tap(byLabel("Increase item quantity"));
    EXPECT_TRUE(h().exists(byLabel("Item quantity 2")));

    ItemScreen twenty;
    // Starting from a line of 20 reaches the upper limit without nineteen taps. One step down to
    // 19 must enable the increase button again.
    twenty.present(item, lineOf(item, {"rye", "mustard"}, 20));
    EXPECT_FALSE(twenty.h().find(byLabel("Increase item quantity")).isEnabled());
    twenty.h().tap(byLabel("Decrease item quantity"));
    EXPECT_TRUE(twenty.h().exists(byLabel("Item quantity 19")));
    EXPECT_TRUE(twenty.h().find(byLabel("Increase item quantity")).isEnabled());
}

}  // namespace
}  // namespace itemtest
