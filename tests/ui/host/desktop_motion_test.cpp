// The desktop's reduce-motion setting as the app reads it: an override in the environment, else GNOME's
// "enable-animations", read and followed through GSettings (an in-memory store here, so nothing real changes).
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "support/gnome_interface_settings.h"
#include "ui/host/desktop_motion.h"

namespace {

class DesktopMotion : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testsupport::GnomeInterfaceSettings::useMemoryStore(); }
    void SetUp() override {
        unsetenv("QUENDERHOFS_REDUCE_MOTION");
        if (!settings.installed()) GTEST_SKIP() << "GNOME's interface settings are not installed";
    }
    void TearDown() override { unsetenv("QUENDERHOFS_REDUCE_MOTION"); }
    void setAnimations(bool on) { settings.setBoolean("enable-animations", on); }
    testsupport::GnomeInterfaceSettings settings;
};

TEST_F(DesktopMotion, GnomesAnimationSettingDecidesUnlessTheEnvironmentOverridesIt) {
    struct Case {
        bool animations;
        const char* override;  // null: not set
        bool reduces;
    };
    const Case cases[] = {
        {true, nullptr, false}, {false, nullptr, true},  // the desktop's own setting
        {true, "1", true},      {false, "0", false},     // the environment wins either way
        {false, "maybe", true},                          // an unreadable override is no override
    };
    for (const Case& c : cases) {
        setAnimations(c.animations);
        if (c.override) setenv("QUENDERHOFS_REDUCE_MOTION", c.override, 1);
        else unsetenv("QUENDERHOFS_REDUCE_MOTION");
        EXPECT_EQ(ui::desktopReducesMotion(), c.reduces) << c.animations << " " << (c.override ? c.override : "-");
    }
}

TEST_F(DesktopMotion, AChangeOfTheDesktopsSettingIsFollowed) {
    setAnimations(true);
    std::optional<bool> told;
    {
        ui::DesktopMotionWatch watch([&told](bool reduces) { told = reduces; });
        setAnimations(false);
        EXPECT_EQ(told, true);
        setAnimations(true);
        EXPECT_EQ(told, false);
        told.reset();
    }
    setAnimations(false);  // no longer watched
    EXPECT_FALSE(told.has_value());
}

}  // namespace
