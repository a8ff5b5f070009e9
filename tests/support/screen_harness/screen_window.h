#pragma once
// The screen harness's window: a root shown in the app's real window on the offscreen platform, at a window size
// and a text size, and pictured for a person to look at. The screenshot tests share it; a journey through the real
// screens drives its window with ui::WindowTestHost and runs against the harness's other half, the service
// (service_journey.h).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>
#include <optional>
#include <variant>

#include "platform/runtime/manual_executor.h"
#include "ui/environment.h"
#include "ui/host/host_window.h"

namespace testsupport {

// A window size a screen is looked at in, and the scale its pictures are saved at.
struct WindowSize {
    const char* name;
    int width;
    int height;
    double scale;
};
inline constexpr WindowSize phoneSize{"phone", ui::HostWindow::kDefaultWidth, ui::HostWindow::kDefaultHeight, 2};
inline constexpr WindowSize desktopSize{"desktop", 1280, 800, 1};
inline constexpr WindowSize screenshotSizes[] = {phoneSize, desktopSize};

// Where a picture for a person to look at goes: the "screenshots" folder beside the test program.
inline QString screenshotPath(const QString& fileName) {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + fileName;
}

// Every text a window painted, in order.
inline QStringList paintedTexts(const ui::ViewTree& tree) {
    QStringList texts;
    for (const auto& command : tree.displayList().commands)
        if (const auto* run = std::get_if<ui::TextRun>(&command)) texts << run->text;
    return texts;
}

// A picture as saved, read back from its file, and the texts the window painted into it.
struct Shot {
    QImage image;
    QStringList texts;
};

class ScreenWindow {
public:
    // A window of `size`, its text at `textSize` when given. Work the screens start runs on `executor` at every
    // settle when there is one; without one it waits, so what is drawn is the state exactly as the test set it.
    explicit ScreenWindow(WindowSize size = phoneSize, rt::ManualExecutor* executor = nullptr,
                          std::optional<ui::DynamicTypeSize> textSize = std::nullopt)
        : size_(size), executor_(executor) {
        if (textSize) window_.tree().rootEnvironment().dynamicTypeSize = *textSize;
    }

    // What the views find in their environment (the store, the image loader): set before show().
    ui::EnvironmentValues& environment() { return window_.tree().rootEnvironment(); }

    // Shows `root` at the window's size once the window is on screen, settled.
    void show(std::function<ui::View()> root) {
        window_.setRoot(std::move(root));
        window_.resize(size_.width, size_.height);
        window_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_)) << "the window was never shown";
        settle();
    }

    // Another text size for the whole window, from the next settle on.
    void setTextSize(ui::DynamicTypeSize textSize) {
        environment().dynamicTypeSize = textSize;
        window_.tree().setNeedsRebuild();
    }

    // A few turns of the event loop (and of the executor, when there is one), each brought up to date.
    void settle(int turns = 3) {
        for (int turn = 0; turn < turns; ++turn) {
            if (executor_) executor_->runUntilIdle();
            QCoreApplication::processEvents();
            window_.updateNow();
        }
    }

    ui::HostWindow& window() { return window_; }
    ui::ViewTree& tree() { return window_.tree(); }
    const WindowSize& size() const { return size_; }
    QStringList paintedTexts() { return testsupport::paintedTexts(window_.tree()); }

    // Saves the window as `fileName` among the screenshots, at the size's scale unless told another.
    Shot shoot(const QString& fileName, double scale = 0) {
        const QString path = screenshotPath(fileName);
        EXPECT_TRUE(window_.saveScreenshot(path, scale > 0 ? scale : size_.scale)) << fileName.toStdString();
        return Shot{QImage(path), paintedTexts()};
    }

private:
    WindowSize size_;
    rt::ManualExecutor* executor_;
    ui::HostWindow window_;
};

}  // namespace testsupport
