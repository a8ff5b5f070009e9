// The keys a desktop list scrolls with, in the real window: which list they move, and a field keeping its own.
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "ui/testing/window_test_host.h"
#include "ui/tree/scroll_bar.h"
#include "ui/ui.h"

namespace ui {
namespace {

struct Lists : ObservableObject {
    Published<QString> search{this, ""};
};

std::vector<View> rows(const QString& name) {
    std::vector<View> out;
    for (int i = 0; i < 40; ++i)
        out.push_back(Button(Text(QStringLiteral("%1 %2").arg(name).arg(i)).frame(std::nullopt, 50).maxWidth().contentShape(), [] {}));
    return out;
}

// A search field over two lists side by side, each 2000 points long in a window 600 tall.
class ListsTest : public ::testing::Test {
protected:
    ListsTest() {
        w = std::make_unique<WindowTestHost>(
            [m = model] {
                return VStack(HAlign::center, 0,
                              {TextField("Search menu", bind(m->search)).frame(std::nullopt, 44),
                               HStack(VAlign::top, 0,
                                      {ScrollView(VStack(HAlign::center, 0, rows("Left"))).id("left"),
                                       ScrollView(VStack(HAlign::center, 0, rows("Right"))).id("right")})});
            },
            Size{600, 600});
    }

    double offset(const char* key) {
        w->settle();
        const Element* keyed = w->find(byKey(key)).element();
        return w->tree().scrollOffset(keyed->children.front()->id).y;
    }
    void pointAt(const char* key) {
        const Rect f = w->find(byKey(key)).frame();
        QTest::mouseMove(&w->window(), QPoint(int(f.midX()), int(f.midY())));
        w->settle();
    }

    std::shared_ptr<Lists> model = std::make_shared<Lists>();
    std::unique_ptr<WindowTestHost> w;
};

TEST_F(ListsTest, TheKeysScrollTheListUnderThePointer) {
    pointAt("right");
    const double view = w->find(byKey("right")).frame().height;
    const double end = 2000 - view;
    struct Case {
        Qt::Key key;
        double to;
    } cases[] = {
        {Qt::Key_Down, kScrollLine},
        {Qt::Key_PageDown, kScrollLine + pageLength(view)},
        {Qt::Key_Up, pageLength(view)},
        {Qt::Key_End, end},
        {Qt::Key_PageUp, end - pageLength(view)},
        {Qt::Key_Home, 0},
    };
    for (const Case& c : cases) {
        w->pressKey(c.key);
        EXPECT_DOUBLE_EQ(offset("right"), c.to) << QKeySequence(c.key).toString().toStdString();
        EXPECT_DOUBLE_EQ(offset("left"), 0);
    }
}

// The ring on a control in the left list: the keys move that list, wherever the pointer is.
TEST_F(ListsTest, TheKeysScrollTheListHoldingTheKeyboardFocus) {
    pointAt("right");
    w->pressKey(Qt::Key_Tab);  // the field
    w->pressKey(Qt::Key_Tab);  // Left 0
    ASSERT_TRUE(w->window().focusRing());
    w->pressKey(Qt::Key_PageDown);
    EXPECT_GT(offset("left"), 0);
    EXPECT_DOUBLE_EQ(offset("right"), 0);
}

// A field being typed in keeps its keys: End moves its cursor and the lists stay where they are.
TEST_F(ListsTest, AFieldBeingTypedInKeepsItsKeys) {
    pointAt("right");
    w->typeKeys(byPlaceholder("Search menu"), "rye");
    auto* editor = qobject_cast<QLineEdit*>(w->editor(byPlaceholder("Search menu")));
    ASSERT_NE(editor, nullptr);
    w->pressKey(Qt::Key_Home);
    EXPECT_EQ(editor->cursorPosition(), 0);
    for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_Down, Qt::Key_End}) w->pressKey(key);
    EXPECT_EQ(editor->cursorPosition(), 3);
    EXPECT_DOUBLE_EQ(offset("right"), 0);
    EXPECT_DOUBLE_EQ(offset("left"), 0);
}

// With nothing focused and the pointer away, the screen's own list scrolls.
TEST(KeyboardScrolling, WithNoFocusAndNoPointerTheScreensListScrolls) {
    WindowTestHost w([] { return ScrollView(VStack(HAlign::center, 0, rows("Row"))); }, Size{390, 600});
    w.pressKey(Qt::Key_End);
    const std::uint64_t list = w.find(byRole(Role::scrollView)).element()->id;
    EXPECT_DOUBLE_EQ(w.tree().scrollOffset(list).y, 2000 - 600);
}

}  // namespace
}  // namespace ui
