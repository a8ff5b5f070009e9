#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app_harness.h"
#include "design/images/food_image_loader.h"
#include "design/theme/theme_source.h"
#include "store/app_store.h"

namespace {

// The environment the window's screens are built in: that of the first component the store reaches.
const ui::EnvironmentValues* screensEnvironment(ui::TestHost& host) {
    const ui::EnvironmentValues* found = nullptr;
    host.tree().forEachElement([&](const ui::Element& e) {
        if (!found && e.kind == ui::NodeKind::component && e.env->object<AppStore>()) found = e.env.get();
    });
    return found;
}

// The design system's shared parts reach every screen from the platform the app was given: the theme is read from
// its defaults store, pictures from its bundle, and they download only with both a picture transport and a caches
// folder to keep them in.
TEST(WindowEnvironment, TheThemeAndThePictureLoaderComeFromThePlatform) {
    struct Case {
        bool imageTransport;
        bool caches;
    };
    const Case cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "picture transport " << c.imageTransport << ", caches " << c.caches);
        rt::ManualExecutor executor;
        rt::ExecutorScope scope(executor);
        apptest::TestPlatformParts parts(executor, /*configured=*/false);
        testsupport::FakeTransport images;
        QTemporaryDir caches;
        Platform platform = parts.platform();
        if (c.imageTransport) platform.imageTransport = &images;
        if (c.caches) platform.cachesDirectory = caches.path();
        QuenderhofsAppApp app(platform);
        {
            ui::TestHost host(executor, [&app] { return app.windowContent(); });
            const ui::EnvironmentValues* env = screensEnvironment(host);
            ASSERT_TRUE(env);
            const ThemeSource* theme = env->object<ThemeSource>();
            ASSERT_TRUE(theme);
            EXPECT_EQ(&theme->store(), &parts.defaults);
            const FoodImageLoader* loader = env->object<FoodImageLoader>();
            ASSERT_TRUE(loader);
            EXPECT_EQ(loader->bundle().resourcesPath(), parts.bundle.resourcesPath());
            const auto cached = loader->cachedFilePath(QStringLiteral("https://deli.example/api/site-assets/a.png"));
            EXPECT_EQ(cached.has_value(), c.imageTransport && c.caches);
            if (cached) {
                EXPECT_TRUE(cached->startsWith(caches.path() + QLatin1Char('/')));
            }
        }
        executor.runUntilIdle();
    }
}

}  // namespace
