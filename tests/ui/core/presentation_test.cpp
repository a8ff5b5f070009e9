/*
 * Checks that tabs, navigation stacks, sheets, alerts and confirmation dialogs follow the state
 * they are bound to and write it back when the user acts. Several tests share one small app,
 * content(), whose state lives in a Store: they write a field, settle the host and look at the
 * screen, or act on the screen and read the field. Others bind to plain shared boxes, which
 * nothing observes, so a test that writes one directly asks for the rebuild itself. Static members
 * let the tests see into screens that the tree creates.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "ui/testing/test_host.h"
#include "ui/ui.h"

namespace {

using namespace ui;

// The state behind content(). Each field is given the store as its owner, so a write to it is
// noticed without setNeedsRebuild; a test still has to settle the host before it looks at the
// result.
class Store : public ObservableObject {
public:
    Published<int> selectedTab{this, 0};
    Published<bool> isCartPresented{this, false};
    // Doubles as a navigation flag: holding a value means the item's screen is pushed on the menu,
    // and going back empties it.
    Published<std::optional<QString>> requestedItem{this};
    Published<bool> showAlert{this, false};
    Published<QString> usualName{this, ""};
};

// The value a link pushes. The stack picks the screen by this type, through
// navigationDestination<Dish>.
struct Dish {
    QString name;
    bool operator==(const Dish&) const = default;
};

// A screen that closes itself, and counts how often its close runs.
class CartScreen : public Component {
public:
    // The action handed to the latest body run. It is static because the tree owns the screen, and
    // it outlives the sheet so that a test can call it once the sheet has closed.
    static inline DismissAction lastDismiss;
    View body() override {
        lastDismiss = dismiss();
        return VStack({Text("Bag"), Button("Done", [this] { dismiss()(); })}).navigationTitle("Your bag");
    }
};

// Pushes screens in both ways a stack offers: by value, where the link carries a Dish, and by
// flag, where requestedItem holds something. It needs a Store handed down by a view above it;
// without one, building it throws std::logic_error.
class MenuScreen : public Component {
public:
    View body() override {
        auto& store = environmentObject<Store>();
        return VStack({Text("Menu home"), NavigationLink("Rye", Dish{"Rye"}),
                       Button("Open bag", [&store] { store.isCartPresented = true; })})
            .navigationTitle("Menu")
            .toolbar({ToolbarItem{ToolbarPlacement::trailing, Button("Filter", [] {})}})
            .toolbarBackground(Color::fromHex(u"#F8CC46"))
            .navigationDestination<Dish>([](const Dish& d) { return Text("Dish " + d.name).navigationTitle(d.name); })
            .navigationDestination(isPresent(bind(store.requestedItem)), [&store] {
                // The fallback keeps the builder harmless if it runs while no item is set.
                return Text("Item " + store.requestedItem->value_or(QString()));
            });
    }
};

// The sheet and the alert hang on the TabView rather than on a tab, so changing tabs leaves them
// up. Each tab has a NavigationStack of its own and therefore its own path. The store is handed
// down outermost, which is how MenuScreen finds it.
View content(const std::shared_ptr<Store>& store) {
    return TabView(bind(store->selectedTab),
                   {Tab{0, "Menu", "list.bullet", NavigationStack(Screen<MenuScreen>())},
                    Tab{1, "Saved", "heart.fill", NavigationStack(Text("Saved list"))},
                    Tab{2, "Orders", "clock.arrow.circlepath", NavigationStack(Text("Orders list"))},
                    Tab{3, "Visit", "mappin.and.ellipse", NavigationStack(Text("Visit page"))}})
        .tint(Color::fromHex(u"#631723"))
        .tabBarBackground(Color::fromHex(u"#F8CC46"))
        .sheet(bind(store->isCartPresented), [] { return NavigationStack(Screen<CartScreen>()); })
        .alertWithField("Name this usual", bind(store->showAlert), "Usual name", bind(store->usualName),
                        {AlertAction{"Cancel", ButtonRole::cancel, {}}, AlertAction{"Save", ButtonRole::none, {}}})
        .environmentObject(store);
}

TEST(Presentation, TabsFollowTheSelectionBothWays) {
    auto store = std::make_shared<Store>();
    TestHost host([store] { return content(store); });
    EXPECT_TRUE(host.exists(byText("Menu home")));
    EXPECT_EQ(host.findAll(byRole(Role::tabItem)).size(), 4u);
    // One way: the store changes and the screen follows. The tap on "Visit" below goes the other
    // way, from the screen to the store.
    store->selectedTab = 2;
    host.settle();
    EXPECT_TRUE(host.exists(byText("Orders list")));
    EXPECT_FALSE(host.exists(byText("Menu home")));
    host.tap(byRole(Role::tabItem, "Visit"));
    EXPECT_EQ(store->selectedTab.get(), 3);
    EXPECT_EQ(host.find(byRole(Role::tabItem, "Visit")).color(), Color::fromHex(u"#631723"));
    // The tab bar sits at the bottom of the window.
    EXPECT_DOUBLE_EQ(host.find(byRole(Role::tabItem, "Menu")).frame().maxY(), 844);
}

// Counts taps in the instance and body runs across all instances. The first shows whether the
// instance was kept, the second whether it was rebuilt; the second is never reset, so tests
// compare it with an earlier reading.
class Tally : public Component {
public:
    static inline int bodies = 0;
    Published<int> taps{this, 0};
    View body() override {
        ++bodies;
        return Button(QString("tally %1").arg(taps.get()), [this] { taps = taps + 1; });
    }
};

TEST(Presentation, HiddenTabsKeepTheirStateWithoutBeingRebuilt) {
    // Starts on the Saved tab, so the log opens with the tally appearing.
    auto tab = std::make_shared<int>(1);
    std::vector<QString> log;
    TestHost host([&, tab] {
        return TabView(Binding<int>::box(tab),
                       {Tab{0, "Menu", "list.bullet", Text("menu")},
                        Tab{1, "Saved", "heart.fill",
                            Screen<Tally>().onAppear([&] { log.push_back("appear"); }).onDisappear([&] { log.push_back("disappear"); })}});
    });
    host.tap(byText("tally 0"));
    host.tap(byRole(Role::tabItem, "Menu"));
    // The exact list also shows that the rebuild after the tap did not report a second appearance.
    EXPECT_EQ(log, (std::vector<QString>{"appear", "disappear"}));
    const int bodies = Tally::bodies;
    // Forced rebuilds while the tally is hidden must not run its body.
    for (int i = 0; i < 3; ++i) {
        host.tree().setNeedsRebuild();
        host.settle();
    }
    EXPECT_EQ(Tally::bodies, bodies);
    host.tap(byRole(Role::tabItem, "Saved"));
    // A fresh instance would read "tally 0"; the 1 is the tap made before the tab was hidden.
    EXPECT_TRUE(host.exists(byText("tally 1")));
    EXPECT_EQ(log.back(), "appear");
}

TEST(Presentation, NavigationPushesByValueAndByFlagAndKeepsEachTabsPath) {
    auto store = std::make_shared<Store>();
    TestHost host([store] { return content(store); });
    EXPECT_TRUE(host.exists(byRole(Role::header, "Menu")));
    EXPECT_TRUE(host.exists(byText("Filter")));
    host.tap(byText("Rye"));
    EXPECT_TRUE(host.exists(byText("Dish Rye")));
    EXPECT_TRUE(host.exists(byRole(Role::header, "Rye")));
    EXPECT_FALSE(host.exists(byText("Menu home")));
    // Switching tabs and back keeps the pushed screen.
    host.tap(byRole(Role::tabItem, "Saved"));
    host.tap(byRole(Role::tabItem, "Menu"));
    EXPECT_TRUE(host.exists(byText("Dish Rye")));
    host.back();
    EXPECT_TRUE(host.exists(byText("Menu home")));
    // At the root of the stack there is nothing to go back to, so no button is offered.
    EXPECT_FALSE(host.exists(byRole(Role::backButton)));

    // Pushed while a flag holds; going back clears it.
    store->requestedItem = QString("ham");
    host.settle();
    EXPECT_TRUE(host.exists(byText("Item ham")));
    host.back();
    EXPECT_EQ(store->requestedItem.get(), std::nullopt);
    EXPECT_TRUE(host.exists(byText("Menu home")));
}

TEST(Presentation, SheetsCoverTheTabsAndDismissCloseOnlyTheirOwnView) {
    auto store = std::make_shared<Store>();
    TestHost host([store] { return content(store); });
    host.tap(byText("Open bag"));
    EXPECT_EQ(host.presentationCount(), 1);
    EXPECT_TRUE(host.exists(byRole(Role::sheet)));
    EXPECT_TRUE(host.exists(byRole(Role::header, "Your bag")));
    // The host reports a tap on a covered view as a test failure. The macro swallows that failure
    // and demands that its message contains this text.
    EXPECT_NONFATAL_FAILURE(host.tap(byText("Rye")), "covered by a presentation");
    store->selectedTab = 1;  // the tab beneath changes, the sheet stays
    host.settle();
    EXPECT_EQ(host.presentationCount(), 1);
    EXPECT_TRUE(host.exists(byText("Saved list")));
    host.tap(byText("Done"));
    EXPECT_FALSE(store->isCartPresented.get());
    EXPECT_EQ(host.presentationCount(), 0);

    // Once the sheet is gone its dismiss does nothing, even to a sheet shown again later.
    DismissAction stale = CartScreen::lastDismiss;
    EXPECT_FALSE(stale.isActive());
    store->isCartPresented = true;
    host.settle();
    // The sheet now showing is a new one, so the old action must not touch the flag. Settling
    // afterwards gives a wrong close the chance to show.
    stale();
    host.settle();
    EXPECT_TRUE(store->isCartPresented.get());
    host.dismiss();  // the swipe down
    EXPECT_FALSE(store->isCartPresented.get());
}

// The second argument of sheet() gives the item's identity, here the dish's name. A new name means
// a new sheet with fresh state, not the old one with other content.
TEST(Presentation, SheetBoundToAnItemIsReplacedWhenTheItemChanges) {
    auto item = std::make_shared<std::optional<Dish>>();
    class Counted : public Component {
    public:
        // Shows its name and its tap count together, so one text tells both which item it belongs
        // to and whether its state is fresh.
        explicit Counted(QString n) : name(std::move(n)) {}
        QString name;
        Published<int> taps{this, 0};
        View body() override { return Button(QString("%1 %2").arg(name).arg(taps.get()), [this] { taps = taps + 1; }); }
    };
    TestHost host([item] {
        return Text("base").sheet<Dish>(Binding<std::optional<Dish>>::box(item), [](const Dish& d) { return d.name; },
                                        [](const Dish& d) { return Screen<Counted>(d.name); });
    });
    *item = Dish{"Rye"};
    host.tree().setNeedsRebuild();
    host.tap(byText("Rye 0"));
    EXPECT_TRUE(host.exists(byText("Rye 1")));
    *item = Dish{"Ham"};
    host.tree().setNeedsRebuild();
    host.settle();
    // The count is back at 0: the tap made on the Rye sheet was not carried over.
    EXPECT_TRUE(host.exists(byText("Ham 0")));
    host.dismiss();
    // Dismissing empties the optional itself, as there is no separate flag to clear.
    EXPECT_FALSE(item->has_value());
}

// An alert button can wait for a valid entry: dimmed and deaf to taps until its screen enables it.
TEST(Presentation, AnAlertActionFollowsItsDisabledFlag) {
    auto shown = std::make_shared<bool>(true);
    auto name = std::make_shared<QString>();
    int saved = 0;
    TestHost host([&, shown, name] {
        return Text("Usuals").alertWithField(
            "Rename", Binding<bool>::box(shown), "Usual name",
            {[name] { return *name; }, [name](QString v) { *name = std::move(v); }},
            {AlertAction{"Cancel", ButtonRole::cancel, {}},
             AlertAction{"Save", ButtonRole::none, [&] { ++saved; }, name->trimmed().isEmpty()}});
    });
    EXPECT_FALSE(host.find(byRole(Role::button, "Save")).isEnabled());
    EXPECT_NONFATAL_FAILURE(host.tap(byRole(Role::button, "Save")), "is disabled");
    // The refused tap neither ran the action nor closed the alert.
    EXPECT_EQ(saved, 0);
    EXPECT_TRUE(*shown);

    host.type(byPlaceholder("Usual name"), "Lunch");
    host.tree().setNeedsRebuild();  // the box is no published state: rebuild as its owner would
    host.settle();
    EXPECT_TRUE(host.find(byRole(Role::button, "Save")).isEnabled());
    host.tap(byRole(Role::button, "Save"));
    EXPECT_EQ(saved, 1);
    EXPECT_FALSE(*shown);
}

TEST(Presentation, AlertWithATextFieldAndConfirmationDialog) {
    auto store = std::make_shared<Store>();
    TestHost host([store] { return content(store); });
    store->showAlert = true;
    host.settle();
    EXPECT_TRUE(host.exists(byRole(Role::alert, "Name this usual")));
    const Rect box = host.find(byRole(Role::alert)).frame();
    // The middle of the 390 by 844 window is 195, 422.
    EXPECT_DOUBLE_EQ(box.midX(), 195);
    EXPECT_DOUBLE_EQ(box.midY(), 422);
    host.type(byPlaceholder("Usual name"), "Tuesday lunch");
    // Typing writes through the binding at once, before any button is pressed.
    EXPECT_EQ(store->usualName.get(), "Tuesday lunch");
    host.tap(byText("Save"));
    // Save has an empty action here, so it is the alert that clears the flag.
    EXPECT_FALSE(store->showAlert.get());
    EXPECT_EQ(host.presentationCount(), 0);

    auto asked = std::make_shared<bool>(true);
    int removed = 0;
    TestHost dialog([&, asked] {
        return Text("Order").confirmationDialog("Remove the line?", Binding<bool>::box(asked),
                                                {AlertAction{"Remove", ButtonRole::destructive, [&] { ++removed; }}});
    });
    EXPECT_TRUE(dialog.exists(byText("Cancel")));  // a cancel button is always offered
    EXPECT_EQ(dialog.find(byText("Remove")).color(), Color::red());
    dialog.tap(byText("Remove"));
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(*asked);
}

TEST(Presentation, DriverPresentsAScreenInANavigationStackWithItsObject) {
    auto store = std::make_shared<Store>();
    // No stack is set up here, yet the header, the link and going back all work: present()
    // supplies the stack and hands the store down.
    auto screen = TestHost::present<MenuScreen>(store);
    EXPECT_TRUE(screen->exists(byRole(Role::header, "Menu")));
    screen->tap(byText("Rye"));
    EXPECT_TRUE(screen->exists(byText("Dish Rye")));
    screen->back();
    EXPECT_TRUE(screen->exists(byText("Menu home")));
    // A screen that reads an object nobody handed down says so.
    EXPECT_THROW(TestHost([] { return Screen<MenuScreen>(); }), std::logic_error);
}

}  // namespace
