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

// With motion on, the confirmation slides down from the top edge while fading in, in the standard animation of the
// commit (0.35 s), well before the screen closes.
TEST(ItemPresentation, WithMotionTheConfirmationSlidesInFromTheTop) {
    ItemScreen screen;
    ui::TestHost& h = screen.pushScreen(sandwich());
    h.tree().setMotionEnabled(true);
    chooseBreadAndSpread(h);
    h.tap(byRole(ui::Role::button, "Add to bag $12.00"));
    const ui::Rect placed = h.find(byText("ADDED TO BAG")).frame();
    const auto drawn = [&h]() -> std::optional<std::pair<ui::Rect, double>> {
        std::vector<double> opacity{1};
        for (const auto& command : h.displayList().commands) {
            if (const auto* push = std::get_if<ui::PushOpacity>(&command)) opacity.push_back(opacity.back() * push->opacity);
            else if (std::holds_alternative<ui::PopOpacity>(command)) opacity.pop_back();
            else if (const auto* run = std::get_if<ui::TextRun>(&command); run && run->text == "ADDED TO BAG")
                return std::pair(run->frame, opacity.back());
        }
        return std::nullopt;
    };
    ASSERT_TRUE(drawn());
    EXPECT_LT(drawn()->first.y, placed.y - 40) << "above its place at first";
    EXPECT_LT(drawn()->second, 0.01);
    h.advance(175ms);
    EXPECT_GT(drawn()->first.y, placed.y - 40);
    EXPECT_LT(drawn()->first.y, placed.y);
    EXPECT_NEAR(drawn()->second, 0.5, 0.05);
    h.advance(200ms);
    EXPECT_EQ(drawn()->first, placed);
    EXPECT_DOUBLE_EQ(drawn()->second, 1);
    h.advance(300ms);
    EXPECT_FALSE(screen.sheet->isPushed.get());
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
