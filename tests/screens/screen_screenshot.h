#pragma once
// Offscreen pictures of a screen in the real Qt host, for a person to look at: the app's shell with the harness's
// store, at a phone's size and at a desktop window's size. Tasks the screens start wait on the harness's virtual
// time and never run, so what is drawn is the store exactly as the test set it.
#include "app/content_view.h"
#include "screens/screen_harness.h"
#include "support/screen_harness/screen_window.h"

namespace screentest {

using testsupport::screenshotSizes;
using testsupport::Shot;
using testsupport::WindowSize;

// The whole window (tabs, bars, sheets) as the app shows it, saved as "<name>-<size>.png".
inline Shot shootShell(ScreenHarness& h, const QString& name, WindowSize size) {
    testsupport::ScreenWindow window(size);
    window.environment().setObject(h.shared);
    window.environment().setObject(h.loader);
    window.show([] { return ui::Screen<ContentView>(); });
    return window.shoot(name + QLatin1Char('-') + QLatin1String(size.name) + ".png");
}

}  // namespace screentest
