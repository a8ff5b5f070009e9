/*
 * Feeds small JSON texts to the menu decoders and compares the structs that come out, then encodes
 * structs and compares the text or decodes it again. A decoder returns an optional that is empty
 * when the input is refused, so a test asserts it before looking inside. Options and groups use
 * keys with underscores, while menu items use their member names as keys; an item still carries
 * its groups in the underscore form.
 */
#include <gtest/gtest.h>

#include "model/menu/menu_item.h"
#include "model_test_support.h"

using modeltest::parseOrDie;
using modeltest::written;

TEST(MenuOptionGroupJSON, OnlyIdAndNameTakeEveryDefault) {
    const auto group = decodeMenuOptionGroup(parseOrDie(R"({"id":"g","name":"Bread"})"));
    ASSERT_TRUE(group);
    // A default-constructed group with the same id and name must equal the decoded one, which ties
    // the decoder's defaults to the struct's own initial values. The checks below then pin what
    // those values are.
    MenuOptionGroup expected;
    expected.id = "g";
    expected.name = "Bread";
    EXPECT_EQ(*group, expected);
    EXPECT_EQ(group->displayType, "multi-select");
    EXPECT_EQ(group->selectionMin, 0);
    EXPECT_EQ(group->selectionMax, 0);
    EXPECT_FALSE(group->kind || group->sourceSelectionMax || group->sourceDisplayType);
}

TEST(MenuOptionJSON, OnlyIdAndNameTakeEveryDefault) {
    const auto option = decodeMenuOption(parseOrDie(R"({"id":"o","name":"Rye"})"));
    ASSERT_TRUE(option);
    EXPECT_FALSE(option->priceDeltaCents);
    EXPECT_EQ(option->selectionMin, 0);
    // An option without a maximum keeps none, unlike a group, which derives one from its minimum
    // and its option count.
    EXPECT_FALSE(option->selectionMax);
    EXPECT_FALSE(option->topping);
    EXPECT_TRUE(option->allergens.isEmpty());
    EXPECT_FALSE(option->ingredientID || option->ingredientKind || option->action);
    EXPECT_EQ(option->priceStatus, "confirmed");
    EXPECT_EQ(option->availabilityStatus, "listed");
    EXPECT_TRUE(option->orderable);
    EXPECT_TRUE(option->uiSelectable);
    EXPECT_FALSE(option->soldOut);
}

TEST(MenuOptionJSON, NullReadsLikeAbsent) {
    // For an optional key null gives the default, so orderable comes out true, not false. A
    // required key has no such fallback: a null id fails the decoding.
    const auto option = decodeMenuOption(
        parseOrDie(R"({"id":"o","name":"Rye","price_delta_cents":null,"orderable":null,"action":null})"));
    ASSERT_TRUE(option);
    EXPECT_FALSE(option->priceDeltaCents) << "a null delta is unknown, not 0";
    EXPECT_TRUE(option->orderable);
    EXPECT_FALSE(option->action);
}

TEST(MenuOptionGroupJSON, AbsentMaximumIsTheLargerOfMinimumAndOptionCount) {
    struct Case {
        const char* json;
        std::int64_t max;
    };
    // With four options and no minimum the maximum is max(0, 4) = 4; a minimum of 6 raises it to
    // max(6, 4) = 6. A null maximum counts as absent, giving max(2, 1) = 2. A maximum that is
    // present wins, so 1 stays 1 although there are two options.
    const Case cases[] = {
        {R"({"id":"g","name":"G","options":[{"id":"a","name":"A"},{"id":"b","name":"B"},
            {"id":"c","name":"C"},{"id":"d","name":"D"}]})", 4},
        {R"({"id":"g","name":"G","selection_min":6,"options":[{"id":"a","name":"A"},{"id":"b","name":"B"},
            {"id":"c","name":"C"},{"id":"d","name":"D"}]})", 6},
        {R"({"id":"g","name":"G","selection_min":2,"options":[{"id":"a","name":"A"}]})", 2},
        {R"({"id":"g","name":"G","selection_min":2,"selection_max":null,"options":[{"id":"a","name":"A"}]})", 2},
        {R"({"id":"g","name":"G","selection_max":1,"options":[{"id":"a","name":"A"},{"id":"b","name":"B"}]})", 1},
    };
    for (const auto& c : cases) {
        const auto group = decodeMenuOptionGroup(parseOrDie(c.json));
        ASSERT_TRUE(group) << c.json;
        EXPECT_EQ(group->selectionMax, c.max) << c.json;
    }
}

TEST(MenuOptionGroupJSON, ValuesStayAsReadWithoutClamping) {
    // Decoding checks types, not sense: here the maximum of -5 lies below the minimum of -1 and
    // both are kept. Code that uses a decoded group cannot assume that the limits are ordered or
    // non-negative, or that the display type is a known one.
    const auto group = decodeMenuOptionGroup(parseOrDie(
        R"({"id":"g","name":"G","display_type":"carousel","selection_min":-1,"selection_max":-5})"));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->displayType, "carousel");
    EXPECT_EQ(group->selectionMin, -1);
    EXPECT_EQ(group->selectionMax, -5);
}

// The display type the app acts on: the three texts exactly; everything else behaves as multi-select.
TEST(MenuOptionGroupJSON, DisplayTypesAreReadByExactComparison) {
    using DisplayType = MenuOptionGroup::DisplayType;
    const std::pair<const char*, DisplayType> cases[] = {
        {"single-select", DisplayType::singleSelect},
        {"multi-select", DisplayType::multiSelect},
        {"quantity-select", DisplayType::quantitySelect},
        {"Quantity-Select", DisplayType::multiSelect},
        {" single-select", DisplayType::multiSelect},
        {"single-select\\n", DisplayType::multiSelect},
        {"carousel", DisplayType::multiSelect},
        {"", DisplayType::multiSelect},
    };
    for (const auto& [wire, type] : cases) {
        // The table text is pasted between the quotes without escaping, so a special character has
        // to be given as its JSON escape. The row ending in a doubled backslash and n reaches the
        // parser as an escape and decodes to a real line break, which must spoil the match.
        const std::string json = std::string(R"({"id":"g","name":"G","display_type":")") + wire + "\"}";
        const auto group = decodeMenuOptionGroup(parseOrDie(json.c_str()));
        ASSERT_TRUE(group) << wire;
        EXPECT_EQ(group->displayKind(), type) << wire;
    }
    // A group that was never decoded also has to behave as multi-select.
    EXPECT_EQ(MenuOptionGroup{}.displayKind(), DisplayType::multiSelect);
}

TEST(MenuOptionGroupJSON, AnyWrongValueFailsTheWholeGroup) {
    // Each text has one fault, at the top level or deeper down. A bad option or a null inside an
    // exclusive set fails the whole group instead of being skipped, so a caller never gets a group
    // with some options silently gone. The number 9223372036854775808 is one more than a signed
    // 64-bit integer can hold and must be refused, not wrapped or rounded.
    const char* bad[] = {
        R"({"name":"G"})",
        R"({"id":null,"name":"G"})",
        R"({"id":"g","name":7})",
        R"({"id":"g","name":"G","selection_min":"1"})",
        R"({"id":"g","name":"G","selection_max":1.5})",
        R"({"id":"g","name":"G","selection_max":9223372036854775808})",
        R"({"id":"g","name":"G","customization":1})",
        R"({"id":"g","name":"G","preselected_option_ids":["a",1]})",
        R"({"id":"g","name":"G","exclusive_option_sets":["a","b"]})",
        R"({"id":"g","name":"G","exclusive_option_sets":[["a",null]]})",
        R"({"id":"g","name":"G","options":[{"id":"a","name":"A"},{"id":"b"}]})",
        R"({"id":"g","name":"G","options":[{"id":"a","name":"A","price_delta_cents":1.5}]})",
        R"({"id":"g","name":"G","options":[{"id":"a","name":"A","sold_out":"no"}]})",
        R"({"id":"g","name":"G","options":{"id":"a","name":"A"}})",
        R"(["g"])",
    };
    for (const char* json : bad) EXPECT_FALSE(decodeMenuOptionGroup(parseOrDie(json))) << json;
}

TEST(MenuOptionGroupJSON, IntegersReachTheEndsOfTheSigned64BitRange) {
    // The limits must stay integers all the way: passing through a double would turn
    // 9223372036854775807 into 9223372036854775808.
    const auto group = decodeMenuOptionGroup(parseOrDie(
        R"({"id":"g","name":"G","selection_min":-9223372036854775808,"selection_max":9223372036854775807})"));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->selectionMin, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(group->selectionMax, std::numeric_limits<std::int64_t>::max());
}

TEST(MenuOptionJSON, WritingLeavesOutAbsentOptionalsAndWritesDefaults) {
    const auto option = decodeMenuOption(parseOrDie(R"({"id":"o","name":"Rye"})"));
    ASSERT_TRUE(option);
    // Keys come out in alphabetical order, which is what makes a comparison of the whole text
    // possible. The empty optionals, such as price_delta_cents and selection_max, are missing,
    // while false, 0 and the empty allergen list are written because those members hold a value at
    // all times.
    EXPECT_EQ(written(encode(*option)),
              R"({"allergens":[],"availability_status":"listed","id":"o","name":"Rye","orderable":true,)"
              R"("price_status":"confirmed","selection_min":0,"sold_out":false,"topping":false,"ui_selectable":true})");
}

TEST(MenuOptionGroupJSON, EveryMemberRoundTrips) {
    // The group and its first option carry values that differ from the defaults tested above, so a
    // key forgotten in either direction shows up as a difference. The maximum is 3 because the
    // derived one would be max(1, 2) = 2 and could hide a lost key. The unknown key must be
    // ignored, not refused.
    const auto group = decodeMenuOptionGroup(parseOrDie(R"({
        "id":"bread","name":"Bread","display_type":"quantity-select","selection_min":1,"selection_max":3,
        "preselected_option_ids":["rye"],"customization":true,"kind":"bread","source_selection_max":2,
        "expanded_selection":true,"expanded_selection_approved":true,"exclusive_option_sets":[["rye","gf"]],
        "source_display_type":"multi-select","unknown_key":{"ignored":true},
        "options":[{"id":"rye","name":"Rye","price_delta_cents":-50,"selection_min":1,"selection_max":2,
                    "topping":true,"allergens":["wheat"],"ingredient_id":"roll","ingredient_kind":"bread",
                    "action":"substitute","price_status":"unknown","availability_status":"needs_confirmation",
                    "orderable":false,"ui_selectable":false,"sold_out":true},
                   {"id":"gf","name":"Gluten-free"}]})"));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->options[0].priceDeltaCents, -50);
    // The inner parentheses are needed because braces do not stop the preprocessor from splitting
    // the macro's arguments at the comma.
    EXPECT_EQ(group->exclusiveOptionSets, QList<QStringList>{(QStringList{"rye", "gf"})});
    const auto again = decodeMenuOptionGroup(encode(*group));
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *group);
    // Equal groups must hash alike, or look-ups in Qt's hash containers would miss them.
    EXPECT_EQ(qHash(*again), qHash(*group));
}

namespace {

// Holds exactly the nine required keys and no optional one, so it serves both as the smallest item
// that decodes and as the base from which single keys are removed.
const char* const kMemberNamedItem = R"({"id":"beef","name":"Italian Beef","category":"Sandwiches",
    "priceDisplay":"$11.95","variablePrice":false,"description":"Beef.","imageName":"beef.jpg",
    "isPopular":true,"isVegetarian":false})";

}  // namespace

TEST(MenuItemJSON, MemberNamedFormDefaults) {
    const auto item = decodeMenuItem(parseOrDie(kMemberNamedItem));
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->priceResolved);
    // The cents are not worked out from the display text: "$11.95" is present, yet without its own
    // key the price stays 0.
    EXPECT_EQ(item->priceCents, 0);
    EXPECT_FALSE(item->shortName);
    EXPECT_FALSE(item->isGlutenFree);
    EXPECT_FALSE(item->isSoldOut);
    EXPECT_TRUE(item->allergens.isEmpty());
    EXPECT_TRUE(item->optionGroups.isEmpty());
}

TEST(MenuItemJSON, EachRequiredKeyIsRequired) {
    const char* required[] = {"id", "name", "category", "priceDisplay", "variablePrice", "description",
                              "imageName", "isPopular", "isVegetarian"};
    for (const char* key : required) {
        // Parsed afresh for each key, so that only one key is broken at a time.
        auto value = parseOrDie(kMemberNamedItem);
        value.erase(key);
        EXPECT_FALSE(decodeMenuItem(value)) << key << " absent";
        // Assigning puts the erased key back with a null value, which must fail just as absence
        // does.
        value[key] = nullptr;
        EXPECT_FALSE(decodeMenuItem(value)) << key << " null";
    }
}

TEST(MenuItemJSON, RoundTripsAndLeavesOutAbsentShortName) {
    auto item = decodeMenuItem(parseOrDie(kMemberNamedItem));
    ASSERT_TRUE(item);
    // Only the groups are taken from the helper's item; its price and name are dropped.
    item->optionGroups = modeltest::itemWithGroups(
        R"([{"id":"g","name":"G","options":[{"id":"a","name":"A","price_delta_cents":10}]}])").optionGroups;
    item->allergens = {"wheat"};
    item->isSoldOut = true;
    const auto value = encode(*item);
    EXPECT_FALSE(value.contains("shortName"));
    EXPECT_TRUE(value["optionGroups"][0].contains("display_type")) << "groups stay in the menu form";
    // Compares two optionals, so a failed decoding also counts as a difference, because item holds
    // a value here.
    EXPECT_EQ(decodeMenuItem(value), item);

    item->shortName = QStringLiteral("Beef");
    EXPECT_EQ(decodeMenuItem(encode(*item)), item);
}
