// Typing into the item screen's fields key by key in the real window, as a customer does: every character
// arrives and the field keeps its editor and the keyboard focus while the page changes around it.
#include <QFile>

#include "item_screen_harness.h"
#include "model/menu/bundled_menu.h"
#include "support/store_arranger.h"
#include "ui/testing/window_test_host.h"

using testsupport::arrange;

namespace itemtest {
namespace {

using ui::byKey;
using ui::byPlaceholder;
using ui::byText;

MenuItem shippedItem(const QString& name) {
    QFile file(QStringLiteral(QD_CATALOGUE_PATH));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "the shipped catalogue cannot be read";
        return {};
    }
    const auto items = BundledMenu::loadItems(file.readAll());
    if (items)
        for (const MenuItem& item : *items)
            if (item.name == name) return item;
    ADD_FAILURE() << "the shipped catalogue has no " << name.toStdString();
    return {};
}

// The item screen in a sheet of the real window, on the harness's in-memory store.
class ItemTyping : public ::testing::Test {
protected:
    ui::WindowTestHost& open(const MenuItem& item) {
        arrange(screen.store->menu, QList<MenuItem>{item});
        auto shell = screen.sheet;
        auto s = screen.store;
        window = std::make_unique<ui::WindowTestHost>([shell, s, item] {
            return ui::Text(QStringLiteral("Underneath"))
                .sheet(ui::bind(shell->isPresented), [item] { return itemDetailScreen(item); })
                .environmentObject(s)
                .environmentObject(shell);
        });
        return *window;
    }

    ItemScreen screen;
    std::unique_ptr<ui::WindowTestHost> window;
};

// The reported case: with SIZE open, the first key hides the required groups and moves the field up the page.
TEST_F(ItemTyping, IngredientSearchKeepsEveryKeyWhileTheRequiredGroupsGo) {
    ui::WindowTestHost& w = open(shippedItem(QStringLiteral("Italian Beef")));
    w.tap(byText("SIZE"));
    ASSERT_TRUE(w.exists(byText("Large")));
    const double before = w.find(byPlaceholder("Search every ingredient")).frame().y;

    w.typeKeys(byPlaceholder("Search every ingredient"), QStringLiteral("pep"));

    EXPECT_EQ(w.editorText(byPlaceholder("Search every ingredient")), QStringLiteral("pep"));
    EXPECT_LT(w.find(byPlaceholder("Search every ingredient")).frame().y, before);  // it did move
    EXPECT_FALSE(w.exists(byKey("beef-size")));
    EXPECT_TRUE(w.exists(byKey("beef-sweet")));
    EXPECT_FALSE(w.exists(byKey("beef-hot")));
    EXPECT_FALSE(w.exists(byKey("beef-extra-meat")));

    // Clearing it key by key brings the required groups back, still in the one editor.
    for (int i = 0; i < 3; ++i) w.pressKey(Qt::Key_Backspace);
    EXPECT_EQ(w.editorText(byPlaceholder("Search every ingredient")), QString());
    EXPECT_TRUE(w.exists(byKey("beef-size")));
    EXPECT_TRUE(w.focusedField().has_value());
    w.typeKeys(byPlaceholder("Search every ingredient"), QStringLiteral("gravy"));
    EXPECT_TRUE(w.exists(byKey("beef-jus-cup")));
    EXPECT_FALSE(w.exists(byKey("beef-sweet")));
}

TEST_F(ItemTyping, KitchenNoteKeepsEveryKeyAndItsCount) {
    ui::WindowTestHost& w = open(shippedItem(QStringLiteral("Italian Beef")));
    w.tap(byText("KITCHEN NOTE"));
    const QString note = QStringLiteral("Extra crispy, please\nno onions \u2013 thanks");
    w.typeKeys(byPlaceholder("Optional request"), note);
    EXPECT_TRUE(w.exists(byText(QString::number(note.size()) + QStringLiteral(" / 180"))));
}

}  // namespace
}  // namespace itemtest
