// How the screen closes itself after a commit when it was pushed, and what the confirmation looks like.
#include <chrono>

#include "item_screen_harness.h"

namespace itemtest {
namespace {

using namespace std::chrono_literals;
using ui::byKey;
using ui::byRole;
using ui::byText;

void chooseBreadAndSpread(ui::TestHost& host) {
    host.tap(byKey("rye"));
    host.tap(byKey("mustard"));
}

TEST(ItemPresentation, APushedScreenReturnsToItsCallerAfterTheConfirmation) {
    ItemScreen screen;
    ui::TestHost& h = screen.pushScreen(sandwich());
    EXPECT_TRUE(h.exists(byText("REUBEN")));
    chooseBreadAndSpread(h);
    h.tap(byRole(ui::Role::button, "Add to bag $12.00"));
    const ui::Found toast = h.find(byText("ADDED TO BAG"));
    EXPECT_EQ(toast.color(), ui::Color::white());
    h.advance(650ms);
    EXPECT_FALSE(screen.sheet->isPushed.get());
    EXPECT_TRUE(h.exists(byText("Menu home")));
    EXPECT_EQ(screen.store->cart->size(), 1);
}

TEST(ItemPresentation, GoingBackBeforeTheCloseLeavesTheNextPushedScreenOpen) {
    ItemScreen screen;
    ui::TestHost& h = screen.pushScreen(sandwich());
    chooseBreadAndSpread(h);
    h.tap(byRole(ui::Role::button, "Add to bag $12.00"));
    h.back();
    screen.sheet->isPushed = true;  // the customer opens the item again at once
    h.settle();
    EXPECT_TRUE(h.exists(byText("REUBEN")));
    h.advance(2s);
    EXPECT_TRUE(screen.sheet->isPushed.get());
    EXPECT_TRUE(h.exists(byText("REUBEN")));
    EXPECT_FALSE(h.exists(byText("ADDED TO BAG")));
}

}  // namespace
}  // namespace itemtest
