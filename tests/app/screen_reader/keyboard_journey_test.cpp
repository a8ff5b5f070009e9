// The keyboard-only road of a screen-reader customer from the menu to the payment step, read back from the
// accessibility bus after every key: each screen change is heard as the focus moving into the new screen and back
// to what opened it, choices are heard with their state, the price slider with its amount, and the changes nothing
// moves the focus to are announced. The whole road takes at most 45 keys.
#include "ordering_on_display.h"

namespace screenreader {
namespace {

constexpr int kMostKeys = 45;

using KeyboardJourney = OrderingOnDisplay;

TEST_F(KeyboardJourney, FromTheMenuToThePaymentStep) {
    // The item screen, heard by the item's name; a size chosen in its group.
    auto heard = pressUntilFocused("Tab", "push button", "Italian Beef, $11.95", 6);
    heard = press("Return", focusOn("heading", "ITALIAN BEEF"));
    ASSERT_NE(focusedOn(heard, "heading", "ITALIAN BEEF"), nullptr) << "no focus on the item screen:\n" << shown(heard);
    heard = pressUntilFocused("Tab", "push button", "SIZE", 3);
    heard = press("space", [](const auto& e) { return !announced(e).empty(); });
    EXPECT_EQ(announced(heard), std::vector<std::string>{"expanded"}) << shown(heard);
    heard = pressUntilFocused("Tab", "radio button", "Large", 3);
    heard = press("space", [](const auto& e) { return firstEvent(e, "object:state-changed:checked", "radio button", "Large", 1); });
    EXPECT_NE(firstEvent(heard, "object:state-changed:checked", "radio button", "Large", 1), nullptr) << shown(heard);
    EXPECT_NE(firstEvent(heard, "object:state-changed:checked", "radio button", "Regular", 0), nullptr) << shown(heard);
    auto objects = reader.read();
    ASSERT_NE(firstNamed(objects, "radio button", "Large"), nullptr) << shown(objects);
    EXPECT_TRUE(firstNamed(objects, "radio button", "Large")->has("checked")) << shown(objects);
    EXPECT_FALSE(firstNamed(objects, "radio button", "Regular")->has("checked")) << shown(objects);

    // One more, then into the bag: both heard without the focus moving; the screen closes back to its row.
    heard = pressUntilFocused("Tab", "push button", "Increase item quantity", 12);
    heard = press("space", [](const auto& e) { return !announced(e).empty(); });
    EXPECT_EQ(announced(heard), std::vector<std::string>{"Item quantity 2"}) << shown(heard);
    heard = pressUntilFocused("Tab", "push button", "Add to bag", 2);
    heard = press("space", focusOn("push button", "Italian Beef, $11.95"));
    EXPECT_EQ(announced(heard), std::vector<std::string>{"ADDED TO BAG"}) << shown(heard);
    ASSERT_NE(focusedOn(heard, "push button", "Italian Beef, $11.95"), nullptr)
        << "the focus did not return to the row:\n" << shown(heard);

    // A price limit in the filter sheet: the sheet is heard by its title, the slider by its amount.
    heard = pressUntilFocused("shift+Tab", "push button", "FILTER", 2);
    heard = press("space", focusOn("heading", "Menu filters"));
    ASSERT_NE(focusedOn(heard, "heading", "Menu filters"), nullptr) << "no focus in the sheet:\n" << shown(heard);
    heard = press("shift+Tab", focusOn("check box", "Set a maximum starting price"));
    ASSERT_NE(focusedOn(heard, "check box", "Set a maximum starting price"), nullptr) << shown(heard);
    heard = press("space", [](const auto& e) { return firstEvent(e, "object:state-changed:checked", "check box"); });
    EXPECT_NE(firstEvent(heard, "object:state-changed:checked", "check box", "Set a maximum starting price", 1), nullptr)
        << shown(heard);
    heard = press("Tab", focusOn("slider", "Maximum starting price, Up to $"));
    const Event* slider = focusedOn(heard, "slider", "Maximum starting price, Up to $");
    ASSERT_NE(slider, nullptr) << shown(heard);
    // Read as money, not as a number of cents.
    EXPECT_TRUE(slider->name.ends_with(".00") || slider->name.ends_with(".50")) << slider->name;
    const std::string highest = slider->name;
    heard = press("Left", [](const auto& e) { return firstEvent(e, "object:property-change:accessible-value", "slider"); });
    const Event* moved = firstEvent(heard, "object:property-change:accessible-value", "slider", "Maximum starting price, Up to $");
    ASSERT_NE(moved, nullptr) << shown(heard);
    EXPECT_NE(moved->name, highest) << "the slider's amount did not change: " << highest;
    heard = press("Escape", focusOn("push button", "FILTER"));
    ASSERT_NE(focusedOn(heard, "push button", "FILTER"), nullptr) << "the focus did not return to FILTER:\n" << shown(heard);

    // The bag, heard by its title; checkout, heard by its own.
    heard = pressUntilFocused("shift+Tab", "push button", "Bag, 2 items", 3);
    heard = press("space", focusOn("heading", "Your bag"));
    ASSERT_NE(focusedOn(heard, "heading", "Your bag"), nullptr) << "no focus in the bag:\n" << shown(heard);
    heard = pressUntilFocused("shift+Tab", "push button", "REVIEW CHECKOUT", 2);
    heard = press("space", focusOn("heading", "Checkout"));
    ASSERT_NE(focusedOn(heard, "heading", "Checkout"), nullptr) << "no focus on checkout:\n" << shown(heard);

    // The latest pickup time offered, then on to payment.
    heard = pressUntilFocused("shift+Tab", "push button", "CONTINUE TO SECURE PAYMENT", 3);
    heard = press("shift+Tab", [](const auto& e) { return firstEvent(e, "focus:", "radio button"); });
    const Event* slot = firstEvent(heard, "focus:", "radio button");
    ASSERT_NE(slot, nullptr) << shown(heard);
    EXPECT_EQ(slot->name.find("Available pickup time"), slot->name.size() - std::string("Available pickup time").size())
        << slot->name;
    const std::string time = slot->name;
    heard = press("space", [&](const auto& e) { return firstEvent(e, "object:state-changed:checked", "radio button", time, 1); });
    EXPECT_NE(firstEvent(heard, "object:state-changed:checked", "radio button", time, 1), nullptr) << shown(heard);
    objects = reader.read();
    ASSERT_NE(firstNamed(objects, "radio button", time), nullptr) << shown(objects);
    EXPECT_TRUE(firstNamed(objects, "radio button", time)->has("checked")) << shown(objects);
    ASSERT_NE(firstNamed(objects, "radio button", "AS SOON AS POSSIBLE"), nullptr) << shown(objects);
    EXPECT_FALSE(firstNamed(objects, "radio button", "AS SOON AS POSSIBLE")->has("checked")) << shown(objects);
    heard = pressUntilFocused("Tab", "push button", "CONTINUE TO SECURE PAYMENT", 2);
    // The payment page goes to the browser; the screen, now waiting for payment, is heard by its title. The focus
    // lands on it; or, when the pressed button went away a moment before the screen changed (a loaded machine), the
    // focus fell to the title the screen had then, and that focused title is heard taking its new name.
    const auto paymentHeard = [](const std::vector<Event>& e) {
        return focusedOn(e, "heading", "Secure payment") ||
               (focusedOn(e, "heading", "") &&
                firstEvent(e, "object:property-change:accessible-name", "heading", "Secure payment"));
    };
    heard = press("space", paymentHeard);
    ASSERT_TRUE(paymentHeard(heard)) << shown(heard);
    objects = readUntil([](const auto& o) {
        const Object* title = firstNamed(o, "heading", "Secure payment");
        return title && title->has("focused");
    });
    ASSERT_NE(firstNamed(objects, "heading", "Secure payment"), nullptr) << shown(objects);
    EXPECT_TRUE(firstNamed(objects, "heading", "Secure payment")->has("focused")) << shown(objects);
    readUntil([&](const auto&) { return !opener.opened().isEmpty(); });
    ASSERT_EQ(service.orderIDs().size(), 1u);
    EXPECT_EQ(opener.opened().toStdString(), service.origin() + "/pay/" + service.orderIDs().front());

    EXPECT_LE(keys.count(), kMostKeys);
    RecordProperty("keys", keys.count());
    std::printf("The journey took %d keys.\n", keys.count());
}

}  // namespace
}  // namespace screenreader
