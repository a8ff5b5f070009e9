// The app's real window, offscreen, at a phone's size and at a desktop's: every tab, the bag sheet and an item
// screen drawn to PNG files for a person to look at, and the readable column checked on the desktop window.
#include <QColor>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include "app/content_view.h"
#include "app_harness.h"
#include "store/app_store.h"
#include "support/gnome_interface_settings.h"
#include "support/screen_harness/screen_window.h"
#include "support/store_arranger.h"
#include "ui/host/desktop_text_size.h"
#include "ui/testing/query.h"

using testsupport::arrange;
using testsupport::ScreenWindow;
using testsupport::WindowSize;

namespace {

constexpr WindowSize kPhone{"390x844", 390, 844, 1};
constexpr WindowSize kDesktop{"1280x800", 1280, 800, 1};
constexpr WindowSize kWide{"1920x1080", 1920, 1080, 1};

class DesktopWindow : public ::testing::Test {
protected:
    DesktopWindow() : scope(executor), parts(executor, /*configured=*/false), app(parts.platform()) {
        apptest::storeKeptOrders(parts, {apptest::kOrderA}, OrderStatus::ready);
        app.launch();
    }
    ~DesktopWindow() override {
        window.reset();
        executor.runUntilIdle();
    }

    void show(WindowSize size) {
        window = std::make_unique<ScreenWindow>(size, &executor);
        window->show([this] { return app.windowContent(); });
        settle();
        // After the start-up task has restored what was kept.
        apptest::fillBag(app, 2);
        arrange(app.store().favoriteIDs, QSet<QString>{QStringLiteral("italian-beef-a3od")});
        settle();
    }
    void settle() { window->settle(4); }
    QImage save(const QString& name) { return window->shoot(name + QStringLiteral(".png")).image; }
    // Every tab and the bag sheet, for a person to look at, as "<prefix>_<tab>_<size>.png"; the window ends on
    // the Menu tab.
    void saveTabsAndBag(const QString& prefix, WindowSize size) {
        const std::pair<int, const char*> tabs[] = {{ContentView::menuTag, "menu"},
                                                    {ContentView::savedTag, "saved"},
                                                    {ContentView::ordersTag, "orders"},
                                                    {ContentView::visitTag, "visit"}};
        for (const auto& [tag, name] : tabs) {
            arrange(app.store().selectedTab, tag);
            settle();
            const QImage shot = save(QStringLiteral("%1_%2_%3").arg(prefix, QLatin1String(name), QLatin1String(size.name)));
            EXPECT_EQ(shot.size(), QSize(size.width, size.height));
        }
        arrange(app.store().selectedTab, ContentView::menuTag);
        arrange(app.store().isCartPresented, true);
        settle();
        save(QStringLiteral("%1_bag_%2").arg(prefix, QLatin1String(size.name)));
        arrange(app.store().isCartPresented, false);
        settle();
    }
    // The frames of the painted texts.
    std::vector<ui::Rect> textFrames() const {
        std::vector<ui::Rect> frames;
        for (const auto& command : window->tree().displayList().commands)
            if (const auto* run = std::get_if<ui::TextRun>(&command)) frames.push_back(run->frame);
        return frames;
    }

    rt::ManualExecutor executor;
    rt::ExecutorScope scope;
    apptest::TestPlatformParts parts;
    QuenderhofsAppApp app;
    std::unique_ptr<ScreenWindow> window;
};

// Every tab, the bag sheet and an item screen, at both sizes, for a person to look at.
TEST_F(DesktopWindow, EveryTabTheBagAndAnItemAtPhoneAndDesktopSize) {
    for (const WindowSize size : {kPhone, kDesktop}) {
        show(size);
        saveTabsAndBag(QStringLiteral("desktop"), size);
        arrange(app.store().requestedMenuItem, app.store().menu->front());
        settle();
        save(QStringLiteral("desktop_item_%1").arg(QLatin1String(size.name)));
        arrange(app.store().requestedMenuItem, std::nullopt);
        settle();
    }
}

// On a desktop-sized window the tab's content keeps to a centred column; the page background and the tab bar's
// background fill the sides.
TEST_F(DesktopWindow, TabContentAndTheTabBarKeepToAReadableColumn) {
    show(kDesktop);
    const double left = (kDesktop.width - 700) / 2.0, right = left + 700;
    for (const int tag : {ContentView::menuTag, ContentView::savedTag, ContentView::ordersTag, ContentView::visitTag}) {
        arrange(app.store().selectedTab, tag);
        settle();
        int texts = 0;
        for (const ui::Rect& frame : textFrames()) {
            EXPECT_GE(frame.x, left - 0.5) << tag;
            EXPECT_LE(frame.maxX(), right + 0.5) << tag;
            ++texts;
        }
        EXPECT_GT(texts, 5) << tag;
        const QImage shot = window->window().screenshot(1);
        // The page's own background at the sides, and the tab bar's along the top of the window, where a
        // window this wide has it.
        EXPECT_EQ(QColor(shot.pixel(4, 4)), QColor("#F8CC46")) << tag;
        EXPECT_EQ(QColor(shot.pixel(kDesktop.width - 4, 4)), QColor("#F8CC46")) << tag;
        EXPECT_NE(QColor(shot.pixel(4, kDesktop.height / 2)), QColor(Qt::white)) << tag;
    }
}

// At the largest text sizes the bag button grows; each tab's title in the navigation bar keeps clear of it.
TEST_F(DesktopWindow, AtAccessibilityTextSizesEachTitleKeepsClearOfTheBagButton) {
    show(kPhone);
    window->setTextSize(ui::DynamicTypeSize::accessibility3);
    const std::tuple<int, const char*, const char*> tabs[] = {{ContentView::savedTag, "saved", "Saved"},
                                                              {ContentView::ordersTag, "orders", "Orders"},
                                                              {ContentView::visitTag, "visit", "Visit"}};
    for (const auto& [tag, name, title] : tabs) {
        arrange(app.store().selectedTab, tag);
        settle();
        save(QStringLiteral("desktop_%1_largest_text_%2").arg(QLatin1String(name), QLatin1String(kPhone.name)));
        std::optional<ui::Rect> heading, bag;
        const ui::Query bagButton = ui::byLabel(QStringLiteral("Bag, 2 items"));
        window->tree().forEachElement([&](const ui::Element& e) {
            // The title in the bar, not the tab's own name in the tab bar.
            if (e.kind == ui::NodeKind::text && e.title == QLatin1String(title) && e.frame.y < 60) heading = e.frame;
            if (!bag && bagButton.matches(e)) bag = e.frame;
        });
        ASSERT_TRUE(heading && bag) << name;
        EXPECT_GT(heading->width, 0) << name;
        EXPECT_LE(heading->maxX(), bag->x) << name;
    }
}

// GNOME's text setting read and followed the way the program does (an in-memory settings store, so nothing real
// changes): the screens take their accessibility layouts at the largest sizes.
class DesktopTextSetting : public DesktopWindow {
protected:
    static void SetUpTestSuite() { testsupport::GnomeInterfaceSettings::useMemoryStore(); }
    void SetUp() override {
        unsetenv("QUENDERHOFS_TEXT_SIZE");
        ASSERT_TRUE(settings.installed()) << "GNOME's interface settings (gsettings-desktop-schemas) are not installed";
    }
    void TearDown() override { follow.reset(); }
    void setTextScale(double factor) {
        settings.setNumber("text-scaling-factor", factor);
        if (window) settle();
    }
    void showFollowing(WindowSize size) {
        follow.reset();
        show(size);
        follow = ui::followDesktopTextSize(window->tree());
        settle();
    }
    // The Orders tab's ready-alerts panel stacks its switch, with its label shown, under the panel's title.
    bool readyAlertsStacked() {
        arrange(app.store().selectedTab, ContentView::ordersTag);
        settle();
        std::optional<ui::Rect> title, label;
        window->tree().forEachElement([&](const ui::Element& e) {
            if (e.kind != ui::NodeKind::text || !e.placed) return;
            if (e.title == QLatin1String("READY ALERTS")) title = e.frame;
            if (e.title == QLatin1String("Ready-for-pickup notifications")) label = e.frame;
        });
        EXPECT_TRUE(title.has_value());
        return title && label && label->y >= title->maxY();
    }

    testsupport::GnomeInterfaceSettings settings;
    std::unique_ptr<ui::DesktopTextSizeWatch> follow;
};

TEST_F(DesktopTextSetting, TheDesktopsLargestTextGivesEveryScreenItsAccessibilityLayoutAtEachWidth) {
    setTextScale(2.0);
    for (const WindowSize size : {kPhone, kDesktop, kWide}) {
        showFollowing(size);
        EXPECT_EQ(window->tree().rootEnvironment().dynamicTypeSize, ui::DynamicTypeSize::accessibility2);
        EXPECT_TRUE(readyAlertsStacked()) << size.name;
        saveTabsAndBag(QStringLiteral("desktop_text_2.0"), size);
    }
}

TEST_F(DesktopTextSetting, ChangingTheSettingWhileTheAppRunsLaysTheWindowOutAgain) {
    setTextScale(1.0);
    showFollowing(kPhone);
    EXPECT_FALSE(readyAlertsStacked());
    setTextScale(1.25);  // GNOME's "Large Text": larger, still the ordinary layout
    EXPECT_EQ(window->tree().rootEnvironment().dynamicTypeSize, ui::DynamicTypeSize::xxLarge);
    EXPECT_FALSE(readyAlertsStacked());
    setTextScale(1.75);
    EXPECT_TRUE(readyAlertsStacked());
    setTextScale(1.0);
    EXPECT_FALSE(readyAlertsStacked());
}

}  // namespace
