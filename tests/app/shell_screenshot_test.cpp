#include <QColor>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include "app_harness.h"
#include "support/screen_harness/screen_window.h"
#include "ui/testing/query.h"

namespace {

bool hasElementNamed(const ui::ViewTree& tree, const QString& name) {
    bool found = false;
    tree.forEachElement([&](const ui::Element& e) { found = found || ui::accessibleName(e) == name; });
    return found;
}

// The real window host, offscreen, painting the shell with three items in the bag.
TEST(ShellScreenshot, PaintsTheTabsAndTheBagCount) {
    rt::ManualExecutor executor;
    rt::ExecutorScope scope(executor);
    apptest::TestPlatformParts parts(executor, /*configured=*/false);
    QuenderhofsAppApp app(parts.platform());
    app.launch();
    apptest::fillBag(app, 3);

    {
        testsupport::ScreenWindow window(testsupport::phoneSize, &executor);
        window.show([&app] { return app.windowContent(); });
        EXPECT_GT(window.window().framesPainted(), 0u);
        EXPECT_TRUE(hasElementNamed(window.tree(), "Bag, 3 items"));

        const QImage shot = window.shoot(QStringLiteral("shell.png"), 1).image;
        ASSERT_EQ(shot.size(), QSize(390, 844));
        // The tab bar along the bottom in the theme's default background.
        EXPECT_EQ(QColor(shot.pixel(2, 842)), QColor("#F8CC46"));
    }
    executor.runUntilIdle();
}

}  // namespace
