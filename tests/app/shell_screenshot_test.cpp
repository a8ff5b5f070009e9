#include <QColor>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include "app_harness.h"
#include "design/theme/theme_source.h"
#include "ui/host/host_window.h"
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
    ScopedThemeDefaults theme(parts.defaults);
    QuenderhofsAppApp app(parts.platform());
    app.launch();
    apptest::fillBag(app, 3);

    {
        ui::HostWindow window;
        window.setRoot([&app] { return app.windowContent(); });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        for (int turn = 0; turn < 3; ++turn) {
            executor.runUntilIdle();
            QCoreApplication::processEvents();
            window.updateNow();
        }
        EXPECT_GT(window.framesPainted(), 0u);
        EXPECT_TRUE(hasElementNamed(window.tree(), "Bag, 3 items"));

        const QImage shot = window.screenshot(1);
        ASSERT_EQ(shot.size(), QSize(390, 844));
        EXPECT_TRUE(shot.save(QStringLiteral(QD_SCREENSHOT_DIR "/shell.png")));
        // The tab bar along the bottom in the theme's default background.
        EXPECT_EQ(QColor(shot.pixel(2, 842)), QColor("#F8CC46"));
    }
    executor.runUntilIdle();
}

}  // namespace
