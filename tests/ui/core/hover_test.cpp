// The pointer over the window with no button held: hover states in the tint and the cursor's shape.
#include <gtest/gtest.h>

#include "ui/testing/test_host.h"
#include "ui/tree/accessibility_tree.h"
#include "ui/ui.h"

namespace ui {
namespace {

const Color kTint = Color::fromHex(u"#631723");
const Color kLightSurface = Color::fromHex(u"#FFF6E5");

struct Dish {
    QString name;
    bool operator==(const Dish&) const = default;
};

// A bag button on the tint, a plain text button, one on a light panel, a link, a field and a row that leads on.
View page() {
    return NavigationStack(
               VStack(HAlign::leading, 12,
                      {Button(Text("BAG 00").foreground(Color::white()).padding(12).background(kTint), [] {}).id("bag"),
                       Button("Clear favorites", [] {}).id("plain"),
                       Button(Text("FILTER").padding(12).background(kLightSurface), [] {}).id("filter"),
                       Link("Website", QUrl("https://example.com/")).id("link"),
                       TextField("Search menu", Binding<QString>::constant({})).id("field"),
                       NavigationLink(Text("Italian Beef").padding(12), Dish{"Italian Beef"}).id("row"),
                       Button("Sold out", [] {}).disabled().id("disabled"), Text("Prices may change.").id("note")})
                   .buttonStyle(plainButtonStyle())
                   .navigationDestination<Dish>([](const Dish& d) { return Text(d.name); }))
        .tint(kTint);
}

// The fills drawn exactly over `frame`, in drawing order.
std::vector<Color> fillsOver(TestHost& host, const Rect& frame) {
    std::vector<Color> colours;
    for (const auto& command : host.displayList().commands)
        if (const auto* fill = std::get_if<FillShape>(&command); fill && fill->shape.rect == frame)
            if (const auto* c = std::get_if<Color>(&fill->paint)) colours.push_back(*c);
    return colours;
}

// The element a click at the middle of the view with key `key` reaches, and where that is.
const Element* clickable(TestHost& host, const QString& key, Point& middle) {
    const Rect f = host.find(byKey(key)).frame();
    middle = {f.midX(), f.midY()};
    return host.tree().hitTest(middle);
}

// What a screen reader and the keyboard meet, as text.
QString readOut(const ViewTree& tree) {
    QString out;
    const AccessibleElement root = accessibilityTree(tree);
    for (const AccessibleElement* x : focusOrder(root)) out += x->spokenName() + QLatin1Char('|');
    std::function<void(const AccessibleElement&)> walk = [&](const AccessibleElement& x) {
        out += QString::number(int(x.role)) + x.label + x.value + QString::number(x.enabled);
        for (const auto& c : x.children) walk(c);
    };
    walk(root);
    return out;
}

TEST(Hover, TheControlUnderThePointerShowsItInTheTintAndOnlyItsPaintChanges) {
    TestHost host(page());
    const QString before = readOut(host.tree());
    const std::uint64_t builds = host.tree().buildCount();
    struct Case {
        const char* key;
        Color wash;  // what is laid over it
    } cases[] = {
        {"bag", Color(1, 1, 1, 0.16f)},     // a lighter shade of its dark surface
        {"plain", kTint.opacity(0.1)},       // the tint washed behind its label
        {"filter", kTint.opacity(0.1)},      // and over a light surface of its own
        {"link", kTint.opacity(0.1)},
        {"row", kTint.opacity(0.1)},
    };
    for (const Case& c : cases) {
        Point middle;
        const Element* target = clickable(host, c.key, middle);
        ASSERT_NE(target, nullptr) << c.key;
        EXPECT_TRUE(fillsOver(host, target->frame).empty() || fillsOver(host, target->frame).back() != c.wash) << c.key;
        host.tree().hover(middle);
        host.settle();
        EXPECT_EQ(host.tree().hoveredElement(), target->id) << c.key;
        const std::vector<Color> fills = fillsOver(host, target->frame);
        EXPECT_EQ(std::count(fills.begin(), fills.end(), c.wash), 1) << c.key;
        EXPECT_EQ(readOut(host.tree()), before) << "a screen reader and the keyboard see no change: " << c.key;
    }
    EXPECT_EQ(host.tree().buildCount(), builds) << "nothing is rebuilt for a hover";
    EXPECT_EQ(host.tree().focusedField(), std::nullopt);

    // The wash lies under the label: the label is drawn after it.
    Point middle;
    const Element* bag = clickable(host, "bag", middle);
    host.tree().hover(middle);
    host.settle();
    const auto& commands = host.displayList().commands;
    std::ptrdiff_t wash = -1, label = -1;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (const auto* fill = std::get_if<FillShape>(&commands[i]); fill && fill->shape.rect == bag->frame &&
                                                                       fill->paint == Paint(Color(1, 1, 1, 0.16f)))
            wash = std::ptrdiff_t(i);
        if (const auto* run = std::get_if<TextRun>(&commands[i]); run && run->text == "BAG 00") label = std::ptrdiff_t(i);
    }
    ASSERT_GE(wash, 0);
    EXPECT_LT(wash, label);

    // Nothing that takes no click shows a hover state: a disabled button, plain text, the pointer gone.
    for (const char* key : {"disabled", "note"}) {
        host.tree().hover(Point{host.find(byKey(key)).frame().midX(), host.find(byKey(key)).frame().midY()});
        host.settle();
        EXPECT_EQ(host.tree().hoveredElement(), std::nullopt) << key;
    }
    host.tree().hover(std::nullopt);
    host.settle();
    EXPECT_EQ(host.tree().hoveredElement(), std::nullopt);
}

TEST(Hover, ThePointerIsAHandOverLinksAndRowsThatLeadOnAndAnIBeamOverAField) {
    TestHost host(page());
    struct Case {
        const char* key;
        PointerCursor cursor;
    } cases[] = {
        {"link", PointerCursor::pointingHand}, {"row", PointerCursor::pointingHand}, {"field", PointerCursor::iBeam},
        {"bag", PointerCursor::arrow},         {"note", PointerCursor::arrow},      {"disabled", PointerCursor::arrow},
    };
    for (const Case& c : cases) {
        const Rect f = host.find(byKey(c.key)).frame();
        host.tree().hover(Point{f.midX(), f.midY()});
        host.settle();
        EXPECT_EQ(host.tree().cursor(), c.cursor) << c.key;
    }
    host.tree().hover(std::nullopt);
    EXPECT_EQ(host.tree().cursor(), PointerCursor::arrow);
}

// A list scrolled under a pointer that stays put: the hover state moves to the row now under it.
TEST(Hover, AListScrolledUnderAStillPointerMovesTheHoverStateWithIt) {
    TestHost host([] {
        std::vector<View> rows;
        for (int i = 0; i < 40; ++i)
            rows.push_back(Button(QStringLiteral("Row %1").arg(i), [] {}).frame(std::nullopt, 44).id(QStringLiteral("r%1").arg(i)));
        return ScrollView(VStack(HAlign::center, 0, std::move(rows)));
    });
    const Rect first = host.find(byKey("r0")).frame();
    host.tree().hover(Point{first.midX(), first.midY()});
    host.settle();
    const auto row0 = host.tree().hoveredElement();
    ASSERT_TRUE(row0);
    host.scroll(byRole(Role::scrollView), 88);
    ASSERT_TRUE(host.tree().hoveredElement());
    EXPECT_NE(host.tree().hoveredElement(), row0);
    EXPECT_EQ(host.tree().hitTest(Point{first.midX(), first.midY()})->id, *host.tree().hoveredElement());
}

}  // namespace
}  // namespace ui
