// Rows of a lazy stack far from the viewport give their elements back, whatever was built before; what their
// components changed, what a change hook saw and what is under way in them (focus, a presentation) stays.

#include <gtest/gtest.h>

#include <map>

#include "ui/testing/test_host.h"
#include "ui/ui.h"

namespace {

using namespace ui;

// Scrolls long lazy lists in a 400-point-high window and checks which rows are still built
// afterwards. Release shows in two ways: the number of elements in the tree, and the static map in
// which row components enter themselves on construction and leave on destruction. The later tests
// use text fields and change hooks instead, with their data held outside the rows so that it
// outlasts them. The rows are 50 points high, so an offset divided by 50 gives the row at the top
// of the viewport.
std::size_t elementCount(const ViewTree& tree) {
    std::size_t n = 0;
    tree.forEachElement([&](const Element&) { ++n; });
    return n;
}

// A row that counts its instances and can be picked (its own state) or asked for a sheet.
class ReleasedRow : public Component {
public:
    explicit ReleasedRow(int n) : n(n) {
        ++made;
        live[n] = this;
    }
    // A newer instance for the same number may already have taken the entry, so only the instance
    // still registered removes it.
    ~ReleasedRow() override {
        if (live[n] == this) live.erase(n);
    }
    int n;
    // Counts constructions and is not lowered on destruction; a test sets it to 0 to see whether
    // rows are made again from that point.
    static inline int made = 0;
    static inline std::map<int, ReleasedRow*> live;  // the instance of each row now alive
    Published<bool> picked{this, false};
    Published<bool> sheet{this, false};
    // The picked state is part of the label, so a test can tell by text alone whether a row came
    // back with its state.
    View body() override {
        return Button(QString("row %1%2").arg(n).arg(picked.get() ? " picked" : ""), [this] { picked = !picked.get(); })
            .frame(std::nullopt, 50)
            .maxWidth()
            .sheet(bind(sheet), [n = n] { return Text(QString("sheet of %1").arg(n)); });
    }
};

// Each row's identity is its number as a string, the same on every build, so a returning row can
// be matched with what was kept for it.
View releasedRows(int count) {
    std::vector<int> numbers(count);
    for (int i = 0; i < count; ++i) numbers[i] = i;
    return ScrollView(LazyVStack(HAlign::leading, 0,
                                 {ForEach(std::move(numbers), [](int i) { return QString::number(i); },
                                          [](int i) { return Screen<ReleasedRow>(i); })}));
}

TEST(LazyRelease, ScrollingThroughThousandsOfRowsKeepsOnlyThoseNearTheViewportBuilt) {
    TestHost host([] { return releasedRows(5000); }, {390, 400});
    const std::size_t atTop = elementCount(host.tree());
    for (int screen = 0; screen < 10; ++screen) host.scroll(byRole(Role::scrollView), 400);
    // Taken at offset 4000, with row 80 at the top, because the start of the list has no rows
    // above the viewport to count.
    const std::size_t aFewScreensDown = elementCount(host.tree());
    // 5000 rows are 250000 points high; 710 steps of 400 ask for 284000, so the list surely ends
    // at its last row.
    for (int screen = 0; screen < 700; ++screen) host.scroll(byRole(Role::scrollView), 400);
    EXPECT_TRUE(host.find(byText("row 4999")).isVisible());
    EXPECT_LE(elementCount(host.tree()), aFewScreensDown);
    // Back at the top, the rows are made again and show as before.
    ReleasedRow::made = 0;
    host.scrollToTop(byRole(Role::scrollView));
    EXPECT_TRUE(host.find(byText("row 0")).isVisible());
    EXPECT_GT(ReleasedRow::made, 0);
    // An equal count shows that the rows built on the way down and at the end left nothing behind.
    EXPECT_EQ(elementCount(host.tree()), atTop);
}

TEST(LazyRelease, ARowKeepsWhatItsComponentChangedButNotAnInstanceThatNeverChanged) {
    TestHost host([] { return releasedRows(300); }, {390, 400});
    // The tap flips the picked state of row 1 only; row 0 is left as built, for comparison.
    host.tap(byText("row 1"));
    const ReleasedRow* unchanged = ReleasedRow::live.at(0);
    const ReleasedRow* changed = ReleasedRow::live.at(1);
    host.scroll(byRole(Role::scrollView), 5000);
    EXPECT_FALSE(ReleasedRow::live.count(0));
    // The same pointer means the instance itself was kept, not replaced by one with copied state.
    EXPECT_EQ(ReleasedRow::live.at(1), changed);
    host.scrollToTop(byRole(Role::scrollView));
    EXPECT_TRUE(host.find(byText("row 0")).isVisible());
    EXPECT_TRUE(host.find(byText("row 1 picked")).isVisible());
    // Only presence is checked: a new instance may be given the old one's address, so comparing
    // pointers would prove nothing.
    EXPECT_NE(ReleasedRow::live.at(0), nullptr);
    EXPECT_EQ(ReleasedRow::live.at(1), changed);
    (void)unchanged;
}

TEST(LazyRelease, ARowPresentingASheetStaysBuiltAndTheSheetStays) {
    TestHost host([] { return releasedRows(300); }, {390, 400});
    ReleasedRow* row = ReleasedRow::live.at(2);
    row->sheet = true;
    host.settle();
    EXPECT_TRUE(host.exists(byText("sheet of 2")));
    const std::uint64_t list = host.find(byRole(Role::scrollView)).element()->id;
    // Offset 8000 puts row 160 at the top, far past row 2, which holds the sheet's modifier and
    // its state.
    host.tree().setScrollOffset(list, {0, 8000});
    host.settle();
    EXPECT_TRUE(host.exists(byText("sheet of 2")));
}

TEST(LazyRelease, AFocusedFieldKeepsItsRowAndItsFocusFarFromTheViewport) {
    auto texts = std::make_shared<std::vector<QString>>(300);
    TestHost host(
        [texts] {
            std::vector<int> numbers(300);
            for (int i = 0; i < 300; ++i) numbers[i] = i;
            return ScrollView(LazyVStack(HAlign::leading, 0,
                                         {ForEach(std::move(numbers), [](int i) { return QString::number(i); },
                                                  [texts](int i) {
                                                      return TextField(QString("note %1").arg(i),
                                                                       Binding<QString>{[texts, i] { return (*texts)[i]; },
                                                                                        [texts, i](QString t) { (*texts)[i] = t; }})
                                                          .frame(std::nullopt, 50);
                                                  })}));
        },
        {390, 400});
    host.focus(byPlaceholder("note 1"));
    const auto focused = host.focusedField();
    ASSERT_TRUE(focused);
    const std::uint64_t list = host.find(byRole(Role::scrollView)).element()->id;
    host.tree().setScrollOffset(list, {0, 9000});
    host.settle();
    EXPECT_EQ(host.focusedField(), focused);
    // The focused id could outlive its element, so the element is looked up in the tree as well.
    EXPECT_NE(host.tree().find(*focused), nullptr);
}

TEST(LazyRelease, AChangeHookComparesWithWhatItSawBeforeItsRowWasGivenBack) {
    auto values = std::make_shared<std::vector<int>>(300, 0);
    auto changes = std::make_shared<std::vector<int>>();
    auto root = [values, changes] {
        std::vector<int> numbers(300);
        for (int i = 0; i < 300; ++i) numbers[i] = i;
        return ScrollView(LazyVStack(HAlign::leading, 0,
                                     {ForEach(std::move(numbers), [](int i) { return QString::number(i); },
                                              [values, changes](int i) {
                                                  return Text(QString("value %1").arg((*values)[i]))
                                                      .frame(std::nullopt, 50)
                                                      .onChange((*values)[i], [changes, i] { changes->push_back(i); });
                                              })}));
    };
    TestHost host(root, {390, 400});
    host.scroll(byRole(Role::scrollView), 9000);
    (*values)[1] = 5;  // while row 1 is far away
    host.tree().setNeedsRebuild();
    host.settle();
    // Row 1 is not built during this rebuild, so its hook has not yet met the new value.
    EXPECT_TRUE(changes->empty());
    host.scrollToTop(byRole(Role::scrollView));
    EXPECT_TRUE(host.find(byText("value 5")).isVisible());
    // The hook compares 5 with the remembered 0 and runs once. Had it started afresh, 5 would be
    // its first value and nothing would be recorded; the other rows still hold 0 and stay silent.
    EXPECT_EQ(*changes, std::vector<int>{1});
}

}  // namespace
