/*
 * Checks that a window comes back where it was left. The first test feeds plain rectangles to
 * placeOnScreens; the others use real windows and a settings file in a temporary folder. There, a
 * WindowPlacement attached to a HostWindow applies what the file holds, and closing the window
 * writes it again, so a file must be in place before the object is created.
 */
#include "ui/host/window_placement.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "ui/host/host_window.h"

namespace ui {
namespace {

// Gives text such as "100,26 390x844", so a failed comparison prints readable rectangles.
std::string shown(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

TEST(WindowPlacement, OpensWhereItWasUnlessThatIsNoLongerOnAScreen) {
    // The work is done in this screen's 1440 x 870. A foot at 40 + 844 = 884 is too low, so the
    // top moves to 870 - 844 = 26; a lost 600 x 700 window is centred at (1440 - 600) / 2 = 420
    // and (870 - 700) / 2 = 85.
    const QRect laptop(0, 0, 1440, 870);
    const QRect monitor(1440, -200, 2560, 1400);
    const QSize minimum(320, 480);
    struct Case {
        const char* what;
        QRect saved;
        QList<QRect> screens;
        QRect placed;
    } cases[] = {
        {"where it was", {100, 20, 390, 844}, {laptop}, {100, 20, 390, 844}},
        {"its foot below the screen: pulled up", {100, 40, 390, 844}, {laptop}, {100, 26, 390, 844}},
        {"wide, on the second screen", {1600, 0, 1280, 800}, {laptop, monitor}, {1600, 0, 1280, 800}},
        {"half over the right edge: pulled in", {1300, 40, 390, 700}, {laptop}, {1050, 40, 390, 700}},
        {"above the top: pulled down", {100, -50, 390, 700}, {laptop}, {100, 0, 390, 700}},
        {"its screen is gone: centred on the first", {2000, 100, 600, 700}, {laptop}, {420, 85, 600, 700}},
        {"taller than the screen now: fits it", {100, 0, 500, 1200}, {laptop}, {100, 0, 500, 870}},
        {"smaller than the window may be: grown", {100, 40, 200, 200}, {laptop}, {100, 40, 320, 480}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(placeOnScreens(c.saved, c.screens, minimum)), shown(c.placed)) << c.what;
}

// GoogleTest builds a new fixture for each test, so each has its own empty folder. The config
// subfolder does not exist at first, and saving has to create it.
class WindowPlacementFile : public ::testing::Test {
protected:
    QString path() const { return dir.filePath("config/window.conf"); }
    QTemporaryDir dir;
};

TEST_F(WindowPlacementFile, AClosedWindowOpensAgainAtItsSizeAndPlace) {
    {
        HostWindow window;
        new WindowPlacement(window, path());
        EXPECT_EQ(window.size(), QSize(390, 844)) << "nothing saved: the phone's size";
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.setGeometry(40, 30, 420, 540);
        // Lets pending events, such as those from the move, be handled before the window closes.
        QTest::qWait(0);
        window.close();
    }
    ASSERT_TRUE(QFile::exists(path()));
    const auto saved = WindowPlacement::load(path());
    ASSERT_TRUE(saved);
    EXPECT_EQ(shown(saved->geometry), shown(QRect(40, 30, 420, 540)));

    // A second window stands in for the next start; it must have the saved geometry before it is
    // ever shown.
    HostWindow again;
    new WindowPlacement(again, path());
    EXPECT_EQ(shown(again.geometry()), shown(QRect(40, 30, 420, 540)));
}

TEST_F(WindowPlacementFile, TheWindowResizesDownToAPhoneAndNoFurther) {
    HostWindow window;
    EXPECT_EQ(window.minimumSize(), QSize(HostWindow::kMinimumWidth, HostWindow::kMinimumHeight));
    // Qt holds a resize to the minimum size, so 100 x 100 ends as 320 x 480.
    window.resize(100, 100);
    EXPECT_EQ(window.size(), QSize(320, 480));
}

TEST_F(WindowPlacementFile, AnUnreadableOrNonsenseFileLeavesTheWindowAlone) {
    for (const char* content : {"not a settings file \x01\x02", "[window]\nx=1\ny=2\nwidth=-5\nheight=600\n",
                                "[window]\nx=1\ny=2\nwidth=abc\nheight=600\n",
                                "[window]\nx=1\ny=2\nwidth=99999999\nheight=600\n"}) {
        // QFile does not create folders, so the test makes this one itself.
        QDir().mkpath(dir.filePath("config"));
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        // Refused are text that is no settings file, a negative width, a width that is no number
        // and an absurdly large one; the window then keeps its default size.
        EXPECT_FALSE(WindowPlacement::load(path())) << content;
        HostWindow window;
        new WindowPlacement(window, path());
        EXPECT_EQ(window.size(), QSize(390, 844)) << content;
    }
}

TEST_F(WindowPlacementFile, AMaximizedWindowKeepsThePlaceItGoesBackTo) {
    // The rectangle is the place to return to, and true marks the window as maximized.
    ASSERT_TRUE(WindowPlacement::store(path(), {QRect(60, 50, 400, 500), true}));
    EXPECT_EQ(WindowPlacement::load(path()), (SavedPlacement{QRect(60, 50, 400, 500), true}));
    HostWindow window;
    new WindowPlacement(window, path());
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
}

}  // namespace
}  // namespace ui
