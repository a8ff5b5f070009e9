/*
 * Checks how a menu item judges a list of chosen option ids: whether the choice is allowed,
 * whether its price is confirmed, what it costs and whether a cart line can be made from it. Each
 * test turns option groups written as JSON into a MenuItem through itemWithGroups and passes ids
 * to it, a repeated id meaning a larger quantity. makeCartLine yields no line when a check fails,
 * and cartLineProblem tells which check that was. The expected prices rest on a base of 1200
 * cents.
 */
#include <gtest/gtest.h>

#include <limits>

#include "model/menu/menu_item.h"
#include "model_test_support.h"

using modeltest::itemWithGroups;

namespace {

// Bread must be chosen exactly once, so the cases about other groups include french. Sauce is
// single-select yet allows two, and meat allows two with sausage capped at one, which tells group
// limits from option limits. Swaps allows six, more than a case here uses, so its ingredient rules
// decide.
const char* const kSandwich = R"([
 {"id":"bread","name":"Bread","display_type":"single-select","selection_min":1,"selection_max":1,
  "options":[{"id":"french","name":"French roll","price_delta_cents":0},
             {"id":"rye","name":"Rye","sold_out":true},
             {"id":"focaccia","name":"Focaccia","availability_status":"sold_out"},
             {"id":"ciabatta","name":"Ciabatta","availability_status":"unavailable"},
             {"id":"wheat","name":"Wheat","ui_selectable":false},
             {"id":"seeded","name":"Seeded","orderable":false,"price_status":"unknown",
              "availability_status":"needs_confirmation"}]},
 {"id":"cheese","name":"Cheese","selection_max":2,"exclusive_option_sets":[["provolone","mozzarella","vegan"]],
  "options":[{"id":"provolone","name":"Provolone"},{"id":"mozzarella","name":"Mozzarella"},
             {"id":"vegan","name":"Vegan cheese"}]},
 {"id":"sauce","name":"Sauce","display_type":"single-select","selection_max":2,
  "options":[{"id":"gravy","name":"Gravy"}]},
 {"id":"meat","name":"Extra ÉMeat","display_type":"quantity-select","selection_max":2,
  "options":[{"id":"beef","name":"Beef","selection_max":2},{"id":"sausage","name":"Sausage","selection_max":1}]},
 {"id":"swap","name":"Swaps","display_type":"quantity-select","selection_max":6,
  "options":[
   {"id":"sub-rye","name":"Sub rye","ingredient_id":"roll","ingredient_kind":"bread","action":"substitute"},
   {"id":"sub-gf","name":"Sub gluten-free","ingredient_id":"other-roll","ingredient_kind":"bread",
    "action":"substitute"},
   {"id":"add-onion","name":"Add onion","ingredient_id":"onion","action":"add"},
   {"id":"more-onion","name":"More onion","ingredient_id":"onion","action":"add"},
   {"id":"no-onion","name":"No onion","ingredient_id":"onion","action":"omit"},
   {"id":"sub-onion","name":"Red onion instead","ingredient_id":"onion","action":"substitute"},
   {"id":"toast","name":"Toasted","ingredient_id":"roll","action":"toast"},
   {"id":"loose-add","name":"Loose add","action":"add"}]}
])";

}  // namespace

// The first broken rule gives the only message. In french, rye, rye the bread count of three is
// over its limit of one as well, yet the sold-out name is reported.
TEST(SelectionValidation, FirstBrokenRuleInOrder) {
    const MenuItem item = itemWithGroups(kSandwich);
    // The option named before this text is the later of the two clashing picks: add-onion then
    // no-onion names No onion, and the reverse names Add onion.
    const QString sameIngredient =
        QStringLiteral(". The same ingredient cannot be added twice or added and removed together.");
    struct Case {
        QStringList selection;
        std::optional<QString> message;
    };
    // Limits count picks, not distinct ids: beef, sausage, beef is three against the meat limit of
    // two, and provolone twice breaks its exclusive set. That message lists each name once, in the
    // order of the menu data, so Provolone precedes Vegan cheese although vegan was picked first.
    // Substitutions clash by ingredient kind: sub-rye and sub-gf have different ingredients but
    // share the kind bread.
    const Case cases[] = {
        {{}, "Review bread."},
        {{"french"}, std::nullopt},
        {{"seeded"}, std::nullopt},  // unconfirmed price, but available
        // Unknown ids come first, before any group limit.
        {{"nope", "french", "french"}, "One or more choices are no longer available."},
        // Unavailable options are reported once, by name, before any group check.
        {{"french", "rye", "rye"}, "Rye is sold out or no longer available."},
        {{"focaccia"}, "Focaccia is sold out or no longer available."},
        {{"ciabatta"}, "Ciabatta is sold out or no longer available."},
        {{"wheat"}, "Wheat is sold out or no longer available."},
        {{"french", "french"}, "Review bread."},
        {{"french", "vegan", "provolone"}, "Choose one: Provolone or Vegan cheese."},
        {{"french", "provolone", "provolone"}, "Choose one: Provolone."},
        // The group allows two, but a single- or multi-select option is chosen once at most.
        {{"french", "gravy", "gravy"}, "Select Gravy only once."},
        {{"french", "beef", "beef"}, std::nullopt},
        {{"french", "sausage", "sausage"}, "Review the quantity for Sausage."},
        {{"french", "beef", "sausage", "beef"}, "Review extra émeat."},
        {{"french", "sub-rye", "sub-gf"}, "Choose only one bread."},
        {{"french", "sub-rye", "sub-rye"}, "Choose only one bread."},
        {{"french", "add-onion", "more-onion"}, "Review More onion" + sameIngredient},
        {{"french", "add-onion", "add-onion"}, "Review Add onion" + sameIngredient},
        {{"french", "add-onion", "no-onion"}, "Review No onion" + sameIngredient},
        {{"french", "no-onion", "add-onion"}, "Review Add onion" + sameIngredient},
        {{"french", "no-onion", "sub-onion"}, "Review Red onion instead" + sameIngredient},
        {{"french", "add-onion", "sub-onion"}, std::nullopt},
        {{"french", "sub-rye", "toast", "toast"}, std::nullopt},  // other actions take no part
        {{"french", "loose-add", "loose-add"}, std::nullopt},     // no ingredient, no ingredient rule
    };
    for (const auto& c : cases)
        EXPECT_EQ(item.selectionValidationMessage(c.selection), c.message) << c.selection.join(',').toStdString();
}

// A group without selection_min requires nothing, so no picks pass. An item without groups has no
// ids to match, so a counts as unknown.
TEST(SelectionValidation, OptionalGroupsAcceptAnEmptySelectionAndItemsWithoutOptionsAcceptNothingElse) {
    EXPECT_EQ(itemWithGroups(R"([{"id":"g","name":"G","options":[{"id":"a","name":"A"}]}])")
                  .selectionValidationMessage({}),
              std::nullopt);
    const MenuItem bare = itemWithGroups("[]");
    EXPECT_EQ(bare.selectionValidationMessage({}), std::nullopt);
    EXPECT_EQ(bare.selectionValidationMessage({"a"}), "One or more choices are no longer available.");
}

TEST(PriceConfirmation, EachRuleThatUnconfirmsThePrice) {
    // Each other option in the first group differs from plain in one respect, so a wrong result
    // points at it. The last three groups separate the conditions on the source limit. Group x is
    // expanded from 3 to 10 without approval, so a fourth e unconfirms the price; y is approved,
    // so four f pass; z is not marked as expanded, so its source limit of 1 has no effect on four
    // h.
    const MenuItem item = itemWithGroups(R"([
     {"id":"g","name":"G","display_type":"quantity-select","selection_max":10,"options":[
      {"id":"plain","name":"Plain","price_delta_cents":100},
      {"id":"odd-status","name":"Odd status","price_delta_cents":100,"price_status":"estimated"},
      {"id":"no-delta","name":"No delta"},
      {"id":"unknown-price","name":"Unknown","price_delta_cents":100,"price_status":"unknown"},
      {"id":"confirm","name":"Confirm","price_delta_cents":100,"availability_status":"needs_confirmation"},
      {"id":"unorderable","name":"Unorderable","price_delta_cents":100,"orderable":false}]},
     {"id":"x","name":"Expanded","display_type":"quantity-select","selection_max":10,"source_selection_max":3,
      "expanded_selection":true,"options":[{"id":"e","name":"E","price_delta_cents":0}]},
     {"id":"y","name":"Approved","display_type":"quantity-select","selection_max":10,"source_selection_max":3,
      "expanded_selection":true,"expanded_selection_approved":true,
      "options":[{"id":"f","name":"F","price_delta_cents":0}]},
     {"id":"z","name":"Unexpanded","display_type":"quantity-select","selection_max":10,"source_selection_max":1,
      "options":[{"id":"h","name":"H","price_delta_cents":0}]}])");
    struct Case {
        QStringList selection;
        bool resolved;
    };
    const Case cases[] = {
        {{}, true},
        {{"plain"}, true},
        {{"odd-status"}, true},
        {{"no-delta"}, false},
        {{"unknown-price"}, false},
        {{"confirm"}, false},
        {{"unorderable"}, false},
        {{"plain", "missing"}, false},
        {{"e", "e", "e"}, true},
        {{"e", "e", "e", "e"}, false},
        {{"f", "f", "f", "f"}, true},
        {{"h", "h", "h", "h"}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(item.isPricingResolved(c.selection), c.resolved) << c.selection.join(',').toStdString();

    // A copy with nothing selected leaves the item's own flag as the single cause.
    MenuItem unconfirmedBase = item;
    unconfirmedBase.priceResolved = false;
    EXPECT_FALSE(unconfirmedBase.isPricingResolved({}));
}

TEST(CartLineFactory, PricesSelectionTextsAndKeepsTheSelectionOrder) {
    const MenuItem item = itemWithGroups(R"([
     {"id":"a","name":"Add","display_type":"quantity-select","selection_max":10,"options":[
      {"id":"pepper","name":"Peppers","price_delta_cents":150},{"id":"free","name":"Free"}]},
     {"id":"b","name":"Beef","display_type":"quantity-select","selection_max":10,"options":[
      {"id":"beef","name":"Extra beef","price_delta_cents":0}]}])");
    const QStringList selection{"beef", "pepper", "free", "beef", "pepper", "beef"};
    const auto line = item.makeCartLine(2, selection, QStringLiteral("  no salt\n"));
    ASSERT_TRUE(line);
    // 1200 plus two peppers at 150 is 1500. Free has no price delta, so it adds nothing to the sum
    // but leaves the price unconfirmed.
    EXPECT_EQ(line->unitPriceCents, 1500);
    EXPECT_EQ(line->pricingResolved, false);
    // The ids stay as chosen, repeats included, while the texts are grouped per option in menu
    // order: beef was picked first but its group comes second, so it is listed last. A single pick
    // gets no count.
    EXPECT_EQ(line->optionIDs, selection);
    EXPECT_EQ(line->selections, (QStringList{"Peppers \u00D7 2", "Free", "Extra beef \u00D7 3"}));
    EXPECT_EQ(line->note, "no salt");
    EXPECT_EQ(line->quantity, 2);
    EXPECT_EQ(line->menuItemID, item.id);
    EXPECT_EQ(line->name, item.name);
    EXPECT_FALSE(line->id.isNull());
    EXPECT_NE(item.makeCartLine(2, selection, {})->id, line->id);

    const auto confirmed = item.makeCartLine(1, {"pepper"}, {});
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(confirmed->pricingResolved, true) << "always stored as a present value";
}

// 1200 - 1000 - 201 is -1 and is raised to 0, while 1200 - 1000 stays at 200.
TEST(CartLineFactory, NegativeSumsBecomeZero) {
    const MenuItem item = itemWithGroups(R"([{"id":"g","name":"G","options":[
        {"id":"a","name":"A","price_delta_cents":-1000},{"id":"b","name":"B","price_delta_cents":-201}]}])");
    EXPECT_EQ(item.makeCartLine(1, {"a", "b"}, {})->unitPriceCents, 0);
    EXPECT_EQ(item.makeCartLine(1, {"a"}, {})->unitPriceCents, 200);
}

TEST(CartLineFactory, LimitsMakeNoLineAtAll) {
    // The group limit of 1000 lets 401 picks through, so the refusal comes from the limit of 400
    // ids.
    const MenuItem item = itemWithGroups(R"([{"id":"g","name":"G","display_type":"quantity-select",
        "selection_max":1000,"options":[{"id":"a","name":"A","price_delta_cents":1}]}])");
    // Each takes four UTF-16 units, so 180 of them are 720 units long. The note limit of 180
    // therefore has to count visible characters, not units or code points.
    const QString emoji = QStringLiteral("\U0001F44D\U0001F3FD");  // one character of two code points each
    struct Case {
        const char* what;
        std::int64_t quantity;
        qsizetype ids;
        QString note;
        bool made;
    };
    // The cases sit on or just past an edge: quantity 1 to 20, up to 400 ids, up to 180 characters
    // of note. Padding is trimmed before the count, or the padded note would come to 183.
    const Case cases[] = {
        {"quantity 1", 1, 0, {}, true},
        {"quantity 20", 20, 0, {}, true},
        {"quantity 0", 0, 0, {}, false},
        {"quantity 21", 21, 0, {}, false},
        {"negative quantity", -1, 0, {}, false},
        {"400 ids", 1, 400, {}, true},
        {"401 ids", 1, 401, {}, false},
        {"180 emoji", 1, 0, emoji.repeated(180), true},
        {"180 emoji padded", 1, 0, QStringLiteral(" \n") + emoji.repeated(180) + QStringLiteral("\u3000"), true},
        {"181 emoji", 1, 0, emoji.repeated(181), false},
        {"181 letters", 1, 0, QString(181, u'x'), false},
    };
    for (const auto& c : cases) {
        QStringList selection;
        for (qsizetype i = 0; i < c.ids; ++i) selection.append(QStringLiteral("a"));
        EXPECT_EQ(item.makeCartLine(c.quantity, selection, c.note).has_value(), c.made) << c.what;
    }
    // A note of white space alone is stored as empty rather than refused.
    EXPECT_EQ(item.makeCartLine(1, {}, QStringLiteral(" \t\n "))->note, QString());
    EXPECT_EQ(item.makeCartLine(1, {"a", "a"}, {})->selections, QStringList{"A \u00D7 2"});
}

// The minimum of one makes the empty selection invalid. The selection that first makes a line
// fails once the item is sold out, so that flag alone stops it.
TEST(CartLineFactory, SoldOutItemsAndInvalidSelectionsMakeNoLine) {
    MenuItem item = itemWithGroups(R"([{"id":"g","name":"G","selection_min":1,"options":[{"id":"a","name":"A"}]}])");
    EXPECT_TRUE(item.makeCartLine(1, {"a"}, {}));
    EXPECT_FALSE(item.makeCartLine(1, {}, {}));
    item.isSoldOut = true;
    EXPECT_FALSE(item.makeCartLine(1, {"a"}, {}));
}

// The reason no line can be made is the first check that fails, in a fixed order, so every caller names the same
// problem for the same selection.
TEST(CartLineFactory, TheLineProblemIsTheFirstFailingCheck) {
    using Kind = MenuItem::LineProblem::Kind;
    MenuItem item = itemWithGroups(R"([{"id":"g","name":"G","display_type":"quantity-select","selection_max":1000,
        "options":[{"id":"a","name":"A"}]}])");
    const QStringList tooMany(401, QStringLiteral("a"));
    const QString longNote(181, u'n');
    // Drops the message, so the cases compare the reason alone. The explicit optional is needed
    // because a bare Kind and nullopt have no common type for the conditional.
    const auto kind = [&](std::int64_t quantity, const QStringList& ids, const QString& note) {
        const auto problem = item.cartLineProblem(quantity, ids, note);
        return problem ? std::optional<Kind>(problem->kind) : std::nullopt;
    };
    EXPECT_EQ(kind(1, {"a"}, QStringLiteral("  fine  ")), std::nullopt);
    // Quantity, note and id count are out of range together, and quantity wins. With a quantity of
    // 1 the note wins, and with a note of 180 characters after trimming the id count is left.
    EXPECT_EQ(kind(21, tooMany, longNote), Kind::quantity);
    EXPECT_EQ(kind(1, tooMany, longNote), Kind::note);
    EXPECT_EQ(kind(1, tooMany, QStringLiteral(" ") + QString(180, u'n') + QStringLiteral(" ")), Kind::optionCount);
    const auto unknown = item.cartLineProblem(1, {"nope"}, {});
    ASSERT_TRUE(unknown);
    EXPECT_EQ(*unknown, (MenuItem::LineProblem{Kind::selection, "One or more choices are no longer available."}));
    item.isSoldOut = true;
    EXPECT_EQ(kind(21, tooMany, longNote), Kind::soldOut);
}

// A sum outside the 64-bit range gives no price instead of wrapping. That also counts as an
// unconfirmed price and stops the line, although the group allows the selection.
TEST(CartLineFactory, AnOverflowingPriceIsUnresolvableAndMakesNoLine) {
    const auto max = std::numeric_limits<std::int64_t>::max();
    const auto min = std::numeric_limits<std::int64_t>::min();
    MenuItem item = itemWithGroups(R"([{"id":"g","name":"G","display_type":"quantity-select","selection_max":5,
        "options":[{"id":"huge","name":"Huge","price_delta_cents":9223372036854775807},
                   {"id":"tiny","name":"Tiny","price_delta_cents":-9223372036854775808}]}])");
    EXPECT_EQ(item.unitPriceCents({"huge"}), std::nullopt) << "1200 + max overflows";
    EXPECT_FALSE(item.isPricingResolved({"huge"}));
    EXPECT_FALSE(item.makeCartLine(1, {"huge"}, {}));
    // Overflow is caught in both directions, while huge and tiny together give max + min = -1,
    // which fits.
    EXPECT_EQ(item.optionDeltaCents({"huge", "huge"}), std::nullopt);
    EXPECT_EQ(item.optionDeltaCents({"tiny", "tiny"}), std::nullopt);
    EXPECT_EQ(item.unitPriceCents({"tiny"}), 0) << "1200 + min is representable and raised to 0";
    EXPECT_EQ(item.optionDeltaCents({"huge", "tiny"}), -1);

    item.priceCents = max;
    EXPECT_EQ(item.unitPriceCents({}), max);
    EXPECT_EQ(item.makeCartLine(1, {}, {})->unitPriceCents, max);
    // Here max + huge is already too large before tiny brings it back to max - 1, so an overflow
    // in a partial sum must not decide the result.
    EXPECT_EQ(item.unitPriceCents({"huge", "tiny"}), max - 1) << "only the final sum has to fit";
    item.priceCents = min;
    EXPECT_EQ(item.unitPriceCents({}), 0);
}

// The first x costs 100 and is available; the second costs 900 and is sold out. Taking the second
// would refuse the selection, while the first gives 1200 + 100 = 1300.
TEST(RepeatedOptionIDs, EveryLookUpTakesTheFirstInMenuOrder) {
    const MenuItem item = itemWithGroups(R"([
     {"id":"one","name":"Group One","options":[{"id":"x","name":"First X","price_delta_cents":100}]},
     {"id":"two","name":"Group Two","options":[{"id":"x","name":"Second X","price_delta_cents":900,
                                                 "sold_out":true},{"id":"y","name":"Y","price_delta_cents":0}]}])");
    EXPECT_EQ(item.optionsByID().value("x").name, "First X");
    EXPECT_EQ(item.selectionValidationMessage({"x"}), std::nullopt);
    EXPECT_TRUE(item.isPricingResolved({"x"}));
    const auto line = item.makeCartLine(1, {"x"}, {});
    ASSERT_TRUE(line);
    EXPECT_EQ(line->unitPriceCents, 1300);
    EXPECT_EQ(line->selections, QStringList{"First X"}) << "one chosen id is one text";

    // A group whose only option is shadowed can never be met, but nothing fails.
    MenuItem strict = item;
    strict.optionGroups[1].selectionMin = 1;
    // Without Y, Group Two holds just the second x. The chosen x counts for Group One, which
    // leaves zero picks against a minimum of one.
    strict.optionGroups[1].options.removeLast();
    EXPECT_EQ(strict.selectionValidationMessage({"x"}), "Review group two.");
    EXPECT_FALSE(strict.makeCartLine(1, {"x"}, {}));
}
