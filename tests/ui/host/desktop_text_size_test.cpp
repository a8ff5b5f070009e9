// The desktop's text size as the app reads and follows it: an override in the environment, else GNOME's
// "text-scaling-factor" through GSettings (an in-memory store here, so nothing real changes).
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "host_test_window.h"
#include "support/gnome_interface_settings.h"
#include "ui/host/desktop_text_size.h"
#include "ui/views.h"

namespace ui {
namespace {

// Gives the tests a settable desktop text scale and a clean environment. The variable is cleared
// before and after each test, since an override left behind would hide the scale the next one
// sets.
class DesktopTextSize : public ::testing::Test {
protected:
    // Runs before the first fixture object exists, so the settings member is created after the
    // in-memory store has been chosen.
    static void SetUpTestSuite() { testsupport::GnomeInterfaceSettings::useMemoryStore(); }
    void SetUp() override {
        unsetenv("QUENDERHOFS_TEXT_SIZE");
        // A fatal failure in SetUp keeps the test body from running, so nothing below has to cope
        // with a missing schema.
        ASSERT_TRUE(settings.installed()) << "GNOME's interface settings (gsettings-desktop-schemas) are not installed";
    }
    void TearDown() override { unsetenv("QUENDERHOFS_TEXT_SIZE"); }
    void setTextScale(double factor) { settings.setNumber("text-scaling-factor", factor); }
    testsupport::GnomeInterfaceSettings settings;
};

TEST_F(DesktopTextSize, GnomesTextScaleDecidesUnlessTheEnvironmentNamesASize) {
    struct Case {
        double factor;
        const char* override;  // null: not set
        DynamicTypeSize size;
    };
    const Case cases[] = {
        {1.0, nullptr, DynamicTypeSize::large},           {1.25, nullptr, DynamicTypeSize::xxLarge},
        {2.0, nullptr, DynamicTypeSize::accessibility2},  {0.8, nullptr, DynamicTypeSize::small},
        {1.0, "accessibility3", DynamicTypeSize::accessibility3},  {2.0, "xSmall", DynamicTypeSize::xSmall},
        {1.25, "huge", DynamicTypeSize::xxLarge},          // not a size: the desktop's holds
    };
    for (const Case& c : cases) {
        setTextScale(c.factor);
        // The last argument lets a case replace the value the previous one set.
        if (c.override) setenv("QUENDERHOFS_TEXT_SIZE", c.override, 1);
        else unsetenv("QUENDERHOFS_TEXT_SIZE");
        EXPECT_EQ(desktopTextSize(), c.size) << c.factor << " " << (c.override ? c.override : "-");
    }
}

TEST_F(DesktopTextSize, AChangeIsToldOnceAndNotAfterTheWatchEnds) {
    setTextScale(1.0);
    std::vector<DynamicTypeSize> told;
    {
        // The callback writes to a vector declared outside this block, so the vector outlives the
        // watch. Four changes give three reports, as 1.25 and 1.26 both map to xxLarge.
        DesktopTextSizeWatch watch([&told](DynamicTypeSize size) { told.push_back(size); });
        setTextScale(1.25);
        setTextScale(1.26);  // the same step: nothing to lay out again
        setTextScale(2.0);
        setTextScale(1.0);
    }
    setTextScale(3.0);
    EXPECT_EQ(told, (std::vector{DynamicTypeSize::xxLarge, DynamicTypeSize::accessibility2, DynamicTypeSize::large}));
}

TEST_F(DesktopTextSize, AnOverrideHoldsWhileTheDesktopChanges) {
    // Set before the watch is created, so the watch starts out with the override in force.
    setenv("QUENDERHOFS_TEXT_SIZE", "medium", 1);
    std::vector<DynamicTypeSize> told;
    DesktopTextSizeWatch watch([&told](DynamicTypeSize size) { told.push_back(size); });
    setTextScale(2.0);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(desktopTextSize(), DynamicTypeSize::medium);
}

// The window lays its text out again at the new size as soon as the desktop's setting changes.
TEST_F(DesktopTextSize, AFollowedWindowLaysItsTextOutAgainWhenTheSettingChanges) {
    setTextScale(1.0);
    HostWindow window;
    window.setRoot([] { return View(Text(QStringLiteral("Pickup")).font(Font::body())); });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Held in a variable so that it lasts through the changes below; being declared after the
    // window, it is destroyed first.
    const auto follow = followDesktopTextSize(window.tree());
    // Settles the window before reading, as a frame is up to date only after layout. The root
    // holds a single text, so the one height found is the answer.
    const auto textHeight = [&window] {
        hosttest::settle(window);
        double height = 0;
        window.tree().forEachElement([&height](const Element& e) {
            if (e.kind == NodeKind::text) height = e.frame.height;
        });
        return height;
    };
    const double regular = textHeight();
    EXPECT_EQ(window.tree().rootEnvironment().dynamicTypeSize, DynamicTypeSize::large);
    setTextScale(2.0);
    // The environment is already new here, before textHeight() settles the window; the frame is
    // checked after that.
    EXPECT_EQ(window.tree().rootEnvironment().dynamicTypeSize, DynamicTypeSize::accessibility2);
    const double larger = textHeight();
    // A ratio is compared because the exact heights depend on the font in use.
    EXPECT_GT(larger, regular * 1.7);
    setTextScale(1.0);
    // Going back must restore the first height, with nothing left over from the larger size.
    EXPECT_DOUBLE_EQ(textHeight(), regular);
}

}  // namespace
}  // namespace ui
