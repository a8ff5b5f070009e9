/*
 * Runs a table of texts through the two identifier checks and a short list of items through the
 * look-up by id. Both checks must judge the text from its first character to its last, so the
 * table adds a line break, a space or one character too many to ids that would otherwise pass.
 */
#include <gtest/gtest.h>

#include "model/identifiers.h"
#include "model/menu/menu_item.h"
#include "model_test_support.h"

TEST(Identifiers, MatchTheWholeText) {
    // One letter and 119 hyphens make 120 characters, the longest menu item id accepted; the row
    // with "x" appended has 121 and must fail.
    const QString id120 = QStringLiteral("a") + QString(119, u'-');
    struct Case {
        QString id;
        bool menuItem;
        bool order;
    };
    const Case cases[] = {
        {"italian-beef", true, false},
        {"Beef_2", true, false},
        {id120, true, false},
        {id120 + "x", false, false},
        {"-beef", false, false},
        {"_beef", false, false},
        {"", false, false},
        {"beef\n", false, false},
        {"beef ", false, false},
        {"caf\u00E9", false, false},
        {"QD-0123456789ABCDEF0123", true, true},
        {"QD-0123456789ABCDEF0123\n", false, false},
        {"QD-0123456789ABCDEF0123\r\n", false, false},
        {"QD-0123456789abcdef0123", true, false},
        {"QD-0123456789ABCDEF012", true, false},
        {"QD-0123456789ABCDEF01234", true, false},
        {"xQD-0123456789ABCDEF0123", true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isValidMenuItemID(c.id), c.menuItem) << c.id.toStdString();
        EXPECT_EQ(isValidOrderID(c.id), c.order) << c.id.toStdString();
    }
}

TEST(Identifiers, MenuLookUpTakesTheFirstOfRepeatedIds) {
    MenuItem first;
    first.id = "x";
    first.name = "First";
    MenuItem second = first;
    second.name = "Second";
    MenuItem other;
    other.id = "y";
    // Three items under two ids give two entries, and the later "Second" must not replace "First".
    const auto byID = menuItemsByID({first, other, second});
    EXPECT_EQ(byID.size(), 2);
    EXPECT_EQ(byID.value("x").name, "First");
}
