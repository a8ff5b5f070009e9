// How the desktop's text-scaling factor, the application font and the environment's names become steps of the
// text-size setting, and what DPI keeps the desktop's text scale out of the window's scale.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/host/desktop_text_size.h"
#include "ui/host/text_size_scale.h"
#include "ui/host/window_dpi_pin.h"

namespace ui {
namespace {

TEST(TextSizeScale, EachDesktopFactorTakesTheStepWithTheNearestBodySize) {
    using enum DynamicTypeSize;
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const std::pair<double, DynamicTypeSize> cases[] = {
        {1.0, large},        {0.97, large},          {1.05, large},           // the default, nudged or not
        {0.96, medium},      {0.91, medium},         {0.90, small},           // smaller, down to the floor
        {0.5, small},        {0.01, small},                                   // never xSmall
        {1.06, xLarge},      {1.1, xLarge},          {1.25, xxLarge},         // GNOME's "Large Text"
        {1.3, xxxLarge},     {1.48, xxxLarge},       {1.5, accessibility1},   // the accessibility layouts
        {1.75, accessibility1}, {2.0, accessibility2}, {2.25, accessibility3}, {2.5, accessibility3},
        {2.75, accessibility4}, {3.0, accessibility5}, {40, accessibility5},  // GNOME's maximum and beyond
        {0, large},          {-2, large},            {nan, large},           {inf, large},  // no factor at all
    };
    for (const auto& [factor, size] : cases)
        EXPECT_EQ(dynamicTypeSizeForTextScale(factor), size) << factor;
}

TEST(TextSizeScale, RisingFactorsClimbEveryStepFromSmallToTheLargestInOrder) {
    int last = int(DynamicTypeSize::small);
    EXPECT_EQ(dynamicTypeSizeForTextScale(0.5), DynamicTypeSize::small);
    for (double factor = 0.5; factor <= 3.2; factor += 0.005) {
        const int now = int(dynamicTypeSizeForTextScale(factor));
        EXPECT_TRUE(now == last || now == last + 1) << factor;
        last = now;
    }
    EXPECT_EQ(DynamicTypeSize(last), DynamicTypeSize::accessibility5);
}

TEST(TextSizeScale, TheStepsAreNamedAsTheCodeNamesThemInAnyCase) {
    const QStringList names = dynamicTypeSizeNames();
    ASSERT_EQ(names.size(), dynamicTypeSizeCount);
    for (int i = 0; i < dynamicTypeSizeCount; ++i) {
        EXPECT_EQ(dynamicTypeSizeNamed(names[i]), DynamicTypeSize(i)) << names[i].toStdString();
        EXPECT_EQ(dynamicTypeSizeName(DynamicTypeSize(i)), names[i]);
    }
    EXPECT_EQ(names.front(), "xSmall");
    EXPECT_EQ(dynamicTypeSizeNamed(u"ACCESSIBILITY2"), DynamicTypeSize::accessibility2);
    EXPECT_EQ(dynamicTypeSizeNamed(u"XXLARGE"), DynamicTypeSize::xxLarge);
    for (const char16_t* other : {u"", u"huge", u"accessibility6", u" large", u"1.5"})
        EXPECT_EQ(dynamicTypeSizeNamed(other), std::nullopt) << QString::fromUtf16(other).toStdString();
}

TEST(TextSizeScale, OnlyAnApplicationFontAboveTheDesktopsTenPointsAsksForLargerText) {
    const std::pair<double, double> cases[] = {
        {10, 1.0}, {9, 1.0}, {7, 1.0}, {0, 1.0}, {-1, 1.0},  // a desktop's default, Qt's own, or no size at all
        {11, 1.1}, {12.5, 1.25}, {20, 2.0},
    };
    for (const auto& [points, factor] : cases) EXPECT_DOUBLE_EQ(textScaleOfApplicationFont(points), factor) << points;
    EXPECT_EQ(dynamicTypeSizeForTextScale(textScaleOfApplicationFont(12.5)), DynamicTypeSize::xxLarge);
}

// GNOME's settings daemon publishes 96 × text scale × window scale as the X server's DPI (a whole number).
TEST(WindowDpiPin, KeepsTheWindowScaleOfADaemonsDpiAndLeavesOtherDpisAlone) {
    struct Case {
        double dpi, textScale;
        std::optional<int> pinned;
    };
    const Case cases[] = {
        {96, 1.0, 96},    {120, 1.25, 96},  {144, 1.5, 96},   {288, 3.0, 96},  // one window scale
        {192, 1.0, 192},  {240, 1.25, 192}, {211, 1.1, 192},  {105, 1.1, 96},  // two; the daemon's rounding
        {144, 1.0, {}},   {130, 1.25, {}},  {110, 1.0, {}},                    // set by hand: Qt's to apply
        {60, 1.0, {}},    {0, 1.0, {}},     {96, 0, {}},      {96, -1, {}},    // nothing sensible
    };
    for (const Case& c : cases)
        EXPECT_EQ(windowDpiWithoutTextScale(c.dpi, c.textScale), c.pinned) << c.dpi << " " << c.textScale;
}

}  // namespace
}  // namespace ui
