// Choosing options on the item page: the tap rules of each display type, exclusive sets, the reset, the row states
// and the texts of group headers.
#include "item_screen_harness.h"

namespace itemtest {
namespace {

using ui::byLabel;
using ui::byKey;
using ui::byText;
using ui::byTextContaining;

class ItemChoices : public ::testing::Test {
protected:
    ui::TestHost& open(const MenuItem& item, std::optional<CartLine> line = std::nullopt) {
        return screen.present(item, std::move(line));
    }
    ui::TestHost& h() { return screen.h(); }
    void tap(const QString& optionID) { h().tap(byKey(optionID)); }
    bool chosen(const QString& optionID) { return row(h(), optionID).chosen(); }

    ItemScreen screen;
};

TEST_F(ItemChoices, SingleSelectMovesTheChoiceAndKeepsItWhenTheGroupHasAMinimum) {
    open(sandwich());
    tap("rye");
    EXPECT_TRUE(chosen("rye"));
    EXPECT_EQ(groupHeader(h(), "bread").last(), "Rye");
    tap("sourdough");
    EXPECT_FALSE(chosen("rye"));
    EXPECT_TRUE(chosen("sourdough"));
    tap("sourdough");  // a minimum of 1: the second tap keeps it
    EXPECT_TRUE(chosen("sourdough"));

    // An unchosen sold-out option cannot be tapped, is dimmed, says so and tells a screen reader why.
    Row soldOut = row(h(), "gf-bread");
    EXPECT_FALSE(soldOut.enabled());
    EXPECT_DOUBLE_EQ(soldOut.opacity(), 0.52);
    EXPECT_TRUE(soldOut.texts().contains("Sold out"));
    EXPECT_EQ(row(h(), "gf-bread").hint(), "This choice is currently sold out");
    EXPECT_EQ(row(h(), "rye").hint(), "");
}

TEST_F(ItemChoices, SingleSelectWithoutMinimumClearsOnTheSecondTap) {
    MenuItem item = sandwich();
    item.optionGroups = {group("side", "Side", "single-select", 0, 1,
                               {option("chips", "Chips"), option("slaw", "Slaw")})};
    open(item);
    toggleGroup(h(), "side");
    tap("chips");
    EXPECT_TRUE(chosen("chips"));
    tap("chips");
    EXPECT_FALSE(chosen("chips"));
    EXPECT_EQ(groupHeader(h(), "side").last(), "No changes");
}

TEST_F(ItemChoices, MultiSelectStopsAtItsMaximumButAChoiceCanAlwaysBeTakenAway) {
    open(sandwich());
    tap("russian");
    tap("mustard");
    EXPECT_TRUE(chosen("russian"));
    EXPECT_TRUE(chosen("mustard"));
    EXPECT_FALSE(row(h(), "thousand").enabled());
    EXPECT_DOUBLE_EQ(row(h(), "thousand").opacity(), 0.52);
    EXPECT_TRUE(row(h(), "russian").enabled());
    EXPECT_DOUBLE_EQ(row(h(), "russian").opacity(), 1);
    tap("russian");
    EXPECT_TRUE(row(h(), "thousand").enabled());
    EXPECT_EQ(groupHeader(h(), "spread").last(), "Brown mustard");
}

TEST_F(ItemChoices, AMultiSelectGroupWithMaximumZeroBlocksEveryOption) {
    MenuItem item = sandwich();
    item.optionGroups = {group("none", "Nothing", "multi-select", 0, 0, {option("a", "A"), option("b", "B")})};
    open(item);
    toggleGroup(h(), "none");
    EXPECT_FALSE(row(h(), "a").enabled());
    EXPECT_FALSE(row(h(), "b").enabled());
    EXPECT_EQ(groupHeader(h(), "none")[1], "UP TO 0");
}

TEST_F(ItemChoices, ChoosingAMemberOfAnExclusiveSetClearsItsPeersEvenInOtherGroups) {
    MenuItem item = sandwich();
    // The removal of sauerkraut and extra pickles exclude each other across two groups.
    item.optionGroups[4].exclusiveOptionSets = {{"no-kraut", "pickles"}};
    open(item);
    toggleGroup(h(), "cheese");
    tap("provolone");  // taken away: the preselection made it the only cheese
    tap("swiss");
    tap("cheddar");
    EXPECT_FALSE(chosen("swiss"));
    EXPECT_TRUE(chosen("cheddar"));

    toggleGroup(h(), "extras");
    toggleGroup(h(), "remove");
    h().tap(byLabel("Increase Pickles quantity"));
    EXPECT_TRUE(h().exists(byLabel("Pickles quantity 1")));
    tap("no-kraut");
    EXPECT_TRUE(h().exists(byLabel("Pickles quantity 0")));
    EXPECT_TRUE(chosen("no-kraut"));
}

TEST_F(ItemChoices, AtTheLimitAnExclusivePeerCannotReplaceTheChosenMemberInOneTap) {
    open(sandwich());
    toggleGroup(h(), "cheese");
    tap("cheddar");  // with the preselected provolone the group is full
    EXPECT_FALSE(row(h(), "swiss").enabled());
    tap("cheddar");
    EXPECT_TRUE(row(h(), "swiss").enabled());
    tap("swiss");
    EXPECT_TRUE(chosen("swiss"));
    EXPECT_EQ(groupHeader(h(), "cheese").last(), "Swiss / Provolone");
}

TEST_F(ItemChoices, QuantityStepperStopsAtTheOptionCapAndAtTheGroupLimit) {
    open(sandwich());
    toggleGroup(h(), "extras");
    EXPECT_FALSE(h().find(byLabel("Decrease Pickles quantity")).isEnabled());
    for (int i = 0; i < 3; ++i) h().tap(byLabel("Increase Pickles quantity"));
    EXPECT_TRUE(h().exists(byLabel("Pickles quantity 3")));
    EXPECT_FALSE(h().find(byLabel("Increase Pickles quantity")).isEnabled());  // the option's own maximum
    EXPECT_EQ(groupHeader(h(), "extras").last(), "Pickles \u00D7 3");

    // The group allows 20 in all although its maximum is 50.
    for (int i = 0; i < 17; ++i) h().tap(byLabel("Increase Bacon quantity"));
    EXPECT_TRUE(h().exists(byLabel("Bacon quantity 17")));
    EXPECT_FALSE(h().find(byLabel("Increase Bacon quantity")).isEnabled());
    EXPECT_FALSE(h().find(byLabel("Increase Fried egg quantity")).isEnabled());
    EXPECT_EQ(groupHeader(h(), "extras")[1], "UP TO 20");

    h().tap(byLabel("Decrease Pickles quantity"));
    EXPECT_TRUE(h().find(byLabel("Increase Fried egg quantity")).isEnabled());
    for (int i = 0; i < 2; ++i) h().tap(byLabel("Decrease Pickles quantity"));
    EXPECT_EQ(groupHeader(h(), "extras").last(), "Bacon \u00D7 17");
    EXPECT_FALSE(h().find(byLabel("Decrease Pickles quantity")).isEnabled());
}

TEST_F(ItemChoices, TrailingTextsShowPricesStatusOrNothing) {
    MenuItem item = sandwich();
    item.optionGroups[2].options[2].priceStatus = "unknown";  // provolone: delta 0 but unconfirmed
    item.optionGroups[2].options.append(option("havarti", "Havarti", -25));
    item.optionGroups[2].options.append(option("muenster", "Muenster", 0));
    open(item);
    toggleGroup(h(), "cheese");
    toggleGroup(h(), "extras");
    EXPECT_EQ(row(h(), "swiss").texts(), (QStringList{"Swiss", "+$1.50"}));
    EXPECT_EQ(row(h(), "havarti").texts(), (QStringList{"Havarti", "-$0.25"}));
    EXPECT_EQ(row(h(), "muenster").texts(), (QStringList{"Muenster"}));
    EXPECT_EQ(row(h(), "provolone").texts(), (QStringList{"Provolone", "Price to confirm"}));
    EXPECT_EQ(row(h(), "pickles").texts(), (QStringList{"Pickles", "+$0.50 each", "0"}));
    EXPECT_EQ(row(h(), "egg").texts(), (QStringList{"Fried egg", "Price to confirm", "0"}));
    EXPECT_EQ(h().find(byText("+$1.50")).color(), mutedText());
    EXPECT_EQ(h().find(byText("Sold out")).color(), accent());
}

TEST_F(ItemChoices, ResetClearsOptionalCustomisationsBackToTheirPreselection) {
    open(sandwich());
    EXPECT_TRUE(h().exists(byText("1 selected")));  // the preselected provolone
    tap("rye");
    tap("mustard");
    toggleGroup(h(), "cheese");
    toggleGroup(h(), "extras");
    toggleGroup(h(), "remove");
    tap("provolone");
    tap("cheddar");
    h().tap(byLabel("Increase Bacon quantity"));
    tap("no-onion");
    EXPECT_TRUE(h().exists(byText("4 selected")));  // mustard, cheddar, bacon, no onion; bread is no customisation

    h().tap(byText("RESET OPTIONAL CHOICES"));
    EXPECT_TRUE(chosen("provolone"));
    EXPECT_FALSE(chosen("cheddar"));
    EXPECT_TRUE(h().exists(byLabel("Bacon quantity 0")));
    EXPECT_FALSE(chosen("no-onion"));
    EXPECT_TRUE(chosen("mustard"));  // required customisation: kept
    EXPECT_TRUE(chosen("rye"));      // not a customisation: kept
    EXPECT_TRUE(h().exists(byText("2 selected")));
}

TEST_F(ItemChoices, CustomiseRowShowsNoCountAndNoResetUntilSomethingIsChosen) {
    MenuItem item = sandwich();
    item.optionGroups[2].preselectedOptionIDs.clear();
    open(item);
    EXPECT_TRUE(h().exists(byText("CUSTOMIZE")));
    EXPECT_FALSE(h().exists(byTextContaining("selected")));
    EXPECT_FALSE(h().exists(byText("RESET OPTIONAL CHOICES")));
    tap("mustard");
    EXPECT_TRUE(h().exists(byText("1 selected")));
    EXPECT_TRUE(h().exists(byText("RESET OPTIONAL CHOICES")));
}

TEST_F(ItemChoices, PreselectionSkipsUnavailableOptionsAndCountsRepeats) {
    MenuItem item = sandwich();
    item.optionGroups[0].preselectedOptionIDs = {"gf-bread", "mustard"};  // sold out; another group's option
    item.optionGroups[3].preselectedOptionIDs = {"bacon", "bacon"};
    open(item);
    EXPECT_FALSE(chosen("gf-bread"));
    EXPECT_FALSE(chosen("mustard"));
    EXPECT_TRUE(groupIsOpen(h(), "bread"));  // still unmet
    toggleGroup(h(), "extras");
    EXPECT_TRUE(h().exists(byLabel("Bacon quantity 2")));
}

TEST_F(ItemChoices, AnEditedLineIsNeverPreselectedAndOnlyUnmetRequiredGroupsStartOpen) {
    const MenuItem item = sandwich();
    open(item, lineOf(item, {"rye"}));
    EXPECT_FALSE(groupIsOpen(h(), "bread"));
    EXPECT_TRUE(groupIsOpen(h(), "spread"));
    EXPECT_FALSE(groupIsOpen(h(), "cheese"));
    EXPECT_EQ(groupHeader(h(), "cheese").last(), "No changes");  // provolone is not preselected when editing
    EXPECT_EQ(groupHeader(h(), "spread"), (QStringList{"SPREAD", "CHOOSE 1\u20132", "Selection required"}));
    EXPECT_EQ(h().find(byText("CHOOSE 1\u20132")).color(), accent());
    EXPECT_EQ(h().find(byText("Selection required")).color(), mutedText());
    EXPECT_TRUE(h().exists(byText("Choose at least 1 option to add this item.")));
}

TEST_F(ItemChoices, AnUnavailableOptionStillChosenInAnEditedLineCanBeTakenAway) {
    MenuItem item = sandwich();
    item.optionGroups[2].options[0].availabilityStatus = "unavailable";
    open(item, lineOf(item, {"rye", "mustard", "swiss"}));
    toggleGroup(h(), "cheese");
    EXPECT_TRUE(row(h(), "swiss").enabled());
    EXPECT_TRUE(row(h(), "swiss").texts().contains("Sold out"));
    EXPECT_EQ(row(h(), "swiss").hint(), "This choice is currently sold out");
    EXPECT_TRUE(h().exists(byLabel("Review choices. Swiss is sold out or no longer available.")));
    tap("swiss");
    EXPECT_FALSE(chosen("swiss"));
    EXPECT_FALSE(row(h(), "swiss").enabled());
    EXPECT_FALSE(h().exists(byTextContaining("sold out or no longer available")));
}

TEST_F(ItemChoices, TwoMembersOfAnExclusiveSetFromASeedAreFlagged) {
    const MenuItem item = sandwich();
    open(item, lineOf(item, {"rye", "mustard", "swiss", "cheddar"}));
    EXPECT_TRUE(h().exists(byLabel("Review choices. Choose one: Swiss or Cheddar.")));
    EXPECT_TRUE(h().exists(byText("Choose one: Swiss or Cheddar.")));
}

// Group headers, read straight from the screen's texts.
TEST(ItemGroupTexts, RequirementLabels) {
    struct Case {
        QString type;
        std::int64_t min, max;
        QString label;
    };
    const Case cases[] = {
        {"single-select", 1, 1, "CHOOSE 1"},        {"multi-select", 1, 3, "CHOOSE 1\u20133"},
        {"quantity-select", 2, 50, "CHOOSE 2\u201320"}, {"quantity-select", 25, 10, "CHOOSE 25"},
        {"multi-select", 0, 1, "OPTIONAL"},         {"multi-select", 0, 4, "UP TO 4"},
        {"quantity-select", 0, 50, "UP TO 20"},     {"multi-select", 0, 0, "UP TO 0"},
        {"quantity-select", 0, 1, "OPTIONAL"},      {"quantity-select", 0, -3, "UP TO 0"},
    };
    const ItemDetailView screen(sandwich());
    for (const Case& c : cases)
        EXPECT_EQ(screen.requirementLabel(group("g", "G", c.type, c.min, c.max, {})), c.label)
            << c.type.toStdString() << " " << c.min << "-" << c.max;
}

TEST(ItemGroupTexts, SummariesJoinUpToThreeChoicesAndCountTheRest) {
    MenuItem item = sandwich();
    MenuOptionGroup toppings = group("t", "Toppings", "quantity-select", 0, 20,
                                     {option("a", "A"), option("b", "B"), option("c", "C"), option("d", "D"),
                                      option("e", "E")});
    item.optionGroups = {toppings};
    ItemDetailView screen(item);
    EXPECT_EQ(screen.selectionSummary(toppings), "No changes");
    screen.selectedOptionCounts = {{"a", 1}, {"b", 3}, {"c", 1}};
    EXPECT_EQ(screen.selectionSummary(toppings), "A / B \u00D7 3 / C");
    screen.selectedOptionCounts = {{"a", 1}, {"b", 1}, {"c", 1}, {"d", 0}, {"e", 1}};
    EXPECT_EQ(screen.selectionSummary(toppings), "A / B + 2 more");
    screen.selectedOptionCounts = {{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}, {"e", 1}};
    EXPECT_EQ(screen.selectionSummary(toppings), "A / B + 3 more");
}

TEST_F(ItemChoices, ExpandedSelectionsBeyondTheSourceMaximumAskForPriceConfirmation) {
    MenuItem item = sandwich();
    MenuOptionGroup& extras = item.optionGroups[3];
    extras.expandedSelection = true;
    extras.sourceSelectionMax = 3;
    open(item);
    toggleGroup(h(), "extras");
    const QString warning = "More than 3 choices in this section need price confirmation before online payment.";
    for (int i = 0; i < 3; ++i) h().tap(byLabel("Increase Bacon quantity"));
    EXPECT_FALSE(h().exists(byText(warning)));
    h().tap(byLabel("Increase Bacon quantity"));
    EXPECT_TRUE(h().exists(byText(warning)));
}

}  // namespace
}  // namespace itemtest
