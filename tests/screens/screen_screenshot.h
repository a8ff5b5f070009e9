#pragma once
// Offscreen pictures of a screen in the real Qt host, for a person to look at: the app's shell with the harness's
// store, at a phone's size and at a desktop window's size. Tasks the screens start wait on the harness's virtual
// time and never run, so what is drawn is the store exactly as the test set it.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTest>

#include "app/content_view.h"
#include "screens/screen_harness.h"
#include "ui/host/host_window.h"

namespace screentest {

struct WindowSize {
    const char* name;
    int width;
    int height;
    double scale;
};
inline constexpr WindowSize phoneSize{"phone", 390, 844, 2};
inline constexpr WindowSize desktopSize{"desktop", 1280, 800, 1};
inline constexpr WindowSize screenshotSizes[] = {phoneSize, desktopSize};

inline QString screenshotPath(const QString& name) {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// The texts a shot painted, to check that the picture holds what a person needs to read.
struct Shot {
    QImage image;
    QStringList texts;
};

// The whole window (tabs, bars, sheets) as the app shows it, saved as "<name>-<size>.png".
inline Shot shootShell(ScreenHarness& h, const QString& name, WindowSize size) {
    ui::HostWindow window;
    window.tree().rootEnvironment().setObject(h.shared);
    window.tree().rootEnvironment().setObject(h.loader);
    window.setRoot([] { return ui::Screen<ContentView>(); });
    window.resize(size.width, size.height);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        window.updateNow();
    }
    Shot shot;
    shot.image = window.screenshot(size.scale);
    EXPECT_TRUE(shot.image.save(screenshotPath(name + QLatin1Char('-') + QLatin1String(size.name) + ".png")));
    for (const auto& command : window.tree().displayList().commands)
        if (const auto* run = std::get_if<ui::TextRun>(&command)) shot.texts << run->text;
    return shot;
}

}  // namespace screentest
