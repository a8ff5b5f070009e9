// Menus and confirmation dialogs drop from their button at every width, without dimming the window, in the
// colours the app gives them; alerts stay in the middle, dimming it, with buttons in the app's tint.
#include <gtest/gtest.h>

#include "ui/testing/test_host.h"
#include "ui/ui.h"

namespace ui {
namespace {

const Color kTint = Color::fromHex(u"#631723");
const PopoverStyle kStyle{Color::fromHex(u"#FFF6E5"), Color::fromHex(u"#181A17"), Color::fromHex(u"#631723"), 3};

// A category menu near the top, a "Clear favorites" button that asks first, and one that raises an alert.
struct Page {
    std::shared_ptr<bool> confirming = std::make_shared<bool>(false);
    std::shared_ptr<bool> alerting = std::make_shared<bool>(false);
    std::shared_ptr<int> cleared = std::make_shared<int>(0);
    std::shared_ptr<QString> category = std::make_shared<QString>("All");

    View root() const {
        auto confirm = confirming, alert = alerting;
        auto done = cleared;
        auto chosen = category;
        std::vector<MenuAction> categories;
        for (const char* c : {"All", "Sandwiches", "Sides"})
            categories.push_back(MenuAction{QString::fromLatin1(c), [chosen, c] { *chosen = QString::fromLatin1(c); },
                                            ButtonRole::none, false,
                                            *chosen == QString::fromLatin1(c) ? QStringLiteral("checkmark") : QString()});
        return VStack(HAlign::leading, 12,
                      {Menu(Text("Category: " + *chosen).padding(12).maxWidth(Alignment::leading()).id("menu-label"), categories)
                           .padding(Edges::horizontal, 16),
                       Spacer(),
                       Button("Clear favorites", [confirm] { *confirm = true; }).id("clear").padding(Edges::leading, 40),
                       Button("Rename", [alert] { *alert = true; }).id("rename").padding(Edges::bottom, 60)})
            .maxWidth()
            .maxHeight()
            .confirmationDialog("Remove all favorites?", Binding<bool>::box(confirm),
                                {AlertAction{"Clear favorites", ButtonRole::destructive, [done] { ++*done; }},
                                 AlertAction{"Cancel", ButtonRole::cancel, {}}})
            .alert("Rename My Usual", Binding<bool>::box(alert),
                   {AlertAction{"Cancel", ButtonRole::cancel, {}}, AlertAction{"Save", ButtonRole::none, {}}})
            .tint(kTint)
            .popoverStyle(kStyle);
    }
};

const Element* topLayer(TestHost& host) { return host.tree().layers().back(); }

// Whether a fill the size of the window lies under the top layer (the dimming of what is behind it).
bool dimmed(TestHost& host) {
    for (const auto& command : host.displayList().commands)
        if (const auto* fill = std::get_if<FillShape>(&command);
            fill && fill->shape.rect == Rect{0, 0, host.tree().windowSize().width, host.tree().windowSize().height})
            return true;
    return false;
}

bool drawsFill(TestHost& host, const Rect& frame, Color colour) {
    for (const auto& command : host.displayList().commands)
        if (const auto* fill = std::get_if<FillShape>(&command); fill && fill->shape.rect == frame && fill->paint == Paint(colour))
            return true;
    return false;
}

TEST(Popovers, AMenuDropsFromItsButtonAtEveryWidthWithoutDimmingInTheAppsColours) {
    for (const double width : {390.0, 700.0, 1280.0}) {
        Page page;
        TestHost host([page] { return page.root(); }, {width, 800});
        host.tap(byText("Category: All"));
        ASSERT_EQ(host.presentationCount(), 1) << width;
        const Rect button = host.find(byKey("menu-label")).frame();
        const Rect menu = topLayer(host)->frame;
        EXPECT_NEAR(menu.x, button.x, 0.5) << width;
        EXPECT_NEAR(menu.y, button.maxY() + 4, 0.5) << width;
        EXPECT_LE(menu.width, 320) << width;
        EXPECT_FALSE(dimmed(host)) << width;
        // A square panel of the app's colours with its outline; the chosen entry marked in the tint.
        EXPECT_TRUE(drawsFill(host, menu, kStyle.background)) << width;
        EXPECT_EQ(host.find(byText("Sandwiches")).color(), kStyle.foreground) << width;
        EXPECT_EQ(host.find(byRole(Role::symbol)).color(), kTint) << width;
        host.tap(byText("Sandwiches"));
        EXPECT_EQ(*page.category, "Sandwiches");
        EXPECT_EQ(host.presentationCount(), 0);
    }
}

// A button near the window's foot: the menu rises above it, still at its leading edge.
TEST(Popovers, AMenuWithNoRoomBelowItsButtonRisesAboveIt) {
    TestHost host(VStack({Spacer(), Menu(Text("Manage").padding(12).id("manage"),
                                         {MenuAction{"Rename", [] {}}, MenuAction{"Delete", [] {}, ButtonRole::destructive}})
                                        .padding(Edges::leading, 300)}),
                  {390, 600});
    host.tap(byText("Manage"));
    const Rect button = host.find(byKey("manage")).frame();
    const Rect menu = topLayer(host)->frame;
    EXPECT_NEAR(menu.maxY(), button.y - 4, 0.5);
    EXPECT_NEAR(menu.maxX(), 390 - 8, 0.5) << "kept in the window";
    EXPECT_GE(menu.width, 200) << "a narrow button's menu still reads";
    EXPECT_EQ(host.find(byText("Delete")).color(), Color::red());
}

TEST(Popovers, AConfirmationDialogIsAPopoverAtTheButtonThatAskedForIt) {
    for (const double width : {390.0, 1280.0}) {
        Page page;
        TestHost host([page] { return page.root(); }, {width, 800});
        host.tap(byText("Clear favorites"));
        ASSERT_EQ(host.presentationCount(), 1);
        const Rect button = host.find(byKey("clear")).frame();
        const Rect dialog = topLayer(host)->frame;
        EXPECT_NEAR(dialog.x, button.x, 0.5) << width;
        EXPECT_NEAR(dialog.maxY(), button.y - 4, 0.5) << width << ": above it, there is no room below";
        EXPECT_FALSE(dimmed(host)) << width;
        EXPECT_TRUE(drawsFill(host, dialog, kStyle.background)) << width;
        // Its title, and its buttons with their roles: the destructive one red, the cancel one in the tint.
        EXPECT_TRUE(host.exists(within(byRole(Role::dialog), byText("Remove all favorites?"))));
        EXPECT_EQ(host.find(within(byRole(Role::dialog), byText("Clear favorites"))).color(), Color::red());
        EXPECT_EQ(host.find(within(byRole(Role::dialog), byText("Cancel"))).color(), kTint);
        host.tap(within(byRole(Role::dialog), byText("Clear favorites")));
        EXPECT_EQ(*page.cleared, 1);
        EXPECT_EQ(host.presentationCount(), 0);
    }
}

// A dialog no press asked for (a flag set by a task) has no button to drop from: it keeps the window's middle on a
// wide window and the foot on a narrow one, over the dimmed window.
TEST(Popovers, ADialogAskedForByNoPressSitsWhereItAlwaysDid) {
    Page page;
    *page.confirming = true;
    TestHost host([page] { return page.root(); }, {1280, 800});
    EXPECT_NEAR(topLayer(host)->frame.midX(), 640, 0.5);
    EXPECT_TRUE(dimmed(host));
}

TEST(Popovers, AnAlertStaysInTheMiddleOverTheDimmedWindowWithButtonsInTheTint) {
    Page page;
    TestHost host([page] { return page.root(); }, {1280, 800});
    host.tap(byText("Rename"));
    ASSERT_EQ(host.presentationCount(), 1);
    EXPECT_NEAR(topLayer(host)->frame.midX(), 640, 0.5);
    EXPECT_TRUE(dimmed(host));
    EXPECT_EQ(host.find(within(byRole(Role::alert), byText("Save"))).color(), kTint);
    EXPECT_EQ(host.find(within(byRole(Role::alert), byText("Cancel"))).color(), kTint);
}

}  // namespace
}  // namespace ui
