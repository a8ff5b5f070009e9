// The Menu tab drawn offscreen into PNG files for a person to look at, at a phone's size and a desktop's: the top,
// scrolled with the SEARCH button, with filters active, the filter sheet and the compare sheet in both modes.
#include <gtest/gtest.h>

#include "menu_screenshot_scene.h"
#include "screens/menu/menu_home_view.h"
#include "support/screen_harness/screen_window.h"
#include "ui/presentation.h"

namespace menutest {
namespace {

using testsupport::ScreenWindow;
using testsupport::WindowSize;

// Each test starts with its own scene and window, so state set on the view cannot leak into the
// next test or size. Tests write to the view's state directly, call update() to let the window
// catch up, then save a picture and check the texts that were painted.
class MenuScreenshot : public ::testing::TestWithParam<WindowSize> {
protected:
    void SetUp() override {
        scene = makeMenuScene();
        window = std::make_unique<ScreenWindow>(GetParam());
        // The store must be in the environment before show() puts up the view that reads it.
        installScene(scene, window->environment());
        window->show(sceneRoot(scene));
    }
    void update() { window->settle(); }
    MenuHomeView& screen() { return sceneScreen(scene); }
    QStringList paintedTexts() const { return window->paintedTexts(); }
    // Without a title, this returns the first element of the kind in traversal order. With one, it
    // looks for a text node whose title matches exactly and climbs to the nearest ancestor of the
    // kind, so a button is found by its label. The result is empty when nothing matches.
    std::optional<std::uint64_t> elementWith(ui::NodeKind kind, const QString& title = {}) {
        std::optional<std::uint64_t> found;
        window->tree().forEachElement([&](const ui::Element& e) {
            // Returning from the callback does not stop the traversal, so this guard is what keeps
            // the first match.
            if (found) return;
            if (title.isEmpty() && e.kind == kind) found = e.id;
            if (!title.isEmpty() && e.kind == ui::NodeKind::text && e.title == title)
                for (const ui::Element* p = &e; p; p = p->parent)
                    if (p->kind == kind) {
                        found = p->id;
                        break;
                    }
        });
        return found;
    }
    void save(const char* what) {
        // The size's name is part of the file name, so the runs at different sizes do not
        // overwrite each other's pictures.
        const QString name = QStringLiteral("menu_%1_%2.png").arg(QString::fromLatin1(what), QString::fromLatin1(GetParam().name));
        EXPECT_FALSE(window->shoot(name, 2).image.isNull());
    }

    std::shared_ptr<MenuScene> scene;
    std::unique_ptr<ScreenWindow> window;
};

TEST_P(MenuScreenshot, TheTopOfTheTab) {
    save("top");
    // The list is searched for whole entries, so "MENU" has to be painted as a text of its own and
    // is not met by a longer one containing it.
    const QStringList texts = paintedTexts();
    for (const char* expected : {"CHICAGO DELI.", "All categories", "FILTER", "MENU", "COMPARE"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
}

TEST_P(MenuScreenshot, ScrolledWithTheSearchButton) {
    const auto list = elementWith(ui::NodeKind::scrollView);
    ASSERT_TRUE(list);
    // The offset is set on the tree without a wheel event. The view's isSearchVisible is read only
    // after update(), and 1400 has to be far enough down for it to turn false.
    window->tree().setScrollOffset(*list, {0, 1400});
    update();
    EXPECT_FALSE(screen().isSearchVisible.get());
    save("scrolled");
    EXPECT_TRUE(paintedTexts().contains(QStringLiteral("SEARCH")));
}

TEST_P(MenuScreenshot, WithFiltersActive) {
    // Terms that leave a few items of the shipped menu listed.
    screen().includeIngredients = QStringLiteral("mozzarella, ");
    // A line break separates terms just as a comma does, which is why the summary reads "pesto,
    // olive". "FILTER 3" counts the include field, the exclude field and the price once each,
    // although the exclude field holds two terms.
    screen().excludeIngredients = QStringLiteral("pesto\nolive");
    screen().maxStartingPriceCents = 1200;
    update();
    save("filters_active");
    const QStringList texts = paintedTexts();
    for (const char* expected : {"ACTIVE FILTERS", "FILTER 3", "mozzarella", "pesto, olive", "Up to $12.00", "4 items",
                                 "MEATBALL SUB"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
}

TEST_P(MenuScreenshot, TheFilterSheet) {
    // The same include term and price limit as in the test above but no exclusions, so 6 items
    // match here instead of 4: pesto and olive account for the other two.
    screen().includeIngredients = QStringLiteral("mozzarella");
    screen().maxStartingPriceCents = 1200;
    screen().isShowingFilters = true;
    update();
    save("filter_sheet");
    const QStringList texts = paintedTexts();
    for (const char* expected : {"FIND ITEMS BY DESCRIPTION", "MUST INCLUDE", "UP TO", "$12.00", "CLEAR ALL FILTERS",
                                 "6 menu items match the current search and filters."})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
}

TEST_P(MenuScreenshot, TheCompareSheetInBothModes) {
    QStringList picks;
    // The second bound keeps the index valid when fewer than three items are listed. Taking the
    // ids from the list itself means that they belong to items of the loaded menu.
    for (qsizetype i = 0; i < 3 && i < screen().filteredItems().size(); ++i) picks << screen().filteredItems()[i].id;
    screen().comparisonIDs = picks.mid(0, 2);
    screen().isShowingComparison = true;
    update();
    save("compare_selection");
    EXPECT_TRUE(paintedTexts().contains(QStringLiteral("COMPARE MENU ITEMS")));
    // The label carries the number of picks, so finding it also proves that both ids reached the
    // sheet. The lookup has to follow update(), since the sheet is not in the tree before that,
    // and the assertion guards the dereference below.
    const auto compare = elementWith(ui::NodeKind::button, QStringLiteral("COMPARE 2 ITEMS"));
    ASSERT_TRUE(compare);
    window->tree().activate(*compare);
    update();
    save("compare_cards");
    EXPECT_TRUE(paintedTexts().contains(QStringLiteral("ITEM COMPARISON")));
}

// The size's name replaces the default numeric suffix in the test names. GoogleTest needs these to
// be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Sizes, MenuScreenshot, ::testing::ValuesIn(testsupport::screenshotSizes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace menutest
