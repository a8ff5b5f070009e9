/*
 * Checks an index that maps item ids to their places in a menu and marks the ids that occur more
 * than once. Each test builds a menu from bare ids, then the index from that menu, and hands the
 * same menu to every find, which gives the first place or nothing.
 */
#include <gtest/gtest.h>

#include "screens/menu/menu_id_index.h"

namespace {

QList<MenuItem> itemsWithIDs(const QStringList& ids) {
    QList<MenuItem> menu;
    for (const QString& id : ids) {
        MenuItem item;
        item.id = id;
        menu << item;
    }
    return menu;
}

TEST(MenuIDIndex, FindsTheFirstPlaceOfEachIDAndMarksSharedOnes) {
    const QList<MenuItem> menu = itemsWithIDs({"a", "b", "a", "c", "a", "b"});
    const MenuIDIndex index(menu);
    EXPECT_EQ(index.find(menu, "a"), 0);
    EXPECT_EQ(index.find(menu, "b"), 1);
    EXPECT_EQ(index.find(menu, "c"), 3);
    EXPECT_EQ(index.find(menu, "d"), std::nullopt);
    EXPECT_EQ(index.find(menu, ""), std::nullopt);
    const bool shared[] = {true, true, true, false, true, true};
    for (qsizetype i = 0; i < menu.size(); ++i) EXPECT_EQ(index.isShared(i), shared[i]) << i;
}

TEST(MenuIDIndex, AnEmptyMenuFindsNothing) {
    const QList<MenuItem> menu;
    EXPECT_EQ(MenuIDIndex(menu).find(menu, "a"), std::nullopt);
}

// Enough ids that many share a slot and runs of probes wrap around the table's end.
TEST(MenuIDIndex, ALongMenuFindsEveryID) {
    QStringList ids;
    for (int i = 0; i < 5000; ++i) ids << QStringLiteral("item-%1").arg(i);
    // Repeats the id at place 17 as place 5000. The loop must still find 17 for it, and both
    // places count as shared, while their neighbour 16 does not.
    ids << QStringLiteral("item-17");
    const QList<MenuItem> menu = itemsWithIDs(ids);
    const MenuIDIndex index(menu);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(index.find(menu, ids[i]), i);
    EXPECT_EQ(index.find(menu, "item-5000"), std::nullopt);
    EXPECT_TRUE(index.isShared(17));
    EXPECT_TRUE(index.isShared(5000));
    EXPECT_FALSE(index.isShared(16));
}

}  // namespace
