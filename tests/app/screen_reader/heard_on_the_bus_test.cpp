// What a screen-reader customer hears of the screens, read back from the accessibility bus: headings, names that
// carry their row, choices with their state and hints that follow it, and the changes that are announced or sent as
// state changes while nothing moves the focus.
#include <algorithm>

#include "ordering_on_display.h"

namespace screenreader {
namespace {

using HeardOnTheBus = OrderingOnDisplay;

// Where an object stands in the reading, or -1.
long long positionOf(const std::vector<Object>& objects, const std::string& role, const std::string& prefix) {
    const Object* found = firstNamed(objects, role, prefix);
    return found ? found - objects.data() : -1;
}

TEST_F(HeardOnTheBus, MenuRowsAndTheItemScreenReadNameFirstWithHeadingsInThePicturesOrder) {
    auto objects = reader.read();
    // The tab's title is a heading; a row reads its name, then its price, and no drawn arrow.
    EXPECT_NE(firstNamed(objects, "heading", "MENU"), nullptr) << shown(objects);
    const Object* row = firstNamed(objects, "push button", "Italian Beef, $11.95, popular, Sandwiches");
    ASSERT_NE(row, nullptr) << shown(objects);
    EXPECT_EQ(row->description.rfind("Thin-sliced roast beef", 0), 0u) << row->description;
    for (const Object& o : objects) EXPECT_EQ(o.name.find("\u2192"), std::string::npos) << o.name;

    ASSERT_NO_FATAL_FAILURE(whenThere("push button", "Italian Beef, $11.95"));
    objects = readUntil([](const auto& o) { return firstNamed(o, "heading", "ITALIAN BEEF"); });
    // The heart stands at the top of the header, beside the category: it is read there, before the name.
    const long long category = positionOf(objects, "label", "SANDWICHES");
    const long long heart = positionOf(objects, "push button", "Save item");
    const long long name = positionOf(objects, "heading", "ITALIAN BEEF");
    ASSERT_TRUE(category >= 0 && heart >= 0 && name >= 0) << shown(objects);
    EXPECT_LT(category, heart) << shown(objects);
    EXPECT_LT(heart, name) << shown(objects);
    EXPECT_NE(firstNamed(objects, "heading", "CUSTOMIZE"), nullptr) << shown(objects);
    // A disabled button is there to be read, and says it cannot be used.
    const Object* decrease = firstNamed(objects, "push button", "Decrease item quantity");
    ASSERT_NE(decrease, nullptr) << shown(objects);
    EXPECT_FALSE(decrease->has("enabled"));
}

// The category menu is heard as a list named by its button, standing on the chosen entry; the arrows walk it and
// Escape gives the focus back to the button. Back from an item screen gives it back to the row that opened it.
TEST_F(HeardOnTheBus, TheCategoryMenuAndBackGiveTheFocusWhereTheCustomerWas) {
    auto heard = pressUntilFocused("Tab", "push button", "Menu category, All", 4);
    heard = press("space", focusOn("radio button", "All categories"));
    ASSERT_NE(focusedOn(heard, "radio button", "All categories"), nullptr) << "no focus in the menu:\n" << shown(heard);
    auto objects = reader.read();
    const Object* menu = firstNamed(objects, "popup menu", "Menu category");
    ASSERT_NE(menu, nullptr) << shown(objects);
    const Object* chosen = firstNamed(objects, "radio button", "All categories");
    ASSERT_NE(chosen, nullptr) << shown(objects);
    EXPECT_TRUE(chosen->has("checked")) << shown(objects);
    EXPECT_GT(chosen->depth, menu->depth) << shown(objects);
    heard = press("Down", focusOn("radio button", "Popular"));
    ASSERT_NE(focusedOn(heard, "radio button", "Popular"), nullptr) << shown(heard);
    objects = reader.read();
    ASSERT_NE(firstNamed(objects, "radio button", "Popular"), nullptr) << shown(objects);
    EXPECT_FALSE(firstNamed(objects, "radio button", "Popular")->has("checked")) << "an arrow only moves";
    heard = press("Escape", focusOn("push button", "Menu category, All"));
    ASSERT_NE(focusedOn(heard, "push button", "Menu category, All"), nullptr) << shown(heard);

    heard = pressUntilFocused("Tab", "push button", "Italian Beef, $11.95", 3);
    heard = press("Return", focusOn("heading", "ITALIAN BEEF"));
    ASSERT_NE(focusedOn(heard, "heading", "ITALIAN BEEF"), nullptr) << shown(heard);
    heard = press("alt+Left", focusOn("push button", "Italian Beef, $11.95"));
    ASSERT_NE(focusedOn(heard, "push button", "Italian Beef, $11.95"), nullptr)
        << "the focus did not return to the row:\n" << shown(heard);
}

// An alert that opens takes the focus into its field, named by the alert's title; cancelled, it gives the focus
// back to the button that asked for it.
TEST_F(HeardOnTheBus, AnAlertTakesTheFocusAndGivesItBackToItsButton) {
    ASSERT_NO_FATAL_FAILURE(whenThere("push button", "Italian Beef, $11.95"));
    ASSERT_NO_FATAL_FAILURE(whenThere("push button", "Add to bag"));
    ASSERT_NO_FATAL_FAILURE(whenThere("push button", "Bag, 1 item"));
    readUntil([](const auto& o) { return firstNamed(o, "push button", "Save Italian Beef as My Usual"); });
    events();
    auto heard = pressUntilFocused("Tab", "push button", "Save Italian Beef as My Usual", 8);
    heard = press("space", focusOn("text", "Save as My Usual"));
    ASSERT_NE(focusedOn(heard, "text", "Save as My Usual"), nullptr) << "no focus in the alert:\n" << shown(heard);
    // Named by the alert's title, its prompt describing it.
    const auto objects = reader.read();
    const Object* field = firstNamed(objects, "text", "Save as My Usual");
    ASSERT_NE(field, nullptr) << shown(objects);
    EXPECT_EQ(field->description, "Name, such as Tavin's Reuben");
    heard = press("Escape", focusOn("push button", "Save Italian Beef as My Usual"));
    ASSERT_NE(focusedOn(heard, "push button", "Save Italian Beef as My Usual"), nullptr)
        << "the focus did not return to the button:\n" << shown(heard);
}

TEST_F(HeardOnTheBus, FieldsAndChoicesAreNamedByTheirLabelsAndSayTheirState) {
    ASSERT_NO_FATAL_FAILURE(whenThere("push button", "FILTER"));
    auto objects = readUntil([](const auto& o) { return firstNamed(o, "text", "MUST INCLUDE"); });
    const Object* include = firstNamed(objects, "text", "MUST INCLUDE");
    ASSERT_NE(include, nullptr) << shown(objects);
    EXPECT_EQ(include->description, "Example: pastrami, Swiss");
    EXPECT_NE(firstNamed(objects, "heading", "FIND ITEMS BY DESCRIPTION"), nullptr) << shown(objects);
    ASSERT_TRUE(reader.perform("Done", "Press")) << reader.lastError();

    // The compare sheet's rows are check boxes whose hint says what a press does now.
    ASSERT_NO_FATAL_FAILURE(whenThere("push button", "COMPARE"));
    objects = readUntil([](const auto& o) { return firstNamed(o, "check box", "ITALIAN BEEF"); });
    const Object* beef = firstNamed(objects, "check box", "ITALIAN BEEF");
    ASSERT_NE(beef, nullptr) << shown(objects);
    EXPECT_FALSE(beef->has("checked"));
    EXPECT_EQ(beef->description, "Selects this item for comparison");
    events();
    ASSERT_TRUE(reader.perform("ITALIAN BEEF", "Press")) << reader.lastError();
    const auto changes = events([](const auto& e) { return firstEvent(e, "object:state-changed:checked", "check box"); });
    EXPECT_NE(firstEvent(changes, "object:state-changed:checked", "check box", "ITALIAN BEEF", 1), nullptr) << shown(changes);
    objects = reader.read();
    beef = firstNamed(objects, "check box", "ITALIAN BEEF");
    ASSERT_NE(beef, nullptr) << shown(objects);
    EXPECT_TRUE(beef->has("checked"));
    EXPECT_EQ(beef->description, "Removes this item from the comparison");
}

TEST_F(HeardOnTheBus, RowControlsCarryTheirRowAndTheSavedCollectionPickerItsName) {
    ASSERT_NO_FATAL_FAILURE(whenThere("push button", "Add Italian Beef to favorites"));
    ASSERT_NO_FATAL_FAILURE(whenThere("push button", "Italian Beef, $11.95"));
    ASSERT_NO_FATAL_FAILURE(whenThere("push button", "Add to bag"));
    ASSERT_NO_FATAL_FAILURE(whenThere("push button", "Bag, 1 item"));
    auto objects = readUntil([](const auto& o) { return firstNamed(o, "push button", "Remove Italian Beef"); });
    for (const char* control : {"Edit Italian Beef", "Remove Italian Beef", "Save Italian Beef as My Usual",
                                "Increase Italian Beef quantity"})
        EXPECT_NE(firstNamed(objects, "push button", control), nullptr) << control << "\n" << shown(objects);
    EXPECT_NE(firstNamed(objects, "heading", "Your bag"), nullptr) << shown(objects);
    EXPECT_NE(firstNamed(objects, "heading", "YOUR BAG"), nullptr) << shown(objects);

    // Saved as a usual, beside the favourite: the Saved tab offers both under the picker's name.
    ASSERT_NO_FATAL_FAILURE(whenThere("push button", "Save Italian Beef as My Usual"));
    ASSERT_NO_FATAL_FAILURE(whenThere("push button", "Save"));
    ASSERT_NO_FATAL_FAILURE(whenThere("push button", "DONE"));
    ASSERT_NO_FATAL_FAILURE(whenThere("page tab", "Saved"));
    objects = readUntil([](const auto& o) { return firstNamed(o, "panel", "Saved collection"); });
    ASSERT_NE(firstNamed(objects, "panel", "Saved collection"), nullptr) << shown(objects);
    std::vector<std::string> choices;
    for (const Object& o : objects)
        if (o.role == "radio button") choices.push_back(o.name + (o.has("checked") ? " (checked)" : ""));
    EXPECT_EQ(choices.size(), 2u) << shown(objects);
    EXPECT_EQ(std::count_if(choices.begin(), choices.end(), [](const std::string& c) { return c.ends_with("(checked)"); }), 1)
        << shown(objects);
}

TEST_F(HeardOnTheBus, TheSelectedTabAndACheckoutMessageReachTheScreenReader) {
    events();
    ASSERT_NO_FATAL_FAILURE(whenThere("page tab", "Orders"));
    auto heard = events([](const auto& e) { return firstEvent(e, "object:state-changed:selected", "page tab", "Orders", 1); });
    EXPECT_NE(firstEvent(heard, "object:state-changed:selected", "page tab", "Orders", 1), nullptr) << shown(heard);
    EXPECT_NE(firstEvent(heard, "object:state-changed:selected", "page tab", "Menu", 0), nullptr) << shown(heard);
    ASSERT_NO_FATAL_FAILURE(whenThere("page tab", "Menu"));

    // The service turns the checkout down: its words are announced where the customer is.
    service.addFault(loopback::Fault::errorEnvelope("POST", "/api/quotes", 409, "kitchen_closed",
                                                    "The kitchen has just closed for today."));
    ASSERT_NO_FATAL_FAILURE(whenThere("push button", "Italian Beef, $11.95"));
    ASSERT_NO_FATAL_FAILURE(whenThere("push button", "Add to bag"));
    ASSERT_NO_FATAL_FAILURE(whenThere("push button", "Bag, 1 item"));
    ASSERT_NO_FATAL_FAILURE(whenThere("push button", "REVIEW CHECKOUT"));
    events();
    ASSERT_NO_FATAL_FAILURE(whenThere("push button", "CONTINUE TO SECURE PAYMENT"));
    heard = events([](const auto& e) {
        const auto said = announced(e);
        return std::find(said.begin(), said.end(), "The kitchen has just closed for today.") != said.end();
    });
    const auto said = announced(heard);
    EXPECT_NE(std::find(said.begin(), said.end(), "The kitchen has just closed for today."), said.end()) << shown(heard);
}

}  // namespace
}  // namespace screenreader
