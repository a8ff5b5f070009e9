#include <gtest/gtest.h>

#include "ui/testing/test_host.h"
#include "ui/ui.h"

namespace {

using namespace ui;

// Fixed 10-point text: 6 points a character, 12 a line, baseline 9 below the top.
Font ten() { return Font::fixed(10); }
View text(const QString& s) { return Text(s).font(ten()); }
View box(double w, double h) { return ColorView(Color::red()).frame(w, h); }

Rect frameOf(TestHost& host, const QString& key) { return host.find(byKey(key)).frame(); }

// Lays a view out in a top-leading frame of the given size at the window's origin.
View inFrame(View v, double w, double h) {
    return v.frame(w, h, Alignment::topLeading()).frame(FrameLimits{.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading()});
}

TEST(Layout, StackGivesTheLeastFlexibleChildItsShareFirst) {
    {  // The red view takes 75 of 150; the green one insists on 100: the row overflows to 175.
        TestHost host(inFrame(HStack(VAlign::center, 0,
                                     {ColorView(Color::red()).frame(FrameLimits{.maxWidth = 100}).id("red"),
                                      ColorView(Color::green()).frame(FrameLimits{.minWidth = 100}).id("green")})
                                  .id("row"),
                              150, 20));
        EXPECT_DOUBLE_EQ(frameOf(host, "red").width, 75);
        EXPECT_DOUBLE_EQ(frameOf(host, "green").width, 100);
        EXPECT_DOUBLE_EQ(frameOf(host, "row").width, 175);
    }
    {  // Ordered by flexibility: fixed 30, then at most 50, then at least 100.
        TestHost host(inFrame(HStack(VAlign::center, 7.5,
                                     {ColorView(Color::red()).frame(FrameLimits{.minWidth = 100}).id("red"),
                                      ColorView(Color::green()).frame(30, std::nullopt).id("green"),
                                      ColorView(Color::blue()).frame(FrameLimits{.maxWidth = 50}).id("blue")}),
                              150, 20));
        EXPECT_DOUBLE_EQ(frameOf(host, "green").width, 30);
        EXPECT_DOUBLE_EQ(frameOf(host, "blue").width, 50);
        EXPECT_DOUBLE_EQ(frameOf(host, "red").width, 100);
        EXPECT_DOUBLE_EQ(frameOf(host, "green").x, 107.5);
    }
    {  // A higher layout priority is served first; the rest share what is left.
        TestHost host(inFrame(HStack(VAlign::center, 0,
                                     {text("aaaa aaaa").id("low"), text("bbbb bbbb").layoutPriority(1).id("high")}),
                              70, 40));
        EXPECT_DOUBLE_EQ(frameOf(host, "high").width, 54);
        EXPECT_DOUBLE_EQ(frameOf(host, "high").height, 12);
        EXPECT_DOUBLE_EQ(frameOf(host, "low").width, 12);   // 16 left: two characters a line
        EXPECT_DOUBLE_EQ(frameOf(host, "low").height, 36);  // four lines wanted, three fit in 40
    }
}

TEST(Layout, TextWrapsToTheOfferedWidthAndReportsItsWidestLine) {
    TestHost host(inFrame(text("hello world").id("t"), 40, 100));
    const Rect r = frameOf(host, "t");
    EXPECT_DOUBLE_EQ(r.width, 30);
    EXPECT_DOUBLE_EQ(r.height, 24);
    EXPECT_EQ(host.find(byText("hello world")).lineCount(), 2);

    // Offered too little height, it lays out the lines that fit and says it was cut.
    TestHost cut(inFrame(text("one two three four").id("t"), 30, 30));
    EXPECT_DOUBLE_EQ(frameOf(cut, "t").height, 24);
    EXPECT_EQ(cut.find(byText("one two three four")).lineCount(), 2);

    // Line limits: a number, a reserved number, and none.
    TestHost limited(VStack(HAlign::leading, 0,
                            {text("a b c d").lineLimit(2).frame(6, std::nullopt).id("two"),
                             text("a").lineLimit(3, true).id("reserved"),
                             text("a b c d").lineLimit(std::nullopt).frame(6, std::nullopt).id("all")}));
    EXPECT_DOUBLE_EQ(frameOf(limited, "two").height, 24);
    EXPECT_DOUBLE_EQ(frameOf(limited, "reserved").height, 36);
    EXPECT_DOUBLE_EQ(frameOf(limited, "all").height, 48);
    EXPECT_EQ(limited.findAll(byText("a b c d")).front().lineLimit(), 2);
}

TEST(Layout, SpacerKeepsItsMinimumAndTakesTheRest) {
    {
        TestHost host(inFrame(HStack(VAlign::center, 0, {text("ab").id("a"), Spacer().id("s"), text("c").id("c")}), 100, 20));
        EXPECT_DOUBLE_EQ(frameOf(host, "s").width, 82);
        EXPECT_DOUBLE_EQ(frameOf(host, "c").x, 94);
    }
    {  // Squeezed, the texts share what the spacer's 20 points leave and wrap; the spacer takes the rest.
        TestHost host(inFrame(HStack(VAlign::top, 0, {text("abc").id("a"), Spacer(20).id("s"), text("de").id("d")}), 40, 40));
        EXPECT_DOUBLE_EQ(frameOf(host, "d").width, 6);
        EXPECT_DOUBLE_EQ(frameOf(host, "a").width, 12);
        EXPECT_DOUBLE_EQ(frameOf(host, "a").height, 24);
        EXPECT_DOUBLE_EQ(frameOf(host, "s").width, 22);
    }
    {  // A text beside a spacer is offered the whole row less the spacer's minimum, not half of it.
        TestHost host(inFrame(HStack(VAlign::top, 0, {text("ab cd ef").id("t"), Spacer().id("s")}), 60, 40));
        EXPECT_DOUBLE_EQ(frameOf(host, "t").width, 48);
        EXPECT_DOUBLE_EQ(frameOf(host, "t").height, 12);
        EXPECT_DOUBLE_EQ(frameOf(host, "s").width, 12);
    }
    {  // In a vertical stack it grows along the vertical axis only.
        TestHost host(inFrame(VStack(HAlign::leading, 0, {text("a"), Spacer().id("s"), text("b").id("b")}), 50, 100));
        EXPECT_DOUBLE_EQ(frameOf(host, "s").height, 76);
        EXPECT_DOUBLE_EQ(frameOf(host, "s").width, 0);
        EXPECT_DOUBLE_EQ(frameOf(host, "b").y, 88);
    }
}

TEST(Layout, FixedSizeUsesTheIdealSizeOnTheChosenAxes) {
    {  // One line, 66 wide, centred in a 30-wide frame and overflowing both sides.
        TestHost host(inFrame(text("a long line").fixedSize().id("t").frame(30, std::nullopt).id("f"), 30, 20));
        EXPECT_DOUBLE_EQ(frameOf(host, "t").width, 66);
        EXPECT_DOUBLE_EQ(frameOf(host, "t").x, frameOf(host, "f").x - 18);
    }
    {  // Vertical only: wraps to the width and is never cut short by a small height.
        TestHost host(inFrame(VStack(HAlign::leading, 0, {text("one two three").fixedSize(false, true).id("t")}), 30, 12));
        EXPECT_DOUBLE_EQ(frameOf(host, "t").height, 36);
        EXPECT_DOUBLE_EQ(frameOf(host, "t").width, 30);
    }
}

TEST(Layout, FirstBaselineRowLinesUpTheFirstLines) {
    TestHost host(HStack(VAlign::firstTextBaseline, 0,
                         {Text("A").font(Font::fixed(20)).id("big"), text("b").id("small"),
                          text("c d").frame(6, std::nullopt).id("wrapped")})
                      .id("row"));
    const Rect big = frameOf(host, "big"), small = frameOf(host, "small"), wrapped = frameOf(host, "wrapped");
    EXPECT_DOUBLE_EQ(big.y + 18, small.y + 9);  // baselines 18 and 9 below their tops
    EXPECT_DOUBLE_EQ(wrapped.y, small.y);
    EXPECT_DOUBLE_EQ(frameOf(host, "row").height, 18 + 15);  // above the line: 18; below: the wrapped text's 15

    // A symbol stands on the text's baseline like a letter of the same font.
    TestHost label(HStack(VAlign::firstTextBaseline, 4, {SystemImage("heart").id("mark"), text("Saved").id("t")}).font(ten()));
    EXPECT_EQ(frameOf(label, "mark").size(), (Size{12, 12}));
    EXPECT_DOUBLE_EQ(frameOf(label, "mark").y, frameOf(label, "t").y);
}

// A text that takes its ideal height (or its ideal size) keeps its first baseline: a short label beside a value
// that wraps lines up with the value's first line, not with its bottom.
TEST(Layout, FirstBaselineRowLooksThroughFixedSize) {
    TestHost host(HStack(VAlign::firstTextBaseline, 4,
                         {text("Label").fixedSize().id("label"),
                          text("one two three").fixedSize(false, true).frame(30, std::nullopt).id("value"),
                          Text("B").font(Font::fixed(20)).fixedSize(false, true).id("big")}));
    const Rect label = frameOf(host, "label"), value = frameOf(host, "value"), big = frameOf(host, "big");
    EXPECT_DOUBLE_EQ(value.height, 36);  // three lines
    EXPECT_DOUBLE_EQ(label.y + 9, value.y + 9);
    EXPECT_DOUBLE_EQ(label.y + 9, big.y + 18);
}

TEST(Layout, FirstArrangementThatFitsOrTheLast) {
    const auto view = [](double width) {
        return inFrame(ViewThatFits({HStack(VAlign::center, 8, {box(90, 10), box(100, 10)}).id("both"),
                                     box(100, 10).id("bar"), box(60, 10).id("label")},
                                    true, false),
                       width, 50);
    };
    struct Case {
        double width;
        const char* shown;
    } cases[] = {{250, "both"}, {150, "bar"}, {50, "label"}};
    for (const auto& c : cases) {
        TestHost host(view(c.width));
        EXPECT_TRUE(host.exists(byKey(c.shown))) << c.width;
        for (const char* other : {"both", "bar", "label"}) {
            if (QString(other) != c.shown) {
                EXPECT_FALSE(host.exists(byKey(other))) << c.width << " " << other;
            }
        }
    }
}

// Two buttons sharing a row equally: the row wants twice the wider one's width, so it gives way to the column
// before the wider label would be cut, not only once the two labels no longer fit end to end.
TEST(Layout, AnEqualWidthRowWantsItsWidestPartForEveryPart) {
    const auto part = [](const QString& label, const QString& key) {
        return text(label).lineLimit(1).padding(Edges::horizontal, 12).frame(FrameLimits{.maxWidth = infinity}).id(key);
    };
    const auto parts = [&] { return std::vector<View>{part("All categories", "wide"), part("FILTER", "narrow")}; };
    struct Case {
        double width;
        bool row;
    } cases[] = {
        // Ideal: 2 x (84 + 24) + 8 = 224. End to end the two would need only 84 + 36 + 48 + 8 = 176.
        {224, true},
        {223, false},
        {190, false},
    };
    for (const auto& c : cases) {
        TestHost host(inFrame(ViewThatFits({EqualWidthHStack(VAlign::center, 8, parts()).id("row"),
                                            VStack(HAlign::center, 8, parts()).id("column")},
                                           true, false),
                              c.width, 200));
        EXPECT_EQ(host.exists(byKey("row")), c.row) << c.width;
        const Rect wide = frameOf(host, "wide"), narrow = frameOf(host, "narrow");
        EXPECT_DOUBLE_EQ(wide.width, narrow.width) << c.width;
        EXPECT_EQ(host.find(byText("All categories")).lineCount(), 1);
        EXPECT_GE(host.find(byText("All categories")).frame().width, 84) << "never cut at " << c.width;
        if (c.row) EXPECT_DOUBLE_EQ(wide.width, (c.width - 8) / 2);
        else EXPECT_DOUBLE_EQ(wide.width, c.width);
    }
}

TEST(Layout, OverlaysAndBackgroundsNeverChangeLayout) {
    TestHost host(VStack(HAlign::leading, 0,
                         {text("Hi").padding(10).overlay(box(200, 200), Alignment::topLeading()).id("over"),
                          text("Hi").padding(10).background(Color::blue()).id("under")}));
    EXPECT_EQ(frameOf(host, "over").size(), (Size{32, 32}));
    EXPECT_EQ(frameOf(host, "under").size(), (Size{32, 32}));
    EXPECT_DOUBLE_EQ(frameOf(host, "under").y, frameOf(host, "over").y + 32);
    // The background is exactly the padded text.
    const auto& fills = host.displayList().commands;
    bool found = false;
    for (const auto& c : fills)
        if (auto f = std::get_if<FillShape>(&c); f && std::get<Color>(f->paint) == Color::blue()) {
            EXPECT_EQ(f->shape.rect, frameOf(host, "under"));
            found = true;
        }
    EXPECT_TRUE(found);
}

TEST(Layout, PaddingAppliesPerEdgeInTheOrderWritten) {
    TestHost host(text("ab").padding(Edges::leading, 10).background(Color::blue()).id("inner").padding(Edges::top, 5).id("outer"));
    EXPECT_EQ(frameOf(host, "inner").size(), (Size{22, 12}));
    EXPECT_EQ(frameOf(host, "outer").size(), (Size{22, 17}));
    EXPECT_DOUBLE_EQ(frameOf(host, "inner").y, frameOf(host, "outer").y + 5);
    EXPECT_EQ(host.find(byText("ab")).frame().x, frameOf(host, "inner").x + 10);
}

TEST(Layout, FramesClampTheOfferAndAlignTheirContent) {
    struct Case {
        View view;
        double width;
        double childX;
    };
    const Case cases[] = {
        {text("abc").maxWidth().id("f"), 300, 141},                               // centred in 300
        {text("abc").maxWidth(Alignment::leading()).id("f"), 300, 0},             // pushed left
        {text("abc").padding(16).frame(FrameLimits{.minWidth = 150}).id("f"), 150, 0},
        {text("a long line").fixedSize().maxWidth().id("f"), 66, 0},               // overflowing text wins
        {text("a long line").fixedSize().frame(FrameLimits{.minWidth = 0, .maxWidth = infinity}).id("f"), 40, -13},
    };
    for (const auto& c : cases) {
        TestHost host(inFrame(c.view, c.width == 66 ? 40 : c.width, 50));
        EXPECT_DOUBLE_EQ(frameOf(host, "f").width, c.width);
    }
    TestHost fixed(inFrame(text("Hello").frame(200, 30, Alignment::leading()).id("f"), 300, 100));
    EXPECT_EQ(fixed.find(byText("Hello")).frame(), (Rect{0, 9, 30, 12}));
    EXPECT_EQ(frameOf(fixed, "f").size(), (Size{200, 30}));
}

TEST(Layout, AspectRatioFitsOrFillsTheOffer) {
    TestHost fit(inFrame(ColorView(Color::red()).aspectRatio(16.0 / 9, ContentMode::fit).id("v"), 100, 100));
    EXPECT_NEAR(frameOf(fit, "v").height, 56.25, 1e-9);
    TestHost fill(inFrame(ColorView(Color::red()).aspectRatio(16.0 / 9, ContentMode::fill).id("v"), 100, 100));
    EXPECT_NEAR(frameOf(fill, "v").width, 177.78, 0.01);

    // A 400 x 300 picture filling a 100 x 100 thumbnail overflows 16.7 a side and is clipped.
    QImage picture(400, 300, QImage::Format_RGB32);
    TestHost thumb(inFrame(Image(picture).resizable().scaledToFill().id("img").frame(100, 100).clipped().id("thumb"), 100, 100));
    EXPECT_NEAR(frameOf(thumb, "img").width, 133.33, 0.01);
    EXPECT_NEAR(frameOf(thumb, "img").x, -16.67, 0.01);
    bool clipped = false;
    for (const auto& c : thumb.displayList().commands)
        if (auto clip = std::get_if<PushClip>(&c)) clipped = clip->rect == frameOf(thumb, "thumb");
    EXPECT_TRUE(clipped);
}

TEST(Layout, StrokesStayInsideTheirBounds) {
    TestHost host(inFrame(Rectangle().strokeBorder(Color::black(), 4).id("r"), 50, 40));
    const auto& commands = host.displayList().commands;
    ASSERT_EQ(commands.size(), 1u);
    const auto& stroke = std::get<StrokeShape>(commands[0]);
    EXPECT_EQ(stroke.bounds, (Rect{0, 0, 50, 40}));
    EXPECT_EQ(stroke.shape.rect, (Rect{2, 2, 46, 36}));  // the line's centre: half a width inside
    EXPECT_EQ(stroke.lineWidth, 4);

    TestHost circle(inFrame(Circle().strokeBorder(Color::black(), 2), 30, 30));
    const auto& ring = std::get<StrokeShape>(circle.displayList().commands[0]);
    EXPECT_EQ(ring.shape.kind, ShapeKind::circle);
    EXPECT_EQ(ring.shape.rect, (Rect{1, 1, 28, 28}));
}

TEST(Layout, ShapesTakeTheOfferAndTenPointsWhenAskedForIdeal) {
    TestHost host(ScrollView(VStack(HAlign::leading, 0, {ColorView(Color::red()).id("c"), Circle().frame(20, std::nullopt).id("o")})));
    EXPECT_EQ(frameOf(host, "c").height, 10);
    EXPECT_EQ(frameOf(host, "o").height, 10);
    EXPECT_EQ(frameOf(host, "c").width, 390);  // colour takes the offered width; the circle keeps its frame
    EXPECT_EQ(frameOf(host, "o").width, 20);

    // A plain stack is as wide as its widest child; a lazy one takes the offered width.
    TestHost stacks(VStack({VStack({text("ab")}).id("plain"), LazyVStack(HAlign::leading, 0, {text("ab").id("row")}).id("lazy")}));
    EXPECT_EQ(frameOf(stacks, "plain").width, 12);
    EXPECT_EQ(frameOf(stacks, "lazy").width, 390);
    EXPECT_EQ(frameOf(stacks, "row").x, 0);
}

TEST(Layout, ZStackAlignsChildrenAndGridSharesColumns) {
    TestHost z(ZStack(Alignment::bottomTrailing(), {box(40, 30).id("big"), box(10, 10).id("small")}));
    EXPECT_DOUBLE_EQ(frameOf(z, "small").maxX(), frameOf(z, "big").maxX());
    EXPECT_DOUBLE_EQ(frameOf(z, "small").maxY(), frameOf(z, "big").maxY());

    std::vector<View> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(ColorView(Color::red()).frame(std::nullopt, 20 + i).id(QString::number(i)));
    TestHost grid(inFrame(LazyVGrid({GridItem{}, GridItem{}}, HAlign::center, 4, std::move(cells)).id("g"), 108, 200));
    EXPECT_DOUBLE_EQ(frameOf(grid, "0").width, 50);
    EXPECT_DOUBLE_EQ(frameOf(grid, "1").x, 58);
    EXPECT_DOUBLE_EQ(frameOf(grid, "2").y, 25.5);  // rows as tall as their tallest cell, cells centred
    EXPECT_DOUBLE_EQ(frameOf(grid, "4").y, 21 + 4 + 23 + 4);
    EXPECT_DOUBLE_EQ(frameOf(grid, "g").height, 21 + 4 + 23 + 4 + 24);
}

TEST(Layout, EmptyChildrenTakeNoRoomAndNoSpacing) {
    const auto view = [](bool middle) {
        return VStack(HAlign::leading, 10, {box(5, 5), middle ? box(5, 5) : Empty(), box(5, 5).id("last")}).id("s");
    };
    TestHost without(view(false));
    EXPECT_DOUBLE_EQ(frameOf(without, "s").height, 20);
    TestHost with(view(true));
    EXPECT_DOUBLE_EQ(frameOf(with, "s").height, 35);
}

TEST(Layout, SafeAreaInsetPinsABarAndIgnoresSafeAreaReachesTheEdges) {
    std::vector<View> rows;
    for (int i = 0; i < 50; ++i) rows.push_back(text(QString("row %1").arg(i)).frame(std::nullopt, 20).id(QString::number(i)));
    TestHost host(ZStack({ColorView(Color::blue()).id("bg").ignoresSafeArea(),
                          ScrollView(VStack(HAlign::leading, 0, std::move(rows)).maxWidth())
                              .safeAreaInset(Edge::bottom, box(390, 60).id("bar"))
                              .id("page")}),
                  {390, 400});
    host.tree().setSafeAreaInsets({20, 0, 10, 0});
    host.settle();
    EXPECT_EQ(frameOf(host, "bg"), (Rect{0, 0, 390, 400}));
    EXPECT_EQ(frameOf(host, "bar"), (Rect{0, 330, 390, 60}));
    // The scroll view ends above the bar, so the last row can scroll clear of it.
    const Rect scroller = host.find(byRole(Role::scrollView)).frame();
    EXPECT_DOUBLE_EQ(scroller.maxY(), 330);
    host.scroll(byRole(Role::scrollView), 10000);
    EXPECT_DOUBLE_EQ(frameOf(host, "49").maxY(), 330);
}

TEST(Layout, BackgroundsUnderNavigationAndTabBarsReachTheWindowEdges) {
    TestHost host(TabView(Binding<int>::constant(0),
                          {Tab{0, "Menu", "list.bullet",
                               NavigationStack(Text("page").maxWidth().maxHeight().background(
                                   ColorView(Color::blue()).id("bg").ignoresSafeArea()).navigationTitle("Menu"))}}));
    host.tree().setSafeAreaInsets({47, 0, 34, 0});
    host.settle();
    const Rect bg = host.find(byKey("bg")).frame();
    EXPECT_DOUBLE_EQ(bg.y, 0);  // under the navigation bar and the status area
    EXPECT_GT(host.find(byText("page")).frame().y, 47 + 44);               // content below the bar
    EXPECT_DOUBLE_EQ(host.find(byRole(Role::tabItem, "Menu")).frame().maxY(), 844 - 34);  // above the home area
}

// The title sits in the middle of the navigation bar when its buttons leave room, else beside them, and never
// under them: at accessibility text sizes the bag button grows past where a centred title would reach.
TEST(Layout, ANavigationTitleStaysClearOfTheBarsButtons) {
    struct Case {
        double window;
        DynamicTypeSize size;
        double button;   // the trailing button's width
        bool back;       // a pushed screen, with a back button
        enum { middle, aside, anywhere } place;  // the title in the bar's middle, or moved aside
    };
    const Case cases[] = {
        {390, DynamicTypeSize::large, 80, false, Case::middle},
        {390, DynamicTypeSize::large, 80, true, Case::middle},
        {390, DynamicTypeSize::accessibility3, 150, false, Case::aside},
        {390, DynamicTypeSize::accessibility3, 150, true, Case::anywhere},   // as wide as the back button: truncated
        {320, DynamicTypeSize::accessibility5, 200, true, Case::anywhere},   // barely room: truncated, still clear
        {1280, DynamicTypeSize::accessibility3, 150, true, Case::middle},    // a desktop's column leaves room
    };
    for (const Case& c : cases) {
        const auto page = [c](QString title) {
            return Text("page")
                .maxWidth()
                .maxHeight()
                .navigationTitle(std::move(title))
                .toolbar({ToolbarItem{ToolbarPlacement::trailing, Button(ColorView(Color::red()).frame(c.button, 40), [] {}).id("bag")}});
        };
        auto pushed = std::make_shared<bool>(c.back);
        TestHost host(
            [=] {
                return NavigationStack(page("Home").navigationDestination(Binding<bool>::box(pushed),
                                                                           [=] { return page("Your saved items"); }));
            },
            {c.window, 800});
        host.environment().dynamicTypeSize = c.size;
        host.tree().setNeedsRebuild();
        host.settle();
        const QString name = c.back ? "Your saved items" : "Home";
        const Rect title = host.find(byText(name)).frame();
        const Rect bag = host.find(byKey("bag")).frame();
        const std::string where = std::to_string(int(c.window)) + " " + std::to_string(int(c.size)) + (c.back ? " back" : "");
        EXPECT_LE(title.maxX(), bag.x - 12 + 1e-9) << where;
        if (c.back) EXPECT_GE(title.x, host.find(byRole(Role::backButton)).frame().maxX() + 12 - 1e-9) << where;
        else EXPECT_GE(title.x, 16 - 1e-9) << where;
        EXPECT_GT(title.width, 0) << where;
        const double middle = std::min(c.window, 700.0) / 2 + std::max(0.0, (c.window - 700) / 2);
        if (c.place == Case::middle) {
            EXPECT_NEAR(title.midX(), middle, 0.5) << where;
        } else if (c.place == Case::aside) {
            EXPECT_GT(std::abs(title.midX() - middle), 1) << where;
        }
    }
    // Without a title or buttons on the right, the back button still keeps to the bar's leading edge.
    TestHost host([] {
        return NavigationStack(Text("Home").navigationDestination(Binding<bool>::constant(true), [] { return Text("page"); }));
    });
    EXPECT_DOUBLE_EQ(host.find(byRole(Role::backButton)).frame().x, 16);
}

}  // namespace
