#pragma once

#include <functional>
#include <memory>

#include "ui/environment.h"
#include "ui/view.h"

// The item page of the sample sandwich on an in-memory store, for the offscreen screenshots. Kept apart from the
// store's header so that the window host's header can be read beside it.
namespace itemtest {

struct ScreenshotScene;

// A fresh configuration, or an edited bag line with choices, a note and a quantity of 2.
std::shared_ptr<ScreenshotScene> makeScreenshotScene(bool editedLine);
// Puts the scene's store into the window's environment.
void installScene(const std::shared_ptr<ScreenshotScene>& scene, ui::EnvironmentValues& root);
// The window's content: the item screen inside a navigation stack.
std::function<ui::View()> sceneRoot(const std::shared_ptr<ScreenshotScene>& scene);

}  // namespace itemtest
