// The Saved tab drawn offscreen into PNG files at phone and desktop size: usuals, favourites and nothing saved.
#include "saved_test_support.h"
#include "screens/screen_screenshot.h"
#include "support/store_arranger.h"

using testsupport::arrange;

namespace screentest {
namespace {

// Each case fills the harness's store, has shootShell draw the shell at the parameter's window
// size, and then looks for expected wording among the texts that come back with the shot. SetUp
// selects tab 1 and stores the menu first, so a test adds only the usuals or favourites it needs.
// The harness is a fixture member, so each case starts with a new one.
class SavedScreenshot : public ::testing::TestWithParam<WindowSize> {
protected:
    void SetUp() override {
        arrange(h.st().selectedTab, 1);
        QList<MenuItem> menu = savedMenu();
        menu[0].description = QStringLiteral("Turkey, bacon, lettuce and tomato on toasted sourdough.");
        menu[0].isPopular = true;
        menu[2].description = QStringLiteral("Slow-simmered broth, egg noodles and roasted chicken.");
        menu[2].isVegetarian = false;
        arrange(h.st().menu, menu);
    }
    ScreenHarness h;
};

TEST_P(SavedScreenshot, MyUsuals) {
    const QList<MenuItem> menu = h.st().menu.get();
    // The quantity 2 and the note given to Friday lunch are what the expected "2 ×" and "NOTE /
    // ..." texts below come from.
    arrange(h.st().savedUsuals,
            QList<SavedUsual>{usualOf(menu[1], "Friday lunch", {"rye"}, 2, "Cut in half, extra pickles on the side"),
                              usualOf(menu[0], "Office club run", {}, 6), usualOf(menu[2], "Sick day")});
    arrange(h.st().favoriteIDs, QSet<QString>{QStringLiteral("club")});
    const Shot shot = shootShell(h, QStringLiteral("saved-usuals"), GetParam());
    for (const char* text : {"My Usuals", "FRIDAY LUNCH", "2 \u00D7", "NOTE / Cut in half, extra pickles on the side",
                             "ADD TO BAG", "EDIT SANDWICH"})
        EXPECT_TRUE(shot.texts.contains(QString::fromUtf8(text))) << text;
}

TEST_P(SavedScreenshot, Favorites) {
    arrange(h.st().favoriteIDs,
            QSet<QString>{QStringLiteral("club"), QStringLiteral("soup"), QStringLiteral("reuben")});
    const Shot shot = shootShell(h, QStringLiteral("saved-favorites"), GetParam());
    for (const char* text : {"Favorites", "Compare favorites", "CLUB", "REUBEN"})
        EXPECT_TRUE(shot.texts.contains(QString::fromUtf8(text))) << text;
}

// Nothing is arranged here, so the empty state depends on a new harness holding no usuals or
// favourites; the menu itself is still filled by SetUp.
TEST_P(SavedScreenshot, NothingSaved) {
    const Shot shot = shootShell(h, QStringLiteral("saved-empty"), GetParam());
    for (const char* text : {"NOTHING SAVED YET", "BROWSE MENU"})
        EXPECT_TRUE(shot.texts.contains(QString::fromUtf8(text))) << text;
}

// The size's name becomes the test name's suffix, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Sizes, SavedScreenshot, ::testing::ValuesIn(screenshotSizes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace screentest
