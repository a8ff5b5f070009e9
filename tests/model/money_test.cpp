/*
 * Checks that an amount in cents is either exact or absent. The checked operations return
 * std::nullopt where the result does not fit a signed 64-bit integer, and line totals and
 * subtotals pass that on, so an overflow shows as a missing total and not as a wrapped number.
 */
#include <gtest/gtest.h>

#include <limits>

#include "model/cart/cart_line.h"
#include "model/money.h"

TEST(Money, CheckedArithmeticRefusesToWrap) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(checkedAdd(max - 1, 1), max);
    EXPECT_EQ(checkedAdd(max, 1), std::nullopt);
    EXPECT_EQ(checkedAdd(min, -1), std::nullopt);
    EXPECT_EQ(checkedAdd(min, max), -1);
    // An empty left operand stays empty, so a failed step can be handed straight to the next
    // addition.
    EXPECT_EQ(checkedAdd(std::optional<std::int64_t>{}, 1), std::nullopt);
    EXPECT_EQ(checkedMultiply(max / 20, 20), max / 20 * 20);
    EXPECT_EQ(checkedMultiply(max / 20 + 1, 20), std::nullopt);
    // The smallest value has no positive counterpart: its negation would be one above max.
    EXPECT_EQ(checkedMultiply(min, -1), std::nullopt);
    EXPECT_EQ(checkedMultiply(-1, max), -max);
}

TEST(Money, LineTotalIsUnitPriceTimesQuantityUnlessItOverflows) {
    CartLine line;
    line.unitPriceCents = 1195;
    line.quantity = 20;
    EXPECT_EQ(line.lineTotalCents(), 23900);
    line.unitPriceCents = std::numeric_limits<std::int64_t>::max() / 2;
    line.quantity = 3;
    EXPECT_EQ(line.lineTotalCents(), std::nullopt);
}

TEST(Money, SubtotalSumsLineTotalsUnlessAnyStepOverflows) {
    CartLine beef;
    beef.unitPriceCents = 1195;
    beef.quantity = 2;
    CartLine soup;
    soup.unitPriceCents = 595;
    soup.quantity = 1;
    EXPECT_EQ(subtotalCents({}), 0);
    EXPECT_EQ(subtotalCents({beef, soup}), 2985);

    CartLine huge;
    huge.unitPriceCents = std::numeric_limits<std::int64_t>::max() / 20;
    huge.quantity = 20;
    // max / 20 * 20 is 7 below max, so this line alone still fits, but adding the 2390 of the beef
    // line does not.
    EXPECT_TRUE(subtotalCents({huge}));
    EXPECT_EQ(subtotalCents({huge, beef}), std::nullopt) << "the sum overflows";
    huge.quantity = 21;
    EXPECT_EQ(subtotalCents({soup, huge}), std::nullopt) << "a product overflows";
}
