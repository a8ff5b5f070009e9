#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <functional>
#include <memory>

#include "ui/host/host_window.h"

namespace ui::hosttest {

// Lets posted rebuilds and repaints run, as the event loop would between two user actions.
inline void settle(HostWindow& window) {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    window.updateNow();
}

// A shown, active, laid-out window whose root reads `model` from the environment.
template <class Model>
std::unique_ptr<HostWindow> openWindow(std::shared_ptr<Model> model, std::function<View()> root) {
    auto window = std::make_unique<HostWindow>();
    window->tree().rootEnvironment().setObject(std::move(model));
    window->setRoot(std::move(root));
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
    window->activateWindow();
    settle(*window);
    return window;
}

// Screenshots go beside the test program, where a person can look at them after a run.
inline QString screenshotPath(const QString& name) {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

}  // namespace ui::hosttest
