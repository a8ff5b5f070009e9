/*
 * Builds small view trees in a TestHost and checks the display list they paint. The first tests
 * pull one kind of command out with commandsOf and compare its fields with what the view's
 * modifiers asked for, while the presentation test walks the whole list because there the order is
 * the point. The last test drives a ViewTree directly instead, since it needs to read the damage
 * between one update and the next.
 */
#include <gtest/gtest.h>

#include "ui/testing/test_host.h"
#include "ui/ui.h"

namespace {

using namespace ui;

// Picks the commands of type T out of the variant list, keeping paint order. The result holds
// copies, so it may outlive the host it was read from.
template <class T>
std::vector<T> commandsOf(const TestHost& host) {
    std::vector<T> out;
    for (const auto& c : host.displayList().commands)
        if (auto p = std::get_if<T>(&c)) out.push_back(*p);
    return out;
}

TEST(Paint, TextRunsCarryWhatTheTextShows) {
    TestHost host(Text("Hello there friend")
                      .font(Font::fixed(10, FontWeight::bold, FontDesign::monospaced))
                      .foreground(Color::fromHex(u"#631723"))
                      .tracking(0.8)
                      .lineSpacing(2)
                      .multilineTextAlignment(TextAlignment::center)
                      .lineLimit(2)
                      .frame(60, std::nullopt));
    // The width of 60 makes the text wrap, while the height is left to the text, so the line limit
    // shows in the frame's height below.
    const auto runs = commandsOf<TextRun>(host);
    ASSERT_EQ(runs.size(), 1u);
    const TextRun& run = runs[0];
    EXPECT_EQ(run.text, "Hello there friend");
    EXPECT_EQ(run.color.hex(), "#631723");
    EXPECT_EQ(run.font.pointSize, 10);
    EXPECT_EQ(run.font.weight, FontWeight::bold);
    EXPECT_EQ(run.font.design, FontDesign::monospaced);
    EXPECT_EQ(run.alignment, TextAlignment::center);
    EXPECT_EQ(run.lineLimit, 2);
    EXPECT_DOUBLE_EQ(run.tracking, 0.8);
    EXPECT_DOUBLE_EQ(run.lineSpacing, 2);
    // Two lines of 12 with one gap of 2 make 26; a third line would have made it 40.
    EXPECT_DOUBLE_EQ(run.frame.height, 12 * 2 + 2);  // cut to two lines
    EXPECT_EQ(run.frame, host.find(byText("Hello there friend")).frame());
}

// A switch that is on fills its track green, as the platform's does, unless a tint was chosen for it.
TEST(Paint, ASwitchThatIsOnTakesTheTintChosenForIt) {
    const Color wine = Color::fromHex(u"#631723");
    const auto on = Binding<bool>::box(std::make_shared<bool>(true));
    const auto off = Binding<bool>::box(std::make_shared<bool>(false));
    // Takes the host by const reference so that a temporary can be passed; the colours are copied
    // out before it dies. Comparing with a one-element list also requires that the switch draws
    // exactly one capsule, its track.
    const auto tracks = [](const TestHost& host) {
        std::vector<Color> colours;
        for (const auto& fill : commandsOf<FillShape>(host))
            if (fill.shape.kind == ShapeKind::capsule) colours.push_back(std::get<Color>(fill.paint));
        return colours;
    };
    const Color green = Color::rgb(52, 199, 89);
    EXPECT_EQ(tracks(TestHost(Toggle("Plain", on))), std::vector<Color>{green});
    EXPECT_EQ(tracks(TestHost(Toggle("Tinted", on).tint(wine))), std::vector<Color>{wine});
    // The tint is set on the enclosing stack here and has to reach the switch from there.
    EXPECT_EQ(tracks(TestHost(VStack({Toggle("Tinted", on)}).tint(wine))), std::vector<Color>{wine});
    // Off, the chosen tint must not show; which colour the track takes instead is left open.
    EXPECT_NE(tracks(TestHost(Toggle("Off", off).tint(wine))), std::vector<Color>{wine});
}

TEST(Paint, OpacityClipImagesSymbolsAndGradients) {
    // Only the picture's size of 40 by 20 matters here, so its pixels are never filled in.
    QImage picture(40, 20, QImage::Format_RGB32);
    LinearGradient fade{{{Color::white(), 0}, {Color::black(), 1}}, UnitPoint::top(), UnitPoint::bottom()};
    TestHost host(VStack({Image(picture), Image(picture).resizable().frame(80, 10),
                          SystemImage("heart.fill").font(Font::headline()).foreground(Color::red()),
                          Gradient(fade).frame(10, 10).opacity(0.5), Text("gone").opacity(0),
                          RoundedRectangle(8).fill(Color::blue()).frame(20, 20).clipShape(4)}));
    const auto images = commandsOf<ImageDraw>(host);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].frame.size(), (Size{40, 20}));
    EXPECT_FALSE(images[0].contentMode);
    // A resizable image takes the 80 by 10 it is given, although the picture is twice as wide as
    // high.
    EXPECT_EQ(images[1].frame.size(), (Size{80, 10}));
    EXPECT_EQ(images[1].contentMode, ContentMode::fill);

    const auto symbols = commandsOf<SymbolDraw>(host);
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].name, "heart.fill");
    EXPECT_EQ(symbols[0].color, Color::red());
    EXPECT_EQ(symbols[0].weight, FontWeight::semibold);  // the headline's own weight

    EXPECT_TRUE(commandsOf<TextRun>(host).empty());  // fully transparent text is not painted
    // One push, from the half-transparent gradient: the text at opacity 0 leaves no group behind
    // either.
    ASSERT_EQ(commandsOf<PushOpacity>(host).size(), 1u);
    EXPECT_DOUBLE_EQ(commandsOf<PushOpacity>(host)[0].opacity, 0.5);
    EXPECT_EQ(commandsOf<PopOpacity>(host).size(), 1u);
    ASSERT_EQ(commandsOf<PushClip>(host).size(), 1u);
    // 4 is the clip's own radius, distinct from the 8 of the rectangle it cuts.
    EXPECT_DOUBLE_EQ(commandsOf<PushClip>(host)[0].cornerRadius, 4);

    // The tree holds one gradient and one rounded rectangle, so plain assignment in the loop is
    // enough; with a second of either, the last one painted would decide.
    bool gradient = false, rounded = false;
    for (const auto& f : commandsOf<FillShape>(host)) {
        if (auto g = std::get_if<LinearGradient>(&f.paint)) gradient = *g == fade;
        if (f.shape.kind == ShapeKind::roundedRectangle) rounded = f.shape.cornerRadius == 8 && f.shape.continuousCorners;
    }
    EXPECT_TRUE(gradient);
    EXPECT_TRUE(rounded);
}

TEST(Paint, PresentationsArePaintedAboveADimmedWindow) {
    // The flag is true from the start, so the sheet is already up in the first display list.
    auto up = std::make_shared<bool>(true);
    TestHost host([up] { return Text("under").sheet(Binding<bool>::box(up), [] { return Text("over"); }); });
    const auto& commands = host.displayList().commands;
    std::vector<QString> order;
    for (const auto& c : commands) {
        if (auto t = std::get_if<TextRun>(&c)) order.push_back(t->text);
        if (auto f = std::get_if<FillShape>(&c); f && f->shape.rect == Rect{0, 0, 390, 844}) order.push_back("dim");
    }
    // Later commands paint over earlier ones, so this order puts the dimming over the page and
    // under the sheet. Comparing the whole list also shows the dimming is drawn once.
    EXPECT_EQ(order, (std::vector<QString>{"under", "dim", "over"}));
    EXPECT_GT(host.find(byText("over")).frame().y, 0);  // the sheet leaves a sliver of the window above it
}

}  // namespace

// Only what changed is painted again: the host repaints the damage a change leaves, not the whole window.
TEST(Paint, AChangeDamagesOnlyWhereItsDrawingChanged) {
    struct Price : ObservableObject {
        Published<QString> text{this, "$12.00"};
    };
    auto price = std::make_shared<Price>();
    DeterministicTextMetrics metrics;
    ViewTree tree(metrics);
    tree.setRoot([price] {
        return VStack({Text("Reuben"), Text(price->text.get()), Text("Rye, corned beef, sauerkraut")});
    });
    tree.update({390, 844});
    // The first update has nothing to compare with and damages the whole window; the second, with
    // nothing changed, leaves no damage.
    EXPECT_EQ(tree.takeDamage(), (std::vector<Rect>{{0, 0, 390, 844}}));
    tree.update({390, 844});
    EXPECT_TRUE(tree.takeDamage().empty());

    // Assigning the published field is enough to have the next update rebuild the root; no
    // setNeedsRebuild is needed.
    price->text = "$13.50";
    tree.update({390, 844});
    const std::vector<Rect> damage = tree.takeDamage();
    ASSERT_FALSE(damage.empty());
    double area = 0;
    for (const Rect& r : damage) area += r.width * r.height;
    // The bound is 23,400 of the window's 329,160, about 7 percent. Overlapping rectangles would
    // count twice in the sum, so it can only overstate the painted area.
    EXPECT_LT(area, 390 * 60.0);  // about the price line, nowhere near the window
    for (const Rect& r : damage) EXPECT_FALSE(r.intersects(tree.root()->children.front()->frame));  // "Reuben" stays
}
