/*
 * Checks when views are evaluated again, which state survives that, and when lifecycle callbacks
 * and tasks run. Published values notify the tree by themselves, whereas a change to a plain
 * shared value shows only after setNeedsRebuild; both take effect at the next update. Component
 * state is matched to the next build by type, key and slot, so the identity tests alter these and
 * then read a kept or restarted counter from the button labels. The static evaluation counters are
 * shared by the whole process and are cleared before the host that uses them is built.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/runtime/sleep.h"
#include "ui/testing/test_host.h"
#include "ui/ui.h"

namespace {

using namespace ui;
using namespace std::chrono_literals;

// A store-like object handed down the tree.
class Counter : public ObservableObject {
public:
    Published<int> count{this, 0};
    Published<QString> title{this, "Menu"};
};

// A screen with its own state, seeded once when it is created.
class CounterScreen : public Component {
public:
    // Counts constructions, not evaluations: the count stays at 1 while the body runs again after
    // each tap, which shows that one instance, and the seed it was given, is kept.
    explicit CounterScreen(int start) : taps(this, start) { ++created; }
    static inline int created = 0;
    Published<int> taps;

    View body() override {
        // The button's action below keeps this reference, which stays good because the test's
        // shared pointer outlives the tree. Reading title and count in the body is what makes this
        // screen follow them.
        auto& store = environmentObject<Counter>();
        return VStack({Text(store.title.get()), Text(QString("taps %1").arg(taps.get())),
                       Button("Tap", [this] { taps = taps + 1; }),
                       Button("Count", [&store] { store.count = store.count + 1; }),
                       Text(QString("count %1").arg(store.count.get()))});
    }
};

TEST(State, PublishedValuesRebuildTheirReadersAndScreenStateIsSeededOnce) {
    auto store = std::make_shared<Counter>();
    CounterScreen::created = 0;
    TestHost host([store] { return Screen<CounterScreen>(5).environmentObject(store); });
    EXPECT_TRUE(host.exists(byText("taps 5")));
    host.tap(byText("Tap"));
    EXPECT_TRUE(host.exists(byText("taps 6")));
    host.tap(byText("Count"));
    EXPECT_TRUE(host.exists(byText("count 1")));
    store->title = "Specials";  // a change from outside any view
    host.settle();
    EXPECT_TRUE(host.exists(byText("Specials")));
    EXPECT_TRUE(host.exists(byText("taps 6")));  // state kept across rebuilds
    EXPECT_EQ(CounterScreen::created, 1);
}

TEST(State, RebuildsAreCoalescedUntilTheNextUpdate) {
    auto store = std::make_shared<Counter>();
    DeterministicTextMetrics metrics;
    // The tree is driven by hand here, so that the moment between a change and its update can be
    // observed. The metrics are declared first and are therefore destroyed after the tree that was
    // given them.
    ViewTree tree(metrics);
    tree.rootEnvironment().setObject(store);
    tree.setRoot([store] { return Text(QString::number(store->count.get())); });
    int notices = 0;
    tree.setNeedsUpdateHandler([&] { ++notices; });
    tree.update({390, 844});
    const auto builds = tree.buildCount();
    store->count = 1;
    store->count = 2;
    store->count = 3;
    // The first write marks the tree as needing an update and gives notice; the next two find it
    // already marked. The single build that follows sees the last value, 3, which is why writing 3
    // again changes nothing.
    EXPECT_EQ(notices, 1);
    tree.update({390, 844});
    EXPECT_EQ(tree.buildCount(), builds + 1);
    store->count = 3;  // unchanged: nothing to do
    EXPECT_FALSE(tree.needsUpdate());
}

class Row : public Component {
public:
    explicit Row(QString name) : name(std::move(name)) {}
    QString name;
    Published<int> taps{this, 0};
    View body() override {
        return Button(QString("%1 %2").arg(name).arg(taps.get()), [this] { taps = taps + 1; });
    }
};

TEST(Identity, KeyedChildrenKeepTheirStateWhenReordered) {
    auto order = std::make_shared<QStringList>(QStringList{"ham", "rye"});
    TestHost host([order] {
        return VStack({ForEach(*order, [](const QString& s) { return s; }, [](const QString& s) { return Screen<Row>(s); })});
    });
    // Raises the counter of the second row before it moves to first place. Matching by position
    // would then give "rye 0" and "ham 1"; matching by key moves the count along with the name.
    host.tap(byText("rye 0"));
    *order = {"rye", "ham", "egg"};
    host.tree().setNeedsRebuild();
    host.settle();
    EXPECT_TRUE(host.exists(byText("rye 1")));
    EXPECT_TRUE(host.exists(byText("ham 0")));
    EXPECT_LT(host.find(byText("rye 1")).frame().y, host.find(byText("ham 0")).frame().y);
}

class Other : public Component {
public:
    Published<int> taps{this, 0};
    View body() override { return Button(QString("other %1").arg(taps.get()), [this] { taps = taps + 1; }); }
};

// A row whose item comes from its parent at every rebuild, while its own state stays.
class ItemRow : public Component {
public:
    explicit ItemRow(QString item) : item(std::move(item)) {}
    // Receives the argument of Screen<ItemRow> when the parent is built again and the row is kept.
    // It replaces the item only, so a row opened as "rye" goes on as "ham (open)".
    void update(QString fresh) { item = std::move(fresh); }
    QString item;
    Published<bool> expanded{this, false};
    View body() override {
        return Button(item + (expanded ? " (open)" : ""), [this] { expanded = !expanded; });
    }
};

TEST(Identity, TypeAndKeyArePartOfAComponentsIdentityAndInputsFollowTheParent) {
    auto which = std::make_shared<int>(0);
    auto item = std::make_shared<QString>("rye");
    TestHost host([which, item] {
        // One slot holds three identities in turn: an unkeyed Row, an Other, and a Row under key
        // "b". Each counter is raised before the switch where it matters, so a 0 afterwards means
        // new state and a 1 would mean that the old state was carried over.
        return VStack({*which == 0 ? Screen<Row>(QString("row")) : *which == 1 ? Screen<Other>() : KeyedScreen<Row>("b", QString("row")),
                       Screen<ItemRow>(*item)});
    });
    host.tap(byText("row 0"));
    EXPECT_TRUE(host.exists(byText("row 1")));
    *which = 1;  // another type in the same place starts afresh
    host.tree().setNeedsRebuild();
    host.settle();
    EXPECT_TRUE(host.exists(byText("other 0")));
    *which = 0;
    host.tree().setNeedsRebuild();
    host.settle();
    EXPECT_TRUE(host.exists(byText("row 0")));
    host.tap(byText("row 0"));
    *which = 2;  // the same type under another key too
    host.tree().setNeedsRebuild();
    host.settle();
    EXPECT_TRUE(host.exists(byText("row 0")));

    host.tap(byText("rye"));
    *item = "ham";
    host.tree().setNeedsRebuild();
    host.settle();
    EXPECT_TRUE(host.exists(byText("ham (open)")));
}

TEST(Identity, KindAndPositionDecideIdentityWithoutKeys) {
    auto flag = std::make_shared<bool>(false);
    auto row = std::make_shared<bool>(true);
    TestHost host([flag, row] {
        // Both Row screens are without a key, so their slot tells them apart. Empty keeps the
        // slots in place: "kept" is the second child whether or not the banner is there.
        return AdaptiveStack(*row, {}, 8,
                             {*flag ? Text("banner") : Empty(), Screen<Row>(QString("kept")),
                              *flag ? Empty() : Screen<Row>(QString("other"))});
    });
    host.tap(byText("kept 0"));
    *flag = true;
    *row = false;  // switching row to column keeps the children
    host.tree().setNeedsRebuild();
    host.settle();
    EXPECT_TRUE(host.exists(byText("kept 1")));
    EXPECT_TRUE(host.exists(byText("banner")));
    EXPECT_FALSE(host.exists(byText("other 0")));
    // A screen of another kind in the same place starts afresh.
    *flag = false;
    host.tree().setNeedsRebuild();
    host.settle();
    EXPECT_TRUE(host.exists(byText("other 0")));
}

// Siblings that come and go before stateful views (a screen, a scroll view, a running task, a text field's
// focus) leave them where they are when written as conditional slots; a keyed list takes one slot however long.
TEST(Identity, ConditionalSlotsKeepTheStateOfEveryLaterSibling) {
    struct Page {
        bool banner = false;
        std::optional<QString> warning;
        QStringList rows;
        bool alternative = false;
    };
    auto page = std::make_shared<Page>();
    auto query = std::make_shared<QString>();
    int started = 0;
    TestHost host([page, query, &started] {
        // The first three entries produce from 0 to 4 views, yet each takes one slot. The views
        // after them hold different kinds of state: a counter, the focus, a scroll offset and a
        // running task.
        return VStack(
            {If(page->banner, [] { return Text("banner"); }),
             IfLet(page->warning, [](const QString& w) { return Text(w); }),
             ForEach(page->rows, [](const QString& r) { return r; }, [](const QString& r) { return Text(r); }),
             Screen<Row>(QString("kept")),
             TextField("Search", Binding<QString>::box(query)),
             ScrollView(VStack({Rectangle().frame(100, 2000)})).frame(std::nullopt, 300),
             Text("polling").task([&started]() -> rt::Task<void> {
                 ++started;
                 // Long enough to be still waiting when the test ends, so the task cannot finish
                 // on its own, and a second start could come only from lost identity.
                 co_await rt::sleep(3600s);
             }),
             IfElse(page->alternative, Screen<Row>(QString("then")), Screen<Row>(QString("else")))});
    });
    host.tap(byText("kept 0"));
    host.tap(byText("else 0"));
    host.focus(byPlaceholder("Search"));
    const std::uint64_t field = *host.focusedField();
    host.scroll(byRole(Role::scrollView), 500);

    const auto rebuild = [&] {
        host.tree().setNeedsRebuild();
        host.settle();
    };
    for (int round = 0; round < 3; ++round) {
        // Round 0 shows the banner and two rows, round 1 the warning and three rows, round 2 the
        // banner alone. The number of views ahead of "kept" goes from 0 to 3, 4 and 1, so matching
        // by a running count of views would fail.
        page->banner = round != 1;
        page->warning = round == 1 ? std::optional<QString>("careful") : std::nullopt;
        page->rows = round == 2 ? QStringList{} : QStringList{"a", "b", "c"}.mid(0, round + 2);
        rebuild();
        SCOPED_TRACE(round);
        EXPECT_TRUE(host.exists(byText("kept 1")));
        EXPECT_EQ(host.focusedField(), field);
        EXPECT_EQ(host.tree().scrollOffset(host.find(byRole(Role::scrollView)).element()->id).y, 500);
        EXPECT_EQ(started, 1);
    }
    // The two alternatives of one slot are two views: the other one starts afresh, and so does the first again.
    page->alternative = true;
    rebuild();
    EXPECT_TRUE(host.exists(byText("then 0")));
    page->alternative = false;
    rebuild();
    EXPECT_TRUE(host.exists(byText("else 0")));
}

TEST(Lifecycle, AppearRunsOnceAndChangeSkipsTheFirstValue) {
    auto shown = std::make_shared<bool>(true);
    auto value = std::make_shared<int>(1);
    std::vector<std::string> log;
    // The callbacks write to the log by reference. It is declared before the host, so it is still
    // there for a callback that runs while the host is torn down.
    TestHost host([&, shown, value] {
        View v = Text("x").onAppear([&] { log.push_back("appear"); }).onDisappear([&] { log.push_back("disappear"); });
        return VStack({*shown ? v : Empty(),
                       Text("y").onChange(*value, [&](const int& old, const int& now) {
                           log.push_back("change " + std::to_string(old) + "->" + std::to_string(now));
                       })});
    });
    host.tree().setNeedsRebuild();
    host.settle();
    EXPECT_EQ(log, (std::vector<std::string>{"appear"}));
    *value = 2;
    *shown = false;
    host.tree().setNeedsRebuild();
    host.settle();
    // The change is reported before the disappearance, although the view that leaves comes first
    // in the stack. The old value is that of the previous build, and the first build reports none.
    EXPECT_EQ(log, (std::vector<std::string>{"appear", "change 1->2", "disappear"}));
    *shown = true;
    host.tree().setNeedsRebuild();
    host.settle();
    EXPECT_EQ(log.back(), "appear");
}

TEST(Lifecycle, KeyedTasksStartOnAppearRestartOnNewKeysAndAreCancelledOnDisappear) {
    auto key = std::make_shared<int>(1);
    auto shown = std::make_shared<bool>(true);
    std::vector<std::string> log;
    // A lambda coroutine reads its captures from the closure object, not from its own frame. The
    // closure must outlive each task it starts, so it is a named local declared before the host; k
    // is a parameter and is copied into the frame.
    auto makeTask = [&log](int k) -> rt::Task<void> {
        log.push_back("start " + std::to_string(k));
        try {
            co_await rt::sleep(60s);
            log.push_back("done " + std::to_string(k));
        } catch (const rt::Cancelled&) {
            log.push_back("cancelled " + std::to_string(k));
            // Passed on after logging, so that the task still ends as cancelled. Swallowing it
            // would let the coroutine return as if it had completed.
            throw;
        }
    };
    TestHost host([&, key, shown] {
        const int k = *key;
        return VStack({*shown ? Text("polling").task(k, [&makeTask, k] { return makeTask(k); }) : Empty()});
    });
    EXPECT_EQ(log, (std::vector<std::string>{"start 1"}));
    *key = 2;
    host.tree().setNeedsRebuild();
    host.settle();
    EXPECT_EQ(log, (std::vector<std::string>{"start 1", "cancelled 1", "start 2"}));
    host.advance(60s);
    EXPECT_EQ(log.back(), "done 2");
    *key = 3;
    host.tree().setNeedsRebuild();
    host.settle();
    *shown = false;
    host.tree().setNeedsRebuild();
    host.settle();
    // There is no "cancelled 2": that task had finished before the key changed, so nothing was
    // left to cancel. Task 3 was still asleep when its view went away.
    EXPECT_EQ(log, (std::vector<std::string>{"start 1", "cancelled 1", "start 2", "done 2", "start 3", "cancelled 3"}));
}

TEST(Lifecycle, ACoroutineLambdaTaskOutlivesTheRebuildsThatDropItsNode) {
    auto finished = std::make_shared<QString>();
    auto generation = std::make_shared<int>(0);
    TestHost host([finished, generation] {
        const QString label = QString("gen %1").arg(*generation);
        // Each build makes a new closure with its own label, but only the first one is started.
        // That closure has to be kept for as long as its coroutine runs, since label and finished
        // are read from it after the sleep, when three later builds have replaced the view.
        return Text(label).task([finished, label]() -> rt::Task<void> {
            co_await rt::sleep(5s);
            *finished = label;  // reads the closure's captures after many rebuilds
        });
    });
    for (int i = 1; i <= 3; ++i) {
        *generation = i;
        host.tree().setNeedsRebuild();
        host.settle();
    }
    host.advance(5s);
    EXPECT_EQ(*finished, "gen 0");  // the task of the first appearance, never restarted without a key
}

TEST(Environment, TextSizeSettingScalesStyleFontsAndASubtreeMayOverrideIt) {
    TestHost host(VStack({Text("body"), Text("fixed").font(Font::fixed(12)),
                          Text("small").dynamicTypeSize(DynamicTypeSize::xSmall)}));
    EXPECT_EQ(host.find(byText("body")).font().pointSize, 17);
    // Changes the setting for the whole host after the first build. The style font goes from 17 to
    // 40, the fixed font stays at 12, and the subtree with its own setting keeps its 14.
    host.environment().dynamicTypeSize = DynamicTypeSize::accessibility3;
    host.settle();
    EXPECT_EQ(host.find(byText("body")).font().pointSize, 40);
    EXPECT_EQ(host.find(byText("fixed")).font().pointSize, 12);
    EXPECT_EQ(host.find(byText("small")).font().pointSize, 14);
}

TEST(Environment, ReaderBuildsFromTheEnvironmentItLandsIn) {
    // The size is set on the view that wraps the closure, after the reader was constructed. The
    // closure can see it only if it runs when the reader is placed in the tree, not at
    // construction.
    TestHost host(EnvironmentReader([](const EnvironmentValues& env) {
                      return Text(isAccessibilitySize(env.dynamicTypeSize) ? "large layout" : "compact layout");
                  }).dynamicTypeSize(DynamicTypeSize::accessibility2));
    EXPECT_TRUE(host.exists(byText("large layout")));
}

TEST(Environment, ModifiersNearestTheViewWin) {
    // The stack's color and font are defaults for children that set none. "outer" takes blue and
    // 13 points, while "inner" keeps its red and "title" its 22 points with its own weight and
    // width.
    TestHost host(VStack({Text("inner").foreground(Color::red()), Text("outer"),
                          Text("title").font(Font::title2().weight(FontWeight::black).width(FontWidth::condensed))})
                      .foreground(Color::blue())
                      .font(Font::footnote()));
    EXPECT_EQ(host.find(byText("inner")).color(), Color::red());
    EXPECT_EQ(host.find(byText("outer")).color(), Color::blue());
    EXPECT_EQ(host.find(byText("outer")).font().pointSize, 13);
    const ResolvedFont title = host.find(byText("title")).font();
    EXPECT_EQ(title.weight, FontWeight::black);
    EXPECT_EQ(title.width, FontWidth::condensed);
    EXPECT_EQ(title.pointSize, 22);
}

}  // namespace

namespace {

struct TwoValues : ObservableObject {
    Published<int> left{this, 0};
    Published<int> right{this, 0};
    Published<QString> heading{this, "Menu"};
};

// Counts its evaluations; reads one value of the store, or none.
class Reading : public Component {
public:
    Reading(QString name, int which) : name(std::move(name)), which(which) {}
    QString name;
    int which;
    static inline std::map<QString, int> bodies;
    View body() override {
        ++bodies[name];
        auto& v = environmentObject<TwoValues>();
        // Only the chosen branch calls get, so the row comes to depend on one value at most. With
        // which at 2 it fetches the store but reads neither value, and a change to them does not
        // concern it.
        const int value = which == 0 ? v.left.get() : which == 1 ? v.right.get() : 0;
        return Text(QString("%1 %2").arg(name).arg(value));
    }
};

class Page : public Component {
public:
    static inline int bodies = 0;
    View body() override {
        ++bodies;
        auto& v = environmentObject<TwoValues>();
        // The page reads only the heading. left and right are read inside the children, so
        // changing those leaves the page's own count alone.
        return VStack({Text(v.heading.get()),
                       // Equal arguments under unchanged settings: kept as they are when the page evaluates again.
                       Screen<Reading>(QString("left"), 0).font(Font::headline()).foreground(Color::gray()),
                       Screen<Reading>(QString("right"), 1),
                       Screen<Reading>(QString("none"), 2).padding(4)});
    }
};

}  // namespace

TEST(Incremental, OnlyTheReadersOfAChangedValueEvaluateAgain) {
    auto values = std::make_shared<TwoValues>();
    Reading::bodies.clear();
    Page::bodies = 0;
    TestHost host([values] { return Screen<Page>().environmentObject(values); });
    // A copy taken after the first build, so the checks below measure growth and do not depend on
    // how many evaluations that build needed.
    const auto before = Reading::bodies;
    values->left = 1;
    host.settle();
    EXPECT_TRUE(host.exists(byText("left 1")));
    EXPECT_EQ(Reading::bodies["left"], before.at("left") + 1);
    EXPECT_EQ(Reading::bodies["right"], before.at("right"));
    EXPECT_EQ(Reading::bodies["none"], before.at("none"));
    EXPECT_EQ(Page::bodies, 1);

    // The page reads the heading: it evaluates again, and its unchanged children do not.
    values->heading = "Specials";
    host.settle();
    EXPECT_TRUE(host.exists(byText("Specials")));
    EXPECT_EQ(Page::bodies, 2);
    EXPECT_EQ(Reading::bodies["left"], before.at("left") + 1);
    EXPECT_EQ(Reading::bodies["none"], before.at("none"));

    // A forced rebuild still evaluates everything.
    host.tree().setNeedsRebuild();
    host.settle();
    // This row reads no value, so no published change would reach it; only the forced rebuild can
    // raise its count.
    EXPECT_EQ(Reading::bodies["none"], before.at("none") + 1);
}

TEST(Incremental, ValuesReadInClosuresTheTreeRunsAreFollowedToo) {
    // A disclosure reads its flag, a button style a value, a sheet its presentation flag: each while built.
    struct Flags : ObservableObject {
        Published<bool> open{this, false};
        Published<bool> pressedLook{this, false};
        Published<bool> sheet{this, false};
    };
    auto flags = std::make_shared<Flags>();
    TestHost host([flags] {
        // The outer closure calls get on none of the flags. It passes bindings to the disclosure
        // and the sheet, and the style reads its flag in a closure of its own, so each change must
        // be traced to a read made later, while the tree builds that part.
        return VStack({DisclosureGroup(bind(flags->open), Text("Extras"), Text("Pickles")),
                       Button("Order", [] {}).buttonStyle([flags](const ButtonConfiguration& c) {
                           return c.label.opacity(flags->pressedLook.get() ? 0.5 : 1);
                       })})
            .sheet(bind(flags->sheet), [] { return Text("Bag"); });
    });
    EXPECT_FALSE(host.exists(byText("Pickles")));
    flags->open = true;
    host.settle();
    EXPECT_TRUE(host.exists(byText("Pickles")));
    flags->pressedLook = true;
    host.settle();
    EXPECT_DOUBLE_EQ(host.find(byText("Order")).element()->opacity, 0.5);
    flags->sheet = true;
    host.settle();
    EXPECT_EQ(host.presentationCount(), 1);
    flags->sheet = false;
    host.settle();
    EXPECT_EQ(host.presentationCount(), 0);
}
